// The gong bonuses' grid changes played through the client's motions: a 5x3
// grid numbered 1 to 15 moves cell by cell on its paths for 2 s (the flips
// through the root's clip events), the model changing only at the end, into
// the grids the game's table gives; the arcs' geometry; a motion that never
// ends by itself, and a grid the motions do not know.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedData.h"
#include "engine/reelsets/Reelset.h"
#include "engine/reelsets/SymbolManager.h"
#include "games/orbellane/EventHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/PrefsStore.h"
#include "platform/media/Animation.h"
#include "platform/scene/SceneManager.h"

namespace orbellanetest {
namespace {

using HVEngine::HVPlayerPrefs;
using HVEngine::Reelsets::Reelset;
using HVGS::OrbellaneSS::EventHandler;
using platform::Json;

using Grid = std::vector<std::vector<int>>;  ///< rows top to bottom, reels left to right

// Loads a small scene built in code instead of the shipped one, so that every cell has its own
// number and any move shows in the grid. A test calls Load, starts a bonus with Play, lets time
// pass with Run and compares Shown with the expected rows.
class GridMotion : public ::testing::Test {
 protected:
  void SetUp() override { Load(5, true); }
  void TearDown() override {
    platform::Engine::Reset();
    HVPlayerPrefs::instance.reset();
  }

  /// A reelset of `reels` reels of three rows whose symbols are "1" to "15", under a root with the flip clips.
  void Load(int reels, bool withEvents) {
    // Resetting first lets a test call Load again; r and handler from the earlier scene are
    // invalid from here until they are found anew.
    platform::Engine::Reset();
    HVPlayerPrefs::instance =
        std::make_unique<HVEngine::HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    Json symbols = Json::array(), reelList = Json::array();
    // Symbol names start at 1 and their places in the table at 0, which is why Shown goes by name.
    for (int s = 1; s <= 15; ++s) symbols.push_back({{"name", std::to_string(s)}, {"maxInstances", {1, 1, 1, 1, 1}}});
    for (int c = 0; c < reels; ++c) reelList.push_back({{"visibleSymbols", 3}});
    // Builds a 1 s clip whose events begin the flip, turn the grid halfway and end it. Without
    // events nothing in the clip reports the end, which the time limit test needs.
    const auto flip = [withEvents](const char* name, const char* middle) {
      Json events = Json::array();
      if (withEvents)
        events = {{{"time", 0.0}, {"function", "BeginAnimation"}},
                  {{"time", 0.5}, {"function", middle}},
                  {{"time", 1.0}, {"function", "EndAnimation"}}};
      return Json{{"name", name}, {"length", 1.0}, {"events", events}};
    };
    const Json reelset = {
        {"name", "Reelset1"},
        {"components",
         {{{"type", "SymbolManager"}, {"fields", {{"symbols", symbols}}}},
          {{"type", "OverlayManager"}},
          {{"type", "PaylineManager"}},
          {{"type", "PayoutManager"}, {"fields", {{"_count", reels}}}},
          {{"type", "Reelset"}, {"fields", {{"multiReelsetIndex", 0}, {"reels", reelList}}}},
          {{"type", "HVGS.OrbellaneSS.EventHandler"}}}},
        {"children", {{{"name", "GongMotions"}}}}};
    // The Animation sits on the same object as ReelsetRoot, which is where the clips' events
    // arrive. Nothing plays until a bonus starts a clip.
    const Json root = {{"name", "Root"},
                       {"components",
                        {{{"type", "HVGS.OrbellaneSS.ReelsetRoot"}},
                         {{"type", "Animation"},
                          {"fields",
                           {{"clips", {flip("fliphorizontal", "FlipHorizontal"), flip("flipvertical", "FlipVertical")}},
                            {"playAutomatically", false}}}}}},
                       {"children", {{{"name", "Holder"}, {"children", {reelset}}}}}};
    platform::SceneManager::RegisterScene("Grid", {{"objects", {root}}});
    ASSERT_TRUE(platform::SceneManager::LoadScene("Grid"));
    // Ticks of zero length run frames after the load without moving the clock.
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
    r = platform::GameObject::Find("Root/Holder/Reelset1")->GetComponent<Reelset>();
    handler = r->GetGameObject().GetComponent<EventHandler>();
    ASSERT_TRUE(r && handler);
    // Reel c's strip is the numbered grid's column c: rows 1 + c, 6 + c, 11 + c.
    std::string ids;
    for (int c = 0; c < reels; ++c) {
      const std::string id = "9" + std::to_string(c);
      // Reel 0 gets id 90 and the strip 1,6,11; reel 4 gets id 94 and 5,10,15. The step between
      // rows stays 5 on a four-reel grid, which then simply lacks 5, 10 and 15.
      HVPlayerPrefs::SetString("reel" + id, std::to_string(1 + c) + "," + std::to_string(6 + c) + "," +
                                                std::to_string(11 + c));
      ids += (ids.empty() ? "" : ",") + id;
    }
    r->reelIDs = ids;
    // The strips are stored before this call, so the ids can be resolved to them.
    r->ApplyReelIDs();
    platform::Engine::Tick(1.0 / 30);
  }

  // Reads the model and not where the cells are drawn, so a cell in motion still counts at its old
  // place. A symbol without data reads as 0, a number no cell has.
  Grid Shown() const {
    Grid out(3);
    auto* table = r->symbols.Get();
    for (int row = 0; row < 3; ++row)
      for (int c = 0; c < r->ReelsCount(); ++c) {
        const auto* s = table->GetSymbolData(r->GetSymbolID(c, row));
        out[static_cast<std::size_t>(row)].push_back(s ? std::stoi(s->name()) : 0);
      }
    return out;
  }

  /// Plays `bonus` as a free spin's bonus would, for `seconds`.
  void Play(const std::string& bonus) {
    // Sets the state first, then selects before awarding, as AwardGongBonus plays what was
    // selected.
    HVEngine::HVSharedData::lastSpinType = "free";
    handler->gongPending = true;
    handler->gongData = HVGS::OrbellaneSS::GameNetwork::GongResponseData{bonus, 0, 0, std::nullopt};
    handler->SelectGongBonus();
    handler->AwardGongBonus(r);
  }
  // Goes in whole frames, so it can overshoot by up to one frame of 1/30 s.
  static void Run(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 30) platform::Engine::Tick(1.0 / 30);
  }

  // Both belong to the loaded scene and change with every Load.
  Reelset* r = nullptr;
  EventHandler* handler = nullptr;
};

TEST_F(GridMotion, EachBonusEndsInTheGridOfTheTableAndTheModelChangesOnlyAtTheEnd) {
  const Grid start = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}};
  // The shifts turn the outer ring by one cell: on shift_right 1 goes to the second reel and 6
  // moves up into its corner. The inner 7 and 9 swap around 8. first_to_last swaps the outer
  // reels, and the flips mirror the rows or the columns.
  const struct {
    const char* bonus;
    Grid end;
  } cases[] = {
      {"shift_right", {{6, 1, 2, 3, 4}, {11, 9, 8, 7, 5}, {12, 13, 14, 15, 10}}},
      {"shift_left", {{2, 3, 4, 5, 10}, {1, 9, 8, 7, 15}, {6, 11, 12, 13, 14}}},
      {"first_to_last", {{5, 2, 3, 4, 1}, {10, 7, 8, 9, 6}, {15, 12, 13, 14, 11}}},
      {"flip_horizontal", {{5, 4, 3, 2, 1}, {10, 9, 8, 7, 6}, {15, 14, 13, 12, 11}}},
      {"flip_vertical", {{11, 12, 13, 14, 15}, {6, 7, 8, 9, 10}, {1, 2, 3, 4, 5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bonus);
    Load(5, true);
    ASSERT_EQ(Shown(), start);
    Play(c.bonus);
    // Short enough to end before a flip clip's middle event at 0.5 s, so the old grid is expected
    // for all five bonuses.
    Run(0.3);
    EXPECT_EQ(Shown(), start) << "the model holds the old grid while the cells move";
    EXPECT_TRUE(handler->gongPending);
    // The flips turn the grid through the root's clip, so only the other three tie cells to motion
    // objects.
    const bool moves = std::string(c.bonus).find("flip") == std::string::npos;
    if (moves) {
      EXPECT_NE(r->GetPositionOffset(0, 0), nullptr) << "cell (0,0) is tied to its motion object";
      EXPECT_EQ(r->GetPositionOffset(2, 1), nullptr) << "the centre never moves";
    }
    // With up to a frame of overshoot in each run the clock is below 1.97 s, still short of the 2
    // s end. A flip's 1 s clip is over by then, so it is left out of the next check.
    Run(1.6);
    if (moves) {
      EXPECT_EQ(Shown(), start) << "still moving at 1.9 s";
    }
    // Brings the total to at least 2.3 s, past the end of the motion.
    Run(0.4);
    EXPECT_EQ(Shown(), c.end);
    EXPECT_FALSE(handler->gongPending);
    EXPECT_TRUE(r->canSpin);
    EXPECT_EQ(r->GetPositionOffset(0, 0), nullptr) << "the motion objects are gone";
    EXPECT_NE(handler->Motions(), nullptr) << "a fresh container for the next bonus";
  }
}

TEST_F(GridMotion, AClockwiseArcFromTheTopLeftSwingsAboveTheTopRow) {
  // The grid measures 1 by 1, so five reels and three rows give these cell sizes. y grows upwards:
  // the top row's centre is 1 - 1/6 = 5/6.
  const float w = 0.2f, h = 1.0f / 3;
  const platform::Vec3 s = handler->CellCentre(0, 0, w, h), e = handler->CellCentre(1, 0, w, h);
  EXPECT_FLOAT_EQ(s.x, 0.1f);
  EXPECT_FLOAT_EQ(s.y, 5.0f / 6);
  std::vector<platform::Vec3> path;
  const platform::Vec3 m = (s + e) * 0.5f;
  // The centre lies midway between the cells, at x 0.2. The start is 0.1 to its left, hence radius
  // 0.1 and angle pi; -1 lowers the angle through pi/2, the top, to 0 at the end cell.
  EventHandler::Build(path, s, m, 0.1f, static_cast<float>(M_PI), -1);
  ASSERT_EQ(path.size(), 20u);
  EXPECT_NEAR((path[10] - m).Length(), 0.125f, 1e-5) << "1.25 radii at the middle node";
  EXPECT_GT(path[10].y, s.y) << "clockwise from the left cell: over the top";
  EXPECT_NEAR(path[19].x, e.x, 1e-5);
  EXPECT_NEAR(path[19].y, e.y, 1e-5);
}

TEST_F(GridMotion, AFlipWhoseClipNeverEndsItAndAGridOfAnotherShapeStillFreeTheReelset) {
  Load(5, false);
  platform::LogCapture log;
  Play("flip_vertical");
  // The clip's 1 s, the handler's own limit and 0.2 s to spare.
  Run(1.0 + EventHandler::kFlipLimit + 0.2);
  EXPECT_FALSE(handler->gongPending) << "ended after the clip and 2 s";
  Load(4, true);
  Play("shift_right");
  // Checked without a Run in between, so the bonus has to end within Play itself.
  EXPECT_FALSE(handler->gongPending) << "no motion on a grid that is not 5x3";
  // A shift would have put 6 in the first cell.
  EXPECT_EQ(Shown()[0], (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace orbellanetest
