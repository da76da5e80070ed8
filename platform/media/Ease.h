#pragma once
// The easings of the object tweens (PathTween, RotateTween): a linear
// progress t in 0 .. 1 mapped to the share of the way covered.
#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

enum class Ease { Linear, InSine, OutQuad };

/// The eased share of the way at linear progress t (clamped to 0 .. 1).
inline float Eased(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::InSine:
      return 1.0f - std::cos(t * std::numbers::pi_v<float> / 2);
    case Ease::OutQuad:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::Linear:
      break;
  }
  return t;
}

}  // namespace platform
