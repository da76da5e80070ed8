#pragma once
// One reel: a circular strip of cells under a window of `visibleSymbols`
// rows, with its motion state. A cell is named three ways: by strip index, by
// visible row (counted from `startup`, the index in the top row now) or by
// landing row (counted from TargetStartup(), the index in the top row once
// the reel rests). All index arithmetic reduces to the non-negative remainder
// by the strip length, so an index of any sign names a cell.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "engine/reelsets/FallingSymbol.h"
#include "engine/reelsets/PermanentSymbol.h"
#include "engine/reelsets/ReelMath.h"
#include "engine/reelsets/SymbolOverlay.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class Material;
}

namespace HVEngine::Reelsets {

/// Motion state. A finished reel rests in SpinState_BounceBack with `spin` 0;
/// a new reel is in SpinState_Spin with `spin` 0.
enum eSpinState : int { SpinState_Spin = 0, SpinState_Bounce = 1, SpinState_BounceBack = 2 };

/// The payline indices a cell wins on: a small map from index to flag, kept
/// in index order. Clearing keeps its storage, so that evaluating the same
/// window again allocates nothing.
class PaylineMarks {
 public:
  using value_type = std::pair<int, bool>;
  bool empty() const { return items_.empty(); }
  std::size_t size() const { return items_.size(); }
  void clear() { items_.clear(); }
  bool contains(int paylineID) const { return Find(paylineID) != items_.end(); }
  std::size_t count(int paylineID) const { return contains(paylineID) ? 1 : 0; }
  /// The flag of `paylineID`, inserted as false when absent.
  bool& operator[](int paylineID) {
    auto it = std::lower_bound(items_.begin(), items_.end(), paylineID,
                               [](const value_type& v, int k) { return v.first < k; });
    if (it == items_.end() || it->first != paylineID) it = items_.insert(it, {paylineID, false});
    return it->second;
  }
  bool erase(int paylineID) {
    auto it = Find(paylineID);
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
  }
  std::vector<value_type>::const_iterator begin() const { return items_.begin(); }
  std::vector<value_type>::const_iterator end() const { return items_.end(); }
  bool operator==(const PaylineMarks&) const = default;

 private:
  std::vector<value_type>::const_iterator Find(int paylineID) const {
    auto it = std::lower_bound(items_.begin(), items_.end(), paylineID,
                               [](const value_type& v, int k) { return v.first < k; });
    return it != items_.end() && it->first == paylineID ? it : items_.end();
  }
  std::vector<value_type> items_;
};

/// One strip cell.
struct ReelSymbol {
  int symbolID = -1;                       ///< index in the symbol table; -1 empty
  platform::Material* material = nullptr;  ///< the cell's own pooled copy; none for hidden cells
  bool fullBright = true;                  ///< lit or dimmed
  float frameID = 0;                       ///< sprite frame, or the pulse phase of a still image
  bool animated = false;
  bool loopAnimation = false;
  float animDirection = 1;  ///< +1 forward, -1 backward
  bool resetAnimation = false;
  bool visible = true;  ///< head cell, or hidden continuation of a tall symbol
  float scale = 1;
  float targetScale = 1;
  float scaleSpeed = 0;        ///< change of `scale` per fixed step
  PaylineMarks validPaylines;  ///< payline indices this cell wins on
  platform::Handle<platform::GameObject> PositionOffset;
  bool OffsetOverlaysOnly = false;
  bool AdditiveOffset = false;
  /// Asked each fixed step while PositionOffset lives: (reel index, row, object); false lets it go.
  std::function<bool(int, int, platform::GameObject*)> UpdateOffset;

  /// What scene data may give of a cell.
  template <class F>
  void Fields(F&& f) {
    f("symbolID", symbolID);
    f("visible", visible);
    f("fullBright", fullBright);
  }
};

struct ReelData {
  int id = 0;        ///< kept equal to the reel's position in the reelset
  float spin = 0;    ///< cells still to travel in the current motion state
  float offset = 0;  ///< fraction of a cell travelled beyond `startup`, 0 .. < 1
  eSpinState spinState = SpinState_Spin;
  int startup = 0;                  ///< strip index in the top visible row
  std::vector<ReelSymbol> symbols;  ///< the strip
  std::vector<SymbolOverlay> overlays;
  std::vector<PermanentSymbol> permanentSymbols;
  std::vector<FallingSymbol> fallingSymbols;
  int visibleSymbols = 0;  ///< rows in the window
  int paddingTop = 0;      ///< extra rows drawn and animated above the border rows
  int paddingBottom = 0;
  platform::Vec3 symbolOffset;    ///< shift of this reel's 2D cells
  platform::Vec3 symbolOffset3D;  ///< further shift of its 3D cells

  /// The strip length.
  int Height() const { return static_cast<int>(symbols.size()); }
  /// The strip index that `index` names; 0 for an empty strip.
  int Wrap(long long index) const { return detail::Wrap(index, Height()); }
  /// The cell at a strip index of any sign; null for an empty strip.
  ReelSymbol* Cell(long long index) {
    return symbols.empty() ? nullptr : &symbols[static_cast<std::size_t>(Wrap(index))];
  }
  const ReelSymbol* Cell(long long index) const {
    return symbols.empty() ? nullptr : &symbols[static_cast<std::size_t>(Wrap(index))];
  }

  int ReelToVisible(int reelPos) const { return Wrap(static_cast<long long>(reelPos) - startup); }
  int VisibleToReel(int visiblePos) const { return Wrap(static_cast<long long>(visiblePos) + startup); }
  /// The `startup` once the remaining travel is done: whole cells still to
  /// travel, plus one while the reel stands between two cells.
  int TargetStartup() const;
  int TargetToReel(int targetPos) const { return Wrap(static_cast<long long>(targetPos) + TargetStartup()); }
  /// Moves the strip `cells` cells down the window (startup - offset).
  void OffsetStartup(int cells) { startup = Wrap(static_cast<long long>(startup) - cells); }

  /// What scene data may give of a reel; a reel given without a strip gets
  /// the 10 empty cells of a new reel at creation.
  template <class F>
  void Fields(F&& f) {
    f("startup", startup);
    f("visibleSymbols", visibleSymbols);
    f("paddingTop", paddingTop);
    f("paddingBottom", paddingBottom);
    f("symbolOffset", symbolOffset);
    f("symbolOffset3D", symbolOffset3D);
    f("symbols", symbols);
  }
};

}  // namespace HVEngine::Reelsets
