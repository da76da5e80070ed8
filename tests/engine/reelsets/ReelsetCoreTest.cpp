/*
 * Drives a reelset built from a JSON scene through its methods and reads the result back from its
 * strips, its symbols' limits and the events its handler recorded. The tests cover resizing,
 * random filling and its placement rules, writes by strip index, by visible row and by landing
 * row, and moving whole reels or rows. Others pass reel indices and scene numbers far out of
 * range. Tests that loop over seeds or extreme values call SetUp again, so each round works on a
 * scene of its own.
 */
#include "engine/reelsets/ReelsetCore.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/engine/reelsets/ReelsetFixture.h"

namespace HVEngine::Reelsets::testing {
namespace {

class ReelsetCoreTest : public ReelsetTestBase {};

TEST_F(ReelsetCoreTest, GrowingTheReelCountRefillsEveryReel) {
  ASSERT_TRUE(Build());
  // Only reel 0 is given a window of four, yet the reels added later get it too. As the largest
  // window it also sets the row height of the whole reelset, 1 / 4.
  reelset->SetVisibleSymbols(0, 4);
  reelset->reels[1].startup = 6;  // a refill starts every reel at 0
  reelset->SetReelsCount(7);
  ASSERT_EQ(reelset->ReelsCount(), 7);
  for (int r = 5; r < 7; ++r) {
    EXPECT_EQ(reelset->GetReelHeight(r), 10);
    EXPECT_EQ(reelset->GetVisibleSymbols(r), 4);
    EXPECT_EQ(reelset->reels[static_cast<std::size_t>(r)].id, r);
  }
  EXPECT_EQ(reelset->GetReelStartSymbol(1), 0);
  EXPECT_FLOAT_EQ(reelset->symbolWidth, 1.0f / 7);
  EXPECT_EQ(reelset->GetMaxVisibleSymbols(), 4);
  EXPECT_FLOAT_EQ(reelset->symbolHeight, 0.25f);
  // The symbols' limits are kept per reel and follow the reel count both ways, to 7 here and down
  // to 3 below.
  EXPECT_EQ(symbols->GetSymbolData(0)->maxInstances.size(), 7u);
  reelset->SetReelsCount(3);
  EXPECT_FLOAT_EQ(reelset->symbolWidth, 1.0f / 3);
  EXPECT_EQ(symbols->GetSymbolData(0)->maxInstances.size(), 3u);
}

/// Every reel's position, motion and strip, to show that nothing changed.
std::string Snapshot(const ReelsetCore& r) {
  std::string s;
  for (const ReelData& reel : r.reels) {
    s += std::to_string(reel.id) + ":" + std::to_string(reel.startup) + "/" + std::to_string(reel.spin) + "/" +
         std::to_string(reel.visibleSymbols) + "/" + std::to_string(reel.paddingTop) + "[";
    for (const ReelSymbol& c : reel.symbols) s += std::to_string(c.symbolID) + (c.visible ? "," : "h,");
    s += "]";
  }
  return s;
}

TEST_F(ReelsetCoreTest, ReelIndicesOutsideTheReelsAreIgnoredEverywhere) {
  ASSERT_TRUE(Build());
  const std::string before = Snapshot(*reelset);
  // Reel indices are not wrapped as strip indices are: -1 must not reach reel 4, nor -5 reel 0. 5
  // is the first past the end.
  for (int bad : {-1, -5, -6, 5, 99}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(reelset->GetReelHeight(bad), 0);
    EXPECT_EQ(reelset->GetVisibleSymbols(bad), 3);
    EXPECT_EQ(reelset->GetPaddingTop(bad), 0);
    EXPECT_EQ(reelset->GetPaddingBottom(bad), 0);
    EXPECT_EQ(reelset->GetSymbolOffset(bad).x, 0);
    EXPECT_EQ(reelset->Get3DSymbolOffset(bad).y, 0);
    EXPECT_EQ(reelset->GetSymbolID(bad, 0), -1);
    EXPECT_EQ(reelset->GetDirectSymbolID(bad, 0), -1);
    EXPECT_EQ(reelset->GetTargetSymbolID(bad, 0), -1);
    EXPECT_EQ(reelset->GetRemainingSpin(bad), 0);
    EXPECT_EQ(reelset->TargetStartup(bad), 0);
    EXPECT_FALSE(reelset->FullyVisible(bad, 0, 1));
    reelset->SetVisibleSymbols(bad, 7);
    reelset->SetPaddingTop(bad, 2);
    reelset->SetPaddingBottom(bad, 2);
    reelset->SetSymbolOffset(bad, {1, 1, 1});
    reelset->Set3DSymbolOffset(bad, {1, 1, 1});
    reelset->SetReelStartSymbol(bad, 3, false);
    reelset->SetReelHeight(bad, 40, true);
    reelset->SetDirectReelItem(bad, 0, 1, true, true);
    reelset->SetReelItem(bad, 0, 1, true);
    reelset->SetTargetReelItem(bad, 0, 1, true);
    reelset->RandomizeReel(bad);
    EXPECT_EQ(reelset->NormalizeReel(bad), 0);
    reelset->RandomizeReelBack(bad, 0);
    reelset->SwapReels(bad, 0);
    reelset->SwapRows(bad, 0, 1);
    reelset->SynchronizeSpin(bad, 0);
    // A call that names two reels must do nothing if either is out of range, so both orders are
    // tried.
    reelset->SynchronizeSpin(0, bad);
    reelset->ResetOffset(bad);
    reelset->Spin(bad, 5, true, true);
    EXPECT_FALSE(reelset->Stop(bad));
    reelset->Terminate(bad, false);
    reelset->Terminate(bad, true);
  }
  EXPECT_EQ(Snapshot(*reelset), before);
  EXPECT_EQ(reelset->GetMaxVisibleSymbols(), 3);
  EXPECT_TRUE(handler->events.empty());
}

TEST_F(ReelsetCoreTest, RandomFillKeepsCountsNeighboursAndTallSymbolsInside) {
  for (unsigned seed : {1u, 7u, 42u, 2026u}) {
    SCOPED_TRACE(seed);
    SetUp();
    // Seeded before the build, so that a failing run can be repeated from the seed in the trace.
    platform::Random::Seed(seed);
    ASSERT_TRUE(Build([](platform::Json& scene) { Fields(scene, "Reelset")["stackedSymbols"] = false; }));
    // Reel r may hold r cells of A (none on reel 0) and 6 of every other symbol.
    for (int r = 0; r < 5; ++r) {
      symbols->GetSymbolData(0)->SetMaxInstances(r, r, false, false);
      for (int s = 1; s < symbols->SymbolCount(); ++s) symbols->GetSymbolData(s)->SetMaxInstances(r, 6, false, false);
    }
    platform::LogCapture log;
    for (int r = 0; r < 5; ++r) reelset->SetReelHeight(r, 30, true);
    for (int r = 0; r < 5; ++r) {
      SCOPED_TRACE(r);
      const ReelData& reel = reelset->reels[static_cast<std::size_t>(r)];
      const int length = reel.Height(), v = reel.visibleSymbols;
      std::map<int, int> heads;
      for (int i = 0; i < length; ++i) {
        const ReelSymbol& c = reel.symbols[static_cast<std::size_t>(i)];
        // A tall symbol is visible only in its first cell, so skipping the hidden ones counts it
        // once.
        if (c.symbolID < 0 || !c.visible) continue;
        ++heads[c.symbolID];
        const int size = symbols->GetSymbolData(c.symbolID)->Size();
        // This has to be an assert, because the loop below reads the cells up to i + size - 1
        // without wrapping.
        ASSERT_LE(i + size, length) << "a tall symbol ends inside the strip";
        for (int k = 1; k < size; ++k) {
          EXPECT_EQ(reel.symbols[static_cast<std::size_t>(i + k)].symbolID, c.symbolID);
          EXPECT_FALSE(reel.symbols[static_cast<std::size_t>(i + k)].visible);
        }
        for (int j = i + 1; j < length; ++j) {
          const ReelSymbol& o = reel.symbols[static_cast<std::size_t>(j)];
          if (o.visible && o.symbolID == c.symbolID) {
            // The shorter way round the strip counts: cells 1 and 29 of 30 are 28 apart along it
            // but 2 across its end, and 2 is not more than a window of 3.
            const int distance = std::min(j - i, length - (j - i));
            EXPECT_GT(distance, v) << "symbol " << c.symbolID << " at " << i << " and " << j;
          }
        }
      }
      for (const auto& [id, count] : heads) EXPECT_LE(count, symbols->GetSymbolData(id)->GetMaxInstances(r));
      EXPECT_EQ(heads.count(0), r == 0 ? 0u : heads.count(0));
    }
  }
}

TEST_F(ReelsetCoreTest, CandidatesAndPlacementRules) {
  ASSERT_TRUE(Build([](platform::Json& scene) { Fields(scene, "Reelset")["stackedSymbols"] = false; }));
  // A limit of 0 keeps symbol 1 out of reel 2's list. Once randomizeOnAwake is off, the strip's
  // length of ten decides how often symbol 0 stands in it.
  symbols->GetSymbolData(1)->SetMaxInstances(2, 0, false, false);
  std::vector<int> candidates = reelset->BuildCandidatesList(2);
  EXPECT_EQ(std::count(candidates.begin(), candidates.end(), 0), 4);
  EXPECT_EQ(std::count(candidates.begin(), candidates.end(), 1), 0);
  reelset->randomizeOnAwake = false;
  candidates = reelset->BuildCandidatesList(2);
  EXPECT_EQ(std::count(candidates.begin(), candidates.end(), 0), 10) << "as often as the strip is long";
  reelset->randomizeOnAwake = true;

  ReelData reel = reelset->AllocateReel(10);
  reel.visibleSymbols = 3;
  reel.symbols[6].symbolID = 2;
  reel.symbols[1].symbolID = 3;
  // Here id is the index in the strip and item the symbol to place there. Symbol 2 lies at 6:
  // index 4 is 2 away and refused, index 2 is 4 away and fits. Symbol 3 lies at 1, so index 8 is 3
  // away across the end and refused. An unknown symbol, 99, fits nowhere.
  const struct {
    int id, item;
    bool fits;
  } cases[] = {
      {4, 2, false},                                 // two cells above one of its kind
      {3, 2, false}, {2, 2, true},   {9, 2, false},  // three cells below
      {8, 3, false},                                 // three cells away across the strip's end
      {0, 2, true},  {9, 7, false},                  // T is two rows tall: it would run past the end
      {8, 7, true},  {5, 99, false},
  };
  for (const auto& c : cases) EXPECT_EQ(reelset->CanPlace(reel, c.id, c.item), c.fits) << c.id << " " << c.item;
  // Stacking lifts the distance rule: the same symbol was refused at index 4 above.
  reelset->stackedSymbols = true;
  EXPECT_TRUE(reelset->CanPlace(reel, 4, 2));
}

TEST_F(ReelsetCoreTest, FillThatCannotPlaceGivesUpAfterTenAttempts) {
  ASSERT_TRUE(Build([](platform::Json& scene) { Fields(scene, "Reelset")["stackedSymbols"] = false; }));
  // One of each symbol cannot cover twenty cells, so no attempt can succeed and the filling must
  // stop by itself.
  for (int s = 0; s < symbols->SymbolCount(); ++s) symbols->GetSymbolData(s)->SetMaxInstances(0, 1, false, false);
  platform::LogCapture log;
  reelset->SetReelHeight(0, 20, true);
  EXPECT_EQ(log.Count("Randomization failed"), 10);
  int empty = 0;
  for (const ReelSymbol& c : reelset->reels[0].symbols) empty += c.symbolID < 0;
  EXPECT_GT(empty, 0);
}

TEST_F(ReelsetCoreTest, CellWritesAndStartRows) {
  ASSERT_TRUE(Build());
  reelset->SetReelHeight(1, 10, false);
  reelset->SetReelStartSymbol(1, 2, false);
  reelset->SetDirectReelItem(1, 9, 7, false, true);  // T at the last index wraps onto 0
  EXPECT_EQ(reelset->GetDirectSymbolID(1, 0), 7);
  EXPECT_FALSE(reelset->reels[1].symbols[0].visible);
  reelset->SetReelItem(1, 1, 3, false);  // visible row 1 = index 3
  EXPECT_EQ(reelset->GetDirectSymbolID(1, 3), 3);
  reelset->reels[1].spin = 4;
  reelset->reels[1].spinState = SpinState_Spin;
  reelset->SetTargetReelItem(1, 0, 4, true);  // landing row 0 = index 2 - 4 = 8
  EXPECT_EQ(reelset->GetDirectSymbolID(1, 8), 4);
  EXPECT_EQ(reelset->GetTargetSymbolID(1, 0), 4);
  // The cases run in turn on one reel. An absolute value is wrapped, 23 to 3 and -31 to 9. A
  // relative one is taken off the start left by the case before: 3 - 3 = 0, then 0 + 4 = 4.
  const struct {
    int value;
    bool relative;
    int expected;
  } starts[] = {{-1, false, 9}, {-10, false, 0}, {23, false, 3}, {3, true, 0}, {-4, true, 4}, {-31, false, 9}};
  for (const auto& s : starts) {
    handler->events.clear();
    reelset->SetReelStartSymbol(1, s.value, s.relative);
    EXPECT_EQ(reelset->GetReelStartSymbol(1), s.expected) << s.value << " " << s.relative;
    EXPECT_EQ(handler->events, std::vector<std::string>{"startup 1"});
  }
}

TEST_F(ReelsetCoreTest, RowsReelsAndVisibility) {
  ASSERT_TRUE(Build());
  const int a = reelset->GetDirectSymbolID(0, 0), b = reelset->GetDirectSymbolID(4, 0);
  reelset->SwapReels(0, 4);
  EXPECT_EQ(reelset->GetDirectSymbolID(0, 0), b);
  EXPECT_EQ(reelset->GetDirectSymbolID(4, 0), a);
  // Reel 0 holds b after the swap, and moving by -1 sends it round to reel 4.
  reelset->OffsetReels(-1);
  EXPECT_EQ(reelset->GetDirectSymbolID(4, 0), b);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(reelset->reels[static_cast<std::size_t>(r)].id, r);

  ReelData& reel = reelset->reels[2];
  reel.startup = 4;
  // The overlays count differently: without spin, symbolID is a row of the window, with it a strip
  // index. Swapping rows 0 and 2 at start 4 exchanges indices 4 and 6, so the first overlay goes
  // from 2 to 0 and the second from 4 to 6.
  reel.overlays = {SymbolOverlay{}, SymbolOverlay{}};
  reel.overlays[0].spin = false;
  reel.overlays[0].symbolID = 2;  // row 2
  reel.overlays[1].spin = true;
  reel.overlays[1].symbolID = 4;  // strip index of row 0
  const int row0 = reel.symbols[4].symbolID, row2 = reel.symbols[6].symbolID;
  reelset->SwapRows(2, 0, 2);
  EXPECT_EQ(reel.symbols[4].symbolID, row2);
  EXPECT_EQ(reel.symbols[6].symbolID, row0);
  EXPECT_EQ(reel.overlays[0].symbolID, 0);
  EXPECT_EQ(reel.overlays[1].symbolID, 6);

  // The window is rows 0 to 2: three cells from row 0 just fit, two from row 2 would need row 3,
  // and half a cell of offset pushes a full block out.
  const struct {
    int row, size;
    float offset;
    bool visible;
  } blocks[] = {{0, 3, 0, true}, {1, 2, 0, true}, {2, 2, 0, false}, {-1, 1, 0, false}, {0, 3, 0.5f, false}};
  for (const auto& c : blocks) {
    reelset->reels[3].offset = c.offset;
    EXPECT_EQ(reelset->FullyVisible(3, c.row, c.size), c.visible) << c.row << " " << c.size;
  }
  // A border of 1 lets the row just above the window count as visible.
  reelset->border = 1;
  reelset->reels[3].offset = 0;
  EXPECT_TRUE(reelset->FullyVisible(3, -1, 1));
}

TEST_F(ReelsetCoreTest, HighlightFollowsTheInactiveFlag) {
  ASSERT_TRUE(Build());
  reelset->SetIsInactive(true);
  for (const ReelData& r : reelset->reels)
    for (const ReelSymbol& c : r.symbols) EXPECT_FALSE(c.fullBright);
  reelset->SetIsInactive(false);
  for (const ReelData& r : reelset->reels)
    for (const ReelSymbol& c : r.symbols) EXPECT_TRUE(c.fullBright);
}

TEST_F(ReelsetCoreTest, NormalizeReelSurvivesAStripOfHiddenCells) {
  ASSERT_TRUE(Build());
  // With no visible cell the strip has no start of a symbol for NormalizeReel to find, and it has
  // to return all the same.
  for (ReelSymbol& c : reelset->reels[0].symbols) c.visible = false;
  EXPECT_EQ(reelset->NormalizeReel(0), 0);
  reelset->RandomizeReelBack(0, 0);  // must end, whatever it fills
  SUCCEED();
}

TEST_F(ReelsetCoreTest, ExtremeSceneNumbersNeitherOverflowNorHang) {
  // 2147483648 does not fit an int, so the smallest value is written as a subtraction.
  constexpr int kMax = 2147483647, kMin = -2147483647 - 1;
  const struct {
    const char* what;
    const char* component;
    const char* field;
    int symbol;  // -1: a field of the reelset itself, -2: of its reel 1
    int value;
  } cases[] = {
      {"tall size at the top", "SymbolManager", "size", 7, kMax},
      {"tall size at the bottom", "SymbolManager", "size", 7, kMin},
      {"window as large as can be", "Reelset", "visibleSymbols", -2, kMax},
      {"window as small as can be", "Reelset", "visibleSymbols", -2, kMin},
      {"border as large as can be", "Reelset", "border", -1, kMax},
      {"border as small as can be", "Reelset", "border", -1, kMin},
      {"padding as large as can be", "Reelset", "paddingBottom", -2, kMax},
      {"maximum count as large as can be", "SymbolManager", "maxInstances", 0, kMax},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a new scene, since its extreme value goes in through the scene's fields at
    // the build.
    SetUp();
    ASSERT_TRUE(Build([&](platform::Json& scene) {
      Fields(scene, "Reelset")["stackedSymbols"] = false;  // the neighbour rule walks the window
      platform::Json& f = Fields(scene, c.component);
      if (c.symbol == -1) f[c.field] = c.value;
      if (c.symbol == -2) f["reels"][1][c.field] = c.value;
      if (c.symbol >= 0)
        f["symbols"][static_cast<std::size_t>(c.symbol)][c.field] =
            std::string(c.field) == "size" ? platform::Json(c.value) : platform::Json{c.value, c.value};
    }));
    platform::LogCapture log;
    // T stands twice in a row and once more before C, so an extreme tall size also meets a strip
    // that is written out, not drawn at random.
    HVPlayerPrefs::SetString("reel1", "A,T,T,B,T,C");
    reelset->reelIDs = "1,1";
    reelset->ApplyReelIDs();
    reelset->MergeWithReelIDs("1,1");
    reelset->RandomizeReels();
    reelset->RandomizeReelsBack();
    // The list has to be capped: a limit of 2147483647 for one symbol would otherwise ask for that
    // many entries.
    EXPECT_LE(reelset->BuildCandidatesList(0).size(), 2048u);
    // The answer does not matter here; the call only has to return for each window and border.
    for (int r = 0; r < 5; ++r) (void)reelset->FullyVisible(r, 0, 2);
    for (int r = 0; r < 5; ++r) reelset->Spin(r, 1e6f, true, false);
    reelset->Stop();
    for (int step = 0; step < 3; ++step) Step();
    for (int r = 0; r < 5; ++r) EXPECT_GT(reelset->GetReelHeight(r), 0) << r;
  }
}

}  // namespace
}  // namespace HVEngine::Reelsets::testing
