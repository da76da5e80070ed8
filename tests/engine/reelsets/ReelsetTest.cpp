/*
 * Drives a Reelset through its public calls and checks where the reels stand and which events the
 * listener records. Tests call Build(), bring reels into motion with Spin() or Place(), advance
 * them with Step(), then compare startup, remaining spin, offset and state, or the strip's cells.
 * A strip moving down lowers startup, so a landing index is startup minus the cells still to go,
 * wrapped on the strip's height. Events pile up in handler->events until a test clears them. Table
 * tests that call SetUp() and Build() inside the loop do so to give each row a new reelset and an
 * empty event list.
 */
#include "engine/reelsets/Reelset.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/reelsets/ReelsetFixture.h"

namespace HVEngine::Reelsets::testing {
namespace {

// Place() writes the motion fields directly, so it raises no event and can set up combinations
// that no run of Spin() and Step() needs to reach. RunToSpinEnd() and StripText() serve the tests
// that follow a spin to its end.
class ReelsetTest : public ReelsetTestBase {
 protected:
  /// Puts reel `r` into a motion state by hand.
  void Place(int r, int startup, float spin, float offset, eSpinState state) {
    ReelData& reel = reelset->reels[static_cast<std::size_t>(r)];
    reel.startup = startup;
    reel.spin = spin;
    reel.offset = offset;
    reel.spinState = state;
  }
  /// Steps until the listener saw the spin end; false after `limit` steps.
  bool RunToSpinEnd(int limit = 20000) {
    // The count covers the whole recorded list, so a "spinend" left over from an earlier spin
    // would end the wait at once. Clear the events first when a test runs a second spin.
    for (int i = 0; i < limit; ++i) {
      if (handler->Count("spinend") > 0) return true;
      Step();
    }
    // The loop looks before it steps, so this last look catches a spin that ended on the final
    // permitted step.
    return handler->Count("spinend") > 0;
  }
  /// A strip text of `length` entries cycling A..E, with T's two entries at 4 and 5.
  static std::string StripText(int length, int shift) {
    static const char* names[] = {"A", "B", "C", "D", "E"};
    std::string text;
    for (int i = 0; i < length; ++i) {
      if (!text.empty()) text += ",";
      // The shift rotates only the five single names: with shift 1 the text starts B,C,D,E. T
      // stays at 4 and 5 for every shift, because its two entries must remain neighbours.
      text += (i == 4 || i == 5) ? "T" : names[(i + shift) % 5];
    }
    return text;
  }
};

// The symbol sizes are fractions of one unit: 1/5 of the width for five reels and 1/3 of the
// height for three visible rows. The strip height of 10 is the modulus behind most landing indices
// in the tests that follow.
TEST_F(ReelsetTest, SceneBuildsFiveReelsOfThreeRows) {
  ASSERT_TRUE(Build());
  ASSERT_EQ(reelset->ReelsCount(), 5);
  EXPECT_EQ(reelset->GetReelHeight(4), 10);
  EXPECT_EQ(reelset->GetMaxVisibleSymbols(), 3);
  EXPECT_FLOAT_EQ(reelset->symbolWidth, 0.2f);
  EXPECT_FLOAT_EQ(reelset->symbolHeight, 1.0f / 3);
  EXPECT_EQ(reelset->handlers.size(), 1u);
  for (int r = 0; r < 5; ++r) EXPECT_GE(reelset->GetSymbolID(r, 0), 0) << "filled at random at creation";
}

// The symbols are taken away after the build, so it is the running reelset that finds none. Ten
// ticks must still give a single log line.
TEST_F(ReelsetTest, AReelsetWithoutSymbolsSaysSoOnceNamingItsObject) {
  ASSERT_TRUE(Build());
  symbols->SetSymbolCount(0);
  platform::LogCapture log;
  for (int i = 0; i < 10; ++i) platform::Engine::Tick(1.0 / 60);
  EXPECT_EQ(log.Count("There are no symbols"), 1) << log.Text();
  EXPECT_TRUE(log.Contains("There are no symbols on 'Reels'")) << log.Text();
}

// With speeds 0.35 and 0.2, the third step is cut to the 0.3 cells left, which completes the cell
// and starts the bounce. The bounce goes half a cell further in steps of 0.35 and 0.15, and the
// way back takes 0.2, 0.2 and 0.1.
TEST_F(ReelsetTest, OneCellSpinFollowsTheEightStepTrace) {
  ASSERT_TRUE(Build());
  const int s = reelset->GetReelStartSymbol(0);
  reelset->Spin(0, 1, true, false);
  EXPECT_EQ(handler->events, std::vector<std::string>{"start 0"});
  handler->events.clear();
  const struct {
    float offset, spin;
    eSpinState state;
    int moved;  // cells the strip moved down so far
    std::vector<std::string> events;
  } trace[] = {
      {0.35f, 0.65f, SpinState_Spin, 0, {}},
      {0.7f, 0.3f, SpinState_Spin, 0, {}},
      {0, 0.5f, SpinState_Bounce, 1, {"startup 0", "land 0"}},
      {0.35f, 0.15f, SpinState_Bounce, 1, {}},
      {0.5f, 0.5f, SpinState_BounceBack, 1, {}},
      {0.3f, 0.3f, SpinState_BounceBack, 1, {}},
      {0.1f, 0.1f, SpinState_BounceBack, 1, {}},
      {0, 0, SpinState_BounceBack, 1, {"end 0", "spinend"}},
  };
  int step = 0;
  for (const auto& t : trace) {
    SCOPED_TRACE(::testing::Message() << "step " << ++step);
    Step();
    EXPECT_NEAR(reelset->GetReelOffset(0), t.offset, 1e-5);
    EXPECT_NEAR(reelset->GetRemainingSpin(0), t.spin, 1e-5);
    EXPECT_EQ(reelset->GetSpinState(0), t.state);
    // Startup falls as the strip moves down. Adding 10 before the modulo keeps the value from
    // going negative: from index 0, one cell moved gives 9.
    EXPECT_EQ(reelset->GetReelStartSymbol(0), (s - t.moved + 10) % 10);
    EXPECT_EQ(handler->events, t.events);
    handler->events.clear();
  }
  EXPECT_FALSE(reelset->Spinning());
}

// Zero and negative speeds are replaced while the scene is built. Each row breaks at least one of
// the two, and the eight-step spin shows that the replaced values are the ones the motion uses.
TEST_F(ReelsetTest, SpeedsThatAreNotForwardTakeTheDefaults) {
  const struct { double spin, back; } cases[] = {{0, 0}, {-1, 0.2}, {0.35, -0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.spin << " " << c.back);
    SetUp();
    ASSERT_TRUE(Build([&](platform::Json& scene) {
      Fields(scene, "Reelset")["spinSpeed"] = c.spin;
      Fields(scene, "Reelset")["bounceBackSpeed"] = c.back;
    }));
    EXPECT_FLOAT_EQ(reelset->spinSpeed, 0.35f);
    EXPECT_FLOAT_EQ(reelset->bounceBackSpeed, 0.2f);
    reelset->Spin(0, 1, true, false);
    for (int step = 0; step < 8; ++step) Step();
    EXPECT_FALSE(reelset->Spinning()) << "the one-cell spin ends in eight steps";
  }
}

// Plays a whole round: endless spin, late answer, new strips, stops, landing. Stops wrap on the
// new strips of 30 cells, so -1 rests at 29, 30 at 0 and 61 at 1.
TEST_F(ReelsetTest, GameplayDrivenSpinLandsOnTheStopText) {
  const struct {
    const char* stops;
    int answerAfter;  // fixed steps before the answer arrives
    std::vector<int> expected;
  } cases[] = {
      {"0,0,0,0,0", 10, {0, 0, 0, 0, 0}},
      {"3,7,11,19,29", 25, {3, 7, 11, 19, 29}},
      {"-1,30,61,5,2", 150, {29, 0, 1, 5, 2}},  // past two seconds: the shortest re-timing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stops);
    SetUp();
    ASSERT_TRUE(Build());
    // Each reel gets its own rotation of the strip text under its own id, so mixing up two reels'
    // strips would change their cells.
    for (int r = 0; r < 5; ++r) HVPlayerPrefs::SetString("reel" + std::to_string(101 + r), StripText(30, r));
    reelset->reelIDs = "101,102,103,104,105";
    reelset->nextSpinStops = c.stops;

    // The spin button: every reel starts an endless spin.
    std::vector<int> started;
    for (int r = 0; r < 5; ++r) {
      started.push_back(reelset->GetReelStartSymbol(r));
      reelset->Spin(r, 100000, true, false);
    }
    for (int i = 0; i < c.answerAfter; ++i) Step();
    // The answer: re-time, wait for every reel to pass its start, then place the stops.
    const double elapsed = c.answerAfter * platform::Time::kFixedDeltaTime;
    // The spin should last about two seconds counted from the button, so the time already used is
    // taken off. At 50 steps a second, 150 steps are 3 seconds, and max turns the resulting -1
    // into 0.
    reelset->NormalizeSpin(std::max(0.0, 2 - elapsed), 8, false);
    auto passed = [&] {
      for (int r = 0; r < 5; ++r)
        if (reelset->GetReelStartSymbol(r) == started[static_cast<std::size_t>(r)] && reelset->GetRemainingSpin(r) != 0)
          return false;
      return true;
    };
    // A reel holds up the wait only while it is moving and stands on the index it started from.
    // One that has gone round to that same index waits again until it moves on. The bound of 1000
    // turns a hang into a failed assertion.
    for (int i = 0; i < 1000 && !passed(); ++i) Step();
    ASSERT_TRUE(passed());
    // The new strips have to be in place before the stops: they change the height from 10 to 30,
    // and TargetStartup() wraps on the current height.
    reelset->ApplyReelIDs();
    const std::size_t mark = handler->events.size();
    reelset->ResetOffset();
    EXPECT_EQ(handler->events.size(), mark) << "snapping back crosses no cell";
    std::vector<std::string> stops;
    // Without a comma left, find() gives npos and substr() takes the rest, so the last entry is
    // stored before the loop breaks.
    for (std::string_view rest = c.stops;;) {
      const std::size_t comma = rest.find(',');
      stops.emplace_back(rest.substr(0, comma));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    // The value passed is the distance from the present landing to the wanted stop, and startup
    // moves down by it while the remaining spin stays. A reel due to land on 12 with stop 7 is
    // moved by 5 cells and then lands on 7.
    for (int r = 0; r < 5; ++r)
      reelset->SetReelStartSymbol(r, reelset->TargetStartup(r) - std::stoi(stops[static_cast<std::size_t>(r)]), true);
    reelset->currentSpinStops = reelset->nextSpinStops;
    EXPECT_EQ(
        std::vector<std::string>(handler->events.begin() + static_cast<std::ptrdiff_t>(mark), handler->events.end()),
        (std::vector<std::string>{"startup 0", "startup 1", "startup 2", "startup 3", "startup 4"}))
        << "placing the stops: one startup change per reel";

    // From here the reels run on by themselves. The counts below cover the whole round, so a
    // second landing or a second spin end would show up, even one that comes in the 50 extra
    // steps.
    ASSERT_TRUE(RunToSpinEnd());
    for (int i = 0; i < 50; ++i) Step();  // nothing more comes after the end
    EXPECT_EQ(handler->Count("start "), 5);
    EXPECT_EQ(handler->Count("land "), 5);
    EXPECT_EQ(handler->Count("end "), 5);
    EXPECT_EQ(handler->Count("spinend"), 1);
    EXPECT_EQ(handler->events.back(), "spinend");
    for (int r = 0; r < 5; ++r) {
      const std::string id = std::to_string(r);
      // The bounce lies between the two events, so the landing has to be reported before the end
      // of the same reel.
      EXPECT_LT(handler->IndexOf("land " + id), handler->IndexOf("end " + id)) << "reel " << r;
      EXPECT_EQ(reelset->GetReelHeight(r), 30);
      EXPECT_EQ(reelset->GetReelStartSymbol(r), c.expected[static_cast<std::size_t>(r)]) << "reel " << r;
      // A reel at rest keeps the state of its last phase. The state alone therefore can't tell a
      // resting reel from one bouncing back; the remaining spin can.
      EXPECT_EQ(reelset->GetSpinState(r), SpinState_BounceBack);
      EXPECT_EQ(reelset->GetReelOffset(r), 0);
    }
    EXPECT_FALSE(reelset->Spinning());
  }
}

// The last moving reel gets the cells that fit into the time, and each moving reel before it 8
// fewer. At 0.5 cells a step and 50 steps a second, 3 seconds give 75, then 67, 59, 51 and 43. One
// second gives only 25, which would put the first reel below zero, so the first gets 3, the
// visible rows, and the others count up from there.
TEST_F(ReelsetTest, NormalizeSpinSpacesTheLandingsExactly) {
  const struct {
    float speed;
    double time;
    std::vector<float> before;  // remaining spin per reel
    std::vector<float> after;
  } cases[] = {
      {0.5f, 1, {9e4f, 9e4f, 9e4f, 9e4f, 9e4f}, {3, 11, 19, 27, 35}},
      {0.5f, 3, {9e4f, 9e4f, 9e4f, 9e4f, 9e4f}, {43, 51, 59, 67, 75}},
      {0.35f, 2, {9e4f, 9e4f, 9e4f, 9e4f, 9e4f}, {3, 11, 19, 27, 35}},  // 35 cells, not 34
      {0.35f, 3, {9e4f, 9e4f, 9e4f, 9e4f, 9e4f}, {20.0f, 28, 36, 44, 52}},
      {0.5f, 1, {9e4f, 9e4f, 0, -2, 9e4f}, {9, 17, 0, -2, 25}},  // at rest or below: left out, the rest close up
      {0.5f, 0, {9e4f, 9e4f, 9e4f, 9e4f, 9e4f}, {3, 11, 19, 27, 35}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.speed << " " << c.time);
    SetUp();
    ASSERT_TRUE(Build());
    // Set after Build(), because the time is turned into cells using the speed current at the
    // call.
    reelset->spinSpeed = c.speed;
    for (int r = 0; r < 5; ++r) Place(r, 4, c.before[static_cast<std::size_t>(r)], 0, SpinState_Spin);
    reelset->NormalizeSpin(c.time, 8, false);
    for (int r = 0; r < 5; ++r) {
      // Compared exactly on purpose: a fraction left in the remaining spin would make the reel
      // land between two cells.
      EXPECT_EQ(reelset->GetRemainingSpin(r), c.after[static_cast<std::size_t>(r)]) << "reel " << r;
      EXPECT_EQ(reelset->GetReelStartSymbol(r), 4);
    }
  }
}

// With the last argument true, startup moves along with the shortened spin so that the landing
// index stays. Reel 0 starts at 4 with 100 cells to go and lands on 4; with 3 cells left it has to
// stand at 7.
TEST_F(ReelsetTest, NormalizeSpinWithAdjustedStartKeepsWholeLandings) {
  ASSERT_TRUE(Build());
  reelset->spinSpeed = 0.5f;
  std::vector<int> targets;
  for (int r = 0; r < 5; ++r) {
    Place(r, 4, static_cast<float>(100 + r), 0, SpinState_Spin);
    targets.push_back(reelset->TargetStartup(r));
  }
  handler->events.clear();
  reelset->NormalizeSpin(1, 8, true);
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(reelset->GetRemainingSpin(r), 3 + 8 * r);
    EXPECT_EQ(reelset->TargetStartup(r), targets[static_cast<std::size_t>(r)]) << "reel " << r;
  }
  // Five events, although not every index changes: reel 1 lands on 3, and 3 + 11 = 14 wraps back
  // to the 4 it already had. Its change is reported all the same.
  EXPECT_EQ(handler->Count("startup "), 5);
}

// Stop() cuts the spin to its last few cells and moves startup to match. From 40 with 40.35 to go
// at offset 0.65, the reel has 41 cells to pass and lands on 59; after the stop it stands at 3
// with 4 cells left, which again gives 59.
TEST_F(ReelsetTest, StopResetOffsetAndAdjustedSpinKeepTheLandingIndex) {
  ASSERT_TRUE(Build());
  // On 60 cells, a landing that is 10 cells off shows in the index. On the built strip of 10 it
  // would wrap onto the right one and go unnoticed.
  reelset->SetReelHeight(0, 60, true);
  enum Op { kStop, kSpinAdjusted };
  const struct {
    Op op;
    float spin, offset;
    eSpinState state;
    float spinAfter, offsetAfter;
    eSpinState stateAfter;
  } cases[] = {
      {kStop, 40.35f, 0.65f, SpinState_Spin, 4, 0, SpinState_Spin},
      {kStop, 40, 0, SpinState_Spin, 3, 0, SpinState_Spin},
      {kStop, 3.35f, 0.65f, SpinState_Spin, 3.35f, 0.65f, SpinState_Spin},  // too close: left alone
      {kSpinAdjusted, 12.5f, 0.5f, SpinState_Spin, 17.5f, 0.5f, SpinState_Spin},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "op " << c.op << " spin " << c.spin << " offset " << c.offset);
    Place(0, 40, c.spin, c.offset, c.state);
    // Stop() works once per spin and uses this flag up, so it is set again for each row.
    reelset->canRespin = true;
    const int target = reelset->TargetStartup(0);
    switch (c.op) {
      case kStop:
        // The return value says whether the spin was shortened. In the row that is left alone both
        // spins are the same literal, so the exact comparison holds.
        EXPECT_EQ(reelset->Stop(0), c.spinAfter != c.spin);
        break;
      case kSpinAdjusted:
        // Adds 5 cells without a reset and moves startup up by 5 to make up for it. Before, 40 -
        // 13 = 27; afterwards, 45 - 18 = 27.
        reelset->Spin(0, 5, false, true);
        break;
    }
    EXPECT_EQ(reelset->TargetStartup(0), target);
    EXPECT_NEAR(reelset->GetRemainingSpin(0), c.spinAfter, 1e-4);
    EXPECT_NEAR(reelset->GetReelOffset(0), c.offsetAfter, 1e-6);
    EXPECT_EQ(reelset->GetSpinState(0), c.stateAfter);
    // Where it then comes to rest.
    handler->events.clear();
    // Runs through landing and bounce as well, since the remaining spin is refilled for each phase
    // and reads zero only at rest.
    for (int i = 0; i < 2000 && reelset->GetRemainingSpin(0) != 0; ++i) Step();
    EXPECT_EQ(reelset->GetReelStartSymbol(0), target);
  }
}

// The fraction of the remaining spin is dropped, not rounded: 87.65 becomes 87 and 0.6 becomes 0.
// A reel left with nothing is put into the resting state by the call for all reels, while the call
// for one reel leaves its state alone.
TEST_F(ReelsetTest, ResetOffsetSnapsBackOntoTheCellAtStartup) {
  ASSERT_TRUE(Build());
  reelset->SetReelHeight(0, 60, true);
  const struct {
    bool oneReel;  // ResetOffset(0) instead of ResetOffset()
    float spin, offset;
    eSpinState state;
    float spinAfter;
    eSpinState stateAfter;
  } cases[] = {
      {false, 87.65f, 0.35f, SpinState_Spin, 87, SpinState_Spin},
      {false, 87, 0, SpinState_Spin, 87, SpinState_Spin},
      {false, 0.5f, 0.35f, SpinState_Bounce, 0, SpinState_BounceBack},  // at rest
      {false, 0.6f, 0.4f, SpinState_Spin, 0, SpinState_BounceBack},
      {true, 12.5f, 0.5f, SpinState_Spin, 12, SpinState_Spin},
      {true, 0.3f, 0.2f, SpinState_Bounce, 0, SpinState_Bounce},  // one reel keeps its state
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.oneReel << " spin " << c.spin << " offset " << c.offset);
    Place(0, 40, c.spin, c.offset, c.state);
    handler->events.clear();
    if (c.oneReel)
      reelset->ResetOffset(0);
    else
      reelset->ResetOffset();
    EXPECT_EQ(reelset->GetReelStartSymbol(0), 40);
    EXPECT_EQ(reelset->GetRemainingSpin(0), c.spinAfter);
    EXPECT_EQ(reelset->GetReelOffset(0), 0);
    EXPECT_EQ(reelset->GetSpinState(0), c.stateAfter);
    EXPECT_TRUE(handler->events.empty());
    // Whole cells from the cell at startup: between two cells the landing moves one cell on.
    const int landing = c.stateAfter == SpinState_Spin ? (40 - static_cast<int>(c.spinAfter) + 60) % 60 : 40;
    // With 87.65 to go at offset 0.35 the reel would have landed on 40 - 88, which is 12 on this
    // strip. After the snap it is 40 - 87, which is 13. Code that places stops must therefore read
    // TargetStartup() after ResetOffset(), not before.
    EXPECT_EQ(reelset->TargetStartup(0), landing);
  }
}

// Stop() for all reels gives up the staggered landings: each reel keeps 3 cells and its landing
// index. The second call returns false because canRespin is already cleared.
TEST_F(ReelsetTest, StopShortensOncePerSpinAndUnadjustedSpinMovesTheLanding) {
  ASSERT_TRUE(Build());
  std::vector<int> targets;
  for (int r = 0; r < 5; ++r) {
    reelset->Spin(r, 100, true, false);
    targets.push_back(reelset->TargetStartup(r));
  }
  EXPECT_TRUE(reelset->Stop());
  EXPECT_FALSE(reelset->canRespin);
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(reelset->GetRemainingSpin(r), 3) << "every reel shows only its last window, reel " << r;
    EXPECT_EQ(reelset->TargetStartup(r), targets[static_cast<std::size_t>(r)]) << "reel " << r;
  }
  EXPECT_FALSE(reelset->Stop());
  const int target = reelset->TargetStartup(1);
  // With neither reset nor adjustment, the 5 cells are added to the running spin and startup
  // stays, so the landing index drops by 5, wrapped on the strip of 10.
  reelset->Spin(1, 5, false, false);
  EXPECT_EQ(reelset->TargetStartup(1), (target - 5 + 10) % 10);
}

// The rest of the spin is given up, and only the cell already begun is finished before the bounce.
// A reel at offset 0 has no cell to finish, so it lands inside the call and keeps index 5; the
// others move on to 4.
TEST_F(ReelsetTest, TerminateWithBounceFinishesTheCellAndLands) {
  const struct {
    float spin, offset;
    bool oneReel;   // Terminate(2, true) instead of Terminate(true)
    int moved;      // cells the reel moves before it lands
    bool landsNow;  // OnReelLand inside the call
  } cases[] = {
      {7, 0, false, 0, true},  // standing on a cell: lands at once instead of never
      {7, 0, true, 0, true},  {7.4f, 0.6f, false, 1, false}, {7, 0.3f, true, 1, false}, {0.4f, 0.6f, false, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.spin << " " << c.offset << " " << c.oneReel);
    SetUp();
    ASSERT_TRUE(Build());
    Place(2, 5, c.spin, c.offset, SpinState_Spin);
    if (c.oneReel)
      reelset->Terminate(2, true);
    else
      reelset->Terminate(true);
    EXPECT_EQ(handler->Count("land 2"), c.landsNow ? 1 : 0);
    // A short bound is enough: at most one cell and the bounce remain, even though the reel still
    // had seven cells to go.
    ASSERT_TRUE(RunToSpinEnd(200));
    EXPECT_EQ(handler->Count("land 2"), 1);
    EXPECT_EQ(handler->Count("end 2"), 1);
    EXPECT_EQ(handler->Count("spinend"), 1);
    EXPECT_EQ(reelset->GetReelStartSymbol(2), 5 - c.moved);
  }
}

// Without a bounce the reel jumps straight to the index it was heading for. A reel in either
// bounce phase has already landed, so it keeps its index.
TEST_F(ReelsetTest, TerminateWithoutBounceRestsOnTheLandingIndex) {
  const struct {
    float spin, offset;
    eSpinState state;
    int rest;
  } cases[] = {
      {7.4f, 0.3f, SpinState_Spin, 12},  // between cells: startup - 1 - 7 on a strip of 10
      {7, 0, SpinState_Spin, 3},
      {0.35f, 0.15f, SpinState_Bounce, 0},
      {0.2f, 0.3f, SpinState_BounceBack, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.spin << " " << c.offset);
    SetUp();
    ASSERT_TRUE(Build());
    Place(1, 0, c.spin, c.offset, c.state);
    const int target = reelset->TargetStartup(1);
    reelset->Terminate(false);
    EXPECT_EQ(reelset->GetReelStartSymbol(1), (c.rest + 10) % 10);
    EXPECT_EQ(reelset->GetReelStartSymbol(1), target);
    EXPECT_FALSE(reelset->Spinning());
    // The startup change is reported even in the rows where the index stays 0, and it comes before
    // the reel's end.
    EXPECT_EQ(handler->events, (std::vector<std::string>{"startup 1", "end 1", "spinend"}));
  }
}

// The spin ends only when no reel is moving any more, so ending reel 0 while reel 3 still runs
// brings no "spinend". For a single reel the end is reported before the startup change, the
// reverse of the order when all reels are terminated.
TEST_F(ReelsetTest, TerminatingOneReelEndsTheSpinWithTheLast) {
  ASSERT_TRUE(Build());
  Place(0, 0, 4, 0, SpinState_Spin);
  Place(3, 0, 6.5f, 0.5f, SpinState_Spin);
  reelset->Terminate(0, false);
  EXPECT_EQ(handler->events, (std::vector<std::string>{"end 0", "startup 0"}));
  reelset->Terminate(3, false);
  EXPECT_EQ(handler->events, (std::vector<std::string>{"end 0", "startup 0", "end 3", "startup 3", "spinend"}));
  EXPECT_EQ(reelset->GetReelStartSymbol(3), 3);  // 0 - 1 - 6 on a strip of 10
  handler->events.clear();
  reelset->Terminate(3, false);  // at rest: nothing
  reelset->Terminate(false);
  EXPECT_TRUE(handler->events.empty());
}

// While machine is inactive, the start, startup and reel end events do not arrive. The end of the
// whole spin from Terminate() still does.
TEST_F(ReelsetTest, InactiveListenerHearsOnlyTheTerminateEnd) {
  ASSERT_TRUE(Build());
  machine->SetActive(false);
  reelset->Spin(0, 3, true, false);
  reelset->SetReelStartSymbol(0, 2, false);
  reelset->Terminate(false);
  EXPECT_EQ(handler->events, std::vector<std::string>{"spinend"});
}

// Reel 1 takes over the spin and offset of reel 0, and its startup is moved so that it still lands
// where it was going to. In the first row it heads for 2 - 9, index 3; with 21 cells to pass it
// has to stand at 24, which is 4 on a strip of 10.
TEST_F(ReelsetTest, SynchronizeSpinKeepsTheTargetsLandingIndex) {
  const struct {
    float sSpin, sOffset;
    eSpinState sState;
    float tSpin, tOffset;
    eSpinState tState;
  } cases[] = {
      {20.4f, 0.6f, SpinState_Spin, 9, 0, SpinState_Spin},
      {20, 0, SpinState_Spin, 9.5f, 0.5f, SpinState_Spin},
      {7.25f, 0.75f, SpinState_Spin, 0, 0, SpinState_BounceBack},  // target at rest
      {0.3f, 0.2f, SpinState_Bounce, 14.1f, 0.9f, SpinState_Spin},
      {0.1f, 0.4f, SpinState_BounceBack, 3, 0, SpinState_Spin},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sSpin << "/" << c.sOffset << " -> " << c.tSpin << "/" << c.tOffset);
    SetUp();
    ASSERT_TRUE(Build());
    Place(0, 6, c.sSpin, c.sOffset, c.sState);
    Place(1, 2, c.tSpin, c.tOffset, c.tState);
    const int target = reelset->TargetStartup(1);
    reelset->SynchronizeSpin(0, 1);
    EXPECT_EQ(reelset->TargetStartup(1), target);
    EXPECT_EQ(reelset->GetRemainingSpin(1), c.sSpin);
    EXPECT_EQ(reelset->GetReelOffset(1), c.sOffset);
    for (int i = 0; i < 500 && reelset->Spinning(); ++i) {
      Step();
      // Exact equality is meant here: both reels start from the same floats and take the same
      // steps, so their rounding is the same too.
      EXPECT_EQ(reelset->GetReelOffset(1), reelset->GetReelOffset(0));
    }
    EXPECT_EQ(reelset->GetReelStartSymbol(1), target);
  }
}

// Between two reelsets only spin and offset are carried over by reel number. Startup stays, so the
// landing index is not kept here, unlike between two reels of one reelset.
TEST_F(ReelsetTest, SynchronizeWithAnotherReelsetCopiesMotionOnly) {
  ASSERT_TRUE(Build());
  Reelset* other = platform::GameObject::Create("Other")->AddComponent<Reelset>();
  other->reels[2].spin = 12.5f;
  other->reels[2].offset = 0.5f;
  const int startup = reelset->GetReelStartSymbol(2);
  reelset->SynchronizeSpin(*other);
  EXPECT_EQ(reelset->GetRemainingSpin(2), 12.5f);
  EXPECT_EQ(reelset->GetReelOffset(2), 0.5f);
  EXPECT_EQ(reelset->GetReelStartSymbol(2), startup);
}

/// One reel moved by the motion rules, written out on their own: the oracle
/// the reelset's motion is held against step by step.
struct MotionOracle {
  // The defaults are placeholders. The test fills each oracle from the real reel once the stops
  // are placed, so both sides start from equal numbers.
  int startup = 0, length = 1;
  float spin = 0, offset = 0;
  eSpinState state = SpinState_Spin;
  // Events of the current step only. The test moves them into its expected list after each step
  // and then clears them.
  std::vector<std::string> hooks;

  // Each call makes one fixed step: travel, snap to the cell, wrap startup, then change phase if
  // the travel is used up. A resting reel returns at once, so its end is reported a single time.
  void Step(float spinSpeed, float backSpeed, int id) {
    if (std::fabs(spin) < 0.001f) return;
    const float speed = state == SpinState_BounceBack ? backSpeed : spinSpeed;
    // The last step of a phase is cut to what is left, so no phase overshoots: with 0.3 left, a
    // speed of 0.35 moves only 0.3.
    const float step = std::min(speed, spin);
    spin -= step;
    const float p = state == SpinState_BounceBack ? offset - step : offset + step;
    // On the way back p can fall a hair below zero. Truncating leaves whole at 0, and the snap
    // below then clears the tiny offset, so no cell is counted.
    int whole = static_cast<int>(std::trunc(p));
    offset = p - static_cast<float>(whole);
    // Sums such as 0.35 + 0.35 + 0.3 may come out just under 1. Without the tolerance the spin
    // would be used up while startup still stood one cell short of the landing.
    if (std::fabs(1 - offset) < 0.001f) {
      offset = 0;
      ++whole;
    } else if (std::fabs(offset) < 0.001f) {
      offset = 0;
    }
    // On a cell boundary the remaining spin must be a whole number. Rounding it here keeps the
    // errors of many subtractions from adding up over a long spin.
    if (offset == 0) spin = std::nearbyint(spin);
    // In C++ the remainder of a negative number is negative: 0 - 1 on a strip of 10 gives -1, and
    // adding the length before the second modulo makes it 9.
    startup = ((startup - whole) % length + length) % length;
    if (whole != 0) hooks.push_back("startup " + std::to_string(id));
    if (std::fabs(spin) >= 0.001f) return;
    // Each phase hands over to the next with half a cell of travel: down in the bounce, up again
    // on the way back. The two halves cancel out, so the reel rests at offset 0 on the index where
    // it landed.
    if (state == SpinState_Spin) {
      state = SpinState_Bounce;
      spin = 0.5f;
      hooks.push_back("land " + std::to_string(id));
    } else if (state == SpinState_Bounce) {
      state = SpinState_BounceBack;
      spin = 0.5f;
    } else {
      spin = 0;
      hooks.push_back("end " + std::to_string(id));
    }
  }
};

// Compares all five reels with the oracle after every step, over speeds from 0.35 to a full cell
// per step. Starting, re-timing and placing the stops happen before the oracle copies the state,
// so only plain motion is compared.
TEST_F(ReelsetTest, MotionFollowsTheRulesStepByStepAndRestsOnTheStops) {
  const struct {
    float speed, bounce;
    const char* stops;
  } cases[] = {
      {0.35f, 0.2f, "1,2,3,4,5"},  {0.35f, 0.11f, "9,8,7,6,5"}, {0.5f, 0.25f, "0,3,6,9,2"},
      {0.73f, 0.11f, "5,5,5,5,5"}, {1.0f, 0.5f, "2,4,6,8,0"},   {0.35f, 0.35f, "7,0,7,0,7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.speed << " " << c.bounce << " " << c.stops);
    SetUp();
    ASSERT_TRUE(Build([&](platform::Json& scene) {
      Fields(scene, "Reelset")["spinSpeed"] = c.speed;
      Fields(scene, "Reelset")["bounceBackSpeed"] = c.bounce;
    }));
    for (int r = 0; r < 5; ++r) reelset->Spin(r, 100000, true, false);
    for (int i = 0; i < 7; ++i) Step();
    reelset->NormalizeSpin(1.5, 8, false);
    for (int i = 0; i < 5; ++i) Step();
    reelset->ResetOffset();
    for (int r = 0; r < 5; ++r)
      reelset->SetReelStartSymbol(r, reelset->TargetStartup(r) - (c.stops[2 * r] - '0'), true);
    std::vector<MotionOracle> oracle(5);
    for (int r = 0; r < 5; ++r) {
      const ReelData& reel = reelset->reels[static_cast<std::size_t>(r)];
      oracle[static_cast<std::size_t>(r)] = {reel.startup, reel.Height(), reel.spin, reel.offset, reel.spinState, {}};
    }
    handler->events.clear();
    bool ended = false;
    for (int steps = 0; steps < 2000 && !ended; ++steps) {
      Step();
      std::vector<std::string> expected;
      for (int r = 0; r < 5; ++r) {
        MotionOracle& o = oracle[static_cast<std::size_t>(r)];
        // Reels are taken in index order and all hooks of one reel come before those of the next,
        // which is the event order the comparison with the listener demands.
        o.Step(c.speed, c.bounce, r);
        expected.insert(expected.end(), o.hooks.begin(), o.hooks.end());
        o.hooks.clear();
        ASSERT_EQ(reelset->GetReelStartSymbol(r), o.startup) << "reel " << r << " step " << steps;
        ASSERT_NEAR(reelset->GetRemainingSpin(r), o.spin, 1e-4) << "reel " << r << " step " << steps;
        ASSERT_NEAR(reelset->GetReelOffset(r), o.offset, 1e-4) << "reel " << r << " step " << steps;
        ASSERT_EQ(reelset->GetSpinState(r), o.state) << "reel " << r << " step " << steps;
      }
      // Comparing with zero exactly is sound, because the oracle stores a literal 0 at the end and
      // refills the spin with 0.5 between phases.
      const bool moving = std::any_of(oracle.begin(), oracle.end(), [](const MotionOracle& o) { return o.spin != 0; });
      if (!moving) {
        expected.push_back("spinend");
        ended = true;
      }
      std::vector<std::string> seen = handler->events;
      handler->events.clear();
      ASSERT_EQ(seen, expected) << "step " << steps;
    }
    EXPECT_TRUE(ended);
    // The stops are single digits with commas between them, so the digit of reel r is at position
    // 2 * r.
    for (int r = 0; r < 5; ++r) EXPECT_EQ(reelset->GetReelStartSymbol(r), c.stops[2 * r] - '0') << "reel " << r;
    EXPECT_FALSE(reelset->Spinning());
  }
}

// A spin with reset must overwrite whatever the previous motion and effects left in the reel and
// its cells.
TEST_F(ReelsetTest, SpinWithResetStartsFreshAndLightsEveryCell) {
  ASSERT_TRUE(Build());
  symbols->GetSymbolData("T")->spinAnimated = true;
  HVPlayerPrefs::SetString("reel1", "A,T,T,B,C,D");
  reelset->reelIDs = "1";
  reelset->ApplyReelIDs();
  reelset->ResetSymbols(reelset->reels[0], 5);  // an empty cell
  // The brightness, loop and frame fields get values other than the ones expected later. The
  // animated flag starts true everywhere, so Spin() itself has to clear it on the cells that do
  // not animate.
  for (ReelSymbol& cell : reelset->reels[0].symbols) {
    cell.fullBright = false;
    cell.loopAnimation = false;
    cell.frameID = 3;
    cell.animated = true;
  }
  Place(0, 2, 0, 0.4f, SpinState_BounceBack);
  reelset->Spin(0, 5, true, false);
  EXPECT_EQ(reelset->GetReelOffset(0), 0) << "the old offset is gone";
  EXPECT_EQ(reelset->GetRemainingSpin(0), 5);
  EXPECT_EQ(reelset->GetSpinState(0), SpinState_Spin);
  EXPECT_EQ(reelset->TargetStartup(0), 3);                                      // 2 - 5 on a strip of 6
  const std::vector<bool> animated = {false, true, true, false, false, false};  // T's two cells; the empty cell is not
  for (std::size_t i = 0; i < 6; ++i) {
    const ReelSymbol& cell = reelset->reels[0].symbols[i];
    SCOPED_TRACE(i);
    EXPECT_TRUE(cell.fullBright);
    EXPECT_TRUE(cell.loopAnimation);
    EXPECT_EQ(cell.frameID, 0);
    EXPECT_EQ(cell.animated, animated[i]);
  }
  EXPECT_EQ(handler->events, std::vector<std::string>{"start 0"});
}

}  // namespace
}  // namespace HVEngine::Reelsets::testing

namespace HVEngine::Reelsets::testing {
namespace {

// Adds a text view of a strip, so that its order, hidden cells and gaps can be compared in one
// string.
class ReelsetStripTest : public ReelsetTestBase {
 protected:
  /// The strip of reel `r` as names, hidden cells in lower case, empty cells "-".
  std::string Strip(int r) const {
    std::string out;
    // The symbols used here have names of one letter, so a position in the text is also the cell's
    // index. The substr() checks rely on that.
    for (const ReelSymbol& c : reelset->reels[static_cast<std::size_t>(r)].symbols) {
      const SymbolData* d = symbols->GetSymbolData(c.symbolID);
      std::string name = d ? d->name() : "-";
      if (!c.visible) name[0] = static_cast<char>(name[0] - 'A' + 'a');
      out += name;
    }
    return out;
  }
};

// T is two cells tall: its head is visible and the cell after it is hidden. In "T,T,T" the third
// entry is again a head, and its hidden half wraps onto cell 0, which gives "ttT". In "A,T,X,B"
// three known entries make three cells, and T's lower half takes the last one, so B does not
// appear.
TEST_F(ReelsetStripTest, StripTextsBuildTheStrips) {
  const struct {
    const char* text;
    const char* strip;  // "" = the reel kept its strip
    int unknown;
  } cases[] = {
      {"A,B,T,T,E", "ABTtE", 0}, {"A,X,B,T,T,E", "ABTtE", 1},  // an unknown entry is passed over
      {"A,T,X,B", "ATt", 1},                                   // ... also in a continuation: nothing past the strip
      {"T,T,T", "ttT", 0},                         // a head at the end wraps its continuation over the start
      {"A,B,T", "tBT", 0},       {"X,Y,", "", 3},  // nothing known: the reel keeps its strip
      {"A, B", "A", 1},                            // entries are compared exactly
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SetUp();
    ASSERT_TRUE(Build());
    const std::string before = Strip(2);
    HVPlayerPrefs::SetString("reel12", c.text);
    // Only the third id has a stored text, so reel 2 gets the strip under test while reel 0 shows
    // what happens without one.
    reelset->reelIDs = "10,11,12";
    reelset->reels[2].startup = 3;
    platform::LogCapture log;
    reelset->ApplyReelIDs();
    EXPECT_EQ(Strip(2), *c.strip ? std::string(c.strip) : before);
    // Unknown entries are gathered into one log line per reel that carries their number. In "X,Y,"
    // the empty entry after the last comma counts too, which makes 3.
    EXPECT_EQ(log.Count(" incorrect symbols on reel 12"), c.unknown > 0 ? 1 : 0) << log.Text();
    if (c.unknown > 0) {
      EXPECT_TRUE(log.Contains(std::to_string(c.unknown) + " incorrect symbols on reel 12"));
    }
    // A new strip puts the reel back to index 0. If no entry was known, both the strip and the
    // position of 3 are kept.
    EXPECT_EQ(reelset->GetReelStartSymbol(2), *c.strip ? 0 : 3);
    EXPECT_EQ(reelset->GetReelHeight(0), 10) << "a strip id without a stored text keeps the strip";
  }
}

// The ids last applied are remembered in currentReelIDs, and equal ids are skipped until that is
// reset. Offline, even a reset does not bring the stored strip in.
TEST_F(ReelsetStripTest, StripIdsApplyOnceAndNeverOffline) {
  ASSERT_TRUE(Build());
  HVPlayerPrefs::SetString("reel1", "A,B,C,D");
  reelset->reelIDs = "1";
  reelset->ApplyReelIDs();
  EXPECT_EQ(Strip(0), "ABCD");
  // Changes one cell by hand as a marker: the E survives as long as the strip is not rebuilt.
  reelset->SetDirectReelItem(0, 0, 4, false, true);
  reelset->ApplyReelIDs();
  EXPECT_EQ(Strip(0), "EBCD") << "the same ids do nothing the second time";
  reelset->currentReelIDs.reset();
  reelset->ApplyReelIDs();
  EXPECT_EQ(Strip(0), "ABCD");
  reelset->offline = true;
  reelset->currentReelIDs.reset();
  HVPlayerPrefs::SetString("reel1", "E,E");
  reelset->ApplyReelIDs();
  EXPECT_EQ(Strip(0), "ABCD");
}

// Unlike ApplyReelIDs(), merging writes into the existing cells: twelve entries meet ten cells and
// the last two are dropped. An unknown name is not passed over here; it clears the target game,
// calls returnToLobby once and ends the merge.
TEST_F(ReelsetStripTest, MergeWritesOverTheStripsAndLeavesOnAnUnknownName) {
  ASSERT_TRUE(Build());
  HVPlayerPrefs::SetString("reel1", "A,B,T,T,C,D,E,A,B,C,D,E");
  HVPlayerPrefs::SetString("reel2", "E,E,Q,E");
  int lobbies = 0;
  Reelset::returnToLobby = [&] { ++lobbies; };
  HVSharedData::TargetGameShortName = "testslot";
  reelset->reels[0].startup = 4;
  platform::LogCapture log;
  reelset->MergeWithReelIDs("1,2,2");
  EXPECT_EQ(Strip(0), "ABTtCDEABC") << "length and start kept";
  EXPECT_EQ(reelset->GetReelStartSymbol(0), 4);
  // The two entries before Q have already been written when the merge stops, so a failed merge
  // leaves its earlier changes in place.
  EXPECT_EQ(Strip(1).substr(0, 2), "EE");
  EXPECT_TRUE(log.Contains("Incorrect symbol name \"Q\""));
  EXPECT_FALSE(HVSharedData::TargetGameShortName.has_value());
  EXPECT_EQ(lobbies, 1);
  EXPECT_NE(Strip(2).substr(0, 2), "EE") << "reels after the unknown name are not merged";
}

// T's head falls on cell 9, the last one, so its hidden half goes to cell 0 and replaces the A
// written there.
TEST_F(ReelsetStripTest, MergeWrapsATallHeadAtTheStripsEnd) {
  ASSERT_TRUE(Build());
  HVPlayerPrefs::SetString("reel1", "A,B,C,D,E,A,B,C,D,T,T");
  reelset->MergeWithReelIDs("1");
  EXPECT_EQ(Strip(0), "tBCDEABCDT");
}

// Numbers wrap on the strip of 10, so -1 gives 9 and 29 gives 9. Missing stops leave their reels
// alone and extra ones are ignored. Text, an empty entry, a fraction and an overflowing number are
// each logged and skipped without stopping the entries after them. Spaces around a number are
// accepted, unlike in strip texts.
TEST_F(ReelsetStripTest, StopTextsPlaceTheReels) {
  const struct {
    const char* stops;
    std::vector<int> startups;  // -1 = left where it was (7)
    int errors;
  } cases[] = {
      {"1,2,3", {1, 2, 3, -1, -1}, 0},         {"1,2,3,4,5,6", {1, 2, 3, 4, 5}, 0},
      {"-1,-10,10,29,31", {9, 0, 0, 9, 1}, 0}, {"x,2,,1.5,99999999999999999999", {-1, 2, -1, -1, -1}, 4},
      {" 4 ,5", {4, 5, -1, -1, -1}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stops);
    SetUp();
    ASSERT_TRUE(Build());
    // Index 7 is the mark for an untouched reel; no row asks for it as a stop.
    for (ReelData& r : reelset->reels) r.startup = 7;
    reelset->currentSpinStops = c.stops;
    platform::LogCapture log;
    reelset->ApplyCurrentStops();
    for (int r = 0; r < 5; ++r)
      EXPECT_EQ(reelset->GetReelStartSymbol(r),
                c.startups[static_cast<std::size_t>(r)] < 0 ? 7 : c.startups[static_cast<std::size_t>(r)])
          << r;
    EXPECT_EQ(log.Count("Invalid stop"), c.errors) << log.Text();
  }
  reelset->currentSpinStops.reset();
  reelset->ApplyCurrentStops();  // none: nothing
}

// The stored text has 20 entries against the 10 cells of the built strips, so the height shows
// that the new strips were taken.
TEST_F(ReelsetStripTest, ApplyReelsAndRandomizeLightsEveryCell) {
  ASSERT_TRUE(Build());
  HVPlayerPrefs::SetString("reel5", "A,B,C,D,E,A,B,C,D,E,A,B,C,D,E,A,B,C,D,E");
  reelset->reelIDs = "5,5,5,5,5";
  reelset->NoHighlights();
  reelset->ApplyReelsAndRandomize();
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(reelset->GetReelHeight(r), 20);
    EXPECT_TRUE(reelset->reels[static_cast<std::size_t>(r)].symbols[3].fullBright);
  }
}

}  // namespace
}  // namespace HVEngine::Reelsets::testing

#include "engine/reelsets/SpriteFrames.h"
#include "platform/media/Material.h"
#include "platform/media/Texture.h"

namespace HVEngine::Reelsets::testing {
namespace {

class ReelsetAnimationTest : public ReelsetTestBase {};

// Checks the texture offset of the visible cells after each step against the one SetSpriteFrame()
// gives for the cell's frame number.
TEST_F(ReelsetAnimationTest, SpinningCellsShowTheirCurrentFrame) {
  ASSERT_TRUE(Build());
  platform::Texture texture("sheet", 256, 256);
  platform::Material sheet{std::string(HVSpriteSheet::kSheetShader)};
  sheet.SetFloat("Animated", 1);
  sheet.SetTexture("_MainTex", &texture);
  sheet.SetTextureScale("_MainTex", {0.25f, 0.25f});  // 16 frames
  for (int s = 0; s < symbols->SymbolCount(); ++s) {
    symbols->GetSymbolData(s)->Setmaterial(&sheet);
    symbols->GetSymbolData(s)->spinAnimated = true;
    symbols->GetSymbolData(s)->animSpeed = 0.3f;
  }
  ASSERT_TRUE(symbols->GetSymbolData(0)->animation.canAnimate());
  reelset->RandomizeReels();
  platform::Material expected = sheet;
  // The second round shows that a new spin starts the animation over while cells are in the middle
  // of theirs. 70 steps cover far fewer than 300 cells, so no reel lands during a round.
  for (int round = 0; round < 2; ++round) {
    for (int r = 0; r < 5; ++r) reelset->Spin(r, 300, true, false);  // frames back to 0
    for (int step = 0; step < 70; ++step) {
      Step();
      for (int r = 0; r < 5; ++r) {
        const ReelData& reel = reelset->reels[static_cast<std::size_t>(r)];
        for (int row = 0; row < 3; ++row) {
          const ReelSymbol& c = *reel.Cell(reel.startup + row);
          if (!c.material) continue;
          ASSERT_TRUE(c.animated);
          // The frame number can have a fraction, since it advances by less than one frame at a
          // time; the cast picks the frame being shown. The result goes into a separate material,
          // so the shared sheet is left unchanged.
          SetSpriteFrame(symbols->GetSymbolData(c.symbolID)->animation, &sheet, &expected, static_cast<int>(c.frameID));
          EXPECT_EQ(c.material->MainTextureOffset().x, expected.MainTextureOffset().x) << "frame " << c.frameID;
          EXPECT_EQ(c.material->MainTextureOffset().y, expected.MainTextureOffset().y) << "frame " << c.frameID;
        }
      }
    }
  }
}

// Rows -1 to 3 fall on cells 1, 0, 1, 0, 1. Updating once per row would grow the scales to 1.5 and
// 1.75 in a single step, where one update per cell gives 1 + 0.25.
TEST_F(ReelsetAnimationTest, StripShorterThanTheDrawnRowsUpdatesEachCellOncePerStep) {
  ASSERT_TRUE(Build());
  HVPlayerPrefs::SetString("reel1", "A,B");
  reelset->reelIDs = "1";
  reelset->ApplyReelIDs();
  ASSERT_EQ(reelset->GetReelHeight(0), 2);  // rows -1 to 3 are updated: 5 rows over 2 cells
  for (ReelSymbol& c : reelset->reels[0].symbols) {
    c.targetScale = 2;
    c.scaleSpeed = 0.25f;
  }
  Step();
  for (const ReelSymbol& c : reelset->reels[0].symbols) EXPECT_FLOAT_EQ(c.scale, 1.25f);
}

}  // namespace
}  // namespace HVEngine::Reelsets::testing
