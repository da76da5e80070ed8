/*
 * Predicts which strip index the top row will hold once a spinning reel has landed.
 */
#include "engine/reelsets/ReelData.h"

#include "engine/reelsets/ReelMath.h"

namespace HVEngine::Reelsets {

int ReelData::TargetStartup() const {
  if (spinState != SpinState_Spin) return startup;
  // At startup 5, offset 0.25 and spin 2.75 the result is 5 - 1 - 2 = 2.
  const long long between = offset != 0 ? 1 : 0;
  return Wrap(static_cast<long long>(startup) - between - detail::WholePart(spin));
}

}  // namespace HVEngine::Reelsets
