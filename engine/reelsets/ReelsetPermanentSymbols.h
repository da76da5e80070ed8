#pragma once
// The sticky layer of the reelset chain: snapshots of cells held at a row of
// their reel while the strip spins past, drawn in front of or behind the
// strip's cells, all removed when a spin ends. A snapshot may be written back
// into the strip at its landing row. A reel holds at most one snapshot per
// row. Games and features store and place them; the reelset animates, draws
// and deletes them.
#include "engine/reelsets/ReelsetOverlays.h"

namespace HVEngine::Reelsets {

class ReelsetPermanentSymbols : public ReelsetOverlays {
  HV_COMPONENT(ReelsetPermanentSymbols, ReelsetOverlays)

 public:
  static void Describe(platform::TypeBuilder<ReelsetPermanentSymbols>& t) {
    t.Field("spinPermanentSymbols", &ReelsetPermanentSymbols::spinPermanentSymbols);
  }

  /// Snapshots follow their reel's fractional motion and their 3D instances
  /// keep the clip; without it they stand still, drawn outside the clip.
  bool spinPermanentSymbols = true;

  /// Takes (or refreshes) the snapshot of visible row `symbolID` of a reel:
  /// of the cell resting there after landing with `fromtarget`, else of the
  /// cell shown there now. Nothing outside the reels or the window's rows.
  void StorePermanentSymbol(int reelID, int symbolID, bool animated, bool ontop, bool fromtarget, bool overwrite);
  /// Removes every snapshot of every reel, giving their copies back.
  void DeleteAllPermanentSymbols();
  /// Writes the snapshots marked `overwrite` into the strips at their
  /// landing rows, with the symbol's automatic overlays; the snapshots stay.
  void PlacePermanentSymbols();
  /// Advances the sprite frames of animated snapshots; once per fixed step.
  void UpdatePermanentSymbols();
  /// Draws the snapshots of every reel; after the strip's cells, before the overlays.
  void DrawPermanentSymbols();

 private:
  /// A pooled copy showing what `cell` shows, its queue moved by `queueShift`; none without a cell copy.
  platform::Material* SnapshotMaterial(const ReelSymbol& cell, int queueShift);
};

}  // namespace HVEngine::Reelsets
