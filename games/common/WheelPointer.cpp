/*
 * Turns a wheel angle into a place within one slice, from which the two functions read the
 * pointer's bend and its tick without keeping state.
 */
#include "games/common/WheelPointer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/HVSharedMethods.h"

namespace HVGS {

using HVEngine::HVSharedMethods;

float PointerBend(std::span<const float> table, float sliceAngle, float wheelAngle) {
  if (table.size() < 2 || sliceAngle <= 0) return 0;
  const float sub = sliceAngle / static_cast<float>(table.size() - 1);
  const float w = HVSharedMethods::FMOD(std::abs(wheelAngle), 360.0f);
  // With five entries and a 40 degree slice the points lie 10 degrees apart; a wheel at 375
  // degrees is at 15, so k is 1.5 and the result lies halfway between entries 1 and 2.
  const float k = HVSharedMethods::FMOD(w, sliceAngle) / sub;
  // The slice's far edge (k at the table's end) takes the last pair.
  const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(std::max(0.0f, k)), table.size() - 2);
  return table[i] + (k - static_cast<float>(i)) * (table[i + 1] - table[i]);
}

bool PointerTicks(float sliceAngle, float tickAt, float wheelAngle, float oldAngle) {
  if (sliceAngle <= 0) return false;
  const float w = HVSharedMethods::FMOD(std::abs(wheelAngle), 360.0f);
  return HVSharedMethods::FMOD(w, sliceAngle) > tickAt && HVSharedMethods::FMOD(oldAngle, sliceAngle) <= tickAt;
}

}  // namespace HVGS
