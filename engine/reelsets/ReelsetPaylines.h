#pragma once
// The win layer of the reelset chain: per-spin win records, their display
// and the payline boxes. Not built yet: no boxes exist, so clearing, stepping
// and drawing them does nothing.
#include <optional>

#include "engine/network/SSSpinResponse.h"
#include "engine/reelsets/ReelsetFallingSymbols.h"

namespace HVEngine::Reelsets {

class ReelsetPaylines : public ReelsetFallingSymbols {
  HV_COMPONENT(ReelsetPaylines, ReelsetFallingSymbols)

 public:
  /// The server's matches of the current spin; replaced by every spin answer.
  std::optional<Network::SSMatchDataSet> currentPaylineMatches;

  /// Lights everything, then clears the payline boxes.
  void FullHighlight() override {
    ReelsetFallingSymbols::FullHighlight();
    ClearPaylineBoxes();
  }

  void ClearPaylineBoxes() {}
  void UpdatePaylineBoxes() {}
  void DrawPaylineBoxes() {}
};

}  // namespace HVEngine::Reelsets
