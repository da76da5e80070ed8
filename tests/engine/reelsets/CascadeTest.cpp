#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/reelsets/RenderFixture.h"

namespace HVEngine::Reelsets::testing {
namespace {

class LandCounter : public ReelsetEventHandler {
  HV_COMPONENT(LandCounter, ReelsetEventHandler)

 public:
  int lands = 0;
  void OnSymbolLand(ReelsetFallingSymbols*) override { ++lands; }
};

/// Fixed steps a falling speed takes to spend `amount`, by the rule: the
/// speed each step, worked in double precision.
int StepsToSpend(double amount, double speed) { return static_cast<int>(std::ceil(amount / speed - 1e-6)); }

class CascadeTest : public RenderTestBase {
 protected:
  void SetUp() override {
    RenderTestBase::SetUp();
    ASSERT_TRUE(Build());
    Paint();
    counter = machine->AddComponent<LandCounter>();
    reelset->UpdateLinks();
  }

  ReelData& Reel(int r) { return reelset->reels[static_cast<std::size_t>(r)]; }
  std::string Name(int id) const { return id >= 0 ? symbols->GetSymbolData(id)->name() : "-"; }
  /// The symbol shown at a row of the current window, "-" for an empty cell.
  std::string At(int r, int row) { return Name(reelset->GetSymbolID(r, row)); }
  ReelSymbol& CellAt(int r, int row) { return *Reel(r).Cell(row + Reel(r).startup); }

  void LandEverything() {
    for (int i = 0; i < 5000 && reelset->UpdateFallingSymbols(); ++i) {
    }
  }

  /// Every window row of the reel shows a visible head drawn with its own symbol's picture.
  void ExpectWindowDrawable(int r) {
    for (int row = 0; row < 3; ++row) {
      SCOPED_TRACE(row);
      const ReelSymbol& cell = CellAt(r, row);
      if (!cell.visible) continue;  // a tall symbol's continuation
      ASSERT_NE(cell.material, nullptr);
      EXPECT_EQ(cell.material->MainTexture(), TextureOf(Name(cell.symbolID)));
    }
  }

  LandCounter* counter = nullptr;
};

// Rows 0 to 5 hold A B C D E W; the cell below is whatever the refill puts.
TEST_F(CascadeTest, RemovingTheMiddleRowSlidesEveryCellBelowItAndLandsEachWithAPicture) {
  const int reel = 2;
  SetStrip(reel, "E,C,D,B,A,B,C,A,B,C,D,E,W,C", 7);
  ASSERT_EQ(At(reel, 5), "W");
  reelset->RemoveReelItem(reel, 1);
  EXPECT_EQ(At(reel, 1), "-");
  reelset->CascadeReel(reel, 0.5f, 0, 0);

  const std::vector<FallingSymbol>& falling = Reel(reel).fallingSymbols;
  ASSERT_EQ(falling.size(), 5u);
  const float base = reelset->fallingSpeed * 0.5f * 60;
  const char* carried[] = {"C", "D", "E", "W"};
  for (std::size_t k = 0; k < falling.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(falling[k].offset, 1);
    EXPECT_FLOAT_EQ(falling[k].delay, base + 0.5f * static_cast<float>(reel + static_cast<int>(k)));
    // Targets are rows 1 to 5 of the window as it is now, whatever the strip's re-basing.
    EXPECT_EQ(Reel(reel).ReelToVisible(falling[k].symbolID), static_cast<int>(k) + 1);
    if (k < 4) {
      EXPECT_EQ(Name(falling[k].reelSymbol), carried[k]);
      ASSERT_NE(falling[k].material, nullptr);
    } else {
      // The cell from past the walked rows carries what the strip holds there.
      EXPECT_EQ(falling[k].reelSymbol, reelset->GetSymbolID(reel, 6));
    }
  }
  EXPECT_EQ(At(reel, 0), "A");
  EXPECT_FALSE(CellAt(reel, 1).visible);  // drawn by its sliding cell until it lands

  LandEverything();
  EXPECT_EQ(counter->lands, 5);
  EXPECT_EQ(At(reel, 0) + At(reel, 1) + At(reel, 2) + At(reel, 3) + At(reel, 4), "ACDEW");
  for (int row = 0; row < 6; ++row) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(CellAt(reel, row).visible);
    ASSERT_NE(CellAt(reel, row).material, nullptr);
    EXPECT_EQ(CellAt(reel, row).material->MainTexture(), TextureOf(At(reel, row)));
  }
}

TEST_F(CascadeTest, SlidingCellsAreDrawnAtTheirRowsStillToTravel) {
  const int reel = 1;
  SetStrip(reel, "A,B,C,D,E,A,B,C,D,E", 6);  // rows 0 to 2: B C D
  reelset->RemoveReelItem(reel, 0);
  reelset->CascadeReel(reel, 0, 0, 0);
  const float speed = reelset->fallingSpeed;
  // The first sliding cell waits reel x 0.5 delay units, then moves 0.3 of its row.
  const int steps = StepsToSpend(0.5 * reel, speed) + StepsToSpend(0.3, speed);
  for (int i = 0; i < steps; ++i) reelset->UpdateFallingSymbols();
  const FallingSymbol& first = Reel(reel).fallingSymbols.front();
  ASSERT_GT(first.offset, 0.6f);
  ASSERT_LT(first.offset, 0.8f);

  Frame();
  const platform::DrawCall* draw = RenderTestBase::At(platform::DrawKind::Falling, reel, 0);
  ASSERT_NE(draw, nullptr);
  EXPECT_EQ(draw->material.texture, TextureOf("C"));
  const platform::Vec3 at = draw->matrix.GetPosition();
  EXPECT_NEAR(at.x, ReelCentreX(reel, 5), 1e-5);
  EXPECT_NEAR(at.y, RowCentreY(0, 1, 3, 3, first.offset), 1e-5);
  // The cell it lands in shows nothing meanwhile; one draw per sliding cell that has a picture.
  EXPECT_EQ(RenderTestBase::At(platform::DrawKind::Cell, reel, 0), nullptr);
  EXPECT_EQ(Find(platform::DrawKind::Falling, reel).size(), Reel(reel).fallingSymbols.size() - 1);
  LandEverything();
  EXPECT_EQ(At(reel, 0) + At(reel, 1) + At(reel, 2), "CDE");
  ExpectWindowDrawable(reel);
}

TEST_F(CascadeTest, DelaysAndDistancesAreSpentAtTheFallingSpeed) {
  // Rows 0 and 1 removed: the cells below travel two rows.
  SetStrip(0, "A,B,C,D,E,A,B,C,D,E", 0);
  reelset->RemoveReelItem(0, 0);
  reelset->RemoveReelItem(0, 1);
  reelset->CascadeReel(0, 1, 0, 0);
  const std::vector<FallingSymbol>& falling = Reel(0).fallingSymbols;
  ASSERT_FALSE(falling.empty());
  EXPECT_EQ(falling.front().offset, 2);
  const int wait = 60;  // one second
  const int travel = 200;
  for (int i = 0; i < wait; ++i) reelset->UpdateFallingSymbols();
  EXPECT_EQ(falling.front().offset, 2);  // it has only waited
  for (int i = 0; i < travel; ++i) reelset->UpdateFallingSymbols();
  EXPECT_EQ(counter->lands, 0);
  reelset->UpdateFallingSymbols();  // the step after it arrives
  EXPECT_EQ(counter->lands, 1);
  EXPECT_EQ(At(0, 0), "C");
}

TEST_F(CascadeTest, ATallSymbolGoesWholeAndSlidesAsOneBlock) {
  // Rows 0 to 4: A, then T over rows 1 and 2, then B C.
  SetStrip(3, "A,T,T,B,C,D,E,A,B,C", 0);
  reelset->RemoveReelItem(3, 2);  // its continuation row
  EXPECT_EQ(At(3, 1) + At(3, 2) + At(3, 3), "--B");
  EXPECT_EQ(CellAt(3, 1).material, nullptr);

  SetUp();
  SetStrip(3, "B,A,T,T,C,D,E,A,B,C", 0);  // rows 0 to 4: B A T T C
  reelset->RemoveReelItem(3, 1);
  reelset->CascadeReel(3, 0, 0, 0);
  Frame();
  const int t = symbols->GetSymbolID("T");
  int drawnT = 0;
  for (const platform::DrawCall* c : Find(platform::DrawKind::Falling, 3))
    drawnT += c->material.texture == TextureOf("T");
  EXPECT_EQ(drawnT, 1);
  LandEverything();
  EXPECT_EQ(reelset->GetSymbolID(3, 1), t);
  EXPECT_TRUE(CellAt(3, 1).visible);
  EXPECT_EQ(reelset->GetSymbolID(3, 2), t);
  EXPECT_FALSE(CellAt(3, 2).visible);
  EXPECT_EQ(At(3, 3), "C");
  ExpectWindowDrawable(3);
  Frame();
  ASSERT_NE(RenderTestBase::At(platform::DrawKind::Cell, 3, 1), nullptr);
  EXPECT_EQ(RenderTestBase::At(platform::DrawKind::Cell, 3, 2), nullptr);
}

TEST_F(CascadeTest, ACascadeOnAReelStillSlidingLandsTheFirstOneBeforeIt) {
  SetStrip(4, "A,B,C,D,E,W,A,B,C,D", 0);  // rows 0 to 5: A B C D E W
  reelset->ExplodeReelItem(4, 1, 0);      // A C D E W ...
  ASSERT_FALSE(Reel(4).fallingSymbols.empty());
  reelset->ExplodeReelItem(4, 0, 0);  // C D E W ...
  EXPECT_EQ(counter->lands, 5);
  LandEverything();
  EXPECT_EQ(At(4, 0) + At(4, 1) + At(4, 2) + At(4, 3), "CDEW");
  ExpectWindowDrawable(4);
}

TEST_F(CascadeTest, OverlaysKeepTheirCellsThroughTheStripsReBasingAndTravelWithSlidingCells) {
  OverlayManager* manager = machine->GetComponent<OverlayManager>();
  manager->SetOverlayCount(2);
  SetStrip(0, "E,D,C,B,A,B,C,D,E,A", 5);                                                 // rows 0 to 4: B C D E A
  reelset->AddOverlay(0, 0, 0, true, true, 0, true, 0, 1, false, false, false, false);   // on B, stays
  reelset->AddOverlay(0, 2, 1, true, true, 0, true, 0, 1, true, false, false, false);    // on D, slides
  reelset->AddOverlay(0, 2, 1, true, true, 0, false, 0, 1, false, false, false, false);  // on row 2, kept
  reelset->RemoveReelItem(0, 1);
  reelset->CascadeReel(0, 0, 0, 0);
  std::vector<SymbolOverlay>& live = Reel(0).overlays;
  ASSERT_EQ(live.size(), 3u);
  EXPECT_EQ(reelset->GetOverlayLocation(0, 0), 0);
  EXPECT_EQ(live[1].fallingID, 0);
  EXPECT_EQ(live[2].fallingID, 0);
  LandEverything();
  EXPECT_EQ(reelset->GetOverlayLocation(0, 0), 0);
  EXPECT_EQ(At(0, 1), "D");
  EXPECT_EQ(reelset->GetOverlayLocation(0, 1), 1);
  EXPECT_EQ(reelset->GetOverlayLocation(0, 2), 1);
  EXPECT_FALSE(live[0].canDelete);
  EXPECT_TRUE(live[1].canDelete);
  EXPECT_FALSE(live[2].canDelete);
  for (const SymbolOverlay& o : live) EXPECT_EQ(o.fallingID, -1);
}

TEST_F(CascadeTest, ExplodingCountsTheCellsItRemoves) {
  const struct {
    const char* name;
    const char* symbol;  ///< nullptr: the winning cells
    bool winningOnly;
    int expected;
  } cases[] = {
      {"every B", "B", false, 5},
      {"B on a line", "B", true, 1},
      {"a scatter that pays", "S", true, 3},
      {"the winning cells", nullptr, false, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (int r = 0; r < 5; ++r) SetStrip(r, r % 2 == 0 ? "B,A,S,C,D,E,A,B,C,D" : "A,B,C,D,E,A,C,D,E,C", 0);
    CellAt(1, 1).validPaylines[3] = true;  // a B on line 3
    symbols->GetSymbolData(symbols->GetSymbolID("S"))->pays = 20;
    const int removed = c.symbol ? reelset->ExplodeSymbol(symbols->GetSymbolID(c.symbol), 0, c.winningOnly)
                                 : reelset->ExplodeWinningItems(0);
    EXPECT_EQ(removed, c.expected);
    int sliding = 0;
    for (int r = 0; r < 5; ++r) sliding += Reel(r).fallingSymbols.empty() ? 0 : 1;
    EXPECT_GT(sliding, 0);
  }
  EXPECT_EQ(reelset->ExplodeSymbol(symbols->SymbolCount(), 0, false), 0);
  EXPECT_EQ(reelset->ExplodeSymbol(-1, 0, false), 0);
}

TEST_F(CascadeTest, ExplodingALineRemovesItsCellsReelByReel) {
  const struct {
    const char* name;
    int payline;
    bool winningOnly;
    int expected;
  } cases[] = {
      {"every cell of the line", 0, false, 5},
      {"its winning cells and paying scatters", 0, true, 2},
      {"a line past the configuration", 1, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (int r = 0; r < 5; ++r) SetStrip(r, r == 3 ? "A,S,C,D,E,A,B,C,D,E" : "A,B,C,D,E,A,B,C,D,E", 0);
    PaylineConfig config;
    config.SetReelCount(5);
    PaylineData line;
    line.elements = {2, 2, 2, 2, 2};
    config.AddPayline(line);
    PaylineManager* manager = machine->GetComponent<PaylineManager>();
    manager->configs.assign(1, config);
    manager->activeConfig = 0;
    CellAt(0, 1).validPaylines[0] = true;
    CellAt(2, 1).validPaylines[1] = true;  // wins on another line only
    symbols->GetSymbolData(symbols->GetSymbolID("S"))->pays = 20;
    EXPECT_EQ(reelset->ExplodePayline(c.payline, 0, c.winningOnly), c.expected);
    for (int r = 0; r < 5; ++r) {
      const bool removed = c.expected == 5 || (c.expected == 2 && (r == 0 || r == 3));
      EXPECT_EQ(Reel(r).fallingSymbols.empty(), !removed) << r;
    }
    LandEverything();
    for (int r = 0; r < 5; ++r) ExpectWindowDrawable(r);
  }
}

TEST_F(CascadeTest, NothingOutsideTheReelsOrTheWindowIsRemoved) {
  SetStrip(0, "A,B,C,D,E,A,B,C,D,E", 0);
  for (int row : {-1, 3, 99}) reelset->RemoveReelItem(0, row);
  for (int r : {-1, 5}) {
    reelset->RemoveReelItem(r, 0);
    reelset->CascadeReel(r, 0, 0, 0);
  }
  reelset->CascadeReel(0, 0, 0, -6);  // nothing to walk
  reelset->CascadeReel(0, 0, 0, 0);   // no gap
  EXPECT_TRUE(Reel(0).fallingSymbols.empty());
  EXPECT_EQ(At(0, 0) + At(0, 1) + At(0, 2) + At(0, 3), "ABCD");
}

}  // namespace
}  // namespace HVEngine::Reelsets::testing
