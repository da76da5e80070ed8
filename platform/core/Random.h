#pragma once
// The engine's one shared random generator; seedable so tests and runs replay.
#include <cstdint>

namespace platform {

class Random {
 public:
  static void Seed(std::uint64_t seed);
  /// Uniform over the closed range [0, 1].
  static float Value();
  /// Uniform over the closed range [lo, hi].
  static float Range(float lo, float hi);
  /// Uniform over [lo, hi); lo when hi <= lo.
  static int Range(int lo, int hi);
  /// The next raw 64 bits.
  static std::uint64_t Next();
};

}  // namespace platform
