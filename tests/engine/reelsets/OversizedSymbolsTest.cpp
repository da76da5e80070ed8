#include <cstdint>
#include <string>
#include <vector>

#include "engine/reelsets/OversizedSymbolsHandler.h"
#include "tests/engine/reelsets/RenderFixture.h"

namespace HVEngine::Reelsets::testing {
namespace {

struct Rule {
  const char* symbol;
  int xSize, ySize;
};

class OversizedSymbolsTest : public RenderTestBase {
 protected:
  /// The TestSlot machine with four larger symbols the random fill never
  /// places, and the handler after the recording listener.
  void BuildMachine() {
    Build([](platform::Json& scene) {
      platform::Json& list = Fields(scene, "SymbolManager")["symbols"];
      for (const char* name : {"G12", "G22", "G13", "G21"})
        list.push_back({{"name", name}, {"maxInstances", {0, 0, 0, 0, 0}}});
      platform::Json& components = scene["objects"][0]["components"];
      components.insert(components.begin() + 5, platform::Json{{"type", "OversizedSymbolsHandler"}});
    });
    oversized = machine->GetComponent<OversizedSymbolsHandler>();
    ASSERT_NE(oversized, nullptr);
  }

  void SetRules(const std::vector<Rule>& rules) {
    ReplacementList list;
    list.sourceSymbol = symbols->GetSymbolID("A");
    for (const Rule& r : rules) list.replacements.push_back({symbols->GetSymbolID(r.symbol), r.xSize, r.ySize});
    oversized->replacements = {list};
  }

  /// Each reel's strip begins with its window text; the rest never holds A.
  void SetWindows(const std::vector<std::string>& windows) {
    for (int r = 0; r < 5; ++r)
      SetStrip(
          r, (r < static_cast<int>(windows.size()) ? windows[static_cast<std::size_t>(r)] : "B,C,D") + ",E,D,C,B,E,D,C",
          4);
  }

  /// The gameplay's part once the answer is in: when every reel has moved a
  /// cell, in the wait on that fixed step, the reels are put on the stop.
  static platform::Task PlaceStops(Reelset* reelset, std::vector<int> starts, int stop) {
    const auto moved = [&] {
      for (int r = 0; r < 5; ++r)
        if (reelset->GetReelStartSymbol(r) == starts[static_cast<std::size_t>(r)]) return false;
      return true;
    };
    while (!moved()) co_await platform::NextFixedStep();
    reelset->ResetOffset();
    for (int r = 0; r < 5; ++r) reelset->SetReelStartSymbol(r, reelset->TargetStartup(r) - stop, true);
  }

  /// A spin as the gameplay drives it, landing every reel on `stop`; notes
  /// the fixed step in which each reel lands.
  void SpinAndLand(int stop) {
    handler->events.clear();
    landedAt.assign(5, -1);
    for (int r = 0; r < 5; ++r) reelset->Spin(r, 100000, true, false);
    Step();
    reelset->NormalizeSpin(0.5, 8, false);
    std::vector<int> starts;
    for (int r = 0; r < 5; ++r) starts.push_back(reelset->GetReelStartSymbol(r));
    reelset->StartTask(PlaceStops(reelset, starts, stop));
    for (int i = 0; i < 400 && handler->Count("spinend") == 0; ++i) {
      Step();
      for (int r = 0; r < 5; ++r)
        if (landedAt[static_cast<std::size_t>(r)] < 0 && handler->IndexOf("land " + std::to_string(r)) >= 0)
          landedAt[static_cast<std::size_t>(r)] = i;
    }
    ASSERT_EQ(handler->Count("spinend"), 1);
  }

  /// The window of reel r as "G22 G22h A": a hidden cell is marked h.
  std::string Window(int r) const {
    std::string out;
    const ReelData& reel = reelset->reels[static_cast<std::size_t>(r)];
    for (int row = 0; row < 3; ++row) {
      const ReelSymbol& cell = *reel.Cell(row + reel.startup);
      if (!out.empty()) out += ' ';
      out += symbols->GetSymbolData(cell.symbolID)->name() + (cell.visible ? "" : "h");
    }
    return out;
  }

  OversizedSymbolsHandler* oversized = nullptr;
  std::vector<int> landedAt;
};

TEST_F(OversizedSymbolsTest, TheLargestFittingBlockIsPlacedInTheLandingWindow) {
  const struct {
    const char* name;
    std::vector<Rule> rules;
    std::vector<std::string> windows;
    std::vector<std::string> expected;  ///< reels 0 to 4 after landing
  } cases[] = {
      {"area 4 beats 3 and 2",
       {{"G12", 1, 2}, {"G22", 2, 2}, {"G13", 1, 3}},
       {"A,A,A", "A,A,A"},
       {"G22 G22h A", "G22h G22h A", "B C D", "B C D", "B C D"}},
      {"equal areas: the first listed",
       {{"G12", 1, 2}, {"G21", 2, 1}},
       {"A,A,B", "A,C,D"},
       {"G12 G12h B", "A C D", "B C D", "B C D", "B C D"}},
      {"equal areas, the other order",
       {{"G21", 2, 1}, {"G12", 1, 2}},
       {"A,A,B", "A,C,D"},
       {"G21 A B", "G21h C D", "B C D", "B C D", "B C D"}},
      {"no block past the last reel or below the window",
       {{"G22", 2, 2}, {"G13", 1, 3}},
       {"B,A,A", "B,B,A", "B,C,D", "B,C,D", "A,A,B"},
       {"B A A", "B B A", "B C D", "B C D", "A A B"}},
      {"a block from the second row",
       {{"G22", 2, 2}},
       {"B,A,A", "C,A,A"},
       {"B G22 G22h", "C G22h G22h", "B C D", "B C D", "B C D"}},
      {"the rows under a block are skipped",
       {{"G12", 1, 2}},
       {"A,A,A"},
       {"G12 G12h A", "B C D", "B C D", "B C D", "B C D"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    BuildMachine();
    SetRules(c.rules);
    SetWindows(c.windows);
    SpinAndLand(0);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(Window(r), c.expected[static_cast<std::size_t>(r)]) << "reel " << r;
    TearDown();
  }
}

TEST_F(OversizedSymbolsTest, AReelTheBlockReachesLandsTogetherWithTheFirst) {
  for (int first : {0, 1}) {
    SCOPED_TRACE(first);
    SetUp();
    BuildMachine();
    SetRules({{"G22", 2, 2}});
    std::vector<std::string> windows(5, "B,C,D");
    windows[static_cast<std::size_t>(first)] = windows[static_cast<std::size_t>(first) + 1] = "A,A,B";
    SetWindows(windows);
    SpinAndLand(0);
    const auto at = [&](int r) { return landedAt[static_cast<std::size_t>(r)]; };
    EXPECT_EQ(at(first + 1), at(first));
    // The reel after them keeps its own, later landing.
    EXPECT_GT(at(first + 2), at(first + 1));
    EXPECT_EQ(Window(first + 1), "G22h G22h B");
    TearDown();
  }
}

TEST_F(OversizedSymbolsTest, EachReelIsHandledOncePerSpinAndTheNextSpinTurnsBlocksBack) {
  BuildMachine();
  SetRules({{"G22", 2, 2}});
  SetWindows({"A,A,A", "A,A,A", "A,B,C"});
  SpinAndLand(0);
  EXPECT_TRUE(oversized->hasReplacements);
  EXPECT_EQ(Window(0), "G22 G22h A");

  // Reel 2 moves again in the same spin, with a block of A in its landing
  // window now: it was handled already.
  reelset->reels[2].spinState = SpinState_Spin;
  reelset->reels[2].spin = 2;
  const int a = symbols->GetSymbolID("A");
  reelset->SetTargetReelItem(2, 0, a, true);
  reelset->SetTargetReelItem(2, 1, a, true);
  reelset->SetTargetReelItem(3, 0, a, true);
  reelset->SetTargetReelItem(3, 1, a, true);
  reelset->SetReelStartSymbol(2, 0, true);
  Step();
  reelset->Terminate(false);
  EXPECT_EQ(Window(2), "A A A");

  // The first reel to start turns every placed cell back, hidden ones too.
  reelset->Spin(0, 100000, true, false);
  EXPECT_FALSE(oversized->hasReplacements);
  EXPECT_TRUE(oversized->placeReplacements.empty());
  EXPECT_EQ(Window(0), "A A A");
  EXPECT_EQ(Window(1), "A A A");
}

// The gameplay places the stops in a wait on the fixed step; the pass of the
// reel whose travel came within its window in that step runs after it, at
// the end of the same frame, and so reads the stops placed.
TEST_F(OversizedSymbolsTest, ThePassReadsTheStopsPlacedInTheSameFrame) {
  BuildMachine();
  SetRules({{"G13", 1, 3}});
  SetStrip(0, "B,C,D,E,B,A,A,A,C,D", 4);
  for (int r = 0; r < 5; ++r) reelset->Spin(r, 100000, true, false);
  Step();
  reelset->NormalizeSpin(3, 8, false);
  for (int i = 0; i < 4; ++i) Step();
  reelset->ResetOffset();
  // Reel 0 has 5 cells left and would land on B, C, D.
  reelset->reels[0].spin = 5;
  reelset->SetReelStartSymbol(0, reelset->TargetStartup(0), true);
  ASSERT_EQ(reelset->TargetStartup(0), 0);

  struct Gameplay {
    static platform::Task PlaceStopWhenClose(Reelset* reelset, std::int64_t* frame) {
      while (reelset->GetRemainingSpin(0) > 3) co_await platform::NextFixedStep();
      reelset->SetReelStartSymbol(0, reelset->TargetStartup(0) - 5, true);
      *frame = platform::Time::FrameCount();
    }
  };
  std::int64_t placedIn = -1;
  reelset->StartTask(Gameplay::PlaceStopWhenClose(reelset, &placedIn));
  std::int64_t passFrame = -1;
  for (int i = 0; i < 40 && passFrame < 0; ++i) {
    // Frames of three fixed steps: the stop and the pass share one of them.
    platform::Engine::Tick(3 * platform::Time::kFixedDeltaTime);
    if (oversized->placeReplacements.count(0) != 0) passFrame = platform::Time::FrameCount();
  }
  EXPECT_EQ(passFrame, placedIn);
  for (int i = 0; i < 200 && reelset->GetRemainingSpin(0) != 0; ++i) Step();
  EXPECT_EQ(Window(0), "G13 G13h G13h");
}

}  // namespace
}  // namespace HVEngine::Reelsets::testing
