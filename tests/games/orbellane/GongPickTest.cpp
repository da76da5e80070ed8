// The gong pick for one, two and four reelsets: one strike per value, the
// mirrors switching the layout in order, the count rising to the server's
// free games, the close 2 s after the last reveal and a fade, what the pick
// tells a player; a value outside 2, 3 and 5; a screen with too few gongs.
#include <gtest/gtest.h>

#include "engine/core/HVTransition.h"
#include "platform/ui/Sprite.h"
#include "tests/games/orbellane/OrbellaneFixture.h"

namespace orbellanetest {
namespace {

// Tests reach the pick in two ways: Open sets the feature's statics and brings the screen up at
// once, while the layout suite below spins a scripted trigger and lets the server's answer set
// them. Both then strike gongs one at a time and read the count from HVSharedData.
class GongPick : public OrbellaneFixture {
 protected:
  // Writes the same statics an award's answer fills, and does so before GetInstance, so the screen
  // comes up with this test's values.
  GongFeature* Open(std::vector<std::string> each, int reelsets, int awarded) {
    GongFeature::spins_each = std::move(each);
    GongFeature::reelsetBonus = reelsets;
    GameNetwork::awardedSpins = awarded;
    HVSharedData::freeGames = awarded;
    return HVComponent::GetInstance<GongFeature>(game->GameScreens()->gongFeature.Get());
  }
  /// Strikes the first closed gong once the pick is open again; false when it never opens.
  static bool Strike(GongFeature* pick) {
    // PickOpen has to hold before the tap, as front() on an empty list is undefined.
    if (!RunUntil([pick] { return pick->PickOpen(); }, 5)) return false;
    return platform::Input::Tap(*pick->ClosedItems().front());
  }
  // Reads the first reelset of each layout in the order one, two, four, so {false, true, false}
  // means the two-reelset layout is on.
  std::vector<bool> Layouts() const {
    return {game->_1Reelset[0].Get()->ActiveSelf(), game->_2Reelsets[0].Get()->ActiveSelf(),
            game->_4Reelsets[0].Get()->ActiveSelf()};
  }
};

/// The pick of a feature the server plays on 1, 2 or 4 reelsets.
class GongPickLayouts : public GongPick, public ::testing::WithParamInterface<int> {
 protected:
  // Hides the base suite's set-up, which would start a server on mixed layouts. GetParam is valid
  // only while a test instance lives, so the server starts in SetUp instead.
  static void SetUpTestSuite() {}
  void SetUp() override {
    const std::string name = "layout" + std::to_string(GetParam());
    // StartServer builds the new server before it assigns it, so without the reset two would run
    // side by side for a moment.
    if (serverName != name) {
      server.reset();
      // A single weight leaves the server one layout to draw, so the trigger leads to this
      // parameter's reelsets.
      StartServer(name, {{std::to_string(GetParam()), 1}}, {{"credits", 1}});
      serverName = name;
    }
    // Comes after StartServer, because the base SetUp reads the game file from the folder
    // StartServer sets.
    GongPick::SetUp();
  }
  static void TearDownTestSuite() {
    // A repeated run with the same parameter would otherwise match the old name and go on without
    // a server.
    serverName.clear();
    server.reset();
  }
  // Static because gtest makes a new fixture object for each test.
  static inline std::string serverName;
};

TEST_P(GongPickLayouts, EachValueIsStruckOnceTheMirrorsSwitchTheLayoutInOrderAndTheFreeSpinsFollow) {
  const int reelsets = GetParam();
  OpenGame();
  UseShippedDialogs();
  Json items = Json::array({TriggerStops()});
  // Ten free spins for the ten free games, with no gong on any reelset, so no grid bonus gets in
  // the way.
  for (int i = 0; i < 10; ++i) items.push_back(FreeStops(std::vector<bool>(static_cast<std::size_t>(reelsets), false)));
  Script("orbellane_ss", items);
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunUntil([] { return HVComponent::InstanceExists<GongFeature>(); }, 60));
  auto* pick = HVComponent::GetInstance<GongFeature>(false);
  // Each mirror doubles the reelsets, 1 to 2 to 4. Values 2, 3 and 5 on four reelsets would take 3
  // + 2 = 5 strikes.
  const int mirrors = reelsets == 1 ? 0 : reelsets == 2 ? 1 : 2;
  const int strikes = static_cast<int>(GongFeature::spins_each.size()) + mirrors;
  int sum = 0;
  for (const std::string& v : GongFeature::spins_each) sum += std::stoi(v);
  EXPECT_EQ(sum, 10) << "the server's values make its free games";
  EXPECT_EQ(GongSelection::selected, strikes);
  EXPECT_EQ(HVSharedData::freeGames, 0) << "the count starts from 0";
  std::vector<std::string> lines = pick->TakeReport().lines;
  ASSERT_EQ(lines.size(), 1u);
  // rfind from position 0 tests the prefix only; what stands in the brackets is left open.
  EXPECT_EQ(lines[0].rfind("gong pick: " + std::to_string(strikes) + " strikes (", 0), 0u) << lines[0];
  std::vector<bool> layoutAfterMirror;
  for (int s = 0; s < strikes; ++s) {
    // Which strike turns up a mirror is not known beforehand, so the counter before and after
    // tells it.
    const int before = GongSelection::mirrorSelected;
    ASSERT_TRUE(Strike(pick)) << "strike " << s;
    // The layout and the report line are read only once the reveal is over.
    ASSERT_TRUE(RunUntil([&] { return pick->pendingReveals == 0; }, 5));
    for (auto& l : pick->TakeReport().lines) lines.push_back(l);
    if (GongSelection::mirrorSelected > before) {
      // The first mirror always leads to two reelsets, the second to four.
      EXPECT_EQ(Layouts(), (GongSelection::mirrorSelected == 1 ? std::vector<bool>{false, true, false}
                                                               : std::vector<bool>{false, false, true}));
      EXPECT_EQ(lines.back(), "gong " + std::to_string(s + 1) + ": mirror, " +
                                  (GongSelection::mirrorSelected == 1 ? "2" : "4") + " reelsets");
    }
  }
  EXPECT_EQ(HVSharedData::freeGames, 10);
  EXPECT_EQ(Layouts(), (std::vector<bool>{reelsets == 1, reelsets == 2, reelsets == 4}));
  EXPECT_TRUE(pick->Closing());
  EXPECT_TRUE(pick->ClosedItems().empty()) << "every gong is off once the last value shows";
  // One opening line and one per strike; this holds only if each TakeReport hands over just the
  // lines added since the last.
  EXPECT_EQ(static_cast<int>(lines.size()), 1 + strikes);
  // Stops 0.1 s short of the close, counted from the end of the last reveal.
  RunFor(GongFeature::kCloseSeconds - 0.1);
  EXPECT_TRUE(HVComponent::InstanceExists<GongFeature>()) << "2 s before the fade";
  ASSERT_TRUE(RunUntil([] { return !HVComponent::InstanceExists<GongFeature>(); }, 5));
  std::vector<std::string> closing;
  // The pick object is gone by now, so its last line comes from the reports kept for closed
  // screens.
  for (auto& [name, r] : HVEngine::Gameplay::PickScreens::TakeClosedReports()) {
    for (auto& l : r.lines) closing.push_back(l);
    EXPECT_TRUE(r.failures.empty());
  }
  ASSERT_EQ(closing.size(), 1u);
  EXPECT_EQ(closing[0], "gong pick closed: 10 free games on " + std::to_string(reelsets) +
                            (reelsets == 1 ? " reelset" : " reelsets") + " (server: 10, " +
                            std::to_string(reelsets) + ")");
  ASSERT_TRUE(RunUntil([] { return Count("games/orbellane_ss/feature_spin.php") == 1; }, 10))
      << "the first free spin follows the pick";
  ASSERT_TRUE(LongRun([&] { return Count("games/orbellane_ss/feature_spin.php") == 2; }, 60));
  EXPECT_EQ(Active().size(), static_cast<std::size_t>(reelsets)) << "every free spin on the pick's layout";
}

INSTANTIATE_TEST_SUITE_P(Reelsets, GongPickLayouts, ::testing::Values(1, 2, 4));

TEST_F(GongPick, AValueBeyondTwoThreeAndFiveIsShownAndAddsNothing) {
  OpenGame();
  // The shipped gongs hide only the values the server sends: this screen's gongs hide a 4 too.
  platform::Transform& groups = game->GameScreens()->gongFeature.Get()->GetGameObject().GetTransform();
  for (int i = 0; i < groups.ChildCount(); ++i) {
    // Added to the screen's source object before Open, so the pick that opens has them.
    platform::GameObject* four = platform::GameObject::Create("gong_bonus4", &groups.GetChild(i)->GetGameObject());
    // Off at first, so one found on later was switched on by the pick.
    four->SetActive(false);
  }
  GongFeature* pick = Open({"4"}, 1, 4);
  ASSERT_TRUE(Strike(pick));
  ASSERT_TRUE(RunUntil([&] { return pick->Closing(); }, 5));
  platform::GameObject* shown = nullptr;
  // A std::function, since the lambda has to call itself to go down the tree.
  std::function<void(platform::GameObject&)> walk = [&](platform::GameObject& go) {
    if (go.Name() == "gong_bonus4" && go.ActiveSelf()) shown = &go;
    for (int i = 0; i < go.GetTransform().ChildCount(); ++i) walk(go.GetTransform().GetChild(i)->GetGameObject());
  };
  walk(pick->GetGameObject());
  EXPECT_TRUE(shown) << "revealed through gong_bonus4";
  // Read while the pick is still closing; the server's 4 takes over only once it has closed.
  EXPECT_EQ(HVSharedData::freeGames, 0);
  ASSERT_TRUE(RunUntil([] { return !HVComponent::InstanceExists<GongFeature>(); }, 5));
  bool failed = false;
  for (auto& [name, r] : HVEngine::Gameplay::PickScreens::TakeClosedReports()) failed = failed || !r.failures.empty();
  EXPECT_TRUE(failed) << "the pick shows 0 of the server's 4";
  EXPECT_EQ(HVSharedData::freeGames, 4) << "a pick leaving no free games falls back to the server's";
}

TEST_F(GongPick, AScreenWithTooFewGongsClosesWhenNoneIsLeft) {
  OpenGame();
  // 12 strikes make 24, and the two values without a gong add 4, which gives 28.
  std::vector<std::string> many(14, "2");  // 14 values, 12 gongs
  GongFeature* pick = Open(many, 1, 28);
  for (int s = 0; s < 12; ++s) ASSERT_TRUE(Strike(pick)) << s;
  ASSERT_TRUE(RunUntil([&] { return pick->Closing(); }, 5));
  EXPECT_EQ(HVSharedData::freeGames, 28) << "the values left are counted all the same";
  ASSERT_TRUE(RunUntil([] { return !HVComponent::InstanceExists<GongFeature>(); }, 5));
}

}  // namespace
}  // namespace orbellanetest
