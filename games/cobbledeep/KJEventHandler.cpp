/*
 * Shows substituted symbols in free games under a converted look, then turns them into the real
 * symbols once the reels have stopped. OnSpinStart arms hasSubs; OnOutcomeSet lets the base work
 * with the real symbols and afterwards lays the looks over them; SpinCompleted holds the base
 * completion back until Convert has turned the looks. The flag convertSymbols links the last two
 * steps and must be cleared before completion is passed on. The scatter methods add a sound for
 * stacked scatters and a longer spin for the remaining reels outside free games.
 */
#include "games/cobbledeep/KJEventHandler.h"

#include <algorithm>

#include "engine/gameplay/SubTriple.h"
#include "engine/reelsets/Reelset.h"
#include "engine/reelsets/SymbolManager.h"
#include "platform/core/Log.h"

namespace HVGS::Cobbledeep {

using HVEngine::Gameplay::SubTriple;

// Null when there is no network or it is of another type; OnOutcomeSet then treats the spin as one
// without substitutions.
KJNetwork* KJEventHandler::Network() const { return dynamic_cast<KJNetwork*>(HVEngine::Network::HVNetwork::Instance()); }

int KJEventHandler::ConvertedLook(int symbolID) {
  const int look = symbolID + kLookOffset;
  if (look >= kFirstLook && look <= kLastLook) return look;
  // Symbols 0, 1 and 13 on have no converted look; another symbol would show, or none at all.
  platform::LogWarning("Cobbledeep: a substitute to symbol " + std::to_string(symbolID) +
                       " has no converted look; it shows as itself");
  return symbolID;
}

// ---- substitutions ----------------------------------------------------------------------------

void KJEventHandler::OnSpinStart(Reelset* reelset, int reelID) {
  KJEventHandlerBase::OnSpinStart(reelset, reelID);
  if (freeGames <= 0) {
    hasSubs = false;
  } else if (reelID == 0 && reelset) {
    // Armed once per free spin, by the first reel. The reelset's currentReelIDs are dropped at the
    // same moment.
    hasSubs = true;
    reelset->currentReelIDs.reset();
  }
}

// The order matters: the real symbols are placed, the base handles the outcome, and only then do
// the looks replace them. Placed earlier, the looks would be on the reels while the base
// determines the wins.
void KJEventHandler::OnOutcomeSet(Reelset* reelset) {
  convertSymbols = false;
  const KJNetwork* net = Network();
  std::vector<std::pair<SubTriple, int>> known;  // each substitution with a name the reelset knows, and its id
  if (reelset && hasSubs) {
    HVEngine::Gameplay::RestoreStrips(*reelset, true);
    if (net && net->featureSubs) {
      for (const SubTriple& sub : *net->featureSubs) {
        const int id = HVEngine::Gameplay::SubSymbolID(*reelset, sub, "Cobbledeep");
        // Only substitutions with a known symbol and a successful placement are kept, so the
        // second pass gives no look to a cell that was never substituted.
        if (id >= 0 && HVEngine::Gameplay::PlaceAtSubCell(*reelset, sub, id, "Cobbledeep")) known.emplace_back(sub, id);
      }
      convertSymbols = true;
    }
  }
  // The wins are the server's, determined with the substituted symbols in place.
  KJEventHandlerBase::OnOutcomeSet(reelset);
  if (!reelset || !convertSymbols) return;
  HVEngine::Gameplay::RestoreStrips(*reelset, false);
  for (const auto& [sub, id] : known) reelset->SetTargetReelItem(sub.reel, sub.pos, ConvertedLook(id), true);
}

// Runs twice for a converted spin: the first call starts Convert, the second comes from Convert
// with the flag cleared and reaches the base.
void KJEventHandler::SpinCompleted(Reelset* reelset) {
  if (!convertSymbols || !reelset) return KJEventHandlerBase::SpinCompleted(reelset);
  StartTask(Convert(platform::Handle<Reelset>(reelset)), "Convert");
}

platform::Task KJEventHandler::Convert(platform::Handle<Reelset> reelset) {
  co_await platform::Seconds(kConvertDelay);
  co_await TurnLooks(reelset);
  Reelset* r = reelset.Get();
  if (!r) co_return;
  r->currentReelIDs.reset();
  // Cleared before the call below; otherwise SpinCompleted would start Convert again without end.
  convertSymbols = false;
  SpinCompleted(r);
}

platform::Task KJEventHandler::TurnLooks(platform::Handle<Reelset> reelset) {
  Reelset* r = reelset.Get();
  if (!r) co_return;
  bool found = false;
  // Only visible rows are animated. With no look in view the task ends here, with neither sound
  // nor wait.
  for (int reel = 0; reel < r->ReelsCount(); ++reel)
    for (int row = 0; row < r->GetVisibleSymbols(reel); ++row) {
      const int id = r->GetSymbolID(reel, row);
      if (id < kFirstLook || id > kLastLook) continue;
      r->AnimateSymbol(id, reel, row);
      found = true;
    }
  if (!found) co_return;
  PlayOnce(certificateEffect);
  co_await platform::Seconds(kTurnSeconds);
  if (!(r = reelset.Get())) co_return;
  // Covers the full reel height, so looks outside the visible rows are turned too. Subtracting
  // kLookOffset undoes ConvertedLook: symbol 5 was shown as 5 + kLookOffset and becomes 5 again.
  for (int reel = 0; reel < r->ReelsCount(); ++reel)
    for (int row = 0; row < r->GetReelHeight(reel); ++row) {
      const int id = r->GetSymbolID(reel, row);
      if (id >= kFirstLook && id <= kLastLook) r->SetReelItem(reel, row, id - kLookOffset, false);
    }
  r->TerminateAnimations(false);
}

// ---- scatter rules -------------------------------------------------------------------------------

int KJEventHandler::ReelScatters(Reelset& reelset, int reelID) {
  const HVEngine::Reelsets::SymbolManager* table = reelset.symbols.Get();
  int value = 0;
  for (int row = 0; row < reelset.GetVisibleSymbols(reelID); ++row) {
    const HVEngine::Reelsets::SymbolData* s = table ? table->GetSymbolData(reelset.GetSymbolID(reelID, row)) : nullptr;
    // Adds one for a symbol that is both a scatter and awards free games. Without a symbol table
    // the count is 0.
    value += s && s->scatter && s->awardFree;
  }
  return value;
}

bool KJEventHandler::EnoughScattersOnReel(Reelset* reelset, int reelID) {
  return reelset && ReelScatters(*reelset, reelID) == kStacked;
}

void KJEventHandler::PlayScatterSound(Reelset* reelset, int reelID) {
  if (!reelset) return;
  const int found = LandedScatters(reelset, false);
  // The total must be exactly one full stack for each reel after the first: kStacked on reel 1,
  // twice that on reel 2. Reel 0 never sounds, as its total would have to be 0.
  if (found == 0 || !EnoughScattersOnReel(reelset, reelID) || found != kStacked * reelID) return;
  // Counts beyond the list use its last sound: two sounds and a count of three give index 1. An
  // empty list gives -1 and plays nothing.
  const int index = std::min(static_cast<int>(scatterSounds.size()), found) - 1;
  if (index >= 0) PlayOnce(scatterSounds[static_cast<std::size_t>(index)]);
  OnPlayScatterSound(reelset, reelID);
}

void KJEventHandler::HandleScatters(Reelset* reelset, int reelID, int scattersFound, int reelsSpinning) {
  if (!reelset || freeGames > 0 || (lastSpinType && *lastSpinType == "free") || !reelset->canRespin) return;
  bool extended = false;
  // Reel 1 has stopped with one full stack while three reels still turn, so reels 2 to 4 spin
  // longer. The next branch does the same for reels 3 and 4 after a second stack on reel 2.
  if (reelID == 1 && scattersFound == kStacked && reelsSpinning == 3) {
    for (int r = 2; r <= 4 && r < reelset->ReelsCount(); ++r) reelset->Spin(r, static_cast<float>(extraSpin), false, true);
    extended = true;
  } else if (reelID == 2 && scattersFound == 2 * kStacked && reelsSpinning == 2) {
    for (int r = 3; r <= 4 && r < reelset->ReelsCount(); ++r) reelset->Spin(r, static_cast<float>(extraSpin), false, true);
    extended = true;
  }
  if (extended) PlayOnce(respinSound);
}

}  // namespace HVGS::Cobbledeep
