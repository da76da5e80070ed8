#pragma once
// Immediate-mode controls for debugging tools: a component registers a GUI
// pass, which runs once per frame after the cameras while the component is
// active and enabled, and asks for its controls inside it. Headless nothing
// is drawn: the pass records the buttons it asked for, and a driver clicks a
// button by its label, which that button answers at the next pass.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Core.h"

namespace platform {

class ImmediateGui {
 public:
  /// Calls `pass` each frame while `owner` is active and enabled. Owners remove theirs.
  static std::uint64_t AddPass(Component* owner, std::function<void()> pass);
  static void RemovePass(std::uint64_t id);

  /// Inside a pass: a button; true when it was clicked since the last pass.
  static bool Button(std::string_view label);

  /// Driver: clicks the button labelled `label` at the next frame's passes;
  /// dropped when no pass is registered or none asks for that button.
  static void Click(std::string_view label);
  /// Labels of the buttons asked for in the last frame's passes, in order.
  static std::vector<std::string> Buttons();
};

}  // namespace platform
