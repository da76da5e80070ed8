// Payline drawing: the records of a line, boxes on their cells joined by
// segments, ribbon meshes with their joints worked out by hand and their
// bounded cache, and the container's prepared lines.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/Material.h"
#include "tests/engine/reelsets/RenderFixture.h"

namespace HVEngine::Reelsets::testing {
namespace {
using platform::DrawCall;
using platform::DrawKind;

// Positions and ribbon corners come out of float sums and a square root, so they are compared
// within this tolerance and not for equality.
constexpr double kEps = 1e-5;

// Helpers that build a machine, give it lines and read back what ShowPaylineBoxes recorded. The
// pointers box, line and lines belong to the machine of the latest Machine() call, so a test that
// runs SetUp again has to call Machine() and SetLines() again before using them.
class PaylineDrawingTest : public RenderTestBase {
 protected:
  /// Reels of the given rows, painted, strips A..E; box and line templates
  /// with their own queues.
  void Machine(const std::vector<int>& rows) {
    // The scene's own reels are replaced, not added to, so the reel count equals rows.size(). A
    // failed ASSERT here leaves only Machine(), and the calling test goes on.
    ASSERT_TRUE(Build([&](platform::Json& scene) {
      platform::Json& f = Fields(scene, "Reelset");
      f["reels"] = platform::Json::array();
      for (int n : rows) f["reels"].push_back({{"visibleSymbols", n}});
    }));
    Paint();
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) SetStrip(r, "A,C,D,E,C,D,E,A,C,D", 0);
    // The two templates get queues 100 apart, so a record's queue tells which template its
    // material came from.
    box = Extra(3000);
    line = Extra(3100);
    reelset->paylineBox = box;
    reelset->paylineLine = line;
    lines = machine->GetComponent<PaylineManager>();
  }

  // Replaces whatever configurations there were with a single active one. Rows in defs count from
  // 1, and a list may be shorter than the reel count.
  void SetLines(const std::vector<std::vector<int>>& defs) {
    PaylineConfig config;
    config.SetReelCount(reelset->ReelsCount());
    for (const auto& rows : defs) {
      PaylineData data;
      data.elements = rows;
      data.color = {0, 1, 0, 1};
      config.AddPayline(data);
    }
    lines->configs.assign(1, config);
    lines->activeConfig = 0;
  }

  // Segments in the order they were recorded, as pairs of the row at the left reel and the row at
  // the right reel.
  std::vector<std::pair<int, int>> Segments() const {
    std::vector<std::pair<int, int>> out;
    for (const PaylineLine& l : reelset->paylineLines) out.emplace_back(l.source, l.destination);
    return out;
  }
  // A box keeps its row in symbolID. The cell lookup in BoxesSitOnTheirCellsAndSegmentsMeetThem
  // uses the same value as a row.
  std::vector<int> BoxRows() const {
    std::vector<int> out;
    for (const PaylineBox& b : reelset->paylineBoxes) out.push_back(b.symbolID);
    return out;
  }

  platform::Material* box = nullptr;
  platform::Material* line = nullptr;
  PaylineManager* lines = nullptr;
};

// A line's rows count from 1. Boxes hold that number less one, while segments count from the
// opposite end: on three rows, element 1 gives box row 0 and segment row 3 - 1 = 2. The key
// strings the segments together as "source-destination,", so lines of the same shape share a key.
TEST_F(PaylineDrawingTest, ALinesRecordsCountRowsFromTheBottomAndKeyItsRibbon) {
  const struct {
    const char* name;
    std::vector<int> line;
    std::vector<int> boxes;
    std::vector<std::pair<int, int>> segments;
    const char* key;
  } cases[] = {
      {"rows 1, 2, 3, 2, 1", {1, 2, 3, 2, 1}, {0, 1, 2, 1, 0}, {{2, 1}, {1, 0}, {0, 1}, {1, 2}}, "2-1,1-0,0-1,1-2,"},
      {"a short line repeats its last row",
       {2, 3},
       {1, 2, 2, 2, 2},
       {{1, 0}, {0, 0}, {0, 0}, {0, 0}},
       "1-0,0-0,0-0,0-0,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh machine, so the body calls SetUp and TearDown itself. The framework
    // also calls SetUp before the body and TearDown after it, so both must tolerate being run
    // again.
    SetUp();
    Machine({3, 3, 3, 3, 3});
    SetLines({c.line});
    reelset->ShowPaylineBoxes(0, {0, 1, 0, 1});
    EXPECT_EQ(BoxRows(), c.boxes);
    EXPECT_EQ(Segments(), c.segments);
    std::string key;
    reelset->RibbonKey(0, reelset->paylineLines.size(), key);
    EXPECT_EQ(key, c.key);
    for (const PaylineLine& l : reelset->paylineLines) {
      EXPECT_EQ(l.id, 0);
      ASSERT_NE(l.material, nullptr);
      // Records do not draw in the template's queue: a segment ends up 2 above the line template's
      // 3100, and a box 3 above the box template's 3000.
      EXPECT_EQ(l.material->RenderQueue(), 3102);
    }
    for (const PaylineBox& b : reelset->paylineBoxes) EXPECT_EQ(b.material->RenderQueue(), 3003);
    // One call has to drop boxes and segments together; either list left behind would still be
    // drawn with the next line.
    reelset->ClearPaylineBoxes();
    EXPECT_TRUE(reelset->paylineBoxes.empty());
    EXPECT_TRUE(reelset->paylineLines.empty());
    TearDown();
  }
}

// With boxes, both materials are needed, and if one is missing neither boxes nor segments are
// recorded. With ribbons only the line material counts. Over five reels the first mode draws 5
// boxes + 4 segments = 9 calls, the second joins its 4 segments into 1.
TEST_F(PaylineDrawingTest, NothingIsAddedWithoutTheMaterialsItsModeNeeds) {
  const struct {
    const char* name;
    bool boxMaterial, lineMaterial, ribbon;
    int paylineID;
    std::size_t boxes, segments, draws;
  } cases[] = {
      {"both", true, true, false, 0, 5, 4, 9},
      {"no line material", true, false, false, 0, 0, 0, 0},
      {"ribbons without a line material", true, false, true, 0, 0, 0, 0},
      {"ribbons need no box material", false, true, true, 0, 0, 4, 1},
      {"boxes do", false, true, false, 0, 0, 0, 0},
      {"a line past the configuration", true, true, false, 1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Machine({3, 3, 3, 3, 3});
    SetLines({{2, 2, 2, 2, 2}});
    // The templates are taken away only after Machine() has set them and before the line is shown,
    // since showing is what reads them.
    if (!c.boxMaterial) reelset->paylineBox = nullptr;
    if (!c.lineMaterial) reelset->paylineLine = nullptr;
    reelset->drawPayLineNoBox = c.ribbon;
    reelset->ShowPaylineBoxes(c.paylineID, {1, 0, 0, 1});
    EXPECT_EQ(reelset->paylineBoxes.size(), c.boxes);
    EXPECT_EQ(reelset->paylineLines.size(), c.segments);
    Frame();
    // Boxes, segments and ribbons all draw with the kind PaylineBox, so this count covers
    // whichever the mode produced.
    EXPECT_EQ(Find(DrawKind::PaylineBox).size(), c.draws);
    TearDown();
  }
}

// A window of 4-row and 3-row reels: a box sits on its cell, a shorter
// reel's half a row down, and a segment's middle is halfway between the
// boxes it joins.
TEST_F(PaylineDrawingTest, BoxesSitOnTheirCellsAndSegmentsMeetThem) {
  // Mixed reel heights make the row arithmetic visible: the line's 1, 3, 4, 1, 2 must become box
  // rows 0, 2, 3, 0, 1, with 3 valid only because reel 2 has four rows.
  Machine({4, 3, 4, 3, 4});
  SetLines({{1, 3, 4, 1, 2}});
  reelset->drawWildAndScatterBox = false;
  // Reel 3's row 0 holds symbol 1.
  reelset->SetDirectReelItem(3, 0, 1, true, true);
  // Symbol 1 has to be on the reel by now, because the colours are checked straight after this
  // call, before any frame is drawn. Its box is still recorded but has alpha 0, so the boxes keep
  // one entry per reel.
  reelset->ShowPaylineBoxes(0, {0, 1, 0, 1});
  EXPECT_EQ(BoxRows(), (std::vector<int>{0, 2, 3, 0, 1}));
  EXPECT_EQ(reelset->paylineBoxes[3].material->GetColor(), (platform::Color{1, 1, 1, 0})) << "transparent";
  EXPECT_EQ(reelset->paylineBoxes[2].material->GetColor(), (platform::Color{0, 1, 0, 1}));
  EXPECT_EQ(reelset->paylineLines[2].material->GetColor(), (platform::Color{0, 1, 0, 1})) << "segments keep it";

  Frame();
  std::vector<platform::Vec3> boxes(5), segments(4);
  // Both sorts of draw share one kind. A row of 0 or more marks a box; a segment carries a
  // negative row, and its reel is the left one of the pair it joins.
  for (const DrawCall* d : Find(DrawKind::PaylineBox)) {
    if (d->context.row >= 0)
      boxes[static_cast<std::size_t>(d->context.reel)] = d->matrix.GetPosition();
    else
      segments[static_cast<std::size_t>(d->context.reel)] = d->matrix.GetPosition();
  }
  for (int r = 0; r < 5; ++r) {
    SCOPED_TRACE(r);
    // The box's own record names the cell to compare with, so the half-row shift of the shorter
    // reels is taken from the drawn cell and not worked out again here.
    const int row = reelset->paylineBoxes[static_cast<std::size_t>(r)].symbolID;
    const DrawCall* cell = At(DrawKind::Cell, r, row);
    ASSERT_NE(cell, nullptr);
    EXPECT_NEAR(boxes[static_cast<std::size_t>(r)].x, cell->matrix.GetPosition().x, kEps);
    EXPECT_NEAR(boxes[static_cast<std::size_t>(r)].y, cell->matrix.GetPosition().y, kEps);
  }
  // Segment o joins the boxes of reels o and o + 1, which makes four segments for five reels.
  for (std::size_t o = 0; o < 4; ++o) {
    SCOPED_TRACE(o);
    EXPECT_NEAR(segments[o].x, (boxes[o].x + boxes[o + 1].x) / 2, kEps);
    EXPECT_NEAR(segments[o].y, (boxes[o].y + boxes[o + 1].y) / 2, kEps);
  }
}

// Two segments with a half-thickness of 0.1, worked by hand: the caps and
// the segments' quads meet where their edges cross; level neighbours keep
// their corners.
TEST_F(PaylineDrawingTest, RibbonQuadsMeetAtTheirEdgesCrossings) {
  // The worked corners use cells one unit wide and high, with centres at reel + 0.5 and segment
  // row + 0.5. An edge 0.1 off a 45-degree line is shifted about 0.1414 along an axis, so the
  // rising lower edge y = x - 0.1414 meets the level y = 0.4 at x = 0.5414, which is 0.4 + r2.
  const float r2 = 0.1f * std::sqrt(2.0f);  // where a 45-degree edge 0.1 off the centre line meets a level one
  const struct {
    std::vector<int> line;
    std::vector<std::pair<int, int>> segments;
    std::vector<platform::Vec2> corners;  ///< four per quad: lower left, lower right, upper right, upper left
  } cases[] = {
      {{3, 2, 2},
       {{0, 1}, {1, 1}},
       {{0, 0.4f},
        {0.4f + r2, 0.4f},
        {0.6f - r2, 0.6f},
        {0, 0.6f},  // leading cap
        {0.4f + r2, 0.4f},
        {1.4f + r2, 1.4f},
        {1.6f - r2, 1.6f},
        {0.6f - r2, 0.6f},  // rising
        {1.4f + r2, 1.4f},
        {2.5f, 1.4f},
        {2.5f, 1.6f},
        {1.6f - r2, 1.6f},  // level
        {2.5f, 1.4f},
        {3, 1.4f},
        {3, 1.6f},
        {2.5f, 1.6f}}},  // trailing cap
      {{2, 2, 1},
       {{1, 1}, {1, 2}},
       {{0, 1.4f},
        {0.5f, 1.4f},
        {0.5f, 1.6f},
        {0, 1.6f},  // leading cap
        {0.5f, 1.4f},
        {1.4f + r2, 1.4f},
        {1.6f - r2, 1.6f},
        {0.5f, 1.6f},  // level
        {1.4f + r2, 1.4f},
        {2.4f + r2, 2.4f},
        {2.6f - r2, 2.6f},
        {1.6f - r2, 1.6f},  // rising
        {2.4f + r2, 2.4f},
        {3, 2.4f},
        {3, 2.6f},
        {2.6f - r2, 2.6f}}},  // trailing cap
  };
  for (const auto& c : cases) {
    // The last row differs between the two cases, 2 and 1, so it is enough to name the one that
    // fails.
    SCOPED_TRACE(c.line[2]);
    SetUp();
    Machine({3, 3, 3});
    SetLines({c.line});
    reelset->drawPayLineNoBox = true;
    // This is half the ribbon's thickness: a level quad round y = 0.5 runs from 0.4 to 0.6.
    reelset->paylineLineHeight = 0.1f;
    reelset->ShowPaylineBoxes(0, {1, 1, 1, 1});
    ASSERT_EQ(Segments(), c.segments);
    // Two segments give four quads, as a cap is added at either end: one from x = 0 to the first
    // reel's centre, one from the last centre to x = 3. That makes 16 vertices.
    const platform::Mesh mesh = reelset->BuildRibbon(0, 2);
    ASSERT_EQ(mesh.vertices.size(), c.corners.size());
    for (std::size_t i = 0; i < c.corners.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(mesh.vertices[i].x, c.corners[i].x, kEps);
      EXPECT_NEAR(mesh.vertices[i].y, c.corners[i].y, kEps);
      EXPECT_EQ(mesh.vertices[i].z, 0);
    }
    TearDown();
  }
  SetUp();
  Machine({3, 3, 3});
  SetLines({{3, 2, 2}});
  reelset->drawPayLineNoBox = true;
  reelset->ShowPaylineBoxes(0, {1, 1, 1, 1});
  // Kept by value, because the machine that built it is replaced below while the mesh is still
  // needed as the longer, older shape.
  const platform::Mesh mesh = reelset->BuildRibbon(0, 2);
  EXPECT_EQ(mesh.triangles.size(), 4u * 6);
  // Indices 6 to 11 belong to the second quad, whose corners are vertices 4 to 7. Its triangles
  // 4-6-5 and 6-4-7 share the diagonal from lower left to upper right and turn the same way.
  EXPECT_EQ(std::vector<int>(mesh.triangles.begin() + 6, mesh.triangles.begin() + 12),
            (std::vector<int>{4, 6, 5, 6, 4, 7}));
  EXPECT_EQ(mesh.uv[6], (platform::Vec2{1, 1}));

  // A two-reel line still has both caps.
  SetUp();
  Machine({3, 3});
  SetLines({{1, 1}});
  reelset->drawPayLineNoBox = true;
  reelset->ShowPaylineBoxes(0, {1, 1, 1, 1});
  // One segment and two caps make three quads.
  EXPECT_EQ(reelset->BuildRibbon(0, 1).vertices.size(), 3u * 4);

  // The storage of an evicted longer ribbon, built into for this shorter one, keeps nothing of the old shape.
  platform::Mesh reused = mesh;
  // The reused mesh comes in with 16 vertices and bounds three reels wide, while this ribbon needs
  // 12 and two. Arrays only overwritten, or bounds only extended, would show up in the comparisons
  // below.
  reelset->BuildRibbonInto(0, 1, reused);
  const platform::Mesh fresh = reelset->BuildRibbon(0, 1);
  EXPECT_EQ(reused.vertices, fresh.vertices);
  EXPECT_EQ(reused.normals, fresh.normals);
  EXPECT_EQ(reused.uv, fresh.uv);
  EXPECT_EQ(reused.triangles, fresh.triangles);
  EXPECT_EQ(reused.bounds.min, fresh.bounds.min);
  EXPECT_EQ(reused.bounds.max, fresh.bounds.max);
}

TEST_F(PaylineDrawingTest, RibbonsBlinkAndAreBuiltOncePerShapeInABoundedCache) {
  Machine({5, 5, 5, 5, 5});
  reelset->drawPayLineNoBox = true;
  // More shapes than the cache keeps: rows counted in base 5 over five reels.
  const std::size_t shapes = ReelsetPaylines::kMaxCachedRibbons + 44;
  std::vector<std::vector<int>> defs;
  for (std::size_t k = 0; k < shapes; ++k) {
    std::vector<int> rows;
    // The digits of k in base 5, lowest first, each plus 1. For k = 7 they are 2, 1, 0, 0, 0, so
    // the rows are 3, 2, 1, 1, 1. No two shapes are alike below 5^5 = 3125.
    for (std::size_t n = k, r = 0; r < 5; ++r, n /= 5) rows.push_back(static_cast<int>(n % 5) + 1);
    defs.push_back(rows);
  }
  SetLines(defs);
  // Shows line k alone, draws a frame and returns the mesh it was drawn with, or null unless there
  // was exactly one draw. The pointer identifies the cache entry that served the line.
  const auto show = [&](int k) {
    reelset->ClearPaylineBoxes();
    reelset->ShowPaylineBoxes(k, {1, 1, 1, 1});
    Frame();
    const auto drawn = Find(DrawKind::PaylineBox);
    return drawn.size() == 1 ? drawn[0]->mesh : nullptr;
  };
  const platform::Mesh* first = show(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(show(0), first) << "the same shape, the same mesh";
  for (int k = 1; k < static_cast<int>(shapes); ++k) {
    const platform::Mesh* drawn = show(k);
    ASSERT_NE(drawn, nullptr);
    // Checked after each line, so the bound must hold at every step and not just at the end.
    EXPECT_LE(reelset->paylineCache.size(), ReelsetPaylines::kMaxCachedRibbons);
    // Past the bound an evicted entry serves the shape: it must be this line's ribbon.
    if (static_cast<std::size_t>(k) >= ReelsetPaylines::kMaxCachedRibbons) {
      EXPECT_EQ(drawn->vertices, reelset->BuildRibbon(0, 4).vertices) << "line " << k;
    }
  }
  EXPECT_EQ(reelset->paylineCache.count("4-4,4-4,4-4,4-4,"), 0u) << "the least recently drawn went first";
  // Shown lines draw all at once, one mesh per line.
  reelset->ClearPaylineBoxes();
  for (int k : {3, 9}) reelset->ShowPaylineBoxes(k, {1, 1, 1, 1});
  Frame();
  EXPECT_EQ(Find(DrawKind::PaylineBox).size(), 2u);

  // Hidden while the phase is at 0.5 or above, shown again once it falls back.
  reelset->paylineLineFrame = 0.5f;
  reelset->paylineAnimDirection = 1;
  Frame();
  EXPECT_TRUE(Find(DrawKind::PaylineBox).empty());
  int hiddenSteps = 0;
  // The limit of 100 turns a phase that never falls back into a failed check instead of an endless
  // loop. The step that brings the phase below 0.5 leaves before the increment, so only the steps
  // that stayed hidden are counted.
  for (; hiddenSteps < 100; ++hiddenSteps) {
    reelset->UpdatePaylineBoxes();
    if (reelset->paylineLineFrame < 0.5f) break;
  }
  // 0.5 up to 1 and back below 0.5 in steps of 0.05: about 20.
  EXPECT_GE(hiddenSteps, 19);
  EXPECT_LE(hiddenSteps, 22);
  Frame();
  EXPECT_EQ(Find(DrawKind::PaylineBox).size(), 2u);
}

TEST_F(PaylineDrawingTest, TheContainersPreparedLinesStandInForTheDrawing) {
  // The container replaces both ways of drawing, so both are tried.
  for (bool ribbon : {false, true}) {
    SCOPED_TRACE(ribbon);
    SetUp();
    Machine({3, 3, 3, 3, 3});
    SetLines({{1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {3, 3, 3, 3, 3}, {1, 2, 3, 2, 1}, {3, 2, 1, 2, 3}});
    platform::GameObject* container = platform::GameObject::Create("Lines");
    for (int n = 1; n <= 5; ++n) platform::GameObject::Create("Line_" + std::to_string(n), container);
    reelset->paylinesContainer = container;
    reelset->drawPayLineNoBox = ribbon;
    reelset->paylineBox = reelset->paylineLine = nullptr;  // not needed
    // The ribbon pass starts the phase moving, which makes the object blink; the other leaves it
    // at rest, and the object stays on.
    reelset->paylineAnimDirection = ribbon ? 1 : 0;

    int onFrames = 0;
    for (int shownLine : {0, 4}) {
      reelset->ClearPaylineBoxes();
      reelset->ShowPaylineBoxes(shownLine, {1, 1, 1, 1});
      EXPECT_TRUE(reelset->paylineBoxes.empty());
      for (int i = 0; i < 40; ++i) {
        Step();
        for (int n = 1; n <= 5; ++n) {
          if (n != shownLine + 1) {
            EXPECT_FALSE(container->FindChild("Line_" + std::to_string(n))->ActiveSelf());
          }
        }
        // Adds 1 for each step with the object on. Two lines of 40 steps give at most 80, reached
        // only if it never goes off.
        onFrames += container->FindChild("Line_" + std::to_string(shownLine + 1))->ActiveSelf();
      }
      EXPECT_TRUE(Find(DrawKind::PaylineBox).empty()) << "nothing else drawn";
    }
    if (ribbon) {
      EXPECT_GT(onFrames, 0);
      EXPECT_LT(onFrames, 80) << "blinks";
    } else {
      EXPECT_EQ(onFrames, 80) << "steady";
    }
    TearDown();
  }
}

}  // namespace
}  // namespace HVEngine::Reelsets::testing
