#include "platform/ui/Toggle.h"

#include <algorithm>

#include "platform/core/Statics.h"

namespace platform {

namespace {
/// Enabled toggles, in the order they were enabled: what groups are looked up in.
std::vector<Handle<Toggle>>& Live() {
  static std::vector<Handle<Toggle>> list;
  return list;
}
void ResetToggles() {
  Live().clear();
  Toggle::current = nullptr;
}
const StaticsReset kReset{&ResetToggles};
}  // namespace

Toggle* Toggle::current = nullptr;

Toggle::Toggle(const Toggle& o)
    : Component(o),
      group(o.group),
      optionCanBeNone(o.optionCanBeNone),
      activeSprite(o.activeSprite),
      onChange(o.onChange),
      value_(o.value_) {}

void Toggle::OnEnable() {
  std::erase_if(Live(), [](const Handle<Toggle>& h) { return !h; });
  Live().emplace_back(this);
}

void Toggle::OnDisable() {
  const Handle<Toggle> self(this);
  std::erase_if(Live(), [&](const Handle<Toggle>& h) { return !h || h == self; });
}

Toggle* Toggle::GetActiveToggle(int group) {
  for (const Handle<Toggle>& h : Live())
    if (Toggle* t = h.Get(); t && t->group == group && t->value_) return t;
  return nullptr;
}

void Toggle::OnClick() {
  if (!IsActiveAndEnabled()) return;
  // The one that is on in a group stays on: another one is tapped to move it.
  if (value_ && group != 0 && !optionCanBeNone) return;
  SetValue(!value_);
}

void Toggle::SetValue(bool value) {
  if (value == value_) return;
  value_ = value;
  DrawFace();
  Handle<Toggle> self(this);
  if (value && group != 0) {
    const auto live = Live();
    for (const Handle<Toggle>& h : live)
      if (Toggle* other = h.Get(); other && other != this && other->group == group && other->value_)
        other->SetValue(false);
    if (!self || value_ != value) return;
  }
  Toggle* const outer = current;
  current = this;
  const auto listeners = listeners_;  // a listener may add or remove listeners
  for (const auto& [id, fn] : listeners) {
    if (!self || value_ != value) break;  // gone, or a listener set it back
    if (std::any_of(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l.first == id; })) fn(value);
  }
  if (self && value_ == value) {
    current = this;
    InvokeAll(onChange, value);
  }
  current = outer;
}

void Toggle::DrawFace() {
  if (Widget* face = activeSprite.Get()) face->SetAlpha(value_ ? 1.0f : 0.0f);
}

std::uint64_t Toggle::AddChangeListener(std::function<void(bool)> listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void Toggle::RemoveChangeListener(std::uint64_t id) {
  std::erase_if(listeners_, [&](const auto& l) { return l.first == id; });
}

}  // namespace platform
