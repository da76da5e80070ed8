/*
 * Gives a reelset with a win counter a new total at each enable and lets the counter follow it
 * through a listener, until a spin start terminates the counting. Without a counter only the base
 * class acts.
 */
#include "games/rosewyn/RWEventHandler.h"

namespace HVGS::Rosewyn {

void RWEventHandler::OnEnable() {
  RWEventHandlerBase::OnEnable();
  HVEngine::UI::HVCounter* counter = winCounter.Get();
  if (!counter) return;
  // Each showing of the reelset starts its total from 0.
  storage_ = std::make_unique<HVEngine::HVSharedDouble>(0.0);
  // storage_ owns the total and winStorage only points to it, so it is set again here: the
  // assignment above destroyed any earlier total.
  winStorage = storage_.get();
  storage_->RegisterListener(this, [this](double value) { UpdateWinCounter(value); });
  counter->SetCurrentValue(0);
}

void RWEventHandler::UpdateWinCounter(double value) {
  if (HVEngine::UI::HVCounter* counter = winCounter.Get()) counter->SetTargetValue(value);
}

void RWEventHandler::OnSpinStart(Reelset* reelset, int reelID) {
  RWEventHandlerBase::OnSpinStart(reelset, reelID);
  if (HVEngine::UI::HVCounter* counter = winCounter.Get()) counter->Terminate();
}

}  // namespace HVGS::Rosewyn
