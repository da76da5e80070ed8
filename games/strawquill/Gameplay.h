#pragma once
// StrawquillSS's controller, spin button, reel events, screens holder, its
// 3D symbol controllers and two decor components. The feature starts
// without the base game's fade: the game presses spin itself, and that
// press closes the feature dialog and opens the pick screen. During the
// free spins the chosen symbol carries a background (an overlay linked to
// it and the 3D feature symbols' own), and autoplay waits while golden eggs
// reveal. Main thread only.
#include <string>
#include <vector>

#include "engine/gameplay/BaseEventHandler.h"
#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "engine/reelsets/SymbolController.h"
#include "games/strawquill/GameNetwork.h"
#include "platform/media/Animation.h"
#include "platform/media/TweenEvent.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAnimation.h"

namespace HVGS::StrawquillSS {

class STQGoldenEggFeature;

class Screens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(Screens, "HVGS.StrawquillSS.Screens", HVEngine::Gameplay::HVBaseScreens)

 public:
  static void Describe(platform::TypeBuilder<Screens>& t);
  /// Template of the pick screen.
  platform::Handle<STQGoldenEggFeature> goldeneggFeature;
};

using GameplayBase = HVEngine::Gameplay::DefaultGameplay<Screens, GameNetwork>;

class Gameplay : public GameplayBase {
  HV_COMPONENT_NAMED(Gameplay, "HVGS.StrawquillSS.Gameplay", GameplayBase)

 public:
  /// Labels hidden, modal block off, then a press, which opens the pick.
  void StartFeature() override;
  /// The base's holds, and the golden eggs' reveals.
  bool ShouldDelayAutoplay() override;
};

using EventHandlerBase = HVEngine::Gameplay::BaseEventHandler<Gameplay, Screens, GameNetwork>;

class EventHandler : public EventHandlerBase {
  HV_COMPONENT_NAMED(EventHandler, "HVGS.StrawquillSS.EventHandler", EventHandlerBase)

 public:
  static void Describe(platform::TypeBuilder<EventHandler>& t);
  /// Link overlay template 0 to the chosen symbol.
  bool customBackgrounds = false;
  void OnSpinStart(Reelset* reelset, int reelID) override;
};

class SpinReelset : public HVEngine::Gameplay::BaseSpinReelset<Gameplay> {
  HV_COMPONENT_NAMED(SpinReelset, "HVGS.StrawquillSS.SpinReelset", HVEngine::Gameplay::BaseSpinReelset<Gameplay>)

 protected:
  /// The feature dialog holds the button inactive, so the request that closes it is taken here: it
  /// opens the pick; no request goes through while the pick is up (its close asks for the first free spin).
  bool BeforeSpin() override;
  /// The eggs' counters back to 0; a press on the feature dialog opens the pick.
  void OnSpin() override;

 private:
  /// Releases the feature dialog and opens the pick; false when no dialog was open.
  bool OpenPick();
};

/// A 3D feature symbol: its child "Background" shows while it is the chosen one.
class FeatSymbolController : public HVEngine::Reelsets::SymbolController {
  HV_COMPONENT_NAMED(FeatSymbolController, "HVGS.StrawquillSS.FeatSymbolController", HVEngine::Reelsets::SymbolController)

 public:
  static void Describe(platform::TypeBuilder<FeatSymbolController>& t);
  std::string symbolName;
  std::string currentFeature;
  void LightOn() override;
};

/// The 3D scatter: objects on, its animation, its clips, its sprite animations.
class STQScatController : public HVEngine::Reelsets::SymbolController {
  HV_COMPONENT_NAMED(STQScatController, "HVGS.StrawquillSS.STQScatController", HVEngine::Reelsets::SymbolController)

 public:
  static void Describe(platform::TypeBuilder<STQScatController>& t);
  std::vector<platform::Handle<platform::GameObject>> objects;
  std::vector<platform::Handle<platform::Animation>> animations;
  /// Sprite-sheet animations, of whichever component type the scene gives.
  std::vector<platform::Handle<platform::Component>> spriteAnimations;
  std::vector<platform::Handle<platform::SpriteAnimation>> uispriteAnimations;
  void AnimateNow() override;
};

/// The 3D wild: its animation, objects on, its sprite animations.
class STQWildController : public HVEngine::Reelsets::SymbolController {
  HV_COMPONENT_NAMED(STQWildController, "HVGS.StrawquillSS.STQWildController", HVEngine::Reelsets::SymbolController)

 public:
  static void Describe(platform::TypeBuilder<STQWildController>& t);
  std::vector<platform::Handle<platform::GameObject>> objects;
  /// Set in the scene like the scatter's, but not played.
  std::vector<platform::Handle<platform::Animation>> animations;
  std::vector<platform::Handle<platform::Component>> spriteAnimations;
  std::vector<platform::Handle<platform::SpriteAnimation>> uispriteAnimations;
  void AnimateNow() override;
};

/// Hover effects of a gamble button: 0 a tween and an animation, 1 a sprite.
class STQGambleButtons : public platform::Component {
  HV_COMPONENT_NAMED(STQGambleButtons, "HVGS.StrawquillSS.STQGambleButtons", platform::Component)

 public:
  static void Describe(platform::TypeBuilder<STQGambleButtons>& t);
  static constexpr float kBackwardsFrom = 0.25f;
  int type = 0;
  platform::Handle<platform::TweenEvent> animScript;
  platform::Handle<platform::Animation> anim;
  platform::Handle<platform::Sprite> symbolSprite;
  std::string symbolName;
  void OnHover(bool isOver);

 private:
  void PlayAnim(bool forwards);
};

/// Spawns an effect object where a marker stands; from scene data.
class InstantietExplosion : public platform::Component {
  HV_COMPONENT_NAMED(InstantietExplosion, "HVGS.StrawquillSS.InstantietExplosion", platform::Component)

 public:
  static void Describe(platform::TypeBuilder<InstantietExplosion>& t);
  platform::Handle<platform::GameObject> ExplosionPrefab, ExpPosition;
  void Explosion();
};

}  // namespace HVGS::StrawquillSS
