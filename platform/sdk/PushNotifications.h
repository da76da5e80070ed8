#pragma once
// The port to the push-notification SDK: initialisation with the app's push
// id, the handler for notifications the player opens, and how notifications
// that arrive while the app is in front are shown. FakePushNotifications
// records what was asked, in order.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class InFocusDisplay { None, InAppAlert, Notification };

struct PushNotification {
  std::string title;
  std::string body;
  std::string payload;  ///< the sender's extra data, as sent
};

class PushNotifications {
 public:
  virtual ~PushNotifications() = default;
  /// Begins initialisation; nothing arrives before EndInit.
  virtual void StartInit(std::string_view applicationId, std::optional<std::string> senderId) = 0;
  virtual void SetNotificationOpenedHandler(std::function<void(const PushNotification&)> handler) = 0;
  virtual void EndInit() = 0;
  virtual void SetInFocusDisplay(InFocusDisplay display) = 0;

  /// The SDK in use; a FakePushNotifications until one is set.
  static PushNotifications& Current();
  static void SetCurrent(std::unique_ptr<PushNotifications> sdk);
};

class FakePushNotifications : public PushNotifications {
 public:
  static FakePushNotifications& Install();

  void StartInit(std::string_view applicationId, std::optional<std::string> senderId) override;
  void SetNotificationOpenedHandler(std::function<void(const PushNotification&)> handler) override;
  void EndInit() override;
  void SetInFocusDisplay(InFocusDisplay display) override;
  /// The player opens a notification: the handler hears it once initialised.
  bool Open(const PushNotification& notification);

  std::vector<std::string> calls;  ///< "StartInit", "SetNotificationOpenedHandler", ... in order
  std::string applicationId;
  std::optional<std::string> senderId;
  std::function<void(const PushNotification&)> openedHandler;
  bool initialised = false;
  InFocusDisplay inFocusDisplay = InFocusDisplay::InAppAlert;
};

}  // namespace platform
