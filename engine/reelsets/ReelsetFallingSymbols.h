#pragma once
// The cascade layer of the reelset chain: cells removed from a reel's window
// and the cells beyond them sliding along the strip toward row 0 to close the
// gaps, each shown moving before it settles, with a hook raised as each one
// lands. New cells come in from past the walked rows; the strip outside the
// window is then refilled at random. Games start cascades; nothing in the
// reel engine does.
//
// A cascade re-bases the strip (its window moves to the strip's start), so a
// sliding cell's target is fixed only after that, by its row. A reel that
// still has cells sliding lands them at once before it is changed again.
// Main thread only.
#include <vector>

#include "engine/reelsets/ReelsetPermanentSymbols.h"

namespace HVEngine::Reelsets {

class ReelsetFallingSymbols : public ReelsetPermanentSymbols {
  HV_COMPONENT(ReelsetFallingSymbols, ReelsetPermanentSymbols)

 public:
  static void Describe(platform::TypeBuilder<ReelsetFallingSymbols>& t) {
    t.Field("fallingSpeed", &ReelsetFallingSymbols::fallingSpeed);
  }

  float fallingSpeed = 0.01f;  ///< rows per fixed step, and delay spent per fixed step
  float FallSpeed() const { return fallingSpeed; }
  void SetFallSpeed(float value) { fallingSpeed = value; }

  /// One step of every sliding cell; true while some reel still has one.
  bool UpdateFallingSymbols();
  /// The sliding cells, each at its target row moved back by the rows it still travels.
  void DrawFallingSymbols();

  // ---- starting a cascade --------------------------------------------------------

  /// Empties the cell at window row `symbolID` and the rows its symbol
  /// covers (a continuation row empties its whole symbol), deleting the
  /// overlays on it. Nothing outside the reels or the window.
  void RemoveReelItem(int reelID, int symbolID);
  /// Closes the gaps among `symbolPadding` + 2 x visible rows cells from row
  /// `offset` on: every cell after a gap slides toward row 0 by the gaps met
  /// before it, as many new cells follow from past the walked rows, and the
  /// strip outside the window is refilled. `delay` in seconds (60 fixed steps
  /// a second), plus half a delay unit per sliding cell and reel index.
  void CascadeReel(int reelID, float delay, int offset, int symbolPadding);
  void ExplodeReelItem(int reelID, int symbolID, float delay);
  /// Removes every window cell of the symbol (with `winningOnly` only those
  /// that win on a line or whose symbol has a scatter pay), then cascades
  /// every reel; the number of cells removed, 0 for an unknown symbol.
  int ExplodeSymbol(int symbolID, float delay, bool winningOnly);
  /// On each reel the active configuration's line `paylineID` covers, removes
  /// the line's cell (with `winningOnly` only when it wins on that line or
  /// its symbol has a scatter pay) and cascades that reel at once; the
  /// number of cells removed, 0 for a line outside the configuration.
  int ExplodePayline(int paylineID, float delay, bool winningOnly);
  /// Every window cell that wins on a line or whose symbol has a scatter pay.
  int ExplodeWinningItems(float delay);
  /// Every overlay of the reel standing on strip index `symbolID` travels with sliding cell `fallingID`.
  void LinkOverlays(int reelID, int symbolID, int fallingID);

 protected:
  /// The reel's sliding cell `index` lands now; the hook follows the write,
  /// so a listener sees the cell in place.
  void Land(int reelID, int index);
  /// Lands every sliding cell of the reel now.
  void LandAll(int reelID);
  /// Whether the window cell would be removed by ExplodeWinningItems.
  bool IsWinning(const ReelSymbol& cell) const;
};

}  // namespace HVEngine::Reelsets
