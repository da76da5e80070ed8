#pragma once
// Starts the push-notification service once, when the component starts (it
// sits in the app's first scene): the SDK is initialised with the push
// application id, without a sender id and with a handler for opened
// notifications that does nothing, and notifications that arrive while the
// app is in front are shown as notifications.
#include <string>
#include <string_view>

#include "platform/core/Core.h"

namespace HVEngine::External {

class HVPushNotifications : public platform::Component {
  HV_COMPONENT(HVPushNotifications, platform::Component)

 public:
  /// The id used until start-up sets another: a 36-character GUID text.
  static constexpr std::string_view kDefaultApplicationId = "00000000-0000-0000-0000-000000000000";

  /// The push application id: a setting of the run, not of the code.
  static const std::string& ApplicationId();
  /// False (and the id unchanged, the reason logged) unless `id` is a GUID
  /// text: 8-4-4-4-12 hexadecimal digits.
  static bool SetApplicationId(std::string_view id);
  static bool IsApplicationId(std::string_view id);

  /// The default id comes back.
  HV_STATICS(HVPushNotifications);

 protected:
  void Start() override;
};

}  // namespace HVEngine::External
