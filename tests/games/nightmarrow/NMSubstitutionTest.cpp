// The substitutions of a spin as the player sees them: written into the
// landing window for the win, gone again when the reels land, then shown
// 0.2 s after landing under book overlays with the conversion sound, the
// symbols' own overlays 0.5 s later, and only then the win registered.
// Unknown names and cells outside the reels are skipped with a log.
#include <gtest/gtest.h>

#include "engine/reelsets/ReelsetContent.h"
#include "platform/core/Log.h"
#include "tests/games/nightmarrow/NightmarrowFixture.h"

namespace nightmarrowtest {
namespace {

/// Overlay templates of the shipped reelset.
constexpr int kBook = 0, kWildGlow = 1;
/// A frame's slack on times read from the frame loop.
constexpr double kFrame = 0.021;

class NMSubstitutions : public NightmarrowOffline {
 protected:
  /// One spin to its end, with the time it ended; false when it never ended.
  bool SpinToEnd(double& endedAt) {
    const std::size_t ends = trace->Times("end").size();
    if (!TapAt("UI/SpinButton") || !UntilEnds(ends + 1)) return false;
    endedAt = trace->Times("end").back();
    return true;
  }
  /// Runs until the spin is processed; the time it was.
  double ProcessedAt() {
    EXPECT_TRUE(Rest());
    return platform::Time::GameTime();
  }
  int Wild() const { return SymbolID("W"); }
};

TEST_F(NMSubstitutions, ThreeCellsChangeUnderBooksAfterLandingAndTheWinComesLast) {
  SetSubs({{2, 0, "W"}, {3, 1, "W"}, {4, 2, "W"}});
  double end = 0;
  ASSERT_TRUE(SpinToEnd(end));
  EXPECT_TRUE(handler->convertSymbols);
  EXPECT_EQ(handler->placed.size(), 3u);
  // The reels landed on their strips, unsubstituted: what they show is what landed.
  for (const auto& cell : handler->placed) {
    EXPECT_EQ(reelset->GetSymbolID(cell.reel, cell.row),
              trace->landed[static_cast<std::size_t>(cell.reel)][static_cast<std::size_t>(cell.row)]);
    EXPECT_EQ(OverlaysAt(cell.reel, cell.row, kBook), 0);
  }
  EXPECT_EQ(OneShots("Convert"), 0);
  EXPECT_FALSE(game->HasProcessedSpin());

  RunFrames(NMEventHandler::kConvertDelay + kFrame);
  EXPECT_EQ(OneShots("Convert"), 1);
  for (const auto& cell : handler->placed) {
    SCOPED_TRACE(std::to_string(cell.reel) + "/" + std::to_string(cell.row));
    EXPECT_EQ(cell.symbol, Wild());
    EXPECT_EQ(Cell(cell.reel, cell.row), "W");
    EXPECT_EQ(OverlaysAt(cell.reel, cell.row, kBook), 1);
    EXPECT_EQ(OverlaysAt(cell.reel, cell.row, kWildGlow), 0) << "the symbol's own overlay comes later";
  }
  EXPECT_TRUE(handler->convertSymbols);
  RunFrames(NMEventHandler::kLinkedOverlayDelay);
  for (const auto& cell : handler->placed) EXPECT_EQ(OverlaysAt(cell.reel, cell.row, kWildGlow), 1);
  const double processed = ProcessedAt();
  EXPECT_GE(processed, end + NMEventHandler::kConvertDelay + NMEventHandler::kLinkedOverlayDelay);
  EXPECT_FALSE(handler->convertSymbols);
}

TEST_F(NMSubstitutions, WithoutHasSubsASpinCompletesAtOnceAndShowsNothing) {
  handler->hasSubs = false;
  SetSubs({{1, 1, "W"}});
  double end = 0;
  ASSERT_TRUE(SpinToEnd(end));
  EXPECT_FALSE(handler->convertSymbols);
  const double processed = ProcessedAt();
  EXPECT_LT(processed, end + NMEventHandler::kConvertDelay);
  EXPECT_EQ(OneShots("Convert"), 0);
  EXPECT_EQ(OverlaysAt(1, 1, kBook), 0);
}

TEST_F(NMSubstitutions, UnknownNamesAreLoggedOnceAtTheOutcomeAndNothingIsShown) {
  platform::LogCapture log;
  SetSubs({{1, 1, "GHOST"}, {2, 1, ""}});
  double end = 0;
  ASSERT_TRUE(SpinToEnd(end));
  EXPECT_EQ(log.Count("Invalid symbol \"GHOST\""), 1);
  EXPECT_EQ(log.Count("Invalid symbol \"\""), 1);
  EXPECT_EQ(log.Count("Invalid sub"), 0) << "the display step does not run";
  EXPECT_FALSE(handler->convertSymbols);
  EXPECT_LT(ProcessedAt(), end + NMEventHandler::kConvertDelay);
  EXPECT_EQ(OneShots("Convert"), 0);
}

TEST_F(NMSubstitutions, CellsOutsideTheReelsAreSkippedWithALogAndTheOthersStillApply) {
  platform::LogCapture log;
  // -1 is what the reading makes of a reel or row that is no whole number.
  SetSubs({{5, 0, "W"}, {0, 3, "W"}, {-1, 0, "W"}, {1, -2, "W"}, {1, 1, "W"}});
  double end = 0;
  ASSERT_TRUE(SpinToEnd(end));
  EXPECT_EQ(log.Count("lies outside"), 4);
  ASSERT_EQ(handler->placed.size(), 1u);
  RunFrames(NMEventHandler::kConvertDelay + kFrame);
  EXPECT_EQ(Cell(1, 1), "W");
  EXPECT_EQ(OverlaysAt(1, 1, kBook), 1);
  EXPECT_EQ(log.Count("lies outside"), 8) << "and again when shown, as an unknown name is";
  EXPECT_TRUE(Rest());
}

TEST_F(NMSubstitutions, OnlineWithoutStripIdsTheOutcomeTakesASnapshotInsteadOfMergingNothing) {
  // An answer without "stop_reels" leaves the reelset without current strip ids.
  net->online = true;
  reelset->currentReelIDs.reset();
  SetSubs({{2, 1, "W"}});
  std::vector<int> before;
  for (int r = 0; r < 5; ++r) before.push_back(reelset->GetTargetSymbolID(r, 1));
  handler->OnOutcomeSet(reelset);
  net->online = false;
  EXPECT_TRUE(handler->convertSymbols);
  EXPECT_TRUE(reelset->GetGameObject().GetComponent<HVEngine::Reelsets::ReelsetContent>()) << "the snapshot's";
  for (int r = 0; r < 5; ++r) EXPECT_EQ(reelset->GetTargetSymbolID(r, 1), before[static_cast<std::size_t>(r)]) << r;
}

}  // namespace
}  // namespace nightmarrowtest
