#pragma once
// The big-win overlays: one of three interchangeable kinds picked at random,
// or the five-of-a-kind overlay, over the reelset of a finished spin that paid
// big. An overlay shows the amount, plays its sound (pausing the music),
// lights the win meter's decoration, keeps the spin button inactive for its
// lifetime, may open a share-win dialog, dismisses itself and afterwards
// sometimes invites the player to become a fan. Games derive HVWinEffect for
// their own overlays; every kind registers under it. Main thread only.
#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "engine/dialogs/HVShareWinDialog.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Label.h"

namespace HVEngine::Reelsets {
class Reelset;
}

namespace HVEngine::Gameplay {

class HVWinEffect : public HVComponent {
  HV_COMPONENT(HVWinEffect, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVWinEffect>& t) {
    t.Attribute(HVDialogAttribute{true});
    t.Attribute(HVModalComponentAttribute{true});
    t.Attribute(HVRegisterBaseAttribute{true});
    t.Field("soundEffect", &HVWinEffect::soundEffect)
        .Field("pauseBackground", &HVWinEffect::pauseBackground)
        .Field("loopSound", &HVWinEffect::loopSound)
        .Field("fixedPosition", &HVWinEffect::fixedPosition)
        .Field("winLabel", &HVWinEffect::winLabel)
        .Field("blockTime", &HVWinEffect::blockTime)
        .Field("lifetime", &HVWinEffect::lifetime)
        .Field("shareWinDialog", &HVWinEffect::shareWinDialog);
  }

  /// Chooses, creates and places the overlay for a win of `winValue` on `r`.
  static void GenerateWinEffect(Reelsets::Reelset* r, double winValue);
  /// A scene's own overlay for the kind it derives (HVBigWin, HVFantasticWin,
  /// HVAmazingWin or HVFiveOfAKind): while the template lives, that kind is
  /// made from it in place of the shared template. Null does nothing.
  static void PlaceSceneOverlay(HVWinEffect* prefab);

  double currentWin = 0;
  platform::AudioClipPtr soundEffect;
  bool pauseBackground = true;
  bool loopSound = false;
  /// Keep the template's position instead of centring over the reelset.
  bool fixedPosition = false;
  platform::Handle<platform::Label> winLabel;
  /// Seconds after the start before the share-win dialog opens.
  float blockTime = 1;
  /// Seconds the overlay stays and holds the spin button.
  float lifetime = 3;
  /// One chance in this many of the be-a-fan dialog after the overlay.
  int beAFanOdds = 6;
  /// The dialog's template; once opened, the open dialog.
  platform::Handle<Dialogs::HVShareWinDialog> shareWinDialog;

  /// True while the overlay holds the spin button.
  bool BlockingSpin() const { return block_; }

  virtual void AdjustPosition(Reelsets::Reelset* r, float pos_x, float pos_y, float pos_z);
  virtual platform::Task Dismiss();
  void Release() override;

 protected:
  void Start() override;
  void OnDestroy() override;
  platform::Task BlockSpin();

  bool block_ = false;

 private:
  bool released_ = false;
};

class HVBigWin : public HVWinEffect {
  HV_COMPONENT(HVBigWin, HVWinEffect)

 public:
  static void Describe(platform::TypeBuilder<HVBigWin>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/BigWin"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "BigWin"});
  }
};

class HVFantasticWin : public HVWinEffect {
  HV_COMPONENT(HVFantasticWin, HVWinEffect)

 public:
  static void Describe(platform::TypeBuilder<HVFantasticWin>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/FantasticWin"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "FantasticWin"});
  }
};

class HVAmazingWin : public HVWinEffect {
  HV_COMPONENT(HVAmazingWin, HVWinEffect)

 public:
  static void Describe(platform::TypeBuilder<HVAmazingWin>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/AmazingWin"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "AmazingWin"});
  }
};

class HVFiveOfAKind : public HVWinEffect {
  HV_COMPONENT(HVFiveOfAKind, HVWinEffect)

 public:
  static void Describe(platform::TypeBuilder<HVFiveOfAKind>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/FiveOfAKind"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "FiveOfAKind"});
  }
};

}  // namespace HVEngine::Gameplay
