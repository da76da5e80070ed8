#pragma once
// One row of the inbox page: a coin gift (claimed once), an unlocked game,
// a notice or a weekly-race notice. A row that unlocked a game starts it: it
// deletes its message, turns its button into a lobby tile for the game, taps
// it and closes the player panel.
#include <cstdint>
#include <string>

#include "engine/core/HVComponent.h"
#include "platform/ui/Label.h"

namespace HVEngine::Dialogs::PlayerPanel {

/// A "Weekly Race" message's content (JSON in its Message).
struct InboxRaceInfo {
  std::int64_t time_end = 0;  ///< race end, server time
  std::string text1, text2;
  template <class F>
  void Fields(F&& f) {
    f("time_end", time_end);
    f("text1", text1);
    f("text2", text2);
  }
};

class HVInbox;

class HVInboxItem : public HVComponent {
  HV_COMPONENT(HVInboxItem, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVInboxItem>& t) {
    t.Attribute(HVRegisterBaseAttribute{true});
    t.Field("notificationLabel", &HVInboxItem::notificationLabel)
        .Field("GameName", &HVInboxItem::GameName)
        .Field("MsgId", &HVInboxItem::MsgId)
        .Field("Notification", &HVInboxItem::Notification)
        .Message("Collect", &HVInboxItem::Collect)
        .Message("StartUnlockedGame", &HVInboxItem::StartUnlockedGame);
  }

  /// Seconds between the deletion's end, the tile's making and its tap.
  static constexpr double kLaunchStep = 0.2;

  platform::Handle<platform::Label> notificationLabel;
  std::string GameName;  ///< game key of an unlock row
  std::string MsgId;
  std::string Notification;
  platform::Handle<HVInbox> page;  ///< the page that made the row
  /// A coin row already claimed (by its button or collect-all).
  bool claimed = false;

  void SetGameTitle(const std::string& gameName) { GameName = gameName; }
  /// The label shows the notice.
  virtual void ShowNotification();
  /// A race row shows its notice; the race's own row class shows more.
  virtual void ShowRaceInfo(const InboxRaceInfo& info);
  /// The coin row's button: an effect, then the row goes and its message is deleted (paid).
  void Collect();
  /// The unlock row's button: DeleteMessage on the network component.
  void StartUnlockedGame();
  /// The row goes at once.
  void Release() override;

 private:
  bool launching = false;
  static platform::Task DeleteMessage(platform::Handle<HVInboxItem> row, std::string msgId, std::string game);
};

}  // namespace HVEngine::Dialogs::PlayerPanel

namespace HVEngine::Dialogs {
using PlayerPanel::HVInboxItem;
}
