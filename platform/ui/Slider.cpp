#include "platform/ui/Slider.h"

#include <algorithm>

namespace platform {

void Slider::SetValue(float value) {
  value = std::clamp(value, 0.0f, 1.0f);
  if (value == value_) return;
  value_ = value;
  Handle<Slider> self(this);
  const auto listeners = listeners_;  // a listener may add or remove listeners
  for (const auto& [id, fn] : listeners) {
    if (!self || value_ != value) return;  // gone, or a listener set another value
    if (std::any_of(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l.first == id; })) fn(value);
  }
}

std::uint64_t Slider::AddChangeListener(std::function<void(float)> listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void Slider::RemoveChangeListener(std::uint64_t id) {
  std::erase_if(listeners_, [&](const auto& l) { return l.first == id; });
}

}  // namespace platform
