/*
 * Applies the server's symbol substitutions in two passes over the same list, the network's
 * featureSubs. OnOutcomeSet writes them into the landing window, lets the base work on it, then
 * puts the strips back; after landing, PlaceSubs writes them again under overlays. convertSymbols
 * links the passes: while it is set, SpinCompleted starts the ConvertSymbols task instead of
 * calling the base, and that task clears the flag and calls SpinCompleted once more.
 */
#include "games/nightmarrow/NMEventHandler.h"

#include <algorithm>

#include "engine/core/HVMusicSource.h"
#include "engine/reelsets/Reelset.h"
#include "engine/reelsets/SymbolManager.h"
#include "games/nightmarrow/NMDecor.h"
#include "games/nightmarrow/NMReport.h"
#include "platform/core/Log.h"

namespace HVGS::Nightmarrow {

namespace {
std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}
}  // namespace

// Null when there is no network or it is of another type; both callers test for it.
NMNetwork* NMEventHandler::Network() { return dynamic_cast<NMNetwork*>(HVEngine::Network::HVNetwork::Instance()); }

// The cell is checked first, so an entry with a bad cell never gets its name looked up. A missing
// symbol table or name gives -1 too. Both passes call this, so a bad name can be logged twice in
// one spin, under different prefixes.
int NMEventHandler::Usable(Reelset& reelset, const NMNetwork::SubTriple& sub, std::string_view invalid) {
  // A cell outside the window would write into no cell, or into the strip around it.
  if (!HVEngine::Gameplay::SubCellInside(reelset, sub, "Nightmarrow")) return -1;
  HVEngine::Reelsets::SymbolManager* table = reelset.symbols.Get();
  const int id = table && sub.symbol ? table->GetSymbolID(*sub.symbol) : -1;
  if (id < 0) platform::LogError(std::string(invalid) + platform::Quoted(sub.symbol.value_or("")));
  return id;
}

// Names are listed once, cells all: A, B, A on 0/1, 2/0 and 4/2 read "3 cells to A, B (0/1, 2/0,
// 4/2)". An empty list returns before the counters, so substitutedSpins counts just spins that
// showed something.
void NMEventHandler::Report(const Reelset& reelset, const std::vector<PlacedSub>& shown) {
  if (shown.empty()) return;
  const HVEngine::Reelsets::SymbolManager* table = reelset.symbols.Get();
  std::vector<std::string> names;
  std::string cells;
  for (const PlacedSub& c : shown) {
    const HVEngine::Reelsets::SymbolData* s = table ? table->GetSymbolData(c.symbol) : nullptr;
    const std::string name = s ? s->name() : std::to_string(c.symbol);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    cells += (cells.empty() ? "" : ", ") + std::to_string(c.reel) + "/" + std::to_string(c.row);
  }
  HVEngine::Gameplay::PlayReport::Line("substitutions: " + std::to_string(shown.size()) +
                                       (shown.size() == 1 ? " cell to " : " cells to ") + Joined(names) + " (" + cells +
                                       "), shown after landing");
  NMReport::substitutions += static_cast<int>(shown.size());
  ++NMReport::substitutedSpins;
  NMReport::Publish();
}

// ---- the spin ----------------------------------------------------------------------------

void NMEventHandler::OnSpinStart(Reelset* reelset, int reelID) {
  NMEventHandlerBase::OnSpinStart(reelset, reelID);
  // The strips are loaded afresh from the answer's ids, without the last spin's substitutions.
  if (reelID == 0 && hasSubs && reelset) reelset->currentReelIDs.reset();
}

void NMEventHandler::OnOutcomeSet(Reelset* reelset) {
  if (!hasSubs || !reelset) {
    NMEventHandlerBase::OnOutcomeSet(reelset);
    return;
  }
  convertSymbols = false;
  // Emptied here rather than after the show, because NMGameplay::OnSpinProcessed still compares
  // these cells with the window.
  placed.clear();
  // Online the server's strips are merged back; without strip ids (an answer
  // without "stop_reels") or offline a snapshot of the reels serves instead.
  HVEngine::Gameplay::RestoreStrips(*reelset, true);
  const NMNetwork* net = Network();
  if (net && net->featureSubs)
    for (const NMNetwork::SubTriple& sub : *net->featureSubs) {
      const int id = Usable(*reelset, sub, "Invalid symbol ");
      if (id < 0) continue;
      reelset->SetTargetReelItem(sub.reel, sub.pos, id, true);
      placed.push_back({sub.reel, sub.pos, id});
      convertSymbols = true;
    }
  // The wins are determined on the window with the substituted symbols.
  const platform::Handle<Reelset> target(reelset);
  NMEventHandlerBase::OnOutcomeSet(reelset);
  // Looked up through the handle again, in case the reelset went away during the base call.
  if (convertSymbols && target.Get()) HVEngine::Gameplay::RestoreStrips(*target.Get(), false);
}

void NMEventHandler::SpinCompleted(Reelset* reelset) {
  if (convertSymbols) {
    StartTask(ConvertSymbols(platform::Handle<Reelset>(reelset)), "ConvertSymbols");
    return;
  }
  NMEventHandlerBase::SpinCompleted(reelset);
  if (reelset && CanTriggerWinEffect(reelset))
    if (auto* decor = GetInstance<NMMainAnimations>(false)) decor->PlayCatReelsAnim();
}

platform::Task NMEventHandler::ConvertSymbols(platform::Handle<Reelset> reelset) {
  co_await platform::Seconds(kConvertDelay);
  co_await PlaceSubs(reelset);
  // Must precede the call below: with the flag still set, SpinCompleted would start this task
  // again and never reach the base. It also runs when PlaceSubs returns early, so the spin
  // completes even if no cell was placed.
  convertSymbols = false;
  SpinCompleted(reelset.Get());
}

platform::Task NMEventHandler::PlaceSubs(platform::Handle<Reelset> reelset) {
  if (HVEngine::HVMusicSource* music = HVEngine::HVMusicSource::instance.Get(); music && convertSound)
    music->PlayOneShot(convertSound, 1);
  Reelset* r = reelset.Get();
  const NMNetwork* net = Network();
  if (!r || !net || !net->featureSubs) co_return;
  std::vector<PlacedSub> shown;
  for (const NMNetwork::SubTriple& sub : *net->featureSubs) {
    const int id = Usable(*r, sub, "Invalid sub ");
    if (id < 0) continue;
    // Written a second time because OnOutcomeSet put the unsubstituted strips back.
    r->SetTargetReelItem(sub.reel, sub.pos, id, true);
    // Full size: a scale of 0 would lay the book over the cell at no size at all.
    r->AddOverlay(sub.reel, sub.pos, bookOverlayID, false, false, 0, false, 0, 1, true, false, false, true);
    shown.push_back({sub.reel, sub.pos, id});
  }
  Report(*r, shown);
  co_await platform::Seconds(kLinkedOverlayDelay);
  // r is not used after the wait, since the reelset may be gone by then.
  if (Reelset* again = reelset.Get()) again->PopulateWithOverlays(false);
}

}  // namespace HVGS::Nightmarrow
