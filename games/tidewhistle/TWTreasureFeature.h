#pragma once
// Tidewhistle's treasure-chest pick, shown before the first free spin: the
// server's grant (free spins and extra wilds) is split into a random number
// of pieces hidden in the chests; each opened chest (tapped, or picked by
// itself after 10 s and then 5 s after each count) reveals the largest piece
// left, up to `maxClicks` chests; an empty one shows a skull and ends the
// pick. The pick only shows the grant: with more pieces than chests opened,
// the revealed totals fall short of it. Closing opens the free-spins-won
// dialog, which starts the feature theme and the first free spin. Also the
// small dialogs around the feature. Main thread only.
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/PickScreen.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Label.h"

namespace HVGS::Tidewhistle {

class TWChestClick;

class TWTreasureFeature : public HVEngine::HVComponent, public HVEngine::Gameplay::IPickScreen {
  HV_COMPONENT_NAMED(TWTreasureFeature, "HVGS.Tidewhistle.TWTreasureFeature", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<TWTreasureFeature>& t);
  /// Seconds of the automatic-pick timer at which a chest opens by itself.
  static constexpr float kAutoPickAt = 5;
  /// The timer while a chest reveals its piece: keeps the automatic pick away until the count.
  static constexpr float kRevealTimer = 2.5f;

  // Set in the scene.
  platform::Handle<platform::Animation> starAnim;
  platform::Handle<platform::Animator> crabAnim;
  int maxClicks = 5;
  platform::AudioClipPtr startSound, backgroundTrack, chestWaitSound;

  // State.
  int clicks = 0;
  int spins = 0;  ///< free spins revealed so far
  int wilds = 0;  ///< wilds revealed so far
  /// Chests the automatic pick may still choose.
  std::vector<platform::Handle<TWChestClick>> chests;
  float time = 0;    ///< seconds of the crab's clip
  float timer = -5;  ///< automatic-pick timer, seconds
  /// Pieces not yet revealed, ascending.
  std::vector<int> nrSpins, nrWilds;
  bool checkAutoPlay = true;
  /// The pick is closing: a second close does nothing.
  bool closing = false;

  /// Splits `value` into `count` non-decreasing pieces summing to it (zeros
  /// dropped) into nrSpins (`type` true) or nrWilds.
  void Partition(int value, int count, bool type);
  /// The split of the grant into n pieces, w of them wilds (n from 5 to 9).
  void SplitGrant(int n, int w);
  /// n uniform from 5 to 9; w from 2 below n / 2, or 2 when n / 2 is 2.
  static std::pair<int, int> DrawSplit();
  /// The automatic pick: a random chest of `chests`.
  void ChestClick();
  void ResetTimer() { timer = 0; }
  /// After the last count: closes in 1 s.
  void EndFeature();
  /// Closes after `delay` s (once): the free-spins-won dialog follows.
  platform::Task Close(float delay);
  void StopAnims();
  /// A chest that can still be opened exists.
  bool AnyClosedChest() const;

  // ---- the pick port (the runner's pick driver) ------------------------------------------
  std::string PickName() const override { return "chest pick"; }
  bool PickOpen() const override;
  std::vector<platform::GameObject*> ClosedItems() const override;
  HVEngine::Gameplay::PickReport TakeReport() override { return std::exchange(report_, {}); }
  /// What a chest showed, for the report: `kind` 0 skull, 1 spins, 2 wilds.
  void Revealed(const TWChestClick& chest, int kind, int piece);
  /// A chest's piece is counted: the pick may take the next tap.
  void Counted() { revealing = false; }
  bool revealing = false;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  platform::Task PlayStarAnim();
  platform::Task PlayCrabAnim();
  platform::Task PlayChestWaiting();
  HVEngine::Gameplay::PickReport report_;
  int shownSpins_ = 0, shownWilds_ = 0;
};

class TWFeaturePrize;

class TWChestClick : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(TWChestClick, "HVGS.Tidewhistle.TWChestClick", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<TWChestClick>& t);

  platform::Handle<platform::GameObject> glow;
  platform::Handle<platform::GameObject> prizeContainer;
  platform::AudioClipPtr chestOpen;
  platform::Handle<TWFeaturePrize> prizeScript;
  /// [0] skull, [1] spins, [2] wilds.
  std::array<std::function<void(int)>, 3> AwardPrizes;
  platform::Handle<TWTreasureFeature> featureScript;

  /// The player's tap: the automatic pick is off for the rest of this pick.
  void OnClick();
  void OnChestClicked();
  /// The chest can be opened: its collider is on.
  bool Closed() const;

 protected:
  void Start() override;
};

class TWFeaturePrize : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(TWFeaturePrize, "HVGS.Tidewhistle.TWFeaturePrize", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<TWFeaturePrize>& t);

  platform::Handle<platform::GameObject> SpinsEffect, WildEffect;
  platform::Handle<platform::Label> spinsLabel, wildsLabel;
  platform::AudioClipPtr transitionSound, skullSound, spinsSound, wildsSound;

  void SkullPrize(int val);
  void SpinsPrize(int val);
  void WildsPrize(int val);

 private:
  platform::Task SpinsEffects(int val);
  platform::Task WildsEffects(int val);
  /// The "Number" label under child/part.
  void SetNumber(std::string_view child, std::string_view part, int val);
  void Show(std::string_view path, bool shown);
};

/// The grant shown before the first free spin; 4 s later it starts the feature theme and the spin.
class TWFreeSpinsWon : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(TWFreeSpinsWon, "HVGS.Tidewhistle.TWFreeSpinsWon", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<TWFreeSpinsWon>& t);
  static constexpr float kShowSeconds = 4;
  platform::Handle<platform::Label> label;

 protected:
  void Start() override;

 private:
  platform::Task ShowSpins();
};

/// Shows `spins` for 4 s; nothing in the game opens it.
class TWRetriggerFreeGames : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(TWRetriggerFreeGames, "HVGS.Tidewhistle.TWRetriggerFreeGames", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<TWRetriggerFreeGames>& t) {
    t.Field("label", &TWRetriggerFreeGames::label).Field("spins", &TWRetriggerFreeGames::spins);
  }
  platform::Handle<platform::Label> label;
  int spins = 0;

 protected:
  void Start() override;

 private:
  platform::Task ShowSpins();
};

/// The sounds of the feature-won dialog.
class TWFeatureDialog : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(TWFeatureDialog, "HVGS.Tidewhistle.TWFeatureDialog", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<TWFeatureDialog>& t) {
    t.Field("startSound", &TWFeatureDialog::startSound);
  }
  platform::AudioClipPtr startSound;

 protected:
  void Start() override;
};

/// The game's feature wins dialog type.
class TWFeatureWins : public HVEngine::Gameplay::HVFeatureWins {
  HV_COMPONENT_NAMED(TWFeatureWins, "HVGS.Tidewhistle.TWFeatureWins", HVEngine::Gameplay::HVFeatureWins)

 public:
  static void Describe(platform::TypeBuilder<TWFeatureWins>& t) {
    t.Attribute(HVEngine::HVModalComponentAttribute{true});
  }
};

}  // namespace HVGS::Tidewhistle
