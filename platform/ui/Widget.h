#pragma once
// The base of every UI widget: colour (alpha included), draw depth and size
// in virtual pixels. Headless, a widget is state that code sets and reads;
// MarkAsChanged counts the redraws that would be asked for.
#include <cstdint>

#include "platform/core/Core.h"

namespace platform {

class Widget : public Component {
  HV_COMPONENT(Widget, Component)
 public:
  static void Describe(TypeBuilder<Widget>& t);

  Color color;
  int depth = 0;     ///< higher depths draw over lower ones within a panel
  int width = 100;   ///< virtual pixels
  int height = 100;  ///< virtual pixels

  float Alpha() const { return color.a; }
  void SetAlpha(float alpha);
  void MarkAsChanged() { ++changes_; }
  /// How often the widget asked to be redrawn.
  std::uint64_t ChangeCount() const { return changes_; }

 private:
  std::uint64_t changes_ = 0;
};

}  // namespace platform
