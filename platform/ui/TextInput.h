#pragma once
// The toolkit's one-line text field (a search box): the typed text is
// `value`; each change is told to code listeners and to the methods bound in
// scene data (`onChange`), and the return key sends `onSubmit`. `current` is
// the field being told about meanwhile.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/EventBinding.h"

namespace platform {

class TextInput : public Component {
  HV_COMPONENT(TextInput, Component)
 public:
  static void Describe(TypeBuilder<TextInput>& t) {
    t.Field("value", &TextInput::value_)
        .Field("maxLength", &TextInput::maxLength)
        .Field("onChange", &TextInput::onChange)
        .Field("onSubmit", &TextInput::onSubmit)
        .Message("Submit", &TextInput::Submit);
  }
  TextInput() = default;
  /// A copy takes the text and the bindings; code listeners stay with the original.
  TextInput(const TextInput& other)
      : Component(other),
        maxLength(other.maxLength),
        onChange(other.onChange),
        onSubmit(other.onSubmit),
        value_(other.value_) {}

  /// The field whose change or submit is being told; null at all other times.
  static TextInput* current;

  int maxLength = 0;  ///< longest text kept, in bytes; 0 for no limit
  std::vector<EventBinding> onChange;
  std::vector<EventBinding> onSubmit;

  const std::string& Value() const { return value_; }
  /// Typing or code: a text beyond `maxLength` is cut; a change is told.
  void SetValue(std::string value);
  /// The return key: sends `onSubmit` with the text.
  void Submit();

  std::uint64_t AddChangeListener(std::function<void(const std::string&)> listener);
  void RemoveChangeListener(std::uint64_t id);

 private:
  std::string value_;
  std::vector<std::pair<std::uint64_t, std::function<void(const std::string&)>>> listeners_;
  std::uint64_t nextListener_ = 1;
};

}  // namespace platform
