#include "engine/gameplay/MultiplierValue.h"

#include <cmath>
#include <limits>
#include <string>

namespace HVEngine::Gameplay {

namespace {
/// The whole part of a multiplier; 0 for one that is not a number or out of range.
int WholePart(float m) {
  if (!std::isfinite(m) || std::abs(m) >= static_cast<float>(std::numeric_limits<int>::max())) return 0;
  return static_cast<int>(m);
}
}  // namespace

void MultiplierValue::FixedUpdate() {
  // The children shown depend only on the whole part: equal whole parts change nothing.
  const int n = WholePart(winMultiplier);
  if (n != value) SetValue(n);
}

void MultiplierValue::SetValue(int newValue) {
  const std::string name = std::to_string(newValue);
  const platform::Transform& t = GetGameObject().GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) {
    platform::GameObject& child = t.GetChild(i)->GetGameObject();
    child.SetActive(child.Name() == name);
  }
  value = newValue;
}

}  // namespace HVEngine::Gameplay
