#pragma once
// The cascade layer of the reelset chain: cells sliding along the strip into
// the places of removed cells, each raising a hook as it lands.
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
  void DrawFallingSymbols() {}
};

}  // namespace HVEngine::Reelsets
