/*
 * Keeps a field's text and tells its changes, to code listeners first and bound methods after. The
 * telling goes on only while the field exists and still holds the text being told, since a
 * receiver may destroy it or set another.
 */
#include "platform/ui/TextInput.h"

#include <algorithm>

#include "platform/core/Statics.h"

namespace platform {

TextInput* TextInput::current = nullptr;

namespace {
const StaticsReset kReset{[] { TextInput::current = nullptr; }};
}  // namespace

void TextInput::SetValue(std::string value) {
  if (maxLength > 0 && value.size() > static_cast<std::size_t>(maxLength))
    value.resize(static_cast<std::size_t>(maxLength));
  if (value == value_) return;
  value_ = std::move(value);
  // A copy, so it outlives the field. A nested SetValue makes value_ differ from it, which stops
  // this outer round before it sends the older text on.
  const std::string told = value_;
  Handle<TextInput> self(this);
  TextInput* const outer = current;
  current = this;
  const auto listeners = listeners_;  // a listener may add or remove listeners
  for (const auto& [id, fn] : listeners) {
    if (!self || value_ != told) break;  // gone, or a listener changed it again
    // Looked up in the live list: a listener removed earlier in this round is skipped.
    if (std::any_of(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l.first == id; })) fn(told);
  }
  if (self && value_ == told) {
    current = this;
    InvokeAll(onChange, told);
  }
  current = outer;
}

void TextInput::Submit() {
  if (!IsActiveAndEnabled()) return;
  TextInput* const outer = current;
  current = this;
  InvokeAll(onSubmit, value_);
  current = outer;
}

std::uint64_t TextInput::AddChangeListener(std::function<void(const std::string&)> listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void TextInput::RemoveChangeListener(std::uint64_t id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

}  // namespace platform
