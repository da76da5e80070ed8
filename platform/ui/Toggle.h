#pragma once
// The toolkit's checkbox: on or off, flipped by a tap, showing its "on" face
// (a widget made opaque or transparent) itself. Toggles sharing a group other
// than 0 are radio buttons: switching one on switches the others off, and
// the one that is on cannot be tapped off unless `optionCanBeNone`. A change
// is told to code listeners and to the methods bound in scene data, which
// receive the new value; `current` is the toggle being told about meanwhile.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/EventBinding.h"
#include "platform/ui/Widget.h"

namespace platform {

class Toggle : public Component {
  HV_COMPONENT(Toggle, Component)
 public:
  static void Describe(TypeBuilder<Toggle>& t) {
    t.Field("value", &Toggle::value_)
        .Field("group", &Toggle::group)
        .Field("optionCanBeNone", &Toggle::optionCanBeNone)
        .Field("activeSprite", &Toggle::activeSprite)
        .Field("onChange", &Toggle::onChange)
        .Message("OnClick", &Toggle::OnClick);
  }
  Toggle() = default;
  /// A copy takes the state and the bindings; code listeners stay with the original.
  Toggle(const Toggle& other);

  /// The toggle whose change is being told; null at all other times. Valid this frame.
  static Toggle* current;

  int group = 0;
  bool optionCanBeNone = false;
  Handle<Widget> activeSprite;  ///< opaque while on, transparent while off
  std::vector<EventBinding> onChange;

  bool Value() const { return value_; }
  /// A change redraws the face, switches the group's other toggles off and is told.
  void SetValue(bool value);

  std::uint64_t AddChangeListener(std::function<void(bool)> listener);
  void RemoveChangeListener(std::uint64_t id);

  /// A tap flips the value (see the group rule above).
  void OnClick();

  /// The toggle of `group` that is on, or nullptr.
  static Toggle* GetActiveToggle(int group);

 protected:
  void Start() override { DrawFace(); }
  void OnEnable() override;
  void OnDisable() override;

 private:
  void DrawFace();

  bool value_ = false;
  std::vector<std::pair<std::uint64_t, std::function<void(bool)>>> listeners_;
  std::uint64_t nextListener_ = 1;
};

}  // namespace platform
