/*
 * Arranges child transforms either in equal cells or in columns and rows sized by their contents.
 * Update waits for repositionNow, then Reposition passes the result of GetChildList to Place and
 * calls onReposition. Both Place methods write local x and y but keep z, so a later sort by
 * position reads what the previous pass wrote.
 */
#include "platform/ui/Grid.h"

#include <algorithm>

namespace platform {

std::vector<Transform*> LayoutChildren(const GameObject& parent, LayoutSorting sorting, bool hideInactive) {
  const Transform& t = parent.GetTransform();
  std::vector<Transform*> list;
  list.reserve(static_cast<std::size_t>(t.ChildCount()));
  for (int i = 0; i < t.ChildCount(); ++i) {
    Transform* child = t.GetChild(i);
    const GameObject& g = child->GetGameObject();
    if (g.DestroyPending() || (hideInactive && !g.ActiveSelf())) continue;
    list.push_back(child);
  }
  // Stable sorts keep child order among equal keys, so ties don't swap between passes.
  switch (sorting) {
    case LayoutSorting::None:
      break;
    case LayoutSorting::Alphabetic:
      std::stable_sort(list.begin(), list.end(), [](const Transform* a, const Transform* b) {
        return a->GetGameObject().Name() < b->GetGameObject().Name();
      });
      break;
    case LayoutSorting::Horizontal:
      std::stable_sort(list.begin(), list.end(), [](const Transform* a, const Transform* b) {
        return a->LocalPosition().x < b->LocalPosition().x;
      });
      break;
    case LayoutSorting::Vertical:  // top first
      std::stable_sort(list.begin(), list.end(), [](const Transform* a, const Transform* b) {
        return a->LocalPosition().y > b->LocalPosition().y;
      });
      break;
  }
  return list;
}

void Layout::Describe(TypeBuilder<Layout>& t) {
  t.Field("sorting", &Layout::sorting)
      .Field("hideInactive", &Layout::hideInactive)
      .Field("repositionNow", &Layout::repositionNow);
}

void Layout::Update() {
  if (!repositionNow) return;
  // Cleared before the work, so a request made during placement or by the callback survives for a
  // later Update.
  repositionNow = false;
  Reposition();
}

void Layout::Reposition() {
  Place(GetChildList());
  if (onReposition) {
    auto done = onReposition;  // the callback may replace itself
    done();
  }
}

void Grid::Describe(TypeBuilder<Grid>& t) {
  t.Field("arrangement", &Grid::arrangement)
      .Field("pivot", &Grid::pivot)
      .Field("maxPerLine", &Grid::maxPerLine)
      .Field("cellWidth", &Grid::cellWidth)
      .Field("cellHeight", &Grid::cellHeight);
}

void Grid::Place(const std::vector<Transform*>& list) {
  float right = 0, bottom = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto at = static_cast<int>(i);
    // With maxPerLine 3, item 4 gets along 1 and across 1; zero or less puts everything on one
    // line.
    const int along = maxPerLine > 0 ? at % maxPerLine : at;
    const int across = maxPerLine > 0 ? at / maxPerLine : 0;
    const bool rows = arrangement == Arrangement::Horizontal;
    const Vec3 p = list[i]->LocalPosition();
    const float x = cellWidth * static_cast<float>(rows ? along : across);
    const float y = -cellHeight * static_cast<float>(rows ? across : along);
    list[i]->SetLocalPosition({x, y, p.z});
    right = std::max(right, x);
    bottom = std::min(bottom, y);
  }
  if (pivot == Pivot::TopLeft) return;
  // The block's cell origins span x 0 .. right and y bottom .. 0.
  const Vec2 po = PivotOffset(pivot);
  // With offset (0.5, 0.5), right 200 and bottom -100, the shift is (100, -50), so x spans -100 to
  // 100 and y -50 to 50.
  const float fx = right * po.x, fy = bottom * (1 - po.y);
  for (Transform* t : list) {
    const Vec3 p = t->LocalPosition();
    t->SetLocalPosition({p.x - fx, p.y - fy, p.z});
  }
}

void Table::Describe(TypeBuilder<Table>& t) {
  t.Field("columns", &Table::columns).Field("direction", &Table::direction).Field("padding", &Table::padding);
}

void Table::Place(const std::vector<Transform*>& list) {
  // Without a column count everything shares one row; the minimum of 1 keeps an empty list from
  // dividing by zero below.
  const std::size_t perRow = columns > 0 ? static_cast<std::size_t>(columns) : std::max<std::size_t>(1, list.size());
  std::vector<Bounds> boxes;
  boxes.reserve(list.size());
  // The extra row holds a partial last one: 5 items in 2 columns need 5 / 2 + 1 = 3.
  std::vector<float> colWidth(perRow, 0), rowHeight(list.size() / perRow + 1, 0);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Bounds b = RelativeWidgetBounds(list[i]->GetGameObject(), *list[i]).value_or(Bounds{});
    boxes.push_back(b);
    colWidth[i % perRow] = std::max(colWidth[i % perRow], b.max.x - b.min.x);
    rowHeight[i / perRow] = std::max(rowHeight[i / perRow], b.max.y - b.min.y);
  }
  std::vector<float> colStart(perRow, 0), rowStart(rowHeight.size(), 0);
  // Padding counts on both sides of a cell: a first column 40 wide with padding 5 starts the next
  // at 50.
  for (std::size_t c = 1; c < perRow; ++c) colStart[c] = colStart[c - 1] + colWidth[c - 1] + 2 * padding.x;
  for (std::size_t r = 1; r < rowHeight.size(); ++r) rowStart[r] = rowStart[r - 1] + rowHeight[r - 1] + 2 * padding.y;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Bounds& b = boxes[i];
    // Subtracting the box's minimum lines up its left edge, wherever its origin lies: start 50,
    // padding 5 and minimum -20 give x 75.
    const float x = colStart[i % perRow] + padding.x - b.min.x;
    const float top = rowStart[i / perRow] + padding.y;
    // Down hangs the box's top edge at -top; otherwise rows stack upwards and its bottom edge sits
    // at top.
    const float y = direction == Direction::Down ? -top - b.max.y : top - b.min.y;
    list[i]->SetLocalPosition({x, y, list[i]->LocalPosition().z});
  }
}

}  // namespace platform
