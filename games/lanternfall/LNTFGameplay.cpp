#include "games/lanternfall/LNTFGameplay.h"

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/FreeGamesLabel.h"
#include "engine/gameplay/PlayReport.h"
#include "engine/reelsets/Reelset.h"
#include "games/common/Anticipation.h"
#include "games/lanternfall/LNTFFeature.h"
#include "platform/core/Log.h"

namespace HVGS::Lanternfall {

using HVEngine::HVSharedData;
using HVEngine::Gameplay::DefaultSpinReelset;
using HVEngine::Gameplay::HVFeatureDialog;
using HVEngine::Gameplay::PlayReport;

void LNTFScreens::Describe(platform::TypeBuilder<LNTFScreens>& t) {
  t.Field("prosperityFeature", &LNTFScreens::prosperityFeature).Field("multiplier", &LNTFScreens::multiplier);
}

// ---- the controller --------------------------------------------------------------------------

void LNTFGameplay::StartFeature() {
  SetLabelContent(false);
  SetBlockModal(false);
  if (auto* button = GetInstance<LNTFSpinReelset>(false)) {
    button->Activate(false);
    // The press's first step: the feature dialog goes and the prism screen
    // opens. Taken directly, as the open dialog may still hold the button.
    button->OpenPrismScreen();
  }
}

void LNTFGameplay::DeactivateFeature() {
  LNTFGameplayBase::DeactivateFeature();
  ReleaseInstance<LNTFMultiplier>();
}

// ---- the spin button ---------------------------------------------------------------------------

bool LNTFSpinReelset::CheckMultiplierAnimation() {
  const LNTFMultiplier* display = GetInstance<LNTFMultiplier>(false);
  return display && display->AnimationPlaying();
}

bool LNTFSpinReelset::CheckWinMultiplier(bool autoStart) {
  // Free games only: the free-games label's object is active then.
  // The label registers itself once active: before that the controller knows it.
  auto* label = GetInstance<HVEngine::Gameplay::FreeGamesLabel>(false);
  if (!label)
    if (LNTFGameplay* gameplay = GetInstance<LNTFGameplay>(false)) label = gameplay->freeGamesLabel.Get();
  if (!label || !label->GetGameObject().ActiveInHierarchy()) return false;
  LNTFMultiplier* display = GetInstance<LNTFMultiplier>(false);
  if (display && oldMultiplier == HVSharedData::winMultiplier) return false;
  if (!display) {
    LNTFScreens* screens = GetInstance<LNTFScreens>(false);
    LNTFMultiplier* prefab = screens ? screens->multiplier.Get() : nullptr;
    if (!prefab) {
      platform::LogError("Lanternfall: no multiplier display template on the screens holder");
      return false;
    }
    display = GetInstance(prefab);
  }
  if (!display) return false;
  const int shown = static_cast<int>(HVSharedData::winMultiplier);
  display->EnableMultiplier(shown);
  oldMultiplier = HVSharedData::winMultiplier;
  RegisterStateUpdater(kMultiplierUpdater, &LNTFSpinReelset::CheckMultiplierAnimation, true);
  StartTask(EnableButton(autoStart), "EnableButton");
  return true;
}

platform::Task LNTFSpinReelset::EnableButton(bool autoStart) {
  while (CheckMultiplierAnimation()) co_await platform::Seconds(0.25f);
  // What the display shows beside the server's announced multiplier.
  const LNTFMultiplier* display = GetInstance<LNTFMultiplier>(false);
  const int server = static_cast<int>(HVSharedData::winMultiplier);
  const int shown = display ? display->Shown() : 0;
  const bool inRange =
      server >= LNTFMultiplier::posibleMultipliers.front() && server <= LNTFMultiplier::posibleMultipliers.back();
  PlayReport::Line("multiplier: x" + std::to_string(shown) + " shown before the next free spin (server " +
                   std::to_string(server) + ")");
  if (shown != (inRange ? server : 0))
    PlayReport::Failure("the multiplier display shows x" + std::to_string(shown) + ", the server announced x" +
                        std::to_string(server));
  Activate(false);
  if (autoStart) Spin();
}

bool LNTFSpinReelset::OpenPrismScreen() {
  if (!ReleaseInstance<HVFeatureDialog>()) return false;
  LNTFScreens* screens = GetInstance<LNTFScreens>(false);
  LNTFFeature* prefab = screens ? screens->prosperityFeature.Get() : nullptr;
  if (!prefab) {
    platform::LogError("Lanternfall: no prism screen template on the screens holder");
    return true;
  }
  if (!InstanceExists<LNTFFeature>())
    HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition, LNTFFeature>(prefab);
  return true;
}

void LNTFSpinReelset::OnSpin() {
  if (OpenPrismScreen()) return;
  if (InstanceExists<LNTFFeature>()) return;
  if (!InstanceExists<HVFeatureDialog>() && !AnyReelsetSpinning() && CheckWinMultiplier(true)) return;
  BaseSpinReelset::OnSpin();
}

// ---- reel events -------------------------------------------------------------------------------

void LNTFEventHandler::Describe(platform::TypeBuilder<LNTFEventHandler>& t) {
  t.Field("anticipationObjects", &LNTFEventHandler::anticipationObjects);
}

void LNTFEventHandler::OnSpinEnd(Reelset* reelset) {
  LNTFEventHandlerBase::OnSpinEnd(reelset);
  if (HVSharedData::lastSpinType != "free") return;
  if (LNTFMultiplier* display = GetInstance<LNTFMultiplier>(false)) display->EndAnimation();
}

void LNTFEventHandler::OnRespin(Reelset* reelset, int reelID) {
  LNTFEventHandlerBase::OnRespin(reelset, reelID);
  HVGS::FlashAnticipation(*this, anticipationObjects, reelID);
}

// ---- the wild --------------------------------------------------------------------------------

void LNTFWildController::Describe(platform::TypeBuilder<LNTFWildController>& t) {
  t.Field("objects", &LNTFWildController::objects)
      .Field("animations", &LNTFWildController::animations)
      .Field("spriteAnimations", &LNTFWildController::spriteAnimations);
}

void LNTFWildController::AnimateNow() {
  for (const auto& h : objects)
    if (platform::GameObject* go = h.Get()) go->SetActive(true);
  for (const auto& h : animations)
    if (platform::Animation* a = h.Get()) a->Play();
  for (const auto& h : spriteAnimations)
    if (HVEngine::UI::SpriteSheetAnimation* s = h.Get()) s->SetEnabled(true);
}

}  // namespace HVGS::Lanternfall
