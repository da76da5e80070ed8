#pragma once
// The two dialogs around a free-games feature and three small companions.
// HVFeatureDialog shows the free games won, waits its delay or animation and
// then continues the game; HVFeatureWins counts the feature's total up from
// 0, completes the win meter and fades itself out. Both fit a dark backdrop
// to the first reelset and are modal; games derive both (they register under
// their base class, so lookups of the base find a game's dialog).
// HVFeatureIntro stops a dialog's animator once it is done,
// HVBuyButtonAnimation animates a buy button while the balance is at most
// ten bets, HVReelfire puts an effect on one symbol cell. Main thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "engine/reelsets/Reelset.h"
#include "platform/ui/Label.h"

namespace HVEngine::Gameplay {

/// Fits the child "DarkBackground" of `dialog` to the first reelset of the game.
void FitDarkBackground(HVComponent& dialog);

class HVFeatureDialog : public HVComponent {
  HV_COMPONENT(HVFeatureDialog, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVFeatureDialog>& t) {
    t.Attribute(HVModalComponentAttribute{true});
    t.Attribute(HVRegisterBaseAttribute{true});
    t.Field("activationDelay", &HVFeatureDialog::activationDelay)
        .Field("bling", &HVFeatureDialog::bling)
        .Field("autoDarkBackground", &HVFeatureDialog::autoDarkBackground)
        .Field("freeGamesLabels", &HVFeatureDialog::freeGamesLabels);
  }

  /// The spin button's Spin, set when the button is created; a game may clear it.
  static inline std::function<void()> ContinueGame;
  HV_STATICS(HVFeatureDialog);

  /// Seconds to wait when the dialog has no legacy animation.
  float activationDelay = 2;
  /// Flourish template, opened with the dialog and released with it; then the open one.
  platform::Handle<HVComponent> bling;
  bool autoDarkBackground = true;
  std::vector<platform::Handle<platform::Label>> freeGamesLabels;
  /// The dialog has finished; a feature waiting on it may begin.
  bool done = false;

  void TransitionCompleted() override;
  virtual platform::Task DisableLater();

 protected:
  void Start() override;
  void OnDestroy() override;
};

class HVFeatureWins : public HVComponent {
  HV_COMPONENT(HVFeatureWins, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVFeatureWins>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/GenericFreeSpinsWin"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "GenericFreeSpinsWin"});
    t.Attribute(HVModalComponentAttribute{true});
    t.Attribute(HVRegisterBaseAttribute{true});
    t.Field("label", &HVFeatureWins::label)
        .Field("autoDarkBackground", &HVFeatureWins::autoDarkBackground)
        .Field("canUseTransition", &HVFeatureWins::canUseTransition)
        .Message("Terminate", &HVFeatureWins::Terminate);
  }

  /// Shows the count; the child "Label"'s when the template sets none.
  platform::Handle<platform::Label> label;
  bool autoDarkBackground = true;
  /// The gameplay shows a game's template through a fade.
  bool canUseTransition = true;

  /// Finishes the count at once.
  void Terminate() { current = target; }
  double Current() const { return current; }
  double Target() const { return target; }
  bool CountStarted() const { return countStarted; }

  void TransitionCompleted() override;
  virtual platform::Task DelayedDismiss();

 protected:
  void Start() override;
  void FixedUpdate() override;

  double target = 0;
  double current = 0;
  double minDecrease = 0;
  bool countStarted = false;

 private:
  void ShowCurrent();
  bool dismissing = false;
};

class HVFeatureIntro : public platform::Component {
  HV_COMPONENT(HVFeatureIntro, platform::Component)

 protected:
  void FixedUpdate() override;
};

class HVBuyButtonAnimation : public platform::Component {
  HV_COMPONENT(HVBuyButtonAnimation, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVBuyButtonAnimation>& t) {
    t.Field("BalanceObject", &HVBuyButtonAnimation::BalanceObject).Field("betData", &HVBuyButtonAnimation::betData);
  }
  platform::Handle<platform::Label> BalanceObject;
  platform::Handle<platform::Label> betData;
  std::int64_t balanceAmount = 0;
  std::int64_t totalAmount = 0;

 protected:
  void FixedUpdate() override;
};

class HVReelfire : public HVComponent {
  HV_COMPONENT(HVReelfire, HVComponent)

 public:
  /// Puts the effect on reel rID, visible row sID of `reelset`.
  void Place(Reelsets::Reelset* reelset, int rID, int sID);
  platform::Handle<Reelsets::Reelset> r;
};

}  // namespace HVEngine::Gameplay
