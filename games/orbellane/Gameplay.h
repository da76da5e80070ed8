#pragma once
// The gong game's controller, spin button and screens holder. Normal play
// spins one reelset; the free games spin one, two or four, all together,
// switched by the mirrors the gong pick reveals. The feature's first spin
// request, made while the feature dialog is still open, opens the gong pick
// instead of spinning. With two reelsets each keeps its own win counter,
// joined to the player's win once, when the feature ends; a resumed feature
// comes back on its layout with its strips, stops and counters. Main thread only.
#include <string>
#include <vector>

#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "engine/gameplay/gambles/HVPlayGamble.h"
#include "games/orbellane/GameNetwork.h"
#include "games/orbellane/GongFeature.h"
#include "platform/media/AudioClip.h"

namespace HVGS::OrbellaneSS {

class EventHandler;

class Screens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(Screens, "HVGS.OrbellaneSS.Screens", HVEngine::Gameplay::HVBaseScreens)

 public:
  static void Describe(platform::TypeBuilder<Screens>& t) { t.Field("gongFeature", &Screens::gongFeature); }
  /// The gong pick's template.
  platform::Handle<GongFeature> gongFeature;
};

using GameplayBase = HVEngine::Gameplay::DefaultGameplay<Screens, GameNetwork>;

class Gameplay : public GameplayBase {
  HV_COMPONENT_NAMED(Gameplay, "HVGS.OrbellaneSS.Gameplay", GameplayBase)

 public:
  static void Describe(platform::TypeBuilder<Gameplay>& t);

  // Set in the scene.
  platform::AudioClipPtr gongSound;
  /// Bonus sounds: 0 "flip_horizontal", 1 "flip_vertical", 2 "first_to_last", 3 "shift_left", 4 "shift_right".
  std::vector<platform::AudioClipPtr> effectSounds;
  /// Every object of each layout (reelsets, frames, counters).
  std::vector<platform::Handle<platform::GameObject>> _4Reelsets, _2Reelsets, _1Reelset;

  // State.
  /// The strips of the first active reelset when the feature began; back at its end.
  std::optional<std::string> ids;
  /// False while the two-reelset layout's own wins are still to join the player's win.
  bool winsDiscarded = true;
  /// Reelsets of the layout in play: 1, 2 or 4 (for the report).
  int layout = 1;

  static void SetActive(const std::vector<platform::Handle<platform::GameObject>>& objects, bool state);
  void Active2Reelsets();
  void Active4Reelsets();
  /// True while a gong pick exists.
  bool CheckDone();
  /// The pick has closed: the first free spin as soon as one is allowed.
  void PickClosed();
  /// Gong bonuses played in the run, by kind, and features by layout: the report's summary.
  void CountBonus(bool credits);
  void CountLayout(int count);

  void StartFeature() override;
  void BeforeInitFeature() override;
  void ResumeFeature() override;
  void DeactivateFeature() override;

 protected:
  void Start() override;

 private:
  EventHandler* HandlerOf(Reelset* reelset);
  void ApplyPaytables();
  void UpdateSummary();
  platform::Task DelayedDeactivateFeature();
  platform::Handle<GameNetwork> network_;
  static inline int creditBonuses_ = 0, gridBonuses_ = 0;
  static inline int layouts_[3] = {0, 0, 0};
  HV_STATICS(Gameplay);
};

/// The spin button: the feature dialog's spin request opens the gong pick.
class SpinReelset : public HVEngine::Gameplay::BaseSpinReelset<Gameplay> {
  HV_COMPONENT_NAMED(SpinReelset, "HVGS.OrbellaneSS.SpinReelset", HVEngine::Gameplay::BaseSpinReelset<Gameplay>)

 public:
  /// The feature's spin request: the pick when a feature dialog was open, else a spin.
  void FeatureSpin();

 protected:
  void OnSpin() override;

 private:
  /// Releases an open feature dialog and fades the pick in; false without a dialog.
  bool OpenPick();
};

/// The game's gamble button: the common colour-or-suit gamble under the game's own name, so
/// scene data and the session resume find it as this game's.
class PlayGamble : public HVEngine::Gameplay::Gambles::HVPlayGamble {
  HV_COMPONENT_NAMED(PlayGamble, "HVGS.OrbellaneSS.PlayGamble", HVEngine::Gameplay::Gambles::HVPlayGamble)
};

}  // namespace HVGS::OrbellaneSS
