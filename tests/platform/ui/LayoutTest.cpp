// Grids and tables placing their children.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Grid.h"
#include "platform/ui/Widget.h"

using namespace platform;

namespace {
class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
  // Lists the children's local positions in sibling order, which is the order the expected tables
  // are written in.
  static std::vector<Vec3> Positions(const GameObject& parent) {
    std::vector<Vec3> out;
    const Transform& t = parent.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) out.push_back(t.GetChild(i)->LocalPosition());
    return out;
  }
};
}  // namespace

TEST_F(LayoutTest, GridPlacesCellsInLinesAndKeepsDepth) {
  // The cells are 100 by 50. With maxPerLine 0 the tiles form one endless line; with 3 the fourth
  // tile starts a new line, below for Horizontal and to the right for Vertical. In the centred
  // case the two by two block spans 100 by 50 between its outer tile positions, so each tile
  // shifts by (-50, 25) and the first lands at (-50, 25).
  const struct {
    Grid::Arrangement arrangement;
    int maxPerLine;
    Pivot pivot;
    std::vector<Vec3> at;
  } cases[] = {
      {Grid::Arrangement::Horizontal, 0, Pivot::TopLeft, {{0, 0, 3}, {100, 0, 3}, {200, 0, 3}, {300, 0, 3}}},
      {Grid::Arrangement::Horizontal, 3, Pivot::TopLeft, {{0, 0, 3}, {100, 0, 3}, {200, 0, 3}, {0, -50, 3}}},
      {Grid::Arrangement::Vertical, 3, Pivot::TopLeft, {{0, 0, 3}, {0, -50, 3}, {0, -100, 3}, {100, 0, 3}}},
      {Grid::Arrangement::Horizontal, 2, Pivot::Center, {{-50, 25, 3}, {50, 25, 3}, {-50, -25, 3}, {50, -25, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxPerLine);
    Engine::Reset();
    GameObject* bar = GameObject::Create("Bar");
    auto* grid = bar->AddComponent<Grid>();
    grid->arrangement = c.arrangement;
    grid->maxPerLine = c.maxPerLine;
    grid->pivot = c.pivot;
    grid->cellWidth = 100;
    grid->cellHeight = 50;
    // The tiles start at x and y 7, which the grid must overwrite, and at depth 3, which it must
    // keep.
    for (int i = 0; i < 4; ++i)
      GameObject::Create("Tile" + std::to_string(i), bar)->GetTransform().SetLocalPosition({7, 7, 3});
    grid->Reposition();
    EXPECT_EQ(Positions(*bar), c.at);
  }
}

TEST_F(LayoutTest, GridSortsByNameLeavesInactiveOutAndLaysOutAtItsFirstFrameAndWhenAsked) {
  GameObject* bar = GameObject::Create("Bar");
  auto* grid = bar->AddComponent<Grid>();
  grid->sorting = Grid::Sorting::Alphabetic;
  // With cells 10 wide, a tile's x divided by 10 is its place in the sorted line, which the checks
  // below read directly.
  grid->cellWidth = 10;
  GameObject* late = GameObject::Create("007_Bundle", bar);
  GameObject* early = GameObject::Create("002_Offer", bar);
  GameObject* dummy = GameObject::Create("007_Bundle_Dummy_1", bar);
  GameObject* hidden = GameObject::Create("001_Hidden", bar);
  hidden->SetActive(false);
  int laidOut = 0;
  grid->onReposition = [&] { ++laidOut; };
  // Nobody has asked for a layout; the first frame does it once. The hidden tile takes no place,
  // so the offer sits at 0, the bundle at 10 and the dummy at 20.
  Engine::Tick(0.02);
  EXPECT_EQ(laidOut, 1);
  EXPECT_FLOAT_EQ(early->GetTransform().LocalPosition().x, 0);
  EXPECT_FLOAT_EQ(late->GetTransform().LocalPosition().x, 10);
  EXPECT_FLOAT_EQ(dummy->GetTransform().LocalPosition().x, 20);
  const auto list = grid->GetChildList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list.front()->GetGameObject().Name(), "002_Offer");

  hidden->SetActive(true);
  // A request that the next frame carries out and clears. The tile now shown sorts first and
  // pushes the others one cell on, so the dummy moves from 20 to 30.
  grid->repositionNow = true;
  Engine::Tick(0.02);
  EXPECT_EQ(laidOut, 2);
  EXPECT_FALSE(grid->repositionNow);
  EXPECT_FLOAT_EQ(hidden->GetTransform().LocalPosition().x, 0);
  EXPECT_FLOAT_EQ(dummy->GetTransform().LocalPosition().x, 30);
  // Inactive children now count, so the dummy keeps its fourth place although it is switched off.
  grid->hideInactive = false;
  dummy->SetActive(false);
  grid->Reposition();
  EXPECT_FLOAT_EQ(dummy->GetTransform().LocalPosition().x, 30) << "kept in place when hidden ones count";
}

TEST_F(LayoutTest, TableSizesColumnsAndRowsByTheirWidgets) {
  GameObject* table = GameObject::Create("Table");
  auto* layout = table->AddComponent<Table>();
  layout->columns = 2;
  // Padding applies on both sides of a cell. Column 1 therefore starts its content at 5 + 100 + 5
  // + 5 = 115, and the box 60 wide has its centre at 145. Row 1 starts at 5 + 40 + 5 + 5 = 55, and
  // the box 30 high has its centre at 70.
  layout->padding = {5, 5};
  const int sizes[][2] = {{100, 40}, {60, 20}, {80, 30}};
  for (int i = 0; i < 3; ++i) {
    auto* w = GameObject::Create("Row" + std::to_string(i), table)->AddComponent<Widget>();
    w->width = sizes[i][0];
    w->height = sizes[i][1];
    w->pivot = Pivot::Center;
  }
  layout->Reposition();
  // Column 0 is 100 wide, row 0 is 40 high; each box's top-left goes to its cell's, inside the padding.
  EXPECT_EQ(Positions(*table), (std::vector<Vec3>{{55, -25, 0}, {145, -15, 0}, {45, -70, 0}}));
  // Rows now grow upwards: the x positions stay and each y changes sign.
  layout->direction = Table::Direction::Up;
  layout->Reposition();
  EXPECT_EQ(Positions(*table), (std::vector<Vec3>{{55, 25, 0}, {145, 15, 0}, {45, 70, 0}}));
}
