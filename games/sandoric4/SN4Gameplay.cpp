/*
 * Carries the game from the base reels into the feature and back again, with the spin button as
 * the link. StartFeature presses the button, SN4SpinReelset turns that press into the prism
 * screen, and when the free games are over DeactivateFeature puts the falcon pick before the base
 * end. Screens are told apart by whether an instance exists, not by a state variable, so the order
 * of creating, releasing and pressing matters throughout. Scatter fire, the gamble's skin and the
 * reset button stand apart from that path.
 */
#include "games/sandoric4/SN4Gameplay.h"

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "games/sandoric4/SN4PharaohFeature.h"
#include "games/sandoric4/SN4SekharaFeature.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/Sprite.h"

namespace HVGS::Sandoric4 {

using HVEngine::HVMusicSource;
using HVEngine::Gameplay::DefaultSpinReelset;

namespace {
// May be null when the scene holds no spin button, so each caller tests the result.
DefaultSpinReelset* SpinButton() { return HVEngine::HVComponent::GetInstance<DefaultSpinReelset>(false); }
}  // namespace

void SN4Screens::Describe(platform::TypeBuilder<SN4Screens>& t) {
  t.Field("pharaohFeature", &SN4Screens::pharaohFeature).Field("sekharaFeature", &SN4Screens::sekharaFeature);
}

// ---- the controller ---------------------------------------------------------------------

void SN4Gameplay::Describe(platform::TypeBuilder<SN4Gameplay>& t) {
  t.Field("sekhCompleted", &SN4Gameplay::sekhCompleted).Field("sekhFeatureObjects", &SN4Gameplay::sekhFeatureObjects);
}

// The button is activated before it is spun because the feature dialog holds it inactive. The
// press then reaches OpenPrisms, which needs that dialog still open.
void SN4Gameplay::StartFeature() {
  SetLabelContent(false);
  SetBlockModal(false);
  if (DefaultSpinReelset* button = SpinButton()) {
    button->Activate(false);
    button->Spin();
  }
}

bool SN4Gameplay::CheckSekhFeature() { return InstanceExists<SN4SekharaFeature>(); }

// The pick's existence tells the two calls apart. The pick has to make its call while it still
// exists: once it is gone, this would count as a first call and open another pick.
void SN4Gameplay::DeactivateFeature() {
  if (!InstanceExists<SN4SekharaFeature>()) {
    SN4Screens* screens = GameScreens();
    SN4SekharaFeature* prefab = screens ? screens->sekharaFeature.Get() : nullptr;
    if (prefab) {
      GetInstance(prefab);
      // Registered once the pick exists: the button asks it at once.
      if (DefaultSpinReelset* button = SpinButton()) button->RegisterStateUpdater(kSekhBlock, &CheckSekhFeature, true);
      // Shown only while the pick runs; the loop further down hides them again on the way to the
      // base end.
      for (const auto& h : sekhFeatureObjects)
        if (platform::GameObject* go = h.Get()) go->SetActive(true);
      return;
    }
    // Without its screen the falcon still pays what the server credited.
    platform::LogError("Sandoric4: no falcon pick template on the screens holder; its coins are added at once");
    // No pick means no second call, so this path pays and falls through to the base end in the
    // same call.
    SN4SekharaFeature::PayCredits();
  }
  for (const auto& h : sekhFeatureObjects)
    if (platform::GameObject* go = h.Get()) go->SetActive(false);
  SN4GameplayBase::DeactivateFeature();
  StartTask(ActivateSpinButton(1), "ActivateSpinButton");
}

// The button is looked up after the wait, not before, since it may have gone in the meantime.
platform::Task SN4Gameplay::ActivateSpinButton(float delay) {
  co_await platform::Seconds(delay);
  if (DefaultSpinReelset* button = SpinButton()) button->Activate(false);
}

void SN4Gameplay::PlaySekhCompleted() {
  if (HVMusicSource* m = HVMusicSource::instance.Get(); m && sekhCompleted) m->PlayOneShot(sekhCompleted, 1);
}

// ---- reel fire ----------------------------------------------------------------------------

void SN4EventHandler::Describe(platform::TypeBuilder<SN4EventHandler>& t) {
  t.Field("reelFirePrefab", &SN4EventHandler::reelFirePrefab);
}

// With 3 scatters needed and 2 found, one reel still spinning is enough to start the fire; with 1
// found the second test fails. The flag limits this to one start per spin, as the method can be
// called again while reels stop.
void SN4EventHandler::HandleScatters(Reelset* reelset, int reelID, int scattersFound, int reelsSpinning) {
  const int needed = ScattersNeeded();
  if (reelset && reelsSpinning >= needed - scattersFound && scattersFound >= needed - 1 && reelset->canRespin &&
      !reelfireStarted) {
    HVEngine::Gameplay::HVReelfire* prefab = reelFirePrefab.Get();
    // One fire goes on each visible row of a spinning reel. Without a prefab the loop does not
    // run, yet the flag is still set and the base handling follows.
    for (int r = 0; prefab && r < reelset->ReelsCount(); ++r) {
      if (reelset->GetSpinState(r) != HVEngine::Reelsets::SpinState_Spin) continue;
      for (int row = 0; row < reelset->GetVisibleSymbols(r); ++row)
        if (auto* fire = NewInstance<HVEngine::Gameplay::HVReelfire>(prefab)) fire->Place(reelset, r, row);
    }
    reelfireStarted = true;
  }
  SN4EventHandlerBase::HandleScatters(reelset, reelID, scattersFound, reelsSpinning);
}

// Clearing the flag re-arms HandleScatters; left set, it would keep fire off all later spins.
void SN4EventHandler::OnSpinEnd(Reelset* reelset) {
  SN4EventHandlerBase::OnSpinEnd(reelset);
  if (const auto fires = GetInstances<HVEngine::Gameplay::HVReelfire>())
    for (HVEngine::Gameplay::HVReelfire* fire : *fires)
      if (fire) fire->Release();
  reelfireStarted = false;
}

// ---- the spin button ----------------------------------------------------------------------

bool SN4SpinReelset::OpenPrisms() {
  // Releasing the dialog is also the test for it, so whichever of BeforeSpin and OnSpin comes
  // first opens the prisms and the other finds nothing to do. A missing template still gives true,
  // because the press was spent on the dialog.
  if (!ReleaseInstance<HVEngine::Gameplay::HVFeatureDialog>()) return false;
  auto* game = GetInstance<SN4Gameplay>(false);
  SN4Screens* screens = game ? game->GameScreens() : nullptr;
  if (SN4PharaohFeature* prefab = screens ? screens->pharaohFeature.Get() : nullptr)
    HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition, SN4PharaohFeature>(
        prefab);
  else
    platform::LogError("Sandoric4: no prism reels template on the screens holder");
  return true;
}

// True means the request is used up here and the base never sees it. Close in the prism screen
// therefore releases that screen before it presses spin.
bool SN4SpinReelset::BeforeSpin() {
  if (OpenPrisms()) return true;
  if (InstanceExists<SN4PharaohFeature>()) return true;
  return BaseSpinReelset::BeforeSpin();
}

void SN4SpinReelset::OnSpin() {
  if (OpenPrisms()) return;
  BaseSpinReelset::OnSpin();
}

// ---- the gamble skin ----------------------------------------------------------------------

void SN4Gamble::Describe(platform::TypeBuilder<SN4Gamble>& t) { t.Field("backgroundTrack", &SN4Gamble::backgroundTrack); }

// The guard keeps a repeated call from restarting the music. It is set even when there is no music
// source.
void SN4Gamble::TransitionCompleted() {
  // In place of the base's pause and hint: the gamble's own music.
  if (opened) return;
  opened = true;
  if (HVMusicSource* m = HVMusicSource::instance.Get()) {
    m->StopSound(-1);
    m->StopSound(2);
    if (backgroundTrack) m->PlaySound(backgroundTrack, true, false, &GetGameObject(), 1);
  }
}

// The result text is itself the sprite's name, so the two sets of names must agree.
void SN4Gamble::ShowResult(std::string newResult) {
  platform::GameObject* result = GetGameObject().FindChild("Result");
  if (!result) return;
  result->SetActive(true);
  if (auto* sprite = result->GetComponent<platform::Sprite>()) sprite->spriteName = newResult;
}

void SN4Gamble::ResetResult() {
  if (platform::GameObject* result = GetGameObject().FindChild("Result")) result->SetActive(false);
}

}  // namespace HVGS::Sandoric4

// ---- the debug restart ----------------------------------------------------------------------

void restartLevel::OnEnable() {
  // The id is kept so that OnDisable can take off the same pass; without that, each enable would
  // add another button.
  pass_ = platform::ImmediateGui::AddPass(this, [] {
    if (platform::ImmediateGui::Button(kLabel)) platform::SceneManager::LoadScene(kScene);
  });
}

void restartLevel::OnDisable() {
  platform::ImmediateGui::RemovePass(pass_);
  pass_ = 0;
}
