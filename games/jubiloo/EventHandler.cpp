/*
 * Delays the end of a free spin while symbols turn into wilds. OnSpinStart notes whether free
 * games are left, OnOutcomeSet combines that with the network's wildSubs into convertSymbols, and
 * SpinCompleted then starts Convert in place of the base completion. PlaceWilds runs that base
 * completion itself as its last step. The anticipation objects are separate and are driven by
 * OnRespin.
 */
#include "games/jubiloo/EventHandler.h"

#include "engine/gameplay/SubTriple.h"
#include "engine/reelsets/Reelset.h"

namespace HVGS::Jubiloo {

using HVEngine::Gameplay::SubTriple;

void EventHandler::Describe(platform::TypeBuilder<EventHandler>& t) {
  t.Field("convertSound", &EventHandler::convertSound).Field("anticipationObjects", &EventHandler::anticipationObjects);
}

GameNetwork* EventHandler::Network() const {
  return dynamic_cast<GameNetwork*>(HVEngine::Network::HVNetwork::Instance());
}

// ---- substitutions ----------------------------------------------------------------------

void EventHandler::OnSpinStart(Reelset* reelset, int reelID) {
  EventHandlerBase::OnSpinStart(reelset, reelID);
  // Reel 0 stands for the whole spin, so the flag is set once and not again for the other reels.
  if (reelID != 0 || !reelset) return;
  // A spin that starts without free games converts nothing.
  hasSubs = freeGames > 0;
  // The strips are rebuilt from the stored ones when the outcome is applied.
  if (hasSubs) reelset->currentReelIDs.reset();
}

void EventHandler::OnOutcomeSet(Reelset* reelset) {
  convertSymbols = false;
  if (reelset && hasSubs) {
    HVEngine::Gameplay::RestoreStrips(*reelset, true);
    const GameNetwork* net = Network();
    // An empty list also counts as a value: such a spin waits out kConvertDelay and then completes
    // through the empty branch of PlaceWilds.
    convertSymbols = net && net->wildSubs.has_value();
  }
  EventHandlerBase::OnOutcomeSet(reelset);
  if (reelset && convertSymbols) HVEngine::Gameplay::RestoreStrips(*reelset, false);
}

void EventHandler::SpinCompleted(Reelset* reelset) {
  if (!convertSymbols || !reelset) return EventHandlerBase::SpinCompleted(reelset);
  StartTask(Convert(platform::Handle<Reelset>(reelset)), "Convert");
}

platform::Task EventHandler::Convert(platform::Handle<Reelset> reelset) {
  co_await platform::Seconds(kConvertDelay);
  co_await PlaceWilds(reelset);
  convertSymbols = false;
}

platform::Task EventHandler::PlaceWilds(platform::Handle<Reelset> target) {
  const GameNetwork* net = Network();
  // Copied because the loops below run on both sides of waits, during which the network's list
  // could be replaced.
  const std::vector<SubTriple> subs = net && net->wildSubs ? *net->wildSubs : std::vector<SubTriple>{};
  Reelset* r = target.Get();
  if (!r) co_return;
  if (subs.empty()) {
    EventHandlerBase::SpinCompleted(r);
    co_return;
  }
  PlayOnce(convertSound);
  for (const SubTriple& sub : subs) {
    if (HVEngine::Gameplay::SubSymbolID(*r, sub, "Jubiloo") < 0) continue;
    if (!HVEngine::Gameplay::PlaceAtSubCell(*r, sub, kWild, "Jubiloo")) continue;
    // The overlay number follows the row, so an entry at row 2 uses kFirstOverlay + 2.
    r->AddOverlay(sub.reel, sub.pos, sub.pos + kFirstOverlay, false, false, 0, false, 0, 0, false, false, false, true);
  }
  co_await platform::Seconds(kOverlaySeconds);
  // The reelset may have gone during the wait, so the handle is read again after each one and the
  // task ends if it is empty.
  if (!(r = target.Get())) co_return;
  r->PopulateWithOverlays(false);
  co_await platform::Seconds(kGrowSeconds);
  if (!(r = target.Get())) co_return;
  // Every substituted reel becomes the full-reel wild, whatever its entry named.
  for (const SubTriple& sub : subs) {
    // The row is forced to 0 whatever the entry held, so two entries on one reel write the same
    // wild to the same cell.
    const SubTriple top{sub.reel, 0, sub.symbol};
    HVEngine::Gameplay::PlaceAtSubCell(*r, top, kFullReelWild, "Jubiloo");
  }
  for (int reel = 1; reel <= 3 && reel < r->ReelsCount(); ++reel)
    for (int i = 0; i < r->GetOverlayCount(reel); ++i) r->DeleteOverlay(reel, i);
  co_await platform::Seconds(kOverlaySeconds);
  if (!(r = target.Get())) co_return;
  r->PopulateWithOverlays(false);
  // The completion held back by SpinCompleted runs only now, after the full-reel wilds are placed
  // and the overlays redrawn.
  EventHandlerBase::SpinCompleted(r);
}

// ---- anticipation ---------------------------------------------------------------------------

bool EventHandler::CanRespin(Reelset*, int stopReel, int) { return stopReel < 3; }

void EventHandler::OnRespin(Reelset* reelset, int reelID) {
  EventHandlerBase::OnRespin(reelset, reelID);
  const std::size_t next = static_cast<std::size_t>(reelID) + 1;
  // The lowest accepted reelID is -1, which picks object 0, while 2 picks object 3. An index past
  // the list lights nothing.
  if (reelID < -1 || next >= anticipationObjects.size()) return;
  if (platform::GameObject* go = anticipationObjects[next].Get()) {
    go->SetActive(true);
    StartTask(FlashAnticipation(platform::Handle<platform::GameObject>(go)));
  }
}

platform::Task EventHandler::FlashAnticipation(platform::Handle<platform::GameObject> object) {
  co_await platform::Seconds(kAnticipationSeconds);
  // The object may be destroyed while the flash lasts, so it is looked up again before being
  // switched off.
  if (platform::GameObject* go = object.Get()) go->SetActive(false);
}

}  // namespace HVGS::Jubiloo
