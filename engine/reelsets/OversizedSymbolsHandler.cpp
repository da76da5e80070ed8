#include "engine/reelsets/OversizedSymbolsHandler.h"

#include <algorithm>

#include "engine/reelsets/Reelset.h"

namespace HVEngine::Reelsets {

void OversizedSymbolsHandler::OnSpinStart(Reelset* reelset, int /*reelID*/) {
  placeReplacements.clear();
  if (!hasReplacements || !reelset) return;
  for (const ReplacementList& list : replacements)
    for (const SymbolReplacement& entry : list.replacements) Revert(reelset, entry.symbolID, list.sourceSymbol);
  hasReplacements = false;
  reelset->PopulateWithOverlays(false);
}

void OversizedSymbolsHandler::OnStartupChange(ReelsetCore* reelset, int reelID) {
  auto* target = dynamic_cast<Reelset*>(reelset);
  if (!target || placeReplacements.count(reelID) != 0) return;
  // Every change of this frame is read by one pass at its end.
  if (std::find(pending_.begin(), pending_.end(), reelID) != pending_.end()) return;
  pending_.push_back(reelID);
  StartTask(DoReplacements(target, reelID));
}

platform::Task OversizedSymbolsHandler::DoReplacements(Reelset* reelset, int reelID) {
  const platform::Handle<Reelset> keep(reelset);
  // Lets the reel's next change start a pass also when this one is stopped.
  struct PendingGuard {
    platform::Handle<OversizedSymbolsHandler> owner;
    int reel;
    ~PendingGuard() {
      if (OversizedSymbolsHandler* h = owner.Get()) std::erase(h->pending_, reel);
    }
  };
  const PendingGuard guard{platform::Handle<OversizedSymbolsHandler>(this), reelID};
  co_await platform::EndOfFrame();

  Reelset* rs = keep.Get();
  if (!rs || reelID < 0 || reelID >= rs->ReelsCount()) co_return;
  const float remaining = rs->GetRemainingSpin(reelID);
  const int rows = rs->GetVisibleSymbols(reelID);
  if (!(remaining > 0) || remaining > static_cast<float>(rows) || placeReplacements.count(reelID) != 0) co_return;

  std::vector<int> noted;
  for (std::size_t l = 0; l < replacements.size(); ++l) {
    for (int start = 0; start < rows;) {
      // The largest block that fits; the first listed of equal areas.
      const ReplacementList& list = replacements[l];
      int best = -1;
      long long bestArea = 0;
      for (std::size_t e = 0; e < list.replacements.size(); ++e) {
        const SymbolReplacement& entry = list.replacements[e];
        const long long area = static_cast<long long>(entry.xSize) * entry.ySize;
        if (area > bestArea && CanPlace(rs, list.sourceSymbol, reelID, start, entry.xSize, entry.ySize)) {
          best = static_cast<int>(e);
          bestArea = area;
        }
      }
      if (best < 0) {
        ++start;
        continue;
      }
      // Copied: an overriding Place may change the rules.
      const SymbolReplacement chosen = list.replacements[static_cast<std::size_t>(best)];
      Place(rs, chosen.symbolID, reelID, start, chosen.xSize, chosen.ySize);
      for (int x = reelID + 1; x < reelID + chosen.xSize; ++x)
        if (std::find(noted.begin(), noted.end(), x) == noted.end()) noted.push_back(x);
      start += chosen.ySize;
      if (!keep.Get() || l >= replacements.size()) co_return;
    }
  }
  placeReplacements[reelID] = true;
  if (noted.empty()) co_return;
  for (int reel : noted)
    if (reel < rs->ReelsCount()) rs->SynchronizeSpin(reelID, reel);
  rs->PopulateWithOverlays(false);
}

bool OversizedSymbolsHandler::CanPlace(const Reelset* reelset, int symbolID, int reelID, int startPos, int xSize,
                                       int ySize) {
  if (!reelset || xSize < 1 || ySize < 1 || reelID < 0 || startPos < 0) return false;
  // Counted wide: scene data may give any size.
  if (static_cast<long long>(reelID) + xSize > reelset->ReelsCount()) return false;
  for (int x = 0; x < xSize; ++x) {
    const int reel = reelID + x;
    if (static_cast<long long>(startPos) + ySize > reelset->GetVisibleSymbols(reel)) return false;
    for (int y = 0; y < ySize; ++y)
      if (reelset->GetTargetSymbolID(reel, startPos + y) != symbolID) return false;
  }
  return true;
}

void OversizedSymbolsHandler::Place(Reelset* reelset, int symbolID, int reelID, int startPos, int xSize, int ySize) {
  if (!reelset || reelID < 0 || startPos < 0) return;
  // Clipped to the windows, so that no size from scene data writes beyond them.
  for (int x = 0; x < xSize && reelID + x < reelset->ReelsCount(); ++x) {
    const int reel = reelID + x;
    for (int y = 0; y < ySize && startPos + y < reelset->GetVisibleSymbols(reel); ++y) {
      const bool head = x == 0 && y == 0;
      // A cell its column's top already wrote as its own continuation is
      // left alone: writing it again would spill past the block.
      if (!head && reelset->GetTargetSymbolID(reel, startPos + y) == symbolID) continue;
      reelset->SetTargetReelItem(reel, startPos + y, symbolID, head);
    }
  }
  hasReplacements = true;
}

void OversizedSymbolsHandler::Revert(Reelset* reelset, int current, int source) {
  if (!reelset) return;
  for (int r = 0; r < reelset->ReelsCount(); ++r)
    for (int row = 0; row < reelset->GetVisibleSymbols(r); ++row)
      if (reelset->GetSymbolID(r, row) == current) reelset->SetReelItem(r, row, source, false);
}

}  // namespace HVEngine::Reelsets
