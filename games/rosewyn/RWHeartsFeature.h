#pragma once
// Rosewyn's hearts pick. Each heart reveals an extra counted reelset or a
// rose of one of three colours; the first colour to collect three roses ends
// the pick with its free games (pink 10, yellow 15, red 20). The outcome is
// the server's (how many reelsets count, which free games); the screen only
// builds a reveal sequence that ends on it, shuffling the decoys. Left 10 s
// without a pick it picks by itself every 3 s. At its end it sets the free
// games, shows the free-games reelsets and their indicators, a panel with the
// free games won, and fades into the first free spin. Also the game's small
// cupid components. Main thread only.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "engine/gameplay/PickScreen.h"
#include "platform/data/Json.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Label.h"

namespace HVGS::Rosewyn {

class RWHeartsFeature : public HVEngine::HVComponent, public HVEngine::Gameplay::IPickScreen {
  HV_COMPONENT_NAMED(RWHeartsFeature, "HVGS.Rosewyn.RWHeartsFeature", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<RWHeartsFeature>& t);
  static constexpr float kShootSeconds = 0.5f;
  static constexpr float kHeartSeconds = 0.75f;
  static constexpr float kRoseSeconds = 0.75f;
  static constexpr float kDismissDelay = 1;
  static constexpr float kPanelSeconds = 2;
  static constexpr float kIdleSeconds = 2;
  static constexpr float kAutoPlayDelay = 10;
  static constexpr float kAutoPlayEvery = 3;

  // ---- the feature's values (the network sets them) ------------------------------------
  /// Counted reelsets, 1 to 4.
  static inline int reelsetBonus = 1;
  /// The server's free games figure: it picks the won colour.
  static inline int spinsBonus = 0;
  /// Per reelset index: start strips, start stops and wins so far; empty maps
  /// for a new feature, the server's on a resumed one (null when not an object).
  static inline std::optional<platform::Json> reels, stops, wins;
  HV_STATICS(RWHeartsFeature);

  // Set in the scene.
  platform::Handle<platform::Animator> cupidAnim;
  std::vector<platform::Handle<platform::GameObject>> hearts;
  /// Pink, yellow, red: each with "Rose1" to "Rose3".
  std::vector<platform::Handle<platform::GameObject>> roses;
  platform::AudioClipPtr clickSound, reelsetWonSound, backgroundTrack;

  // State.
  bool canClick = false;
  int reelsetsWon = 0;
  std::vector<int> rosesWon{0, 0, 0};
  std::vector<int> rosesVal{10, 15, 20};
  /// The reveal sequence: "reelset", "pink", "yellow", "red".
  std::vector<std::string> outcome;
  int outcomeID = 0;
  bool canAutoPlay = true;
  /// Hearts not picked yet, for the automatic picks.
  std::vector<int> notSelected;

  /// The colour index of the won colour: red for 20, yellow for 15, else pink.
  static int WonColour(int spins);
  /// Builds the reveal sequence ending on the server's values.
  void BuildOutcome();
  void TransitionCompleted() override;
  /// A pick of heart `index` that switches the automatic picks off.
  void HeartClicked(int index);
  /// Starts the pick of heart `index`.
  void StartPick(int index);
  void EndFeature(int colour);
  /// Closes the screen and starts the first free spin.
  void Release() override;

  // ---- the pick port ----------------------------------------------------------------
  std::string PickName() const override { return "hearts pick"; }
  bool PickOpen() const override { return canClick && !ClosedItems().empty(); }
  std::vector<platform::GameObject*> ClosedItems() const override;
  HVEngine::Gameplay::PickReport TakeReport() override { return std::exchange(report_, {}); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  HVEngine::Gameplay::PickReport report_;
  platform::Task AfterStart(float delay);
  platform::Task Clicked(int index);
  platform::Task Dismiss();
  platform::Task PlayHeartsIdle();
  platform::Task AutoPlay();
  bool started_ = false;
};

/// One heart: a tap picks it. Its index is the digits of its name, minus 1.
class RWHeartController : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(RWHeartController, "HVGS.Rosewyn.RWHeartController", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<RWHeartController>& t) {
    t.Message("OnClick", &RWHeartController::OnClick);
  }
  platform::Handle<RWHeartsFeature> owner;
  /// The digits of the object's name as an integer, minus 1; -1 without digits.
  static int IndexOf(const std::string& name);
  void OnClick();

 protected:
  void Start() override;
};

/// The panel of the free games won, the child "FreeSpinsWon" of the hearts screen.
class RWFreeSpinsWon : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(RWFreeSpinsWon, "HVGS.Rosewyn.RWFreeSpinsWon", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<RWFreeSpinsWon>& t);
  static constexpr float kMusicDelay = 2;
  platform::Handle<platform::Label> spins;
  platform::AudioClipPtr sound, featureTrack, featureTrack2;

 protected:
  void Start() override;

 private:
  platform::Task PlayMusicLater();
};

/// A cupid that plays its click animation and one of two sounds when tapped.
class RWCupidController : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(RWCupidController, "HVGS.Rosewyn.RWCupidController", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<RWCupidController>& t);
  platform::Handle<platform::Animator> anim;
  /// Seconds of the clip "CupidClick".
  float time = 0;
  std::vector<platform::AudioClipPtr> cupidSounds;
  void OnClick();

 protected:
  void Start() override;

 private:
  platform::Task PlayClickAnim();
};

/// Animation events of a cupid object.
class cupid_clicked : public platform::Component {
  HV_COMPONENT_NAMED(cupid_clicked, "HVGS.Rosewyn.cupid_clicked", platform::Component)

 public:
  static void Describe(platform::TypeBuilder<cupid_clicked>& t) {
    t.Message("endOfShooting", &cupid_clicked::endOfShooting).Message("clickedOver", &cupid_clicked::clickedOver);
  }
  platform::Handle<platform::Animator> cupid_controller;
  void endOfShooting();
  void clickedOver() {}

 protected:
  void Start() override;
};

}  // namespace HVGS::Rosewyn
