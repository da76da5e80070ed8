#pragma once
// The base of every UI widget: colour (alpha included), draw depth, size in
// virtual pixels and the pivot the size grows from. Headless, a widget is
// state that code sets and reads; MarkAsChanged counts the redraws that would
// be asked for. A widget is drawn by the nearest panel on its object or above
// it, one draw call per depth, in depth order; an object carries one widget.
#include <array>
#include <cstdint>
#include <optional>

#include "platform/core/Core.h"
#include "platform/ui/EnumCodec.h"

namespace platform {

class Panel;

/// Where a widget's (or a layout's) reference point lies on its rectangle.
enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
template <>
struct EnumNames<Pivot> {
  static constexpr std::array kNames{"TopLeft", "Top",        "TopRight", "Left",       "Center",
                                     "Right",   "BottomLeft", "Bottom",   "BottomRight"};
};
/// The pivot as fractions of the rectangle: x from the left, y from the bottom.
Vec2 PivotOffset(Pivot pivot);

class Widget : public Component {
  HV_COMPONENT(Widget, Component)
 public:
  static void Describe(TypeBuilder<Widget>& t);

  Color color;
  int depth = 0;     ///< higher depths draw over lower ones within a panel
  int width = 100;   ///< virtual pixels
  int height = 100;  ///< virtual pixels
  Pivot pivot = Pivot::Center;

  float Alpha() const { return color.a; }
  void SetAlpha(float alpha);
  void MarkAsChanged() { ++changes_; }
  /// How often the widget asked to be redrawn.
  std::uint64_t ChangeCount() const { return changes_; }

  /// The rectangle in the object's local units: minimum and maximum corner (z 0).
  Bounds LocalRect() const;
  /// Sizes itself to what it shows at one virtual pixel per texel; a plain widget keeps its size.
  virtual void MakePixelPerfect() { MarkAsChanged(); }

  /// The panel that draws it: on its object or the nearest one above. Valid this frame.
  Panel* GetPanel() const;
  /// Drawn now: enabled on an active object under an enabled panel.
  bool IsDrawn() const;
  /// The render queue of the draw call holding this widget: its panel's
  /// starting queue plus the number of lower depths drawn by that panel;
  /// -1 when it is not drawn.
  int DrawCallRenderQueue() const;

 private:
  std::uint64_t changes_ = 0;
};

/// The box of every drawn widget on `content` and below it, in the local
/// space of `space`; nullopt when there is none.
std::optional<Bounds> RelativeWidgetBounds(const GameObject& content, const Transform& space);

}  // namespace platform
