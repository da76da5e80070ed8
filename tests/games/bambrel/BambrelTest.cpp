// Bambrel against the local game server: its URL table and row, the wheel's
// slice table and its pointer, the end gongs' stop rule over sequences of
// face events, the trigger animation without a reelset, the shipped scene
// against the server's game file, a whole feature through the wheel, the
// flight of the wilds and the counted payout, the flight's speed put back
// however it ends, and restarts at the award and mid-feature.
#include <gtest/gtest.h>

#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/PickScreen.h"
#include "engine/gameplay/PlayReport.h"
#include "games/bambrel/EndGongs.h"
#include "games/bambrel/FlyingWilds.h"
#include "games/bambrel/GameNetwork.h"
#include "games/bambrel/Gameplay.h"
#include "games/bambrel/WheelFeature.h"
#include "engine/core/FormatExtensions.h"
#include "engine/network/SpinReport.h"
#include "tests/games/ShippedGameFixture.h"

namespace bambreltest {
namespace {

using namespace shippedgame;
using HVEngine::Gameplay::PlayReport;
using HVGS::Bambrel::BMLFeatureGongs;
using HVGS::Bambrel::BMLFlipper;
using HVGS::Bambrel::BMLFlyingWilds;
using HVGS::Bambrel::BMLGong;
using HVGS::Bambrel::BMLWheelFeature;

TEST(BambrelURLs, EachRequestTypeHasItsFileAndTheRowBindsItButNoChoice) {
  platform::Engine::Reset();
  // The table is static and outlives a test, so it is dropped before the build and again at the
  // end: the rows checked come from this build alone.
  Network::GameInfo::Data.reset();
  HVGS::HVGameInfoBuilder::Build();
  const struct {
    std::optional<std::string_view> type;
    std::optional<std::string> path;
  } cases[] = {{"start_session", "games/bambrel_ss/game_session.php"},
               {"feature_spin", "games/bambrel_ss/feature_spin.php"},
               {"feature_choose", std::nullopt},
               {std::nullopt, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(Network::GameInfo::GetGameURL("bambrel_ss", c.type), c.path);
  EXPECT_EQ(Network::GameInfo::Data->get("bambrel_ss")->GameName, "Bambrel");
  Network::GameInfo::Data.reset();
}

TEST(BambrelWheel, EachPairHasItsSliceAndAFaceTurnedToItStopsThere) {
  platform::Engine::Reset();
  auto* go = platform::GameObject::Create("Wheel");
  auto* wheel = go->AddComponent<BMLWheelFeature>();
  // The slices as painted: counted reelsets and wilds, each at i x 30 degrees.
  const struct {
    int counted, wilds, slice;
  } cases[] = {{2, 75, 0}, {4, 100, 1}, {2, 100, 2}, {4, 75, 3},  {1, 50, 4},  {3, 100, 5},
               {1, 75, 6}, {3, 50, 7},  {2, 50, 8},  {1, 100, 9}, {4, 50, 10}, {3, 75, 11}};
  // The twelve rows pair each counted number from 1 to 4 with 50, 75 and 100 once, so no slice is
  // left out. Each is checked both ways: 3 and 100 give slice 5, and a wheel standing at 5 x 30 =
  // 150 degrees reads back as 5.
  for (const auto& c : cases) {
    EXPECT_EQ(BMLWheelFeature::SliceOf(c.counted, c.wilds), c.slice) << c.counted << "_" << c.wilds;
    EXPECT_EQ(wheel->SliceAt(30.0f * static_cast<float>(c.slice)), c.slice);
  }
  EXPECT_EQ(BMLWheelFeature::SliceOf(4, 60), -1) << "a pair on no slice";
  // Angles below zero wrap round the circle: -30 is 330, and 330 / 30 = 11. Halfway between two
  // slices nothing is rounded to a neighbour.
  EXPECT_EQ(wheel->SliceAt(-30), 11);
  EXPECT_EQ(wheel->SliceAt(15), -1) << "between two slices";
  platform::Engine::Reset();
}

TEST(BambrelFlipper, ThePointerFollowsThePegsAndTicksOncePerSliceGoingUpPast15Degrees) {
  platform::Engine::Reset();
  auto* go = platform::GameObject::Create("Flipper");
  auto* flipper = go->AddComponent<BMLFlipper>();
  // The pointer's path repeats every 30 degrees of the wheel. At 30 it is back at the -45 of 0,
  // and both -45 and 375 lie 15 past a multiple of 30, so they give the same -10 as 15 does.
  const struct {
    float wheel, angle;
  } cases[] = {{0, -45}, {3, -48}, {15, -10}, {16.5f, -12.5f}, {29.9f, -45.4667f}, {30, -45}, {-45, -10}, {375, -10}};
  for (const auto& c : cases) EXPECT_NEAR(flipper->PointerAngle(c.wheel), c.angle, 1e-3) << c.wheel;
  // A wheel turning 4 degrees a step for two turns: one tick per slice.
  int ticks = 0;
  float old = 0;
  // Ticks gets the new angle unwrapped, up to 720, but the old one wrapped below 360. The
  // crossings at 15, 45, 75 and so on are odd, so steps of 4 pass over them without landing on
  // one: 12 to 16 gives the first tick. Twelve crossings a turn over two turns make 24.
  for (float w = 0; w <= 720; w += 4) {
    ticks += flipper->Ticks(w, old);
    old = HVEngine::HVSharedMethods::FMOD(w, 360);
  }
  EXPECT_EQ(ticks, 24);
  EXPECT_FALSE(flipper->Ticks(14, 16)) << "going down past 15 is no tick";
  platform::Engine::Reset();
}

/// End gongs with one face per gong, for the stop rule alone.
struct GongScreen {
  BMLFeatureGongs* screen = nullptr;
  std::vector<BMLGong*> gongs;
  static GongScreen Make(const std::string& counted) {
    GongScreen s;
    // reels_counted is static and is set before the gongs are made, because shouldWin depends on
    // it. Its numbers count from 0 while the object names count from 1: "1,3" makes gongs[1],
    // which sits under Gong2, a winner.
    BMLFeatureGongs::reels_counted = counted;
    auto* root = platform::GameObject::Create("EndGongs");
    // The root stays inactive until the four gongs and the screen component are in place, so the
    // screen first becomes active with its gongs already below it.
    root->SetActive(false);
    for (int p = 1; p <= 4; ++p) {
      auto* gong = platform::GameObject::Create("Gong" + std::to_string(p));
      gong->SetParent(root, false);
      auto* face = platform::GameObject::Create("Face");
      face->SetParent(gong, false);
      s.gongs.push_back(face->AddComponent<BMLGong>());
    }
    s.screen = root->AddComponent<BMLFeatureGongs>();
    root->SetActive(true);
    platform::Engine::Tick(0);
    return s;
  }
};

TEST(BambrelGongs, AGongStopsOnlyOnItsOwnFaceFromItsSeventhEventAndCountsOnce) {
  platform::Engine::Reset();
  platform::Random::Seed(11);
  for (int trial = 0; trial < 20; ++trial) {
    GongScreen s = GongScreen::Make("1,3");
    EXPECT_EQ(s.screen->gongsSpinning, 4);
    EXPECT_TRUE(s.gongs[1]->shouldWin);
    EXPECT_FALSE(s.gongs[0]->shouldWin);
    BMLGong* won = s.gongs[1];
    for (int e = 1; e <= 6; ++e) {
      won->ShowWin();
      ASSERT_FALSE(won->Stopped()) << "the first six events pass";
    }
    // After six passed events the lose events here are odd in number (7, 9, 11) and the win events
    // even (8, 10, 12). The limit of the next test, the thirtieth event, therefore falls on a win
    // event, and the check after ShowLose holds right up to it.
    for (int e = 0; e < 40 && !won->Stopped(); ++e) {
      won->ShowLose();
      ASSERT_FALSE(won->Stopped()) << "never on the lose face";
      won->ShowWin();
    }
    ASSERT_TRUE(won->Stopped());
    const int spinning = s.screen->gongsSpinning;
    EXPECT_EQ(spinning, 3);
    won->ShowWin();
    won->ShowWin();
    EXPECT_EQ(s.screen->gongsSpinning, spinning) << "a stopped gong is counted once";
    HVEngine::HVComponent::SafeDestroy(&s.screen->GetGameObject());
    platform::Engine::Tick(0);
  }
  platform::Engine::Reset();
}

TEST(BambrelGongs, AGongWhoseClipsNeverBringItsFaceStopsOnItAtItsThirtiethEventLogged) {
  platform::Engine::Reset();
  GongScreen s = GongScreen::Make("2");
  platform::LogCapture log;
  BMLGong* g = s.gongs[2];  // should win; its clips only ever show the lose face
  // The loop ends one event short of the limit, and the gong must still turn. The next ShowLose is
  // the limit itself: it stops the gong although the event shows the other face, and gongsSpinning
  // drops from 4 to 3 as for an ordinary stop.
  for (int e = 1; e < BMLGong::kMaxFaceEvents; ++e) g->ShowLose();
  EXPECT_FALSE(g->Stopped());
  g->ShowLose();
  EXPECT_TRUE(g->Stopped());
  EXPECT_TRUE(log.Contains("stopped on its face"));
  EXPECT_EQ(s.screen->gongsSpinning, 3);
  platform::Engine::Reset();
}

class Bambrel : public ShippedGameFixture {
 protected:
  // Runs again after each Restart, because game has to point at the controller of the newly loaded
  // scene. A failed assertion in here ends Open but not the test that called it.
  void Open() {
    OpenGame("bambrel_ss.bundle", "bambrel_ss", "Bambrel");
    game = dynamic_cast<HVGS::Bambrel::Gameplay*>(controller);
    ASSERT_TRUE(game);
  }
  BMLFlyingWilds* Wilds(int index) const {
    // The flying wilds sit on reelsets 1 to 4, so index 0 means reelset 1. The result is null when
    // the reelset or its component is missing.
    Reelset* r = ReelsetAt(static_cast<std::size_t>(index + 1));
    return r ? r->GetGameObject().GetComponent<BMLFlyingWilds>() : nullptr;
  }
  /// Presses the wheel's button once it waits for it; the wheel's report.
  HVEngine::Gameplay::PickReport PlayWheel() {
    // ASSERT cannot be used in a method that returns a value, hence EXPECT throughout. With no
    // wheel the report stays empty, and the callers' check for exactly one line fails.
    HVEngine::Gameplay::PickReport out;
    EXPECT_TRUE(RunGame([] { return HVComponent::InstanceExists<BMLWheelFeature>(); }, 60));
    auto* wheel = HVComponent::GetInstance<BMLWheelFeature>(false);
    if (!wheel) return out;
    EXPECT_TRUE(RunGame([&] { return wheel->PickOpen(); }, 10));
    EXPECT_TRUE(Tap(wheel->StartButton()));
    EXPECT_TRUE(RunGame([&] {
      // Closed reports are taken on every poll and before the wheel's existence is tested. A
      // report that closes in the same step as the wheel disappears is thus still collected.
      for (auto& [name, r] : HVEngine::Gameplay::PickScreens::TakeClosedReports()) {
        out.lines.insert(out.lines.end(), r.lines.begin(), r.lines.end());
        out.failures.insert(out.failures.end(), r.failures.begin(), r.failures.end());
      }
      return !HVComponent::InstanceExists<BMLWheelFeature>();
    }, 30));
    return out;
  }
  HVGS::Bambrel::Gameplay* game = nullptr;
};

TEST_F(Bambrel, TheShippedSceneLoadsWithoutAComplaintAndEachReelsetPlaysTheServersSymbols) {
  // The capture starts before the scene is opened so that errors logged while loading are counted
  // too.
  platform::LogCapture log;
  Open();
  EXPECT_EQ(log.Count("error"), 0) << log.Text();
  ASSERT_EQ(game->reelsets.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) ExpectSymbolsMatchTheServer(ReelsetAt(i));
  for (int k = 0; k < 4; ++k) {
    ASSERT_TRUE(Wilds(k)) << k;
    EXPECT_FALSE(Wilds(k)->Enabled()) << "off until the wheel";
    EXPECT_TRUE(Wilds(k)->pandaBoard.Get());
  }
  std::vector<std::string> types;
  for (const char* scene : {"Bambrel", "BambrelLoader"}) ComponentTypes(ShippedScenes("bambrel_ss.bundle")[scene]["objects"], types);
  for (const std::string& t : types) EXPECT_TRUE(platform::TypeInfo::Find(t)) << t;
}

TEST_F(Bambrel, WithoutAnActiveReelsetTheTriggerAnimationLetsTheFeatureStartAtOnce) {
  Open();
  auto* bml = dynamic_cast<HVGS::Bambrel::GameNetwork*>(net);
  ASSERT_TRUE(bml);
  for (const auto& h : game->reelsets) h.Get()->GetGameObject().SetActive(false);
  bool started = false;
  platform::LogCapture log;
  bml->StartTask(bml->AddFeature([&] { started = true; }));
  // No frame is run between starting the task and this check, so the callback has to come before
  // the task waits for the first time.
  EXPECT_TRUE(started);
}

TEST_F(Bambrel, AFeatureTurnsTheWheelFliesTheWildsInOnceAndPaysTheCountedReelsetsOnce) {
  Open();
  ScriptTrigger();
  const double before = HVSharedData::playerBalance.Value();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  const HVEngine::Gameplay::PickReport wheel = PlayWheel();
  ASSERT_EQ(wheel.lines.size(), 1u);
  // The message after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(wheel.failures.empty()) << wheel.failures.front();
  // The wheel must rest at the angle of the slice for the awarded pair: 2 counted with 75 wilds is
  // slice 0 and "face 0 ", 4 with 100 is slice 1 and "face 30 ". The space at the end keeps 30
  // from matching 300.
  const int slice = BMLWheelFeature::SliceOf(BMLWheelFeature::reelsetBonus, BMLWheelFeature::wildsBonus);
  EXPECT_NE(wheel.lines[0].find("face " + std::to_string(slice * 30) + " "), std::string::npos) << wheel.lines[0];
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(Wilds(k)->Enabled()) << k;
  // The first free spin: the reelsets shrink, the wilds fly in, the spin speed comes back.
  const float speed = ReelsetAt(1)->spinSpeed;
  // The border is 2 only for part of the spin and 0 again at rest, so the sight of it is
  // remembered across polls. The speed is read beforehand for the same reason: the flight lowers
  // it for a while.
  bool shrunk = false;
  ASSERT_TRUE(RunGame([&] {
    shrunk = shrunk || ReelsetAt(1)->border == 2;
    return Count("games/bambrel_ss/feature_spin.php") == 1 && AtRest();
  }, 120));
  EXPECT_TRUE(shrunk);
  for (int k = 0; k < 4; ++k) {
    EXPECT_FALSE(Wilds(k)->Enabled()) << "the flight happens once";
    EXPECT_EQ(ReelsetAt(static_cast<std::size_t>(k + 1))->border, 0);
    EXPECT_FLOAT_EQ(ReelsetAt(static_cast<std::size_t>(k + 1))->spinSpeed, speed);
    for (int r = 0; r < 5; ++r)
      for (int row = 0; row < 3; ++row) EXPECT_NE(ReelsetAt(static_cast<std::size_t>(k + 1))->GetSymbolID(r, row), 11) << "flying wilds turned back";
  }
  bool flew = false;
  // TakeLines hands the lines over and empties the list, so the loop after the last free spin sees
  // only what was reported since. A flight line with the right server number but 0 flown in is
  // refused as well.
  for (const std::string& l : PlayReport::TakeLines())
    if (l.starts_with("flying wilds: ")) {
      flew = true;
      EXPECT_NE(l.find("(server " + std::to_string(BMLWheelFeature::wildsBonus) + ")"), std::string::npos) << l;
      EXPECT_NE(l, "flying wilds: 0 flew in (server " + std::to_string(BMLWheelFeature::wildsBonus) + ")");
    }
  EXPECT_TRUE(flew);
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<HVFeatureWins>(); }, 600));
  EXPECT_TRUE(PlayReport::TakeFailures().empty());
  bool paid = false;
  // Which of the two reports appears depends on how many reelsets the wheel counted, and this test
  // accepts either.
  for (const std::string& l : PlayReport::TakeLines()) paid = paid || l.starts_with("gongs: ") || l.starts_with("all four");
  EXPECT_TRUE(paid);
  auto* wins = HVComponent::GetInstance<HVFeatureWins>(false);
  ASSERT_TRUE(RunGame([&] { return wins->CountStarted(); }, 3));
  RunFor(0.1);
  // The target is read only once the count has started. A second payment of the counted reelsets
  // would lift it above the server's featureWin; 0.005 leaves room for rounding below half a cent.
  EXPECT_NEAR(wins->Target(), *Network::SpinReport::featureWin, 0.005) << "the counted reelsets paid once";
  ASSERT_TRUE(RunGame([&] { return !HVComponent::InstanceExists<HVFeatureWins>() && AtRest(); }, 30));
  EXPECT_DOUBLE_EQ(HVSharedData::playerBalance.Value(), ServerBalance());
  EXPECT_GT(HVSharedData::playerBalance.Value(), before - 10 - 1e-9);
}

TEST_F(Bambrel, TheGongsPayOnlyTheCountedReelsetsOnceAndFadeIntoTheEnd) {
  Open();
  BMLWheelFeature::reelsetBonus = 2;
  BMLFeatureGongs::reels_counted = "0,3";
  game->SetObjectsState(true);
  // The four reelsets hold 100, 200, 300 and 400 on both the client's and the server's side.
  // Reelsets 0 and 3 give 500, but 1 and 2 would give 500 too, so the sum alone does not show who
  // won; the report line checked below names them.
  for (int k = 0; k < 4; ++k) {
    Reelset* r = ReelsetAt(static_cast<std::size_t>(k + 1));
    HVGS::Bambrel::Gameplay::HandlerOf(r)->winStorage->SetValue(100.0 * (k + 1));
    HVGS::Bambrel::GameNetwork::serverCounters[static_cast<std::size_t>(k)] = 100.0 * (k + 1);
  }
  // Starting from 7 shows that the gongs add to the win instead of replacing it: 7 + 100 + 400 =
  // 507.
  HVSharedData::playerWin.SetValue(7);
  game->DeactivateFeature();
  ASSERT_TRUE(HVComponent::InstanceExists<BMLFeatureGongs>());
  EXPECT_TRUE(button->Blocked());
  ASSERT_TRUE(RunGame([] { return !HVComponent::InstanceExists<BMLFeatureGongs>(); }, 120)) << "the gongs stop";
  EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value(), 7 + 100 + 400);
  const std::vector<std::string> lines = PlayReport::TakeLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "gongs: won 0 3, lost 1 2: paid 500 (server 500)");
  EXPECT_TRUE(PlayReport::TakeFailures().empty());
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<HVFeatureWins>(); }, 5)) << "the second end call";
}

TEST_F(Bambrel, AFlightWhoseTaskIsStoppedPutsTheReelsetsSpeedBack) {
  Open();
  game->SetObjectsState(true);
  Reelset* r = ReelsetAt(1);
  BMLFlyingWilds* wilds = Wilds(0);
  const float speed = r->spinSpeed;
  wilds->SetEnabled(true);
  HVSharedData::freeGames = 3;
  HVSharedData::lastSpinType = "free";
  for (int k = 0; k < r->ReelsCount(); ++k) {
    r->Spin(k, 100000, true, false);
  }
  // The lower speed has to be seen first. Without it the final comparison would also hold if no
  // flight had ever begun.
  ASSERT_TRUE(RunGame([&] { return r->spinSpeed < speed; }, 1)) << "the flight slows the spin";
  wilds->StopTask("Flight");
  // Checked without running a frame, so the speed must come back in the stop itself and not in a
  // later step of the task.
  EXPECT_FLOAT_EQ(r->spinSpeed, speed);
}

TEST_F(Bambrel, ARestartAtTheAwardTurnsTheWheelAgainAndOneMidFeatureKeepsTheWildsOff) {
  Open();
  ScriptTrigger();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<HVEngine::Gameplay::HVFeatureDialog>(); }, 30));
  // Both values are static and are copied before the restart, so that the second wheel's report
  // can be compared with the first award.
  const int counted = BMLWheelFeature::reelsetBonus, wilds = BMLWheelFeature::wildsBonus;
  Restart();
  Open();
  const HVEngine::Gameplay::PickReport wheel = PlayWheel();
  ASSERT_EQ(wheel.lines.size(), 1u);
  EXPECT_NE(wheel.lines[0].find("(server " + std::to_string(counted) + ", " + std::to_string(wilds) + ")"),
            std::string::npos) << wheel.lines[0];
  ASSERT_TRUE(RunGame([&] { return Count("games/bambrel_ss/feature_spin.php") == 1 && AtRest(); }, 120));
  Restart();
  Open();
  EXPECT_EQ(HVSharedData::lastSpinType, "free");
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(Wilds(k)->Enabled()) << "no flight mid-feature";
  EXPECT_FALSE(HVComponent::InstanceExists<BMLWheelFeature>());
  // The server's request count carries on across restarts. One free spin was requested before this
  // one, so a second shows that the feature goes on by itself.
  ASSERT_TRUE(RunGame([&] { return Count("games/bambrel_ss/feature_spin.php") >= 2; }, 60));
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<HVFeatureWins>(); }, 600));
}

}  // namespace
}  // namespace bambreltest
