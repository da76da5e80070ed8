#include "games/thornvale/EventHandler.h"

#include "engine/reelsets/Reelset.h"
#include "engine/reelsets/SymbolManager.h"
#include "games/thornvale/Gameplay.h"
#include "platform/core/Log.h"

namespace HVGS::Thornvale {

namespace {
/// Reels of the base game whose landing the pop-up follows.
constexpr int kSecondReel = 1;
constexpr int kThirdReel = 2;
/// Reels still spinning when the second lands: the pop-up's three.
constexpr int kPopupReels = 3;
}  // namespace

bool EventHandler::IsNormalReelset(const Reelset* reelset) {
  return reelset && reelset->GetGameObject().Name() == kNormalReelset;
}

void EventHandler::OnEnable() {
  EventHandlerBase::OnEnable();
  if (HVEngine::UI::HVCounter* counter = winCounter.Get()) {
    storage_ = std::make_unique<HVEngine::HVSharedDouble>(0.0);
    winStorage = storage_.get();
    storage_->RegisterListener(this, [this](double value) { UpdateWinCounter(value); });
    counter->SetCurrentValue(0);
  }
  gameplay_ = HVComponent::GetInstance<HVGS::Thornvale::Gameplay>(false);
}

void EventHandler::UpdateWinCounter(double value) {
  if (HVEngine::UI::HVCounter* counter = winCounter.Get()) counter->SetTargetValue(value);
}

void EventHandler::OnSpinStart(Reelset* reelset, int reelID) {
  EventHandlerBase::OnSpinStart(reelset, reelID);
  if (HVEngine::UI::HVCounter* counter = winCounter.Get()) counter->Terminate();
}

void EventHandler::OnOutcomeSet(Reelset* reelset) { EventHandlerBase::OnOutcomeSet(reelset); }

void EventHandler::PlayScatterSound(Reelset* reelset, int reelID) {
  // The base game's reelset plays its own rising sounds as each reel lands.
  if (IsNormalReelset(reelset)) return;
  EventHandlerBase::PlayScatterSound(reelset, reelID);
}

bool EventHandler::ScatterLanded(Reelset* reelset, int reelID) {
  if (!reelset) return false;
  HVEngine::Reelsets::SymbolManager* table = reelset->symbols.Get();
  if (!table) return false;
  for (int row = 0; row < 3 && row < reelset->GetVisibleSymbols(reelID); ++row) {
    const HVEngine::Reelsets::SymbolData* s = table->GetSymbolData(reelset->GetSymbolID(reelID, row));
    if (s && s->scatter) return true;
  }
  return false;
}

void EventHandler::HandleScatters(Reelset* reelset, int reelID, int scattersFound, int reelsSpinning) {
  if (!IsNormalReelset(reelset) || reelID != kSecondReel || scattersFound < 2 || reelsSpinning != kPopupReels) return;
  // The pop-up counts what a third scatter would bring, whether or not it comes.
  Screens* screens = nullptr;
  if (auto* g = dynamic_cast<HVGS::Thornvale::Gameplay*>(gameplay_.Get())) screens = g->GameScreens();
  if (!screens) screens = GetInstance<Screens>(false);
  if (FreeGamesPopup* prefab = screens ? screens->popup.Get() : nullptr)
    GetInstance<FreeGamesPopup>(prefab);
  else
    platform::LogWarning("No free-games pop-up template on the screens holder");
  for (int r = kThirdReel; r < reelset->ReelsCount(); ++r) reelset->Spin(r, kPopupExtraSpin, false, true);
}

void EventHandler::OnReelLand(Reelset* reelset, int reelID) {
  if (reelID == kThirdReel)
    if (FreeGamesPopup* popup = GetInstance<FreeGamesPopup>(false)) {
      // The feature's layout only for free games the server gave: a third scatter it did not pay closes the count.
      if (ScatterLanded(reelset, kThirdReel) && freeGames > 0) popup->freeGames = true;
      popup->Release();
    }
  if (IsNormalReelset(reelset) && reelID >= 0 && reelID <= kThirdReel) {
    bool all = true;
    for (int r = 0; r <= reelID && all; ++r) all = ScatterLanded(reelset, r);
    if (all && static_cast<std::size_t>(reelID) < scatterSounds.size())
      PlayOnce(scatterSounds[static_cast<std::size_t>(reelID)]);
  }
  EventHandlerBase::OnReelLand(reelset, reelID);
}

}  // namespace HVGS::Thornvale
