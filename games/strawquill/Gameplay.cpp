/*
 * Handles the game's spin presses, its reel events and its symbol effects. A press made while the
 * feature dialog is open goes through SpinReelset, which releases the dialog and puts up the pick
 * screen from the template held by Screens, instead of spinning. The pick leaves its result in the
 * static STQGoldenEggFeature::selectedFeature, which EventHandler and FeatSymbolController read
 * later to mark the chosen symbol. Egg counters are shared the same way: SpinReelset resets them
 * on a press, and Gameplay reads them to hold autoplay.
 */
#include "games/strawquill/Gameplay.h"

#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/reelsets/Reelset.h"
#include "games/strawquill/PickFeature.h"
#include "platform/core/Log.h"

namespace HVGS::StrawquillSS {

using HVEngine::Gameplay::DefaultSpinReelset;

void Screens::Describe(platform::TypeBuilder<Screens>& t) { t.Field("goldeneggFeature", &Screens::goldeneggFeature); }

// ---- the controller ---------------------------------------------------------------------

void Gameplay::StartFeature() {
  SetLabelContent(false);
  SetBlockModal(false);
  // The press needs no target of its own: SpinReelset finds the open dialog and turns the request
  // into the pick.
  if (auto* button = GetInstance<DefaultSpinReelset>(false)) {
    button->Activate(false);
    button->Spin();
  }
}

bool Gameplay::ShouldDelayAutoplay() {
  // delayMultiplier rises when the first egg queues its reveal and returns to 0 in ResetCounters,
  // 2.5 s after the last reveal, or at the next NewSpin.
  return GameplayBase::ShouldDelayAutoplay() || STQGoldeneggcontroller::delayMultiplier > 0;
}

// ---- reel events and the button -----------------------------------------------------------

void EventHandler::Describe(platform::TypeBuilder<EventHandler>& t) {
  t.Field("customBackgrounds", &EventHandler::customBackgrounds);
}

void EventHandler::OnSpinStart(Reelset* reelset, int reelID) {
  EventHandlerBase::OnSpinStart(reelset, reelID);
  // Reel 0 stands for the whole spin, so the overlay is linked once and not again for each reel.
  if (reelID != 0 || !customBackgrounds || !reelset) return;
  HVEngine::Reelsets::SymbolManager* table = reelset->symbols.Get();
  HVEngine::Reelsets::OverlayManager* overlays = reelset->overlays.Get();
  const int id = table ? table->GetSymbolID(STQGoldenEggFeature::selectedFeature) : -1;
  // With no choice known to the symbol table the overlay keeps the symbol it had.
  if (id < 0 || !overlays) return;
  if (HVEngine::Reelsets::OverlayData* background = overlays->GetOverlayData(0)) background->SetSymbolID(id);
}

bool SpinReelset::OpenPick() {
  // Releasing the dialog doubles as the test for it: false means nothing was open and nothing has
  // changed, so the caller may go on with a normal spin.
  if (!ReleaseInstance<HVEngine::Gameplay::HVFeatureDialog>()) return false;
  auto* game = GetInstance<Gameplay>(false);
  Screens* screens = game ? game->GameScreens() : nullptr;
  if (STQGoldenEggFeature* pick = screens ? screens->goldeneggFeature.Get() : nullptr)
    GetInstance(pick);
  else
    platform::LogError("StrawquillSS: no pick screen template on the screens holder");
  // True even when the template is missing: the dialog is already gone, so this press has been
  // used up.
  return true;
}

bool SpinReelset::BeforeSpin() {
  // The dialog is tested before the pick, because OpenPick replaces the one with the other. True
  // ends the request here in both cases.
  if (InstanceExists<HVEngine::Gameplay::HVFeatureDialog>()) {
    STQGoldeneggcontroller::NewSpin();
    return OpenPick();
  }
  if (InstanceExists<STQGoldenEggFeature>()) return true;
  return BaseSpinReelset::BeforeSpin();
}

void SpinReelset::OnSpin() {
  // Runs before OpenPick can return, so a press that only opens the pick also starts a new egg
  // serial.
  STQGoldeneggcontroller::NewSpin();
  if (OpenPick()) return;
  BaseSpinReelset::OnSpin();
}

// ---- 3D symbols -------------------------------------------------------------------------------

void FeatSymbolController::Describe(platform::TypeBuilder<FeatSymbolController>& t) {
  t.Field("symbolName", &FeatSymbolController::symbolName);
}

void FeatSymbolController::LightOn() {
  // The child is looked up only when the choice has changed since this symbol last lit. With
  // symbolName "PIG", a change from "COW" to "PIG" shows the background, and a later change to
  // "BARN" hides it.
  if (currentFeature != STQGoldenEggFeature::selectedFeature) {
    currentFeature = STQGoldenEggFeature::selectedFeature;
    if (platform::GameObject* background = GetGameObject().FindChild("Background"))
      background->SetActive(!currentFeature.empty() && symbolName == currentFeature);
  }
  SymbolController::LightOn();
}

namespace {

void ActivateAll(const std::vector<platform::Handle<platform::GameObject>>& objects) {
  for (const auto& h : objects)
    if (platform::GameObject* go = h.Get()) go->SetActive(true);
}

/// Enables the sprite-sheet animations; enables the UI ones and restarts them from their first frame.
void StartSprites(const std::vector<platform::Handle<platform::Component>>& sheets,
                  const std::vector<platform::Handle<platform::SpriteAnimation>>& ui) {
  for (const auto& h : sheets)
    if (platform::Component* c = h.Get()) c->SetEnabled(true);
  for (const auto& h : ui)
    if (platform::SpriteAnimation* a = h.Get()) {
      a->SetEnabled(true);
      a->Play();
    }
}

template <class T>
void DescribeEffects(platform::TypeBuilder<T>& t) {
  t.Field("objects", &T::objects)
      .Field("animations", &T::animations)
      .Field("spriteAnimations", &T::spriteAnimations)
      .Field("uispriteAnimations", &T::uispriteAnimations);
}

}  // namespace

void STQScatController::Describe(platform::TypeBuilder<STQScatController>& t) { DescribeEffects(t); }
void STQWildController::Describe(platform::TypeBuilder<STQWildController>& t) { DescribeEffects(t); }

void STQScatController::AnimateNow() {
  // Objects come on before the base call and the clips, so an animation placed under one of them
  // plays on an active object.
  ActivateAll(objects);
  SymbolController::AnimateNow();
  for (const auto& h : animations)
    if (platform::Animation* a = h.Get()) a->Play();
  StartSprites(spriteAnimations, uispriteAnimations);
}

void STQWildController::AnimateNow() {
  SymbolController::AnimateNow();
  ActivateAll(objects);
  StartSprites(spriteAnimations, uispriteAnimations);
}

// ---- decor ----------------------------------------------------------------------------------

void STQGambleButtons::Describe(platform::TypeBuilder<STQGambleButtons>& t) {
  t.Field("type", &STQGambleButtons::type)
      .Field("animScript", &STQGambleButtons::animScript)
      .Field("anim", &STQGambleButtons::anim)
      .Field("symbolSprite", &STQGambleButtons::symbolSprite)
      .Message("OnHover", &STQGambleButtons::OnHover);
}

void STQGambleButtons::PlayAnim(bool forwards) {
  platform::Animation* a = anim.Get();
  platform::AnimationState* s = a && a->Clip() ? a->State(a->Clip()->name) : nullptr;
  if (!s) return;
  if (a->IsPlaying()) a->Stop();
  // Backwards play starts 0.25 s into the clip and runs at speed -1 towards 0, undoing the hover
  // from there.
  s->SetTime(forwards ? 0.0f : kBackwardsFrom);
  s->SetSpeed(forwards ? 1.0f : -1.0f);
  a->Play();
}

void STQGambleButtons::OnHover(bool isOver) {
  if (type == 0) {
    platform::TweenEvent* tween = animScript.Get();
    if (isOver) {
      if (tween) tween->Play();
    } else if (tween) {
      tween->Stop();
      // Stopping can leave the tween at any size, so the scale is set to zero in x and y to hide
      // the object.
      tween->GetGameObject().GetTransform().SetLocalScale({0, 0, 1});
    }
    PlayAnim(isOver);
  } else if (type == 1) {
    platform::Sprite* sprite = symbolSprite.Get();
    if (!sprite) return;
    if (isOver) {
      // The plain name is kept on entering so that leaving can restore it: "egg" becomes
      // "egg_mouse_over" and then "egg" again.
      symbolName = sprite->spriteName;
      sprite->spriteName = symbolName + "_mouse_over";
    } else {
      sprite->spriteName = symbolName;
    }
  }
}

void InstantietExplosion::Describe(platform::TypeBuilder<InstantietExplosion>& t) {
  t.Field("ExplosionPrefab", &InstantietExplosion::ExplosionPrefab)
      .Field("ExpPosition", &InstantietExplosion::ExpPosition)
      .Message("Explosion", &InstantietExplosion::Explosion);
}

void InstantietExplosion::Explosion() {
  const platform::GameObject* prefab = ExplosionPrefab.Get();
  const platform::GameObject* at = ExpPosition.Get();
  // Both handles are needed: the prefab gives the object, the marker its position and rotation at
  // the moment of the message.
  if (!prefab || !at) return;
  platform::GameObject::Instantiate(*prefab, at->GetTransform().Position(), at->GetTransform().EulerAngles());
}

}  // namespace HVGS::StrawquillSS
