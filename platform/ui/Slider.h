#pragma once
// The toolkit's slider and progress bar: a value from 0 to 1 and the
// listeners told when it changes.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Core.h"

namespace platform {

class Slider : public Component {
  HV_COMPONENT(Slider, Component)
 public:
  static void Describe(TypeBuilder<Slider>& t) { t.Field("value", &Slider::value_); }
  Slider() = default;
  /// A copy takes the value; listeners belong to whoever added them.
  Slider(const Slider& other) : Component(other), value_(other.value_) {}

  float Value() const { return value_; }
  /// Clamped to 0..1; the listeners hear only a real change.
  void SetValue(float value);

  std::uint64_t AddChangeListener(std::function<void(float)> listener);
  void RemoveChangeListener(std::uint64_t id);

 private:
  float value_ = 1;
  std::vector<std::pair<std::uint64_t, std::function<void(float)>>> listeners_;
  std::uint64_t nextListener_ = 1;
};

}  // namespace platform
