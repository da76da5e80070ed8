/*
 * Adds sounds, timing and start-up content to the engine's dialogs, big win and symbol
 * controllers. The timed screens wait in a task and then release themselves, so they need no tap
 * to go. Objects looked up elsewhere in the scene are optional, and a missing one skips just its
 * own step.
 */
#include "games/rosewyn/RWSymbols.h"

#include "engine/core/HVMusicSource.h"
#include "engine/gameplay/HVPlayerWin.h"
#include "engine/reelsets/Reelset.h"
#include "engine/reelsets/SymbolManager.h"
#include "games/rosewyn/RWEventHandler.h"

namespace HVGS::Rosewyn {

namespace {
void PlayOnce(const platform::AudioClipPtr& clip) {
  if (HVEngine::HVMusicSource* m = HVEngine::HVMusicSource::instance.Get(); m && clip) m->PlayOneShot(clip, 1);
}
}  // namespace

void RWFeatureDialog::Start() {
  if (auto* handler = GetInstance<RWEventHandler>(false))
    if (auto* reelset = handler->GetGameObject().GetComponent<HVEngine::Reelsets::Reelset>())
      reelset->AnimateSymbol(kTriggerSymbol, -1, -1);
  // Stopping comes before PlayOnce; the other way round it could cut off the start sound.
  if (HVEngine::HVMusicSource* m = HVEngine::HVMusicSource::instance.Get()) m->StopSound(-1);
  PlayOnce(startSound);
  HVFeatureDialog::Start();
}

platform::Task RWFeatureDialog::DisableLater() {
  co_await platform::Seconds(kShowSeconds);
  if (auto* meter = GetInstance<HVEngine::Gameplay::HVPlayerWin>(false)) meter->CompleteCount();
  Release();
}

void RWBigWin::Start() {
  PlayOnce(fireworksSFX);
  HVBigWin::Start();
}

platform::Task RWBigWin::Dismiss() {
  co_await platform::Seconds(kShowSeconds);
  // The qualified call bypasses virtual dispatch, so an override of Release in a class derived
  // from HVWinEffect does not run here.
  HVWinEffect::Release();
}

void RWExtraSpinsWon::Start() {
  HVComponent::Start();
  StartTask(ReleaseLater(), "ReleaseLater");
  auto* label = GetInstance<RWFreeGamesLabel>(false);
  if (platform::Label* l = spins.Get(); l && label) l->SetText(std::to_string(label->extraGames));
}

platform::Task RWExtraSpinsWon::ReleaseLater() {
  co_await platform::Seconds(kShowSeconds);
  Release();
}

void RWPayline1Controller::Start() {
  SymbolController::Start();
  HVEngine::Reelsets::Reelset* r = owner.Get();
  // If the reelset, its symbol table or the symbol's data is missing, the sprite keeps the name it
  // already had.
  HVEngine::Reelsets::SymbolManager* table = r ? r->symbols.Get() : nullptr;
  const HVEngine::Reelsets::SymbolData* data = table ? table->GetSymbolData(r->GetSymbolID(reel, row)) : nullptr;
  if (platform::Sprite* sprite = litSprite.Get(); sprite && data) sprite->spriteName = data->name();
}

}  // namespace HVGS::Rosewyn
