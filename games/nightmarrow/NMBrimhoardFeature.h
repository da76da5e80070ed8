#pragma once
// The bottle pick that opens in place of the feature's first free spin: the
// player picks three potion bottles one after the other; each pick reveals
// free spins and a multiplier, a running total shows what is won so far, and
// after the third a win panel shows the totals, the free-games music starts
// and the first free spin follows by itself. Left alone for 30 s the screen
// picks for the player, then every 6 s. Online the k-th pick (in picking
// order, whichever bottle) reveals entry k of the split of the server's free
// games, so the bottles add up to the server's count; offline each pick
// draws its own values. The screen is modal while it lives. Main thread only.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "engine/gameplay/PickScreen.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioClip.h"
#include "platform/media/Light.h"
#include "platform/ui/Label.h"

namespace HVGS::Nightmarrow {

class NMBottleClick;

class NMBrimhoardFeature : public HVEngine::HVComponent, public HVEngine::Gameplay::IPickScreen {
  HV_COMPONENT(NMBrimhoardFeature, HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<NMBrimhoardFeature>& t);

  /// Seconds without a tap before the first automatic pick, and between the next ones.
  static constexpr float kAutoFirstSeconds = 30, kAutoNextSeconds = 6;
  /// Seconds from the close's start to the win panel.
  static constexpr float kPanelSeconds = 3.5f;
  /// Seconds the third pick leaves until the close goes on after the panel.
  static constexpr float kCloseDelay = 2.5f;

  // Set in the scene.
  platform::Handle<platform::GameObject> broom;  ///< with the animation state "BroomAnim"
  platform::Handle<platform::Animation> catAnim;   ///< "CatAnim"
  platform::Handle<platform::Animation> logoAnim;  ///< "LogoFeatureAnim"
  /// Hidden at first; shown once, at a random moment.
  platform::Handle<platform::GameObject> spider;
  /// One per pick, each with a tween event played when that pick is made.
  std::vector<platform::Handle<platform::GameObject>> lifeBottles;
  platform::Handle<platform::GameObject> winPanel;
  platform::Handle<platform::Label> spinsLabel;
  platform::Handle<platform::Label> multiplierLabel;
  /// Bool parameters "Idle" and "Idle2".
  platform::Handle<platform::Animator> witch;
  /// The first three bubble in a loop.
  std::vector<platform::AudioClipPtr> bubbleSounds;
  platform::AudioClipPtr featureTrack, wonSound, freeGamesMusic;

  // State.
  /// Picks made.
  int bottleLevel = 0;
  /// Cleared for good by the player's first tap: no automatic pick after it.
  bool canAutoPlay = true;

  /// Free spins per pick index, and multipliers per pick index.
  static inline std::array<int, 3> spinValues{0, 0, 0};
  static inline std::array<int, 3> multiplierValues{0, 0, 0};
  HV_STATICS(NMBrimhoardFeature);

  /// Starts the close after 2.5 s; bound in the scene.
  void EndFeature();
  /// One of "Idle" and "Idle2" on (at even odds), the other off.
  void RandomWitchAnim();
  /// The bottles of the screen not picked yet (their collider still on).
  std::vector<NMBottleClick*> UnpickedBottles() const;
  /// The pick of this many bottles has been made; starts the close after the third.
  void StartClose(float delay);

  // ---- what a player other than the touch screen reads (the pick port) -------------------
  std::string PickName() const override { return "bottle pick"; }
  /// Open for a tap: no reveal running, bottles left, not closing.
  bool PickOpen() const override;
  std::vector<platform::GameObject*> ClosedItems() const override;
  HVEngine::Gameplay::PickReport TakeReport() override { return std::exchange(report_, {}); }
  /// A reveal has ended: its line for a watching player.
  void Revealed(const NMBottleClick& bottle, int spinsSoFar);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Task AutoSelect();
  platform::Task Close(float delay);
  /// Now and then (every `least` to `most` seconds, and the state's length) plays an animation.
  static platform::Task PlayNow(platform::Handle<platform::Animation> animation, std::string state, float least,
                                float most);
  platform::Task PlayCatAnim();
  platform::Task PlayLogoAnim();
  platform::Task ActivateSpider();
  platform::Task PlayBubbleSounds();

  bool closing_ = false;
  HVEngine::Gameplay::PickReport report_;
};

/// One bottle of the pick. Its object carries a box collider, an animation,
/// and the children "Rays" (a sprite with a tween event), "Particle System",
/// "Sprite" and "WIN" (with an animation and the labels "FreeSpinsValue" and
/// "MultiplierValue"); its parent has a "WIN" child of the same shape.
class NMBottleClick : public HVEngine::HVComponent {
  HV_COMPONENT(NMBottleClick, HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<NMBottleClick>& t);

  /// Seconds from a pick to the reveal, and to its end (when the next pick may come).
  static constexpr float kRevealSeconds = 1.25f, kRevealEndSeconds = 3.25f;
  /// Seconds from a pick until the witch goes back to idling.
  static constexpr float kWitchSeconds = 3.1f;

  // Set in the scene.
  /// With the children "Bubbles", "CauldronSmoke" (particle systems), "goo1" and "goo2" (colour proxies).
  platform::Handle<platform::GameObject> cauldron;
  platform::Handle<platform::Animator> witch;
  /// Takes the picked bottle's colour.
  platform::Handle<platform::Light> witchLight;
  /// The prompt asking for a pick.
  platform::Handle<platform::Label> pickBottle;
  /// The running total, with the labels "FreeSpinsValue" and "MultiplierValue".
  platform::Handle<platform::GameObject> staticWin;
  platform::AudioClipPtr bottleClick, spinsWon;

  // State.
  int spinsValue = 0;
  int multiplierValue = 0;
  bool autoClicked = false;
  /// One reveal at a time: false from a pick until its reveal has ended.
  static inline bool canClick = true;
  HV_STATICS(NMBottleClick);

  /// A tap on the bottle.
  void OnClick();
  /// The automatic picker's pick.
  void AutoClick();
  /// Stops the bottle's animation and its rays.
  void StopAnim();

 private:
  void Pick();
  NMBrimhoardFeature* Screen() const;
  platform::Task ShowParticleTrace();
  platform::Task ShowSpins();
  platform::Task ChangeSmokeColor();
  platform::Task PlayWitchAnim();
};

}  // namespace HVGS::Nightmarrow
