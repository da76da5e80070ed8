#include "engine/reelsets/ReelsetRendering.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/reelsets/Primitive.h"
#include "tests/engine/reelsets/RenderFixture.h"

namespace HVEngine::Reelsets::testing {
namespace {
using platform::DrawCall;
using platform::DrawKind;

constexpr double kEps = 1e-5;

class ReelsetRenderingTest : public RenderTestBase {
 protected:
  /// A machine of `count` reels of `rows` rows, painted, every strip A..E
  /// shifted by its reel, reel r showing index r + 2 on top.
  void Machine(int count, int rows, const std::function<void(platform::Json&)>& edit = {}) {
    ASSERT_TRUE(Build([&](platform::Json& scene) {
      platform::Json& f = Fields(scene, "Reelset");
      f["reels"] = platform::Json::array();
      for (int r = 0; r < count; ++r) f["reels"].push_back({{"visibleSymbols", rows}});
      if (edit) edit(scene);
    }));
    Paint();
    for (int r = 0; r < count; ++r) SetStrip(r, Pattern(r), r + 2);
  }
  static std::string Pattern(int r) {
    static const char* names[] = {"A", "B", "C", "D", "E"};
    std::string text;
    for (int i = 0; i < 10; ++i) text += std::string(i ? "," : "") + names[(i + r) % 5];
    return text;
  }
  /// The symbol the pattern shows at a row of reel r.
  static std::string NameAt(int r, int row, int startup) {
    static const char* names[] = {"A", "B", "C", "D", "E"};
    const int index = ((row + startup) % 10 + 10) % 10;
    return names[(index + r) % 5];
  }
};

// A 5x3 and a 6x4 window, at rest and mid-spin, drawn in full: every part in
// the frame's order, each cell where the window's rules put it, with its
// symbol's picture, its queue and its layer.
TEST_F(ReelsetRenderingTest, FramesAtRestAndMidSpinDrawEveryPartWhereTheWindowPutsIt) {
  const struct {
    int count, rows;
    bool spinning;
  } cases[] = {{5, 3, false}, {5, 3, true}, {6, 4, false}, {6, 4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << "x" << c.rows << (c.spinning ? " spinning" : " at rest"));
    SetUp();
    Machine(c.count, c.rows, [&](platform::Json& scene) {
      Fields(scene, "Reelset")["useClipPlanes"] = !c.spinning;
      Fields(scene, "Reelset")["useNoClipLayer"] = true;
      Fields(scene, "Reelset")["noClipLayer"] = 9;
      Fields(scene, "Reelset")["separatorSize"] = 0.1;
      Fields(scene, "Reelset")["edgesSize"] = 0.05;
      scene["objects"][0]["position"] = {1, 2, 0};
      scene["objects"][0]["scale"] = {3, 3, 1};
    });
    reelset->symbolBack = Extra(1000);
    reelset->symbolBackDark = Extra(1000);
    reelset->reelsetGap = Extra(0);
    reelset->reelsetEdges = Extra(0);
    reelset->clipMaterial = Extra(3000);
    symbols->GetSymbolData(symbols->GetSymbolID("B"))->depth = 3;
    for (int r = 0; r < c.count; ++r) SetStrip(r, Pattern(r), r + 2);  // again, with B's depth
    reelset->reels[1].symbols[static_cast<std::size_t>(reelset->reels[1].startup)].fullBright = false;
    const float fraction = c.spinning ? 0.25f : 0.0f;
    if (c.spinning)
      for (ReelData& r : reelset->reels) {
        r.spin = 20;
        r.offset = fraction;
        r.spinState = SpinState_Spin;
      }
    const auto& calls = Frame();

    // The order of the parts: clip quads (two a reel, only with clip planes),
    // backs (one more row above while spinning without clip planes),
    // separators, the two edges, then the cells from the row above to the row below.
    std::vector<DrawKind> expected;
    auto add = [&](int n, DrawKind k) { expected.insert(expected.end(), static_cast<std::size_t>(n), k); };
    if (!c.spinning) add(2 * c.count, DrawKind::Clip);
    add(c.count * (c.rows + (c.spinning ? 1 : 0)), DrawKind::Back);
    add(c.count - 1, DrawKind::Separator);
    add(2, DrawKind::Edge);
    add(c.count * (c.rows + 2), DrawKind::Cell);
    std::vector<DrawKind> kinds;
    for (const DrawCall& d : calls) kinds.push_back(d.context.kind);
    ASSERT_EQ(kinds, expected);

    auto world = [](double x, double y) { return platform::Vec3{float(1 + 3 * x), float(2 + 3 * y), 0}; };
    for (int r = 0; r < c.count; ++r)
      for (int row = -1; row <= c.rows; ++row) {
        SCOPED_TRACE(::testing::Message() << "cell " << r << "," << row);
        const DrawCall* cell = At(DrawKind::Cell, r, row);
        ASSERT_NE(cell, nullptr);
        const platform::Vec3 at = cell->matrix.GetPosition();
        const platform::Vec3 want = world(ReelCentreX(r, c.count), RowCentreY(row, 1, c.rows, c.rows, fraction));
        EXPECT_NEAR(at.x, want.x, kEps);
        EXPECT_NEAR(at.y, want.y, kEps);
        EXPECT_NEAR(Extent(*cell).x, 3.0 / c.count, kEps);
        EXPECT_NEAR(Extent(*cell).y, 3.0 / c.rows, kEps);
        const std::string name = NameAt(r, row, r + 2);
        EXPECT_EQ(cell->material.texture, TextureOf(name));
        EXPECT_EQ(cell->material.renderQueue, name == "B" ? 2003 : 2000);
        // Still and fully inside the window: above the clip quads.
        const bool inside = row >= 0 && row < c.rows;
        EXPECT_EQ(cell->layer, inside && !c.spinning ? 9 : 0);
      }
    // The dimmed top cell of reel 1 has the dark back.
    EXPECT_EQ(At(DrawKind::Back, 1, 0)->material.material, reelset->symbolBackDark);
    EXPECT_EQ(At(DrawKind::Back, 1, 1)->material.material, reelset->symbolBack);
    EXPECT_NEAR(At(DrawKind::Back, 2, 1)->matrix.GetPosition().y, world(0, RowCentreY(1, 1, c.rows, c.rows)).y, kEps)
        << "backs stay put unless spinBackground";
    // Strips: separators on the reel boundaries, edges on the window's edges,
    // over the backs.
    for (const DrawCall* s : Find(DrawKind::Separator)) {
      EXPECT_NEAR(s->matrix.GetPosition().x, world(double(s->context.reel) / c.count, 0).x, kEps);
      EXPECT_NEAR(Extent(*s).x, 3 * 0.1 / c.count, kEps);
      EXPECT_NEAR(Extent(*s).y, 3.0, kEps);
      EXPECT_EQ(s->material.renderQueue, 1001);
    }
    const auto edges = Find(DrawKind::Edge);
    EXPECT_NEAR(edges[0]->matrix.GetPosition().x, world(0, 0).x, kEps);
    EXPECT_NEAR(edges[1]->matrix.GetPosition().x, world(1, 0).x, kEps);
    if (!c.spinning) {
      const DrawCall* upper = At(DrawKind::Clip, 0, -1);
      const DrawCall* lower = At(DrawKind::Clip, 0, c.rows);
      // Five rows high, from the window's top edge up and its bottom edge down.
      EXPECT_NEAR(upper->matrix.GetPosition().y - Extent(*upper).y / 2, world(0, 1).y, kEps);
      EXPECT_NEAR(lower->matrix.GetPosition().y + Extent(*lower).y / 2, world(0, 0).y, kEps);
      EXPECT_NEAR(Extent(*upper).y, 3 * 5.0 / c.rows, kEps);
      EXPECT_EQ(upper->material.renderQueue, 2999);
    }
  }
}

TEST_F(ReelsetRenderingTest, AShortReelIsCentredHalfARowDown) {
  Machine(5, 4, [](platform::Json& scene) { Fields(scene, "Reelset")["visibleOnly"] = true; });
  reelset->SetVisibleSymbols(1, 3);
  Frame();
  EXPECT_EQ(Find(DrawKind::Cell, 1).size(), 3u);
  const double top4 = At(DrawKind::Cell, 0, 0)->matrix.GetPosition().y;
  const double top3 = At(DrawKind::Cell, 1, 0)->matrix.GetPosition().y;
  const double bottom4 = At(DrawKind::Cell, 0, 3)->matrix.GetPosition().y;
  const double bottom3 = At(DrawKind::Cell, 1, 2)->matrix.GetPosition().y;
  EXPECT_NEAR(top4 - top3, 0.5 / 4, kEps);
  EXPECT_NEAR(bottom3 - bottom4, 0.5 / 4, kEps);
  EXPECT_NEAR(top3, RowCentreY(0, 1, 3, 4), kEps);
}

TEST_F(ReelsetRenderingTest, ATallSymbolIsDrawnOnceFromItsHead) {
  const struct {
    int startup;
    int headRow;            // where T's head stands
    std::vector<int> rows;  // the cells drawn on reel 0
  } cases[] = {
      {3, -2, {-2, 0, 1, 2, 3}},  // head above the first drawn row (-1)
      {0, 1, {-1, 0, 1, 3}},      // head inside the window: rows 1 and 2 are one draw
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.startup);
    SetUp();
    Machine(5, 3);
    SetStrip(0, "A,T,T,B,C,D,E,A,B,C", c.startup);
    Frame();
    std::vector<int> rows;
    int tall = 0;
    for (const DrawCall* d : Find(DrawKind::Cell, 0)) {
      rows.push_back(d->context.row);
      if (d->material.texture != TextureOf("T")) continue;
      ++tall;
      EXPECT_EQ(d->context.row, c.headRow);
      EXPECT_NEAR(d->matrix.GetPosition().y, RowCentreY(c.headRow, 2, 3, 3), kEps);
      EXPECT_NEAR(Extent(*d).y, 2.0 / 3, kEps);
    }
    EXPECT_EQ(tall, 1);
    EXPECT_EQ(rows, c.rows);
  }
}

TEST_F(ReelsetRenderingTest, VisibleOnlyDrawsTheWindowRowsAndNoClipQuads) {
  Machine(5, 3, [](platform::Json& scene) {
    Fields(scene, "Reelset")["visibleOnly"] = true;
    Fields(scene, "Reelset")["useClipPlanes"] = true;
    Fields(scene, "Reelset")["border"] = 2;
  });
  reelset->clipMaterial = Extra(3000);
  reelset->reels[0].offset = 0.5f;
  Frame();
  EXPECT_TRUE(Find(DrawKind::Clip).empty());
  for (int r = 0; r < 5; ++r) {
    std::vector<int> rows;
    for (const DrawCall* d : Find(DrawKind::Cell, r)) rows.push_back(d->context.row);
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2})) << r;
  }
}

TEST_F(ReelsetRenderingTest, OwnMeshesTurnAndPositionObjectsMoveTheCell) {
  Machine(5, 3, [](platform::Json& scene) {
    Fields(scene, "Reelset")["visibleOnly"] = true;
    Fields(scene, "Reelset")["clipOffset"] = 0.25;
  });
  std::unique_ptr<platform::Mesh> box = Primitive::CreateBoxMesh(1, 1, 1);
  symbols->GetSymbolData(symbols->GetSymbolID("A"))->mesh = box.get();
  platform::GameObject* holder = platform::GameObject::Create("holder");
  holder->GetTransform().SetLocalPosition({0.3f, 0.4f, 0.7f});
  ReelData& reel2 = reelset->reels[2];
  reel2.symbols[static_cast<std::size_t>(reel2.VisibleToReel(0))].PositionOffset = holder;
  ReelSymbol& additive = reel2.symbols[static_cast<std::size_t>(reel2.VisibleToReel(1))];
  additive.PositionOffset = holder;
  additive.AdditiveOffset = true;
  Frame();
  for (int r = 0; r < 5; ++r)
    for (const DrawCall* d : Find(DrawKind::Cell, r)) {
      const bool own = d->material.texture == TextureOf("A");
      // Turned half a turn about the vertical axis: x and z flip.
      EXPECT_EQ(d->matrix.m[0][0] < 0, own) << r << "," << d->context.row;
      EXPECT_EQ(d->matrix.m[2][2] < 0, own) << r << "," << d->context.row;
    }
  const platform::Vec3 absolute = At(DrawKind::Cell, 2, 0)->matrix.GetPosition();
  EXPECT_NEAR(absolute.x, 0.3, kEps) << "without the corner-to-centre shift";
  EXPECT_NEAR(absolute.y, 0.4, kEps);
  EXPECT_NEAR(absolute.z, -0.5, kEps) << "at -2 x clipOffset";
  const platform::Vec3 added = At(DrawKind::Cell, 2, 1)->matrix.GetPosition();
  EXPECT_NEAR(added.x, ReelCentreX(2, 5) + 0.3, kEps);
  EXPECT_NEAR(added.y, RowCentreY(1, 1, 3, 3) + 0.4, kEps);
  EXPECT_NEAR(added.z, 0.7, kEps);
  additive.OffsetOverlaysOnly = true;
  Frame();
  EXPECT_NEAR(At(DrawKind::Cell, 2, 1)->matrix.GetPosition().x, ReelCentreX(2, 5), kEps) << "only overlays follow";
}

TEST_F(ReelsetRenderingTest, ATrimmedSheetFramePlacesItsPictureInsideTheCell) {
  // A sprite-sheet frame trimmed of its empty border carries where its
  // picture sits in the cell (offsetWidth/Height) and how much of it it
  // fills (scaleWidth/Height); without an offset the scale alone applies.
  Machine(5, 3);
  ReelData& reel = reelset->reels[1];
  platform::Material* copy = reel.symbols[static_cast<std::size_t>(reel.VisibleToReel(1))].material;
  ASSERT_NE(copy, nullptr);
  Frame();
  const platform::Mat4 plain = At(DrawKind::Cell, 1, 1)->matrix;
  const struct { float ow, oh, sw, sh; } cases[] = {{0.1f, -0.2f, 0.5f, 0.25f}, {0, 0, 0.5f, 0.25f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ow << "," << c.oh << " " << c.sw << "x" << c.sh);
    copy->SetFloat("offsetWidth", c.ow);
    copy->SetFloat("offsetHeight", c.oh);
    copy->SetFloat("scaleWidth", c.sw);
    copy->SetFloat("scaleHeight", c.sh);
    copy->SetFloat("rotation", 0);
    Frame();
    const platform::Mat4 trimmed = At(DrawKind::Cell, 1, 1)->matrix;
    const platform::Mat4 expected = plain * platform::Mat4::TS({c.ow, c.oh, 0}, {c.sw, c.sh, 1});
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(trimmed.m[i][j], expected.m[i][j], kEps) << i << "," << j;
    EXPECT_NEAR(At(DrawKind::Cell, 1, 0)->matrix.GetScale().x, plain.GetScale().x, kEps) << "other cells untouched";
  }
}

TEST_F(ReelsetRenderingTest, OuterClipQuadsReachBeyondTheWindow) {
  const struct {
    int count, border;
    float depth;
    bool doubleSided;
  } cases[] = {{1, 0, 0, false}, {5, 0, 0, false}, {5, 1, 768, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " reels, border " << c.border << ", depth " << c.depth);
    SetUp();
    Machine(c.count, 3, [&](platform::Json& scene) {
      Fields(scene, "Reelset")["useClipPlanes"] = true;
      Fields(scene, "Reelset")["border"] = c.border;
      Fields(scene, "Reelset")["clipOffset"] = c.depth;
      Fields(scene, "Reelset")["doubleSided"] = c.doubleSided;
    });
    reelset->clipMaterial = Extra(3000);
    Frame();
    EXPECT_EQ(Find(DrawKind::Clip).size(), static_cast<std::size_t>(c.count * (c.doubleSided ? 4 : 2)));
    const double w = 1.0 / c.count;
    // Each quad covers its reel; the first and last reach a reel further out,
    // a single reel's reaches half the window out on both sides.
    for (int r = 0; r < c.count; ++r) {
      const DrawCall* q = At(DrawKind::Clip, r, -1);
      const double left = q->matrix.GetPosition().x - Extent(*q).x / 2, right = left + Extent(*q).x;
      const double wantLeft = c.count == 1 ? -0.5 : r == 0 ? -w : r * w;
      const double wantRight = c.count == 1 ? 1.5 : r == c.count - 1 ? 1 + w : (r + 1) * w;
      EXPECT_NEAR(left, wantLeft, kEps) << r;
      EXPECT_NEAR(right, wantRight, kEps) << r;
    }
    // At depth d the quads lean out by d / 768 x tan 30 degrees.
    const double lean = c.depth / 768 * std::tan(30 * 3.14159265358979 / 180);
    const DrawCall* upper = At(DrawKind::Clip, 0, -1);
    EXPECT_NEAR(upper->matrix.GetPosition().y - Extent(*upper).y / 2, 1 + c.border / 3.0 + lean, 1e-4);
    EXPECT_NEAR(upper->matrix.GetPosition().z, -c.depth, kEps);
    if (c.doubleSided) {
      EXPECT_NEAR(Find(DrawKind::Clip, 0).back()->matrix.GetPosition().z, c.depth, kEps);
    }
  }
}

TEST_F(ReelsetRenderingTest, AFlatOwnMeshAndAHugeBorderStillDrawSoundly) {
  Machine(5, 3);
  // A plane lying in x-z has no height to scale by: its axis counts as 1.
  std::unique_ptr<platform::Mesh> flat = Primitive::CreatePlaneMesh(1, 1, 1, 1);
  symbols->GetSymbolData(symbols->GetSymbolID("B"))->mesh = flat.get();
  reelset->border = 1000000;
  platform::LogCapture log;
  Frame();
  for (int r = 0; r < 5; ++r) {
    const auto cells = Find(DrawKind::Cell, r);
    EXPECT_EQ(cells.size(), 4096u) << "rows beyond any window are cut, not drawn for ever";
    for (const DrawCall* d : cells)
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) ASSERT_TRUE(std::isfinite(d->matrix.m[i][j]));
  }
  EXPECT_EQ(log.Count("rows to draw"), 1) << log.Text();
  Frame();
  EXPECT_EQ(log.Count("rows to draw"), 1) << "said once";
}

TEST_F(ReelsetRenderingTest, AnEmptySymbolTableDrawsNothingAndSaysSo) {
  Machine(5, 3);
  symbols->symbols.clear();
  platform::LogCapture log;
  EXPECT_TRUE(Frame().empty());
  EXPECT_TRUE(log.Contains("There are no symbols"));
}

}  // namespace
}  // namespace HVEngine::Reelsets::testing
