#pragma once
// Layouts that place their object's children: the grid in cells of one size
// (rows of `maxPerLine`, or one row when 0), the table in columns as wide as
// their widest child's widgets. Children are taken in sibling order or
// sorted (by name: tiles named by priority sort by it), inactive ones left
// out with `hideInactive`. Each child's local x and y are set, z is kept.
// Both lay out at their first frame, and again when asked (`Reposition`, or
// `repositionNow` for the next frame).
#include <array>
#include <functional>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/Widget.h"

namespace platform {

enum class LayoutSorting { None, Alphabetic, Horizontal, Vertical };
template <>
struct EnumNames<LayoutSorting> {
  static constexpr std::array kNames{"None", "Alphabetic", "Horizontal", "Vertical"};
};

/// The children a layout places, in its order.
std::vector<Transform*> LayoutChildren(const GameObject& parent, LayoutSorting sorting, bool hideInactive);

/// What the grid and the table share: which children they place, in which
/// order, and when.
class Layout : public Component {
  HV_COMPONENT(Layout, Component)
 public:
  using Sorting = LayoutSorting;
  static void Describe(TypeBuilder<Layout>& t);
  Layout() = default;
  /// A copy takes the settings; the callback belongs to whoever set it.
  Layout(const Layout& other)
      : Component(other),
        sorting(other.sorting),
        hideInactive(other.hideInactive),
        repositionNow(other.repositionNow) {}

  Sorting sorting = Sorting::None;
  bool hideInactive = true;
  bool repositionNow = false;  ///< lays out at the next frame, then falls
  std::function<void()> onReposition;

  std::vector<Transform*> GetChildList() const { return LayoutChildren(GetGameObject(), sorting, hideInactive); }
  /// Lays the children out now, then calls onReposition.
  void Reposition();

 protected:
  void Start() override { Reposition(); }
  void Update() override;
  /// Sets each child's local x and y.
  virtual void Place(const std::vector<Transform*>& children) {}
};

class Grid : public Layout {
  HV_COMPONENT(Grid, Layout)
 public:
  enum class Arrangement { Horizontal, Vertical };
  static void Describe(TypeBuilder<Grid>& t);

  Arrangement arrangement = Arrangement::Horizontal;  ///< lines run along x (rows) or along y (columns)
  Pivot pivot = Pivot::TopLeft;                       ///< the point of the block of cells at the object's origin
  int maxPerLine = 0;                                 ///< cells per line; 0: one line
  float cellWidth = 200, cellHeight = 200;

 protected:
  void Place(const std::vector<Transform*>& children) override;
};

template <>
struct EnumNames<Grid::Arrangement> {
  static constexpr std::array kNames{"Horizontal", "Vertical"};
};

/// Each child's widget box gets its top-left (bottom-left going up) corner
/// at its cell's, cells as wide as their column's widest box and as high as
/// their row's highest, plus the padding on each side.
class Table : public Layout {
  HV_COMPONENT(Table, Layout)
 public:
  enum class Direction { Down, Up };
  static void Describe(TypeBuilder<Table>& t);

  int columns = 0;  ///< children per row; 0: one row
  Direction direction = Direction::Down;
  Vec2 padding;  ///< around each child's box

 protected:
  void Place(const std::vector<Transform*>& children) override;
};

template <>
struct EnumNames<Table::Direction> {
  static constexpr std::array kNames{"Down", "Up"};
};

}  // namespace platform
