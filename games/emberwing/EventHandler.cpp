/*
 * Runs the dragons' fire around the base class's handling of a spin's outcome. Two flags, reset at
 * spin start, carry the state: showFire holds while fire may still start or its wait runs, and
 * outcomeHandled_ is set as the base handling is entered. OnOutcomeSet starts the fire and two
 * timers: DelayOutcome clears showFire and calls OnOutcomeSet again, while LimitFire ends a fire
 * that is still burning at its limit.
 */
#include "games/emberwing/EventHandler.h"

#include "engine/core/HVSharedData.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/network/HVNetwork.h"
#include "games/common/Anticipation.h"
#include "games/emberwing/WildDragon.h"

namespace HVGS::EmberwingSS {

using HVEngine::Gameplay::DefaultSpinReelset;

namespace {

DefaultSpinReelset* SpinButton() { return HVEngine::HVComponent::GetInstance<DefaultSpinReelset>(false); }

bool FreeSpin() {
  const auto& type = HVEngine::HVSharedData::lastSpinType;
  return type && *type == "free";
}

}  // namespace

void EventHandler::OnSpinStart(Reelset* reelset, int reelID) {
  EventHandlerBase::OnSpinStart(reelset, reelID);
  showFire = true;
  outcomeHandled_ = false;
}

void EventHandler::OnOutcomeSet(Reelset* reelset) {
  if (showFire) {
    // Only a free spin breathes fire: the kept mask outlives the free games.
    auto* net = dynamic_cast<GameNetwork*>(HVEngine::Network::HVNetwork::Instance());
    WildDragon* dragons = GetInstance<WildDragon>(false, true);
    if (dragons && net && FreeSpin() && GameNetwork::NamesFire(net->WildMask())) {
      dragons->StartFire(reelset);
      StartTask(DelayOutcome(platform::Handle<Reelset>(reelset)), "DelayOutcome");
      StopTask("LimitFire");  // a fire before this one ended in time
      StartTask(LimitFire(), "LimitFire");
      for (int reel = 0; reel < reelset->ReelsCount(); ++reel) reelset->Spin(reel, kFireSpin, false, true);
      if (DefaultSpinReelset* button = SpinButton()) {
        // The condition holds a handle rather than a bare this, so once the handler is gone it
        // reads false and no longer holds the button.
        const platform::Handle<EventHandler> self(this);
        button->RegisterStateUpdater(
            kCheckFire,
            [self] {
              const EventHandler* h = self.Get();
              return h && h->showFire;
            },
            true);
      }
    } else {
      showFire = false;
    }
  }
  // Run again once the fire's wait is over, the outcome is not counted twice
  // (line pays add up, and the spin would be processed a second time).
  if (outcomeHandled_) return;
  // Set before the base call, so that a nested call cannot count the outcome again.
  outcomeHandled_ = true;
  EventHandlerBase::OnOutcomeSet(reelset);
}

platform::Task EventHandler::DelayOutcome(platform::Handle<Reelset> reelset) {
  co_await platform::Seconds(kOutcomeDelay);
  // Must be cleared before the call below, or the same mask would start a second fire. The
  // button's conditions are run again afterwards because the one registered for the fire reads
  // this flag.
  showFire = false;
  if (Reelset* r = reelset.Get()) OnOutcomeSet(r);
  if (DefaultSpinReelset* button = SpinButton()) button->ProcessStateUpdaters(false);
}

platform::Task EventHandler::LimitFire() {
  co_await platform::Seconds(WildDragon::kFireLimit);
  if (WildDragon* dragons = GetInstance<WildDragon>(false, true); dragons && dragons->Firing()) dragons->EndFire(true);
}

void EventHandler::OnSpinEnd(Reelset* reelset) {
  const platform::Handle<EventHandler> self(this);
  EventHandlerBase::OnSpinEnd(reelset);
  // The base handling may have destroyed this handler, so its members are read only after this
  // check.
  if (!self.Get()) return;
  if (reelset->GetSymbolPayInfo(kScatterSymbol) == 0 && extra_spins == 0) reelset->TerminateAnimations(true);
}

void EventHandler::OnPlayScatterSound(Reelset* reelset, int reelID) {
  reelset->AnimateSymbol(kScatterSymbol, reelID, -1);
}

void EventHandler::OnRespin(Reelset* reelset, int reelID) {
  EventHandlerBase::OnRespin(reelset, reelID);
  HVGS::FlashAnticipation(*this, anticipationObjects, reelID);
}

}  // namespace HVGS::EmberwingSS
