#pragma once
// The base of the reelset chain: the reels, the links to the sibling
// components of the reel machine (symbol table, overlay templates, paylines,
// paytable, reel listeners), the window geometry, highlighting, cell
// addressing, the strip operations and the random fill. The window is 1 unit
// wide and 1 unit high in the reelset's own space. A reel index outside
// 0 .. ReelsCount() - 1, negative ones included, is ignored by every setter
// and gives a neutral answer from every getter.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/HVComponent.h"
#include "engine/reelsets/MaterialPool.h"
#include "engine/reelsets/OverlayManager.h"
#include "engine/reelsets/PaylineManager.h"
#include "engine/reelsets/PayoutManager.h"
#include "engine/reelsets/ReelData.h"
#include "engine/reelsets/ReelsetEventHandler.h"
#include "engine/reelsets/SymbolManager.h"
#include "platform/core/Math.h"

namespace HVEngine::Reelsets {

class ReelsetCore : public HVComponent {
  HV_COMPONENT(ReelsetCore, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<ReelsetCore>& t);

  ReelsetCore();
  /// A copy has its own pool and none of the original's material copies.
  ReelsetCore(const ReelsetCore& other);
  ReelsetCore& operator=(const ReelsetCore&) = delete;
  ~ReelsetCore() override;

  // Set in the scene.
  bool randomizeOnAwake = true;  ///< fill every reel at random at creation; also picks the fill's rules
  bool stackedSymbols = true;    ///< the random fill may put any symbol anywhere
  int border = 0;                ///< rows drawn above and below every window
  int borderTop = 0;
  int borderBottom = 0;
  float ALPHA_STEP = 0.05f;  ///< pulse step per fixed step
  float ALPHA_MAX = 1;
  platform::Color fullBrightColor{1, 1, 1, 1};
  platform::Color darkColor{0.5f, 0.5f, 0.5f, 1};

  // Kept by the geometry operations.
  int maxVisibleSymbols = 0;
  float symbolWidth = 0;        ///< 1 / reel count
  float symbolHeight = 0;       ///< 1 / maxVisibleSymbols
  platform::Vec3 symbolOffset;  ///< translation from a cell's corner to its centre

  platform::Handle<SymbolManager> symbols;
  platform::Handle<OverlayManager> overlays;
  platform::Handle<PaylineManager> paylines;
  platform::Handle<PayoutManager> payouts;
  /// The reel listeners of this object, in component order.
  std::vector<platform::Handle<ReelsetEventHandler>> handlers;
  std::vector<ReelData> reels;  ///< left to right
  std::unique_ptr<MaterialPool> materialPool;

  // ---- reels and geometry ------------------------------------------------------

  int ReelsCount() const { return static_cast<int>(reels.size()); }
  /// Adds reels of 10 empty cells (then refills every reel) or removes from the end.
  void SetReelsCount(int n);
  int GetReelHeight(int i) const {
    const ReelData* r = Reel(i);
    return r ? r->Height() : 0;
  }
  /// 3 outside the reels.
  int GetVisibleSymbols(int reelID) const {
    const ReelData* r = Reel(reelID);
    return r ? r->visibleSymbols : 3;
  }
  void SetVisibleSymbols(int reelID, int value);
  int GetMaxVisibleSymbols() const { return maxVisibleSymbols; }
  int GetPaddingTop(int reelID) const;
  int GetPaddingBottom(int reelID) const;
  void SetPaddingTop(int reelID, int value);
  void SetPaddingBottom(int reelID, int value);
  platform::Vec3 GetSymbolOffset(int reelID) const;
  void SetSymbolOffset(int reelID, platform::Vec3 value);
  platform::Vec3 Get3DSymbolOffset(int reelID) const;
  void Set3DSymbolOffset(int reelID, platform::Vec3 value);
  int GetReelStartSymbol(int reelID) const;
  float GetRemainingSpin(int reelID) const;
  eSpinState GetSpinState(int reelID) const;
  float GetReelOffset(int reelID) const;
  int TargetStartup(int reelID) const;
  int TargetToReel(int reelID, int target) const;
  int VisibleToReel(int reelID, int visible) const;
  /// Symbol ids by visible row, strip index and landing row; -1 for no cell.
  int GetSymbolID(int rID, int row) const {
    const ReelData* r = Reel(rID);
    const ReelSymbol* c = r ? r->Cell(static_cast<long long>(row) + r->startup) : nullptr;
    return c ? c->symbolID : -1;
  }
  int GetDirectSymbolID(int rID, int index) const;
  int GetTargetSymbolID(int rID, int row) const;
  /// The symbol's pay this spin; 0 for an id outside the table.
  double GetSymbolPayInfo(int symbolID) const;
  /// Whether `size` rows from row `sID` lie inside the window and its border rows.
  bool FullyVisible(int rID, int sID, int size) const;

  /// Lights every cell, snapshot and overlay.
  virtual void FullHighlight();
  /// Dims every cell.
  void NoHighlights();
  bool IsInactive() const { return isInactive; }
  void SetIsInactive(bool value);

  void UpdateLinks();
  /// The authoring reset: five reels of three rows.
  void Reset();
  /// Destroys the pool's copies and starts a new pool.
  void EmptyPool();
  void UpdateSymbolOffset();

  // ---- strips --------------------------------------------------------------------

  /// Relative: startup - value; else startup = value; either reduced to the strip.
  void SetReelStartSymbol(int reelID, int value, bool relative);
  /// Nothing when the length is already `height`; else a new strip of empty cells.
  void SetReelHeight(int reelID, int height, bool randomize);
  ReelData AllocateReel(int height);
  ReelData& AllocateReel(ReelData& data, int height);
  /// Empties the cells from strip index `offset` on; their copies stay.
  void ResetSymbols(ReelData& data, int offset);
  /// Writes a symbol at a strip index (its continuation cells wrap).
  void SetDirectReelItem(int rID, int sID, int reelSymbol, bool force, bool visible);
  /// At a visible row.
  void SetReelItem(int rID, int sID, int reelSymbol, bool force);
  /// At a landing row.
  void SetTargetReelItem(int rID, int sID, int reelSymbol, bool visible);

  void RandomizeReels();
  void RandomizeReel(int reelID);
  /// Each placeable symbol id as often as it may still be placed on the reel.
  std::vector<int> BuildCandidatesList(int reelID) const;
  bool CanPlace(const ReelData& data, int id, int item) const;
  /// Places a random candidate at strip index `id`; -1 when none fits.
  int PickCandidate(ReelData& data, int id, std::vector<int>& candidates);
  /// Fills the empty cells from `offset` on; false at the first that cannot be filled.
  bool PopulateReel(ReelData& data, std::vector<int>& candidates, int offset);
  /// Called after a successful fill.
  virtual void CustomPopulateReel(ReelData& data, bool reset) {}

  /// Moves the window's whole symbols to the start of the strip, every row
  /// showing what it showed, strip-bound overlays and sliding cells moving
  /// with their cells; the number of cells written.
  int NormalizeReel(int reelID);
  /// Takes out one candidate per visible cell below strip index `limit`.
  void FilterCandidates(std::vector<int>& candidates, const ReelData& data, int limit) const;
  /// Refills the strip outside the window at random (`offset` is not used).
  void RandomizeReelBack(int reelID, float offset);
  void RandomizeReelsBack();

  void SwapReels(int reelA, int reelB);
  void SwapRows(int reelID, int rowA, int rowB);
  /// Rotates the reel order by `offset` places.
  void OffsetReels(int offset);

  /// The cell at visible row `sID` is placed by `offset` (its overlays only,
  /// with `overlaysOnly`; added to its row position, with `additive`) while
  /// `update` answers true each fixed step.
  void SetPositionOffset(int rID, int sID, platform::GameObject* offset, bool overlaysOnly, bool additive,
                         std::function<bool(int, int, platform::GameObject*)> update);
  /// The object placing the cell at visible row `sID`; null when none.
  platform::GameObject* GetPositionOffset(int rID, int sID) const;

  // ---- motion --------------------------------------------------------------------

  /// The target moves in step with the source and still lands where it would have.
  void SynchronizeSpin(int sourceReel, int targetReel);
  /// Every reel back onto the cell at its startup with whole cells left to
  /// travel, raising no hook; a reel with nothing left to travel is then at
  /// rest. Between two cells the landing index moves one cell on, so stops
  /// are placed after this call.
  void ResetOffset();
  /// The same for one reel; its state stays.
  void ResetOffset(int reelID);

 protected:
  void Start() override;
  void OnDestroy() override;

  /// Reels that came with scene data: ids to positions, a strip for each,
  /// starts on the strip and the geometry kept by the setters.
  void AdoptReels();

  bool ValidReel(int reelID) const { return reelID >= 0 && reelID < ReelsCount(); }
  ReelData* Reel(int reelID) { return ValidReel(reelID) ? &reels[static_cast<std::size_t>(reelID)] : nullptr; }
  const ReelData* Reel(int reelID) const {
    return ValidReel(reelID) ? &reels[static_cast<std::size_t>(reelID)] : nullptr;
  }
  SymbolData* Symbol(int id) const {
    SymbolManager* table = symbols.Get();
    return table ? table->GetSymbolData(id) : nullptr;
  }

  /// Calls `hook` on each live listener, in order; with `activeOnly` only on
  /// those whose object is active in the hierarchy. A hook may change the
  /// reelset: callers hold no reel or cell reference across it.
  template <class F>
  void RaiseHook(bool activeOnly, F&& hook) {
    for (std::size_t i = 0; i < handlers.size(); ++i) {
      ReelsetEventHandler* h = handlers[i].Get();
      if (!h || (activeOnly && !h->GetGameObject().ActiveInHierarchy())) continue;
      hook(*h);
    }
  }

  /// Gives `cell`'s copy back and takes one of symbol `symbolID`'s template
  /// (render queue plus the symbol's depth, frame 0), or none.
  void TakeSymbolMaterial(ReelSymbol& cell, int symbolID);
  /// Gives back every copy held on the reels.
  void GiveBackMaterials();
  void ReleaseMaterial(platform::Material*& material);

  bool materialsLost = false;  ///< set in a copy, whose cells lost their copies

 private:
  bool isInactive = false;
};

}  // namespace HVEngine::Reelsets
