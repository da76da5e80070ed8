#pragma once
// One row of the inbox page. A row that unlocked a game starts it: it deletes
// its message, turns its button into a lobby tile for the game, taps it and
// closes the player panel.
#include <string>

#include "engine/core/HVComponent.h"
#include "platform/ui/Label.h"

namespace HVEngine::Dialogs {

class HVInboxItem : public HVComponent {
  HV_COMPONENT(HVInboxItem, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVInboxItem>& t) {
    t.Attribute(HVRegisterBaseAttribute{true});
    t.Field("notificationLabel", &HVInboxItem::notificationLabel)
        .Field("GameName", &HVInboxItem::GameName)
        .Field("MsgId", &HVInboxItem::MsgId)
        .Field("Notification", &HVInboxItem::Notification)
        .Message("StartUnlockedGame", &HVInboxItem::StartUnlockedGame);
  }

  /// Seconds between the deletion's end, the tile's making and its tap.
  static constexpr double kLaunchStep = 0.2;

  platform::Handle<platform::Label> notificationLabel;
  std::string GameName;  ///< game key of an unlock row
  std::string MsgId;
  std::string Notification;

  void SetGameTitle(const std::string& gameName) { GameName = gameName; }
  /// The label shows the notice.
  virtual void ShowNotification();
  /// The unlock row's button: DeleteMessage on the network component.
  void StartUnlockedGame();
  /// The row goes at once.
  void Release() override;

 private:
  static platform::Task DeleteMessage(platform::Handle<HVInboxItem> row, std::string msgId, std::string game);
};

}  // namespace HVEngine::Dialogs
