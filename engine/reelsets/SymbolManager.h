#pragma once
// The symbol table of a reel machine: the symbol kinds, numbered by their
// place in the list, with an index from name to id. Lives on the reelset's
// scene object; changing the table refills the reelset's reels.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reelsets/SymbolData.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace HVEngine::Reelsets {

class Reelset;

class SymbolManager : public platform::Component {
  HV_COMPONENT(SymbolManager, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<SymbolManager>& t) { t.Field("symbols", &SymbolManager::symbols); }

  SymbolManager() = default;
  SymbolManager(const SymbolManager& other);

  std::vector<SymbolData> symbols;                      ///< a symbol's id is its index
  platform::Handle<Reelset> reelset;                    ///< the reelset on the same object
  std::map<std::string, int, std::less<>> quickAccess;  ///< name to id, for non-empty names

  int SymbolCount() const { return static_cast<int>(symbols.size()); }
  /// Appends default records or removes from the end, rebuilds the name index
  /// and, for a reelset that fills at random at creation, refills its reels.
  void SetSymbolCount(int n);
  /// Null for an id outside the table.
  SymbolData* GetSymbolData(int id) {
    return id < 0 || id >= SymbolCount() ? nullptr : &symbols[static_cast<std::size_t>(id)];
  }
  const SymbolData* GetSymbolData(int id) const {
    return id < 0 || id >= SymbolCount() ? nullptr : &symbols[static_cast<std::size_t>(id)];
  }
  /// Through the name index as it stands; null for an unknown name.
  SymbolData* GetSymbolData(std::string_view name);
  /// -1 for an unknown name; an empty index is rebuilt first.
  int GetSymbolID(std::string_view name);
  /// Removes the record (later ids move down), refills the reels, rebuilds the index.
  void RemoveSymbolData(int id);
  void UpdateQuickAccess();
  void SyncMaxInstances(int reelCount);
  /// Refills every reel of the reelset at random.
  void SymbolDataUpdated();
  void UpdateReelset();
  /// Every symbol's pay of the spin back to 0.
  void ClearWins();

 protected:
  void Awake() override;

 private:
  void AdoptRecords();
};

}  // namespace HVEngine::Reelsets
