/*
 * Owns the push-notification SDK the app talks to and implements a fake that records calls.
 * Current creates the fake on first use, and Install replaces whatever is there. StartInit clears
 * the fake's readiness and EndInit sets it again; until then Open delivers nothing.
 */
#include "platform/sdk/PushNotifications.h"

namespace platform {

namespace {
std::unique_ptr<PushNotifications>& Slot() {
  static std::unique_ptr<PushNotifications> sdk;
  return sdk;
}
}  // namespace

PushNotifications& PushNotifications::Current() {
  auto& sdk = Slot();
  if (!sdk) sdk = std::make_unique<FakePushNotifications>();
  return *sdk;
}

void PushNotifications::SetCurrent(std::unique_ptr<PushNotifications> sdk) { Slot() = std::move(sdk); }

FakePushNotifications& FakePushNotifications::Install() {
  auto fake = std::make_unique<FakePushNotifications>();
  FakePushNotifications& ref = *fake;
  // The slot owns the fake, so the returned reference lasts until the next SetCurrent.
  SetCurrent(std::move(fake));
  return ref;
}

void FakePushNotifications::StartInit(std::string_view id, std::optional<std::string> sender) {
  calls.emplace_back("StartInit");
  applicationId = std::string(id);
  senderId = std::move(sender);
  initialised = false;
}

void FakePushNotifications::SetNotificationOpenedHandler(std::function<void(const PushNotification&)> handler) {
  calls.emplace_back("SetNotificationOpenedHandler");
  openedHandler = std::move(handler);
}

void FakePushNotifications::EndInit() {
  calls.emplace_back("EndInit");
  // Without an application id the fake stays uninitialised and Open returns false.
  initialised = !applicationId.empty();
}

void FakePushNotifications::SetInFocusDisplay(InFocusDisplay display) {
  calls.emplace_back("SetInFocusDisplay");
  inFocusDisplay = display;
}

bool FakePushNotifications::Open(const PushNotification& notification) {
  if (!initialised || !openedHandler) return false;
  // Runs a copy, so the handler may replace openedHandler during the call.
  auto handler = openedHandler;
  handler(notification);
  return true;
}

}  // namespace platform
