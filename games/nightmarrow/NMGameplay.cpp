#include "games/nightmarrow/NMGameplay.h"

#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/PlayReport.h"
#include "engine/reelsets/Reelset.h"
#include "games/nightmarrow/NMEventHandler.h"
#include "platform/core/Log.h"

namespace HVGS::Nightmarrow {

using HVEngine::Gameplay::DefaultSpinReelset;
using HVEngine::Gameplay::HVFeatureDialog;

// ---- the controller ------------------------------------------------------------------

void NMGameplay::SpinStarted() {
  NMGameplayBase::SpinStarted();
  wildFlag = false;
}

void NMGameplay::StartFeature() {
  SetLabelContent(false);
  SetBlockModal(false);
  auto* button = GetInstance<DefaultSpinReelset>(false);
  if (!button) {
    platform::LogError("Nightmarrow's feature finds no spin button to open the bottle pick");
    return;
  }
  button->Activate(false);
  // The open feature dialog holds the button, so the press that would close it
  // and open the bottle pick is refused: what the press would do is done here.
  if (auto* nm = dynamic_cast<NMSpinReelset*>(button); nm && nm->OpenBottlePick()) return;
  // No dialog (or no pick to open): the dialog's hold is gone, the first free spin starts.
  button->Activate(false);
  button->Spin();
}

void NMGameplay::OnSpinProcessed() {
  NMGameplayBase::OnSpinProcessed();
  VisitReelsets([](Reelset* r) {
    const auto* handler = r->GetGameObject().GetComponent<NMEventHandler>();
    const HVEngine::Reelsets::SymbolManager* table = r->symbols.Get();
    if (!handler || !table) return true;
    for (const NMEventHandler::PlacedSub& cell : handler->placed) {
      const int shown = r->GetSymbolID(cell.reel, cell.row);
      if (shown == cell.symbol) continue;
      const HVEngine::Reelsets::SymbolData* is = table->GetSymbolData(shown);
      const HVEngine::Reelsets::SymbolData* was = table->GetSymbolData(cell.symbol);
      HVEngine::Gameplay::PlayReport::Failure("cell " + std::to_string(cell.reel) + "/" + std::to_string(cell.row) +
                                              " of '" + r->GetGameObject().Name() + "' shows " +
                                              (is ? is->name() : "nothing") + ", not the " +
                                              (was ? was->name() : "?") + " put there");
    }
    return true;
  });
}

void NMGameplay::DelayAutoplay() {
  autoplayPaddingFeature = kDelayedPadding;
  StartTask(NMDelayAutoPlay(), "NMDelayAutoPlay");
}

platform::Task NMGameplay::NMDelayAutoPlay() {
  co_await platform::Seconds(kDelayedPadding);
  autoplayPaddingFeature = kPadding;
}

// ---- the spin button ----------------------------------------------------------------------

bool NMSpinReelset::OpenBottlePick() {
  if (!ReleaseInstance<HVFeatureDialog>()) return false;
  auto* screens = GetInstance<NMScreens>(false);
  NMBrimhoardFeature* prefab = screens ? screens->brimhoardFeature.Get() : nullptr;
  if (!prefab) {
    // Without the pick the server's free games are played as they are.
    platform::LogError("No bottle pick template on Nightmarrow's screens holder: the free games start at once");
    if (auto* gameplay = GetInstance<NMGameplay>(false)) {
      gameplay->SetObjectsState(true);
      gameplay->SetLabelContent(true);
    }
    return false;
  }
  GetInstance<NMBrimhoardFeature>(prefab);
  return true;
}

void NMSpinReelset::OnSpin() {
  if (OpenBottlePick()) return;
  BaseSpinReelset<NMGameplay>::OnSpin();
}

}  // namespace HVGS::Nightmarrow
