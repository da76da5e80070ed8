/*
 * Keeps one application id for the process, accepts a replacement only if its form is right, and
 * hands it to the SDK when the component starts.
 */
#include "engine/core/HVPushNotifications.h"

#include <cctype>

#include "platform/core/Log.h"
#include "platform/sdk/PushNotifications.h"

namespace HVEngine::External {

namespace {
std::string& Id() {
  static std::string id(HVPushNotifications::kDefaultApplicationId);
  return id;
}
}  // namespace

const std::string& HVPushNotifications::ApplicationId() { return Id(); }

bool HVPushNotifications::IsApplicationId(std::string_view id) {
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    // Dash positions follow from the group lengths: 8, then 8+1+4=13, 18 and 23, which leaves 12
    // digits up to length 36.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // The cast matters because isxdigit is undefined for negative char values.
    if (dash ? id[i] != '-' : !std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
  }
  return true;
}

bool HVPushNotifications::SetApplicationId(std::string_view id) {
  if (!IsApplicationId(id)) {
    platform::LogError("push application id is not a GUID text; keeping the one set before");
    return false;
  }
  Id() = std::string(id);
  return true;
}

void HVPushNotifications::ResetStatics() { Id() = std::string(kDefaultApplicationId); }

void HVPushNotifications::Start() {
  auto& sdk = platform::PushNotifications::Current();
  // The id is read here, so SetApplicationId has to run before Start to have an effect.
  sdk.StartInit(ApplicationId(), std::nullopt);
  sdk.SetNotificationOpenedHandler([](const platform::PushNotification&) {});
  sdk.EndInit();
  sdk.SetInFocusDisplay(platform::InFocusDisplay::Notification);
}

}  // namespace HVEngine::External
