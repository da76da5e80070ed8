#pragma once
// The level-up dialog. The server pays the level bonus and sends a "New
// Level" message; this dialog claims it (one at a time: a second one waits,
// unacknowledged, until the first dialog is gone), lets it through the pop-up
// gate on the network component, takes the bonus out of the shown balance
// and shows the new level and the bonus; two seconds later it counts the
// bonus back into the balance and fades out 7.99 s after that. Closed (by
// the player or its fade), it opens the game-unlocked pop-up for a game the
// level unlocked.
//
// While it exists the balance is held: answers do not overwrite it and no
// heartbeat or refresh runs. The hold is taken with the dialog and given
// back at the hand-over, or at the dialog's end however it ends.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/HVComponent.h"
#include "engine/network/httpResponse.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Label.h"

namespace HVEngine::Network {
class HVNetworkCore;
}

namespace HVEngine::Dialogs {

class HVLevelProgress : public HVComponent {
  HV_COMPONENT(HVLevelProgress, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVLevelProgress>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/LevelProgress"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "LevelProgress"});
    t.Attribute(HVDialogAttribute{true});
    t.Attribute(HVModalComponentAttribute{true});
    t.Attribute(HVRegisterBaseAttribute{true});
    t.Field("soundEffect", &HVLevelProgress::soundEffect)
        .Field("applauseSound", &HVLevelProgress::applauseSound)
        .Field("levelObjects", &HVLevelProgress::levelObjects)
        .Field("levelNumber", &HVLevelProgress::levelNumber)
        .Field("bonusCoins", &HVLevelProgress::bonusCoins)
        .Message("OnClick", &HVLevelProgress::Release);
  }

  /// The text of a "New Level" message.
  struct ProgressMessage {
    /// Category, one blank, number ("Gold 14"): the category names child objects, the number is shown.
    std::optional<std::string> Level;
    std::optional<std::string> Coins;  ///< the level bonus, a decimal number of coins
    std::optional<std::string> Gems;
    std::optional<std::string> Maximum_Bet;
    std::vector<std::int32_t> Unlocks;
    /// Short names of the games the level unlocks; the first is shown.
    std::vector<std::string> Unlock_Names;
    template <class F>
    void Fields(F&& f) {
      f("Level", Level);
      f("Coins", Coins);
      f("Gems", Gems);
      f("Maximum_Bet", Maximum_Bet);
      f("Unlocks", Unlocks);
      f("Unlock_Names", Unlock_Names);
    }
    /// The category word; empty without a blank.
    std::string Category() const;
    /// The number word; the whole text without a blank.
    std::string Number() const;
    /// The bonus when it is a finite number above 0; else 0, which moves no balance.
    double Bonus() const;
  };

  /// The level-up message pending or shown; none while idle.
  static inline std::optional<Network::MessageData> progressMsg;
  /// An answer raised the maximum bet; cleared when the dialog shows its content.
  static inline bool maxBetChanged = false;
  /// The level number word at which the applause plays.
  static constexpr const char* kTopLevel = "80";
  /// Seconds before the bonus goes back to the balance, then before the fade.
  static constexpr float kHandOverSeconds = 2;
  static constexpr float kFadeAfterSeconds = 7.99f;
  HV_STATICS(HVLevelProgress);

  /// Handler 1 of the message chain: false unless the subject is "New Level".
  static bool HandleMessage(const Network::MessageData& message);
  /// The opening, on the network component: the gate, then the dialog.
  static platform::Task ShowLevelProgress();

  platform::AudioClipPtr soundEffect;    ///< at the opening, on the one-shot channel
  platform::AudioClipPtr applauseSound;  ///< for the top level
  /// Each holds one child per level category; the level's is shown.
  std::vector<platform::Handle<platform::GameObject>> levelObjects;
  /// Else the child "Container/Label-Level".
  platform::Handle<platform::Label> levelNumber;
  /// Else the child "Container/Label-Amount".
  platform::Handle<platform::Label> bonusCoins;

  std::optional<ProgressMessage> msgData;
  std::optional<std::string> unlockedGame;
  /// The bonus went back to the balance (or there was no hold to give back).
  bool updated = false;

  /// Hands the bonus back to the shown balance once and lifts the hold.
  void UpdateBalanceNow();
  /// The bonus back first when it is not yet; then closes.
  void Release() override;

  /// Coins the opening took out of the shown balance.
  double TakenBalance() const { return taken_; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static platform::Task ShowContent(platform::Handle<HVLevelProgress> self);
  static platform::Task HandOver(platform::Handle<HVLevelProgress> self);
  void TakeHold();
  void PlayEffect(const platform::AudioClipPtr& clip);

  platform::Handle<Network::HVNetworkCore> heldNetwork_;
  double taken_ = 0;
  bool holding_ = false;
  bool released_ = false;
};

}  // namespace HVEngine::Dialogs
