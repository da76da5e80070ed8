/*
 * Maintains the symbol list together with what depends on it: each record's owner pointer, the
 * name index and the reelset's random fill. Ids are positions and records can move in memory, so
 * after an insertion or removal the owners are set again and the index is rebuilt. The reelset is
 * looked up on the same scene object and may be absent, in which case nothing is refilled.
 */
#include "engine/reelsets/SymbolManager.h"

#include "engine/reelsets/Reelset.h"
#include "platform/core/GameObject.h"

namespace HVEngine::Reelsets {

SymbolManager::SymbolManager(const SymbolManager& other)
    : platform::Component(other), symbols(other.symbols), quickAccess(other.quickAccess) {
  // The copied records still point at the other table; `reelset` is left empty until UpdateReelset
  // looks it up on this object.
  AdoptRecords();
}

void SymbolManager::AdoptRecords() {
  for (SymbolData& s : symbols) s.owner = this;
}

void SymbolManager::Awake() {
  AdoptRecords();
  UpdateReelset();
  UpdateQuickAccess();
  if (symbols.empty()) SetSymbolCount(1);
}

void SymbolManager::SetSymbolCount(int n) {
  if (n < 0) n = 0;
  UpdateReelset();
  if (n == SymbolCount()) return;
  Reelset* r = reelset.Get();
  while (SymbolCount() < n) {
    SymbolData& s = symbols.emplace_back();
    // Gives the new record one limit per reel before the refill below; GetMaxInstances would
    // otherwise return 0 for it.
    if (r) s.SyncMaxInstances(r->ReelsCount());
  }
  symbols.resize(static_cast<std::size_t>(n));
  AdoptRecords();  // the list may have moved
  UpdateQuickAccess();
  if (r && r->randomizeOnAwake) r->RandomizeReels();
}

SymbolData* SymbolManager::GetSymbolData(std::string_view name) {
  auto it = quickAccess.find(name);
  return it == quickAccess.end() ? nullptr : GetSymbolData(it->second);
}

int SymbolManager::GetSymbolID(std::string_view name) {
  if (quickAccess.empty()) UpdateQuickAccess();
  auto it = quickAccess.find(name);
  return it == quickAccess.end() ? -1 : it->second;
}

void SymbolManager::RemoveSymbolData(int id) {
  if (id < 0 || id >= SymbolCount()) return;
  symbols.erase(symbols.begin() + id);
  AdoptRecords();
  SymbolDataUpdated();
  UpdateQuickAccess();
}

void SymbolManager::UpdateQuickAccess() {
  quickAccess.clear();
  // With two symbols of one name, the first keeps it.
  for (int i = 0; i < SymbolCount(); ++i)
    if (!symbols[static_cast<std::size_t>(i)].name().empty())
      quickAccess.emplace(symbols[static_cast<std::size_t>(i)].name(), i);
}

void SymbolManager::SyncMaxInstances(int reelCount) {
  // A reel count of 0 is ignored, since resizing to 0 would discard the limits already set.
  if (reelCount == 0) return;
  for (SymbolData& s : symbols) s.SyncMaxInstances(reelCount);
}

void SymbolManager::SymbolDataUpdated() {
  if (!reelset) UpdateReelset();
  if (Reelset* r = reelset.Get()) r->RandomizeReels();
}

void SymbolManager::UpdateReelset() { reelset = GetGameObject().GetComponent<Reelset>(); }

void SymbolManager::ClearWins() {
  for (SymbolData& s : symbols) s.pays = 0;
}

}  // namespace HVEngine::Reelsets
