/*
 * Checks the index arithmetic of ReelData on reels filled in by hand, with no scene behind them.
 * Rows and strip indices are turned into each other through the start index and wrapped to the
 * strip's length. The landing start follows from the remaining spin, and only while the reel is in
 * its spin state.
 */
#include "engine/reelsets/ReelData.h"

#include <gtest/gtest.h>

namespace HVEngine::Reelsets {
namespace {

ReelData Reel(int length, int startup, float spin = 0, float offset = 0, eSpinState state = SpinState_Spin) {
  ReelData r;
  r.symbols.resize(static_cast<std::size_t>(length));
  r.startup = startup;
  r.spin = spin;
  r.offset = offset;
  r.spinState = state;
  return r;
}

TEST(ReelDataTest, AddressingReducesEveryIndexToItsRemainder) {
  // With length 10, start 3 and position 2, the strip index is 3 + 2 = 5 and the row is 2 - 3 =
  // -1, which wraps to 9.
  const struct {
    int length, startup, position;
    int reelToVisible, visibleToReel;
  } cases[] = {
      {10, 0, -1, 9, 9},  // row -1 at startup 0 is strip index 9
      {10, 0, 0, 0, 0},  {10, 3, 2, 9, 5}, {10, 7, 13, 6, 0}, {10, 2, -25, 3, 7},  // several lengths below zero
      {1, 0, 5, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.length << "/" << c.startup << "/" << c.position);
    const ReelData r = Reel(c.length, c.startup);
    EXPECT_EQ(r.ReelToVisible(c.position), c.reelToVisible);
    EXPECT_EQ(r.VisibleToReel(c.position), c.visibleToReel);
    EXPECT_EQ(r.Cell(c.position), &r.symbols[static_cast<std::size_t>(r.Wrap(c.position))]);
  }
}

TEST(ReelDataTest, TargetStartupCountsWholeCellsAndTheCellBegun) {
  // In the last case, 100000 cells on a strip of 30 leave 10 after whole turns, and 0 - 10 wraps
  // to 20.
  const struct {
    int startup;
    float spin, offset;
    eSpinState state;
    int target;
  } cases[] = {
      {20, 4.7f, 0.3f, SpinState_Spin, 15},                                    // startup - 5
      {20, 5, 0, SpinState_Spin, 15},                                          // also startup - 5
      {20, 5, 0.4f, SpinState_Bounce, 20},                                     // not spinning: where it is
      {20, 0.5f, 0, SpinState_BounceBack, 20}, {2, 4, 0, SpinState_Spin, 28},  // wraps below 0 on a strip of 30
      {0, 100000, 0, SpinState_Spin, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.startup << " " << c.spin << " " << c.offset);
    const ReelData r = Reel(30, c.startup, c.spin, c.offset, c.state);
    EXPECT_EQ(r.TargetStartup(), c.target);
    EXPECT_EQ(r.TargetToReel(-1), r.Wrap(c.target - 1));
  }
}

TEST(ReelDataTest, OffsetStartupMovesTheStripDown) {
  // Start 1 moved by 3 gives 1 - 3 = -2, which wraps to 8: a positive offset lowers the start.
  const struct { int startup, offset, expected; } cases[] = {{1, 3, 8}, {5, -7, 2}, {0, 0, 0}, {9, 29, 0}};
  for (const auto& c : cases) {
    ReelData r = Reel(10, c.startup);
    r.OffsetStartup(c.offset);
    EXPECT_EQ(r.startup, c.expected) << c.startup << " " << c.offset;
  }
}

TEST(ReelDataTest, EmptyStripAddressesNothing) {
  // A strip without cells has no length to take a remainder by, so these calls need fixed answers.
  const ReelData r;
  EXPECT_EQ(r.Cell(3), nullptr);
  EXPECT_EQ(r.TargetStartup(), 0);
  EXPECT_EQ(r.VisibleToReel(-4), 0);
}

}  // namespace
}  // namespace HVEngine::Reelsets
