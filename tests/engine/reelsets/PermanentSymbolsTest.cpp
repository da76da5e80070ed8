// Sticky snapshots: storing and refreshing, their copies and queues, drawing
// still or with the reel's fraction, their animation, writing them into the
// strip, and their end with the spin.
#include "engine/reelsets/SymbolController.h"
#include "tests/engine/reelsets/RenderFixture.h"

namespace HVEngine::Reelsets::testing {
namespace {
using platform::DrawKind;

constexpr double kEps = 1e-5;

// Tests start from one scene: ten-cell strips of A to E twice on five reels, with index 0 on the
// top row, and a no-clip layer numbered 9 so that a draw outside the clip can be told from one on
// layer 0.
class PermanentSymbolsTest : public RenderTestBase {
 protected:
  void SetUp() override {
    RenderTestBase::SetUp();
    ASSERT_TRUE(Build([](platform::Json& scene) {
      Fields(scene, "Reelset")["useNoClipLayer"] = true;
      Fields(scene, "Reelset")["noClipLayer"] = 9;
    }));
    Paint();
    for (int r = 0; r < 5; ++r) SetStrip(r, "A,B,C,D,E,A,B,C,D,E", 0);
  }
  int Id(const char* name) const { return symbols->GetSymbolID(name); }
  // The reference is into the reel's own vector. Storing a further row can move its elements, so a
  // PermanentSymbol taken from it holds only until a new row is stored.
  std::vector<PermanentSymbol>& Snapshots(int reel) {
    return reelset->reels[static_cast<std::size_t>(reel)].permanentSymbols;
  }
  /// Starts a long spin on reel `reel` without the spin start's other work.
  void Spinning(int reel, float offset) {
    ReelData& r = reelset->reels[static_cast<std::size_t>(reel)];
    r.spin = 20;
    r.offset = offset;
    r.spinState = SpinState_Spin;
  }
};

TEST_F(PermanentSymbolsTest, StoringTakesOneSnapshotPerRowOfTheWindow) {
  reelset->StorePermanentSymbol(1, 3, false, true, false, false);
  reelset->StorePermanentSymbol(1, -1, false, true, false, false);
  reelset->StorePermanentSymbol(7, 0, false, true, false, false);
  EXPECT_TRUE(Snapshots(1).empty()) << "rows outside the window, reels outside the reelset";

  // Read before storing, because the expected queues are relative to the cell's own material: two
  // higher for a snapshot on top, two lower for one behind.
  const int cellQueue = reelset->reels[1].symbols[1].material->RenderQueue();
  reelset->StorePermanentSymbol(1, 1, true, true, false, false);
  ASSERT_EQ(Snapshots(1).size(), 1u);
  PermanentSymbol& p = Snapshots(1)[0];
  EXPECT_EQ(p.symbolID, 1) << "the row";
  EXPECT_EQ(p.reelSymbol, Id("B"));
  EXPECT_TRUE(p.fullBright && p.visible && p.onTop);
  EXPECT_FALSE(p.animated) << "B's picture cannot animate";
  ASSERT_NE(p.material, nullptr);
  EXPECT_NE(p.material, reelset->reels[1].symbols[1].material) << "a copy of its own";
  EXPECT_EQ(p.material->MainTexture(), TextureOf("B"));
  EXPECT_EQ(p.material->RenderQueue(), cellQueue + 2);

  // The cell changes; storing the row again refreshes the one snapshot, whose
  // new copy keeps the cell material's queue.
  symbols->GetSymbolData("D")->depth = 5;
  // This write adds D's depth of 5 to the cell's queue. The cell and the symbol's template now
  // differ, so the check below can tell which of the two the refreshed copy took its queue from.
  reelset->SetDirectReelItem(1, 1, Id("D"), true, true);
  const int refreshedQueue = reelset->reels[1].symbols[1].material->RenderQueue();
  ASSERT_EQ(refreshedQueue, symbols->GetSymbolData("D")->material()->RenderQueue() + 5);
  platform::Material* before = p.material;
  // On-top and the last flag are passed the other way round from the first store, so the checks
  // below can show that a refresh does not take them over. No element is added, so p stays valid.
  reelset->StorePermanentSymbol(1, 1, false, false, false, true);
  ASSERT_EQ(Snapshots(1).size(), 1u);
  EXPECT_EQ(p.reelSymbol, Id("D"));
  EXPECT_EQ(p.material->MainTexture(), TextureOf("D"));
  EXPECT_EQ(p.material->RenderQueue(), refreshedQueue) << "the cell material's queue, nothing added";
  EXPECT_TRUE(p.onTop) << "the other fields stay";
  EXPECT_FALSE(p.overwrite);
  EXPECT_NE(before, nullptr);

  reelset->StorePermanentSymbol(1, 2, false, false, false, false);
  EXPECT_EQ(Snapshots(1)[1].material->RenderQueue(), reelset->reels[1].symbols[2].material->RenderQueue() - 2);
}

TEST_F(PermanentSymbolsTest, FromTheLandingWindowWhileTheReelSpins) {
  Spinning(2, 0);
  // From index 0, three cells of travel end at 0 - 3, which wraps to 7 on a strip of ten.
  reelset->reels[2].spin = 3;  // rests with index 7 on top
  // The fifth argument picks the window: true reads the row as it will land, false as it shows
  // now. Row 1 would land on index 8, a D, so the B found for it can only come from index 1.
  reelset->StorePermanentSymbol(2, 0, false, false, true, false);
  reelset->StorePermanentSymbol(2, 1, false, false, false, false);
  EXPECT_EQ(Snapshots(2)[0].reelSymbol, Id("C")) << "index 7";
  EXPECT_EQ(Snapshots(2)[1].reelSymbol, Id("B")) << "shown at row 1 now";
}

TEST_F(PermanentSymbolsTest, SnapshotsDrawStillOrWithTheirReelsFraction) {
  // The fraction is how far into a cell the snapshot should be shifted, and the layer is the one
  // its on-top draw should use. At offset 0.25 a still snapshot stays in place on 9, while a
  // following one moves by 0.25 and goes back into the clip on 0.
  const struct {
    bool follow;
    float offset;
    double fraction;
    int layer;
  } cases[] = {{true, 0, 0, 9}, {true, 0.25f, 0.25, 0}, {false, 0.25f, 0, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.follow ? "following" : "still") << " at " << c.offset);
    // Storing the same rows again would only refresh the snapshots of the case before. Starting
    // empty also puts row 2 first in the list, which the hidden-snapshot check after the loop
    // counts on.
    reelset->DeleteAllPermanentSymbols();
    reelset->spinPermanentSymbols = c.follow;
    Spinning(3, c.offset);
    reelset->StorePermanentSymbol(3, 2, false, true, false, false);
    reelset->StorePermanentSymbol(3, 0, false, false, false, false);
    Frame();
    const platform::DrawCall* top = At(DrawKind::Permanent, 3, 2);
    ASSERT_NE(top, nullptr);
    EXPECT_NEAR(top->matrix.GetPosition().x, ReelCentreX(3, 5), kEps);
    EXPECT_NEAR(top->matrix.GetPosition().y, RowCentreY(2, 1, 3, 3, c.fraction), kEps);
    EXPECT_EQ(top->material.texture, TextureOf("C"));
    EXPECT_EQ(top->layer, c.layer) << "an on-top snapshot outside the clip unless between cells";
    const platform::DrawCall* below = At(DrawKind::Permanent, 3, 0);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->layer, 0) << "behind the strip: in the clip";
    EXPECT_LT(below->material.renderQueue, top->material.renderQueue);
    // After the strip's cells and before the overlays, in the frame's order.
    const auto& calls = platform::Graphics::Recorder().Calls();
    // The number of calls stands for no snapshot found yet; the asserts above have shown that
    // there are two, so it gets lowered. The last cell must then come before the first snapshot.
    std::size_t lastCell = 0, firstSticky = calls.size();
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].context.kind == DrawKind::Cell) lastCell = i;
      if (calls[i].context.kind == DrawKind::Permanent) firstSticky = std::min(firstSticky, i);
    }
    EXPECT_LT(lastCell, firstSticky);
  }
  // A hidden snapshot is not drawn.
  Snapshots(3)[0].visible = false;
  Frame();
  EXPECT_EQ(At(DrawKind::Permanent, 3, 2), nullptr);
}

TEST_F(PermanentSymbolsTest, AnAnimatedSnapshotRunsThroughItsSheet) {
  auto texture = std::make_unique<platform::Texture>("sheetB", 64 * 8, 64);
  auto m = std::make_unique<platform::Material>(std::string(HVSpriteSheet::kSheetShader));
  m->SetFloat("Animated", 1);
  m->SetMainTexture(texture.get());
  m->SetMainTextureScale({1.0f / 8, 1});
  symbols->GetSymbolData("B")->Setmaterial(m.get());
  textures.push_back(std::move(texture));
  materials.push_back(std::move(m));
  SetStrip(0, "A,B,C,D,E,A,B,C,D,E", 0);
  reelset->StorePermanentSymbol(0, 1, true, true, false, false);
  PermanentSymbol& p = Snapshots(0)[0];
  ASSERT_TRUE(p.animated);
  // Each step adds a quarter of a frame. After 31 steps frameID is 7.75 and the picture offset
  // uses its whole part, 7 of 8 frames; the 32nd step would reach 8, one past the last frame, so
  // it starts again at 0.
  for (int i = 0; i < 31; ++i) Step();
  EXPECT_FLOAT_EQ(p.frameID, 7.75f);
  EXPECT_FLOAT_EQ(p.material->MainTextureOffset().x, 7.0f / 8);
  Step();
  EXPECT_FLOAT_EQ(p.frameID, 0);
}

TEST_F(PermanentSymbolsTest, ASnapshotOfA3DSymbolHoldsNoCopyAndDrawsItsInstance) {
  platform::GameObject* gem = platform::GameObject::CreateTemplate("Gem");
  gem->AddComponent<SymbolController>();
  symbols->GetSymbolData("C")->prefab3d = gem;
  // Stored while the cell still holds C. Rewriting the cell to E afterwards leaves the snapshot as
  // the only source of a 3D instance at reel 4, row 2.
  reelset->StorePermanentSymbol(4, 2, true, true, false, false);
  reelset->SetDirectReelItem(4, 2, Id("E"), true, true);  // the strip's own cell there is 2D
  PermanentSymbol& p = Snapshots(4)[0];
  EXPECT_EQ(p.reelSymbol, Id("C"));
  EXPECT_EQ(p.material, nullptr);
  Frame();
  EXPECT_EQ(At(DrawKind::Permanent, 4, 2), nullptr);
  bool drawn = false;
  for (const SymbolInstanceList& list : reelset->symbolInstances)
    for (const SymbolInstance& s : list.list) drawn |= s.name == CellKey{4, 2} && s.IsActive();
  EXPECT_TRUE(drawn);

  // A 2D snapshot refreshed onto a 3D symbol gives its copy back at once.
  reelset->StorePermanentSymbol(3, 0, false, true, false, false);
  // Row 0 held the 2D symbol A, so a copy must exist first; otherwise the null check after the
  // refresh would prove nothing.
  ASSERT_NE(Snapshots(3)[0].material, nullptr);
  reelset->SetDirectReelItem(3, 0, Id("C"), true, true);
  reelset->StorePermanentSymbol(3, 0, false, true, false, false);
  EXPECT_EQ(Snapshots(3)[0].reelSymbol, Id("C"));
  EXPECT_EQ(Snapshots(3)[0].material, nullptr);

  reelset->DeleteAllPermanentSymbols();
  EXPECT_TRUE(Snapshots(4).empty());
}

TEST_F(PermanentSymbolsTest, PlacingWritesTheLandingCellWithItsOverlay) {
  OverlayManager* manager = machine->GetComponent<OverlayManager>();
  manager->SetOverlayCount(1);
  OverlayData& glow = *manager->GetOverlayData(0);
  glow.SetSymbolID(Id("W"));  // placed automatically on W
  auto m = std::make_unique<platform::Material>("Glow");
  m->SetRenderQueue(3000);
  glow.Setmaterial(m.get());
  glow.depth = 4;
  glow.animSpeed = 0.5f;
  materials.push_back(std::move(m));
  symbols->GetSymbolData("W")->depth = 3;
  // Overlays on strip indices 0 and 6 of reel 1.
  reelset->AddOverlay(1, 0, 0, true, true, 0, true, 0, 1, true, false, false, false);
  // Index 6 is the cell row 1 lands on, so its overlay has to go. Index 0 lies outside the landing
  // rows, 5 to 7, and its overlay must survive.
  reelset->AddOverlay(1, 6, 0, true, true, 0, true, 0, 1, true, false, false, false);

  // A wild stored at row 1, the cell then showing B again; placed while the
  // reel spins: it lands with index 5 on top, so row 1 is index 6.
  reelset->SetDirectReelItem(1, 1, Id("W"), true, true);
  reelset->StorePermanentSymbol(1, 1, false, true, false, true);
  reelset->SetDirectReelItem(1, 1, Id("B"), true, true);
  Spinning(1, 0);
  reelset->reels[1].spin = 5;
  reelset->PlacePermanentSymbols();

  ReelData& reel = reelset->reels[1];
  EXPECT_EQ(reel.symbols[6].symbolID, Id("W"));
  EXPECT_EQ(reel.symbols[1].symbolID, Id("B")) << "not the cell shown at row 1 now";
  ASSERT_NE(reel.symbols[6].material, nullptr);
  EXPECT_EQ(reel.symbols[6].material->MainTexture(), TextureOf("W"));
  EXPECT_EQ(reel.symbols[6].material->RenderQueue(), symbols->GetSymbolData("W")->material()->RenderQueue())
      << "the template's queue: the symbol's depth 3 is not added here";
  EXPECT_EQ(reel.symbols[6].material->Name(), "1, 1, W");
  // Two overlays added above and one made by the placement. The removed one is only flagged at
  // this point, so it still counts.
  ASSERT_EQ(reel.overlays.size(), 3u);
  EXPECT_FALSE(reel.overlays[0].deleted);
  EXPECT_TRUE(reel.overlays[1].deleted) << "the landing cell's old overlay";
  const SymbolOverlay& made = reel.overlays[2];
  EXPECT_EQ(made.overlayID, 0);
  // With spin set, this number is a strip index that travels with the strip, not a row of the
  // window.
  EXPECT_EQ(made.symbolID, 6) << "on the cell written, not the one at row 1 now";
  EXPECT_TRUE(made.spin);
  EXPECT_FALSE(made.clip);
  EXPECT_TRUE(made.triggerAnimEnd && made.fullBright && made.loop && made.canDelete);
  EXPECT_EQ(made.animationSpeed, 0.5f);
  // Material queue 3000, overlay depth 4 and one more make 3005.
  EXPECT_EQ(made.renderQueue, 3000 + 4 + 1);
  ASSERT_NE(made.material, nullptr);
  EXPECT_EQ(Snapshots(1).size(), 1u) << "the snapshot stays until the spin ends";

  // The spin's end removes every snapshot.
  for (int i = 0; i < 200 && reelset->Spinning(); ++i) Step();
  EXPECT_FALSE(reelset->Spinning());
  EXPECT_TRUE(Snapshots(1).empty());
}

TEST_F(PermanentSymbolsTest, TerminateRemovesTheSnapshots) {
  reelset->StorePermanentSymbol(0, 0, false, true, false, false);
  reelset->StorePermanentSymbol(2, 1, false, false, false, false);
  // All the reels are set going and moved one step, so Terminate meets a spin under way. Both
  // kinds of snapshot, on top and behind the strip, must be gone afterwards.
  for (int r = 0; r < 5; ++r) reelset->Spin(r, 30, true, false);
  Step();
  reelset->Terminate(false);
  EXPECT_TRUE(Snapshots(0).empty());
  EXPECT_TRUE(Snapshots(2).empty());
}

}  // namespace
}  // namespace HVEngine::Reelsets::testing
