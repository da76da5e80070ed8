#pragma once
// The pointer of the games' bonus wheels: a flexible flipper that bends over
// the slice edges as the wheel turns under it. Its bend across one slice is a
// table of angles at evenly spaced points, linearly interpolated; it ticks
// when the middle of a slice passes it. Main thread only; writes no memory.
#include <span>

namespace HVGS {

/// The pointer's bend (degrees) for a wheel turned by `wheelAngle` degrees:
/// the table entries around its place within a slice of `sliceAngle`
/// degrees, interpolated. 0 for a table of fewer than two entries.
float PointerBend(std::span<const float> table, float sliceAngle, float wheelAngle);

/// The pointer ticks on the way from `oldAngle` to `wheelAngle`: the place
/// within the slice crossed `tickAt` degrees upwards.
bool PointerTicks(float sliceAngle, float tickAt, float wheelAngle, float oldAngle);

}  // namespace HVGS
