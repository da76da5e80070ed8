#pragma once
// The sticky layer of the reelset chain: snapshots of cells held at a row of
// their reel while the strip spins past, all removed when a spin ends.
#include "engine/reelsets/ReelsetOverlays.h"

namespace HVEngine::Reelsets {

class ReelsetPermanentSymbols : public ReelsetOverlays {
  HV_COMPONENT(ReelsetPermanentSymbols, ReelsetOverlays)

 public:
  static void Describe(platform::TypeBuilder<ReelsetPermanentSymbols>& t) {
    t.Field("spinPermanentSymbols", &ReelsetPermanentSymbols::spinPermanentSymbols);
  }

  bool spinPermanentSymbols = true;  ///< snapshots follow their reel's fractional motion

  /// Removes every snapshot of every reel, giving their copies back.
  void DeleteAllPermanentSymbols();
  /// Advances the sprite frames of animated snapshots; once per fixed step.
  void UpdatePermanentSymbols();
  void DrawPermanentSymbols() {}
};

}  // namespace HVEngine::Reelsets
