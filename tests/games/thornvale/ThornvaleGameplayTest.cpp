// Thornvale's gameplay: the pop-up on the base game, the feature's layout,
// the countdown labels, the reelset wins kept apart and added once, a
// resume's layout and counters, and the level bar on its clip slider.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/HVSharedData.h"
#include "engine/gameplay/HVPlayerProgress.h"
#include "engine/gameplay/HVPlayerWin.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "engine/ui/UIClipSlider.h"
#include "platform/ui/Panel.h"
#include "platform/core/Log.h"
#include "tests/engine/gameplay/SpinFixture.h"
#include "tests/games/thornvale/ThornvaleFixture.h"

namespace thornvaletest {
namespace {

/// 100 symbols at 0.35 symbols per fixed step of 0.02 s.
constexpr double kLongSpinSeconds = 100 / 0.35 * 0.02;

// Drives the gameplay controller in the shipped scene and compares the reelsets, labels, counters
// and shared win values with what the server's data calls for. Some tests script the server's
// stops, tap the spin button and run frames until a state is reached; others write countdowns,
// strips and wins straight into the network component and call the controller's methods. OpenGame
// must come first, because it fills the pointers to the controller, network and button, and stops
// must be scripted before the tap that uses them. Only the countdown text is tested without a
// scene.
TEST(ThornvaleCountdown, TheLabelCountsTheFreeGamesBeforeTheOneThatOpens) {
  // The text shows n - 2, so 10 gives 8 and 3 gives 1. The singular is used for 1 and for negative
  // numbers, while 0 takes the plural.
  const struct {
    int n;
    const char* text;
  } cases[] = {{10, "8 MORE SPINS TO UNLOCK"}, {4, "2 MORE SPINS TO UNLOCK"}, {3, "1 MORE SPIN TO UNLOCK"},
               {2, "0 MORE SPINS TO UNLOCK"},  {1, "-1 MORE SPIN TO UNLOCK"}, {0, "-2 MORE SPIN TO UNLOCK"}};
  for (const auto& c : cases) EXPECT_EQ(Gameplay::CountdownText(c.n), c.text) << c.n;
}

// Adds an optional spin recorder on the base game's reelset, whose landing times let tests measure
// a single reel.
class ThornvaleGame : public ThornvaleFixture {
 protected:
  // The recorder's type name goes into the scene data before loading, so it is created together
  // with the reelset and is in place before the first spin.
  void OpenTraced() {
    OpenGame("SpinTrace");
    trace = normal->GetGameObject().GetComponent<SpinTrace>();
  }
  // Null until OpenTraced has run; tests that call plain OpenGame must not use it.
  SpinTrace* trace = nullptr;
};

TEST_F(ThornvaleGame, TheShippedSceneLoadsWithoutAComplaint) {
  // Capturing starts before the scene loads, otherwise messages written during loading would be
  // missed.
  platform::LogCapture log;
  OpenGame();
  for (const auto& e : log.Entries()) EXPECT_EQ(e.text.find("Scene data"), std::string::npos) << e.text;
  ASSERT_EQ(game->featureObjects.size(), 1u);
  EXPECT_FALSE(game->featureObjects[0].Get()->ActiveSelf()) << "the feature's reelsets wait";
  EXPECT_TRUE(normal->GetGameObject().ActiveInHierarchy());
  // -1 marks the base game's reelset; feature reelsets carry their index from 0, one less than
  // their position in the controller's list.
  EXPECT_EQ(normal->multiReelsetIndex, -1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Feature(i)->multiReelsetIndex, i);
    EXPECT_EQ(Feature(i)->GetGameObject().Parent()->Parent(), Turn(i)) << "two levels below its turning object";
  }
  EXPECT_EQ(game->spinsLeftCounter.size(), 3u);
  EXPECT_EQ(game->overlayObjects.size(), 3u);
}

TEST_F(ThornvaleGame, TwoScattersOnAWinningSpinOpenThePopUpAndTheThirdLaysOutTheFeature) {
  OpenTraced();
  Script("thornvale", Json::array({BaseStops({0, 1, 2})}));
  ASSERT_TRUE(Tap("UI/SpinButton"));
  // Polling in steps of 0.02 s, one fixed step, catches the pop-up soon after the second landing,
  // while the third reel is still turning.
  ASSERT_TRUE(RunUntil([&] { return trace->Times("land").size() >= 2; }, 10, 0.02));
  FreeGamesPopup* popup = HVEngine::HVComponent::GetInstance<FreeGamesPopup>(false);
  ASSERT_TRUE(popup) << "open once the second reel lands";
  EXPECT_TRUE(button->Blocked());
  ASSERT_TRUE(RunUntil([&] { return trace->Times("land").size() >= 3; }, 20, 0.02));
  const std::vector<double> lands = trace->Times("land");
  // 100 symbols at 0.35 a step take about 286 steps, or 5.71 s, so the gap must be at least 5.61 s
  // after the tolerance.
  EXPECT_GE(lands[2] - lands[1], kLongSpinSeconds - 0.1) << "the third reel spun 100 symbols longer";
  EXPECT_TRUE(popup->freeGames);
  ASSERT_TRUE(RunUntil([&] { return game->featurePrepared; }, 10, 0.02));
  EXPECT_TRUE(Feature(0)->GetGameObject().ActiveInHierarchy());
  for (int i = 1; i < 4; ++i) {
    SCOPED_TRACE(i);
    // ActiveSelf is asked because the feature's root is on by now: each of these reelsets must be
    // switched off itself.
    EXPECT_FALSE(Feature(i)->GetGameObject().ActiveSelf());
    EXPECT_EQ(Turn(i)->GetTransform().LocalEulerAngles().y, 180) << "turned away";
    EXPECT_TRUE(TurnChild(i, "Cover")->ActiveSelf());
    EXPECT_FALSE(TurnChild(i, "Separator")->ActiveSelf());
    EXPECT_EQ(TurnLabel(i, "Win")->Text(), "0");
  }
  // The trigger's countdowns: reelset k opens after unlock_after[k] free games.
  const Json unlock = file["feature"]["unlock_after"];
  // The countdown at the trigger is one more than the free games to play first. With an unlock
  // value of 3 the label is made from 4 and reads "2 MORE SPINS TO UNLOCK".
  for (int k = 1; k < 4; ++k)
    EXPECT_EQ(TurnLabel(k, "Countdown")->Text(),
              Gameplay::CountdownText(unlock[static_cast<std::size_t>(k)].get<int>() + 1));
  for (const auto& h : game->reelsets) {
    Reelset* r = h.Get();
    // Skips the base game's reelset, whose index is -1; only the feature's handlers must hold
    // their wins back from the player's win.
    if (r && r->multiReelsetIndex >= 0) {
      EXPECT_TRUE(r->GetGameObject().GetComponent<EventHandler>()->ignoreWins);
    }
  }
}

TEST_F(ThornvaleGame, TwoScattersWithoutAThirdOpenThePopUpWhichCountsAndGoesOutWithoutAFeature) {
  OpenTraced();
  Script("thornvale", Json::array({BaseStops({0, 1})}));
  ASSERT_TRUE(Tap("UI/SpinButton"));
  int opened = 0;
  // wasOpen keeps the previous frame's state, so an opening is counted only on the change from
  // closed to open.
  bool wasOpen = false, wentOut = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        FreeGamesPopup* popup = HVEngine::HVComponent::GetInstance<FreeGamesPopup>(false);
        if (popup && !wasOpen) ++opened;
        wasOpen = popup != nullptr;
        if (popup) {
          EXPECT_FALSE(popup->freeGames);
          const platform::Animation* anim = popup->GetGameObject().GetComponent<platform::Animation>();
          // Remembers that the closing clip was seen in some frame, because the pop-up and its
          // animation no longer exist when the wait ends.
          wentOut = wentOut || (anim && anim->IsPlaying("SpinCounterOut"));
        }
        // Waits for both the end of the spin and the pop-up's removal, so neither order of the two
        // can end the wait early.
        return trace->Times("end").size() == 1 && !popup;
      },
      30, 0.02));
  EXPECT_EQ(opened, 1) << "the second reel's two scatters open it once";
  EXPECT_TRUE(wentOut) << "the third reel without a scatter closes it with SpinCounterOut";
  EXPECT_EQ(HVSharedData::freeGames, 0);
  const std::vector<double> lands = trace->Times("land");
  ASSERT_EQ(lands.size(), 5u);
  // The third reel spins long because two scatters came before it, whether or not it brings a
  // third itself.
  EXPECT_GE(lands[2] - lands[1], kLongSpinSeconds - 0.1);
  EXPECT_FALSE(game->featurePrepared);
  EXPECT_TRUE(RunUntil([&] { return AtRest(); }, 10, 0.02)) << "the button is free again";
}

TEST_F(ThornvaleGame, EveryReelsetHasItsServerPaytableAlsoTheFeaturesThatHaveNotWoken) {
  platform::LogCapture log;
  OpenGame();
  // Without this the test would prove nothing about sleeping reelsets: their paytables must be
  // filled in while they are still inactive.
  ASSERT_FALSE(Feature(0)->GetGameObject().ActiveInHierarchy()) << "the feature's reelsets wait under their root";
  for (const auto& h : game->reelsets) {
    Reelset* r = h.Get();
    ASSERT_TRUE(r);
    SCOPED_TRACE(r->GetGameObject().Name());
    auto* payouts = r->GetGameObject().GetComponent<HVEngine::Reelsets::PayoutManager>();
    ASSERT_TRUE(payouts);
    // Checks the range first, because activePayout is used as an index in the lines that follow.
    ASSERT_LT(payouts->activePayout, payouts->GetConfigCount());
    EXPECT_EQ(payouts->GetConfigName(payouts->activePayout), "Online");
    // Feature reelsets are all compared with the table named by the first of them in the game's
    // data.
    const std::string table = r->multiReelsetIndex < 0 ? file["base"]["paytable"].get<std::string>()
                                                       : file["feature"]["reelsets"][0]["paytable"].get<std::string>();
    HVEngine::Reelsets::SymbolManager* symbols = r->GetGameObject().GetComponent<HVEngine::Reelsets::SymbolManager>();
    for (const auto& [name, pays] : file["paytables"][table].items()) {
      // Ids are looked up by symbol name in each reelset's own manager, so the check doesn't
      // depend on the order of the symbols.
      const int id = symbols->GetSymbolID(name);
      ASSERT_GE(id, 0) << name;
      // pays[n - 1] is the payout for n symbols, so its first entry belongs to a single symbol.
      for (std::size_t n = 1; n <= pays.size(); ++n)
        EXPECT_EQ(payouts->GetPayout(payouts->activePayout, id, static_cast<int>(n)), pays[n - 1].get<double>())
            << name << " x" << n;
    }
  }
  EXPECT_FALSE(log.Contains("out of range")) << log.Text();
}

TEST_F(ThornvaleGame, ThePopUpCountsToThePotentialFreeSpinsIn5Point3Seconds) {
  OpenGame();
  // Set before the pop-up is created, so the count has its goal from the first step.
  GameNetwork::potentialFreeSpins = 12;
  auto* holder = HVEngine::HVComponent::GetInstance<HVGS::Thornvale::Screens>(false);
  ASSERT_TRUE(holder && holder->popup.Get());
  FreeGamesPopup* popup = HVEngine::HVComponent::GetInstance<FreeGamesPopup>(holder->popup.Get());
  ASSERT_TRUE(popup);
  platform::Label* count = popup->freeSpins.Get();
  std::vector<std::string> shown;
  double reached = -1;
  const double start = platform::Time::FixedTime();
  // 400 steps of 0.02 s make 8 s, enough to pass 5.3 s and to notice a count that runs on beyond
  // 12.
  for (int step = 0; step < 400; ++step) {
    platform::Engine::Tick(platform::Time::kFixedDeltaTime);
    // Records a text only when it changes; the list must then be exactly 0 to 12, with no number
    // skipped, repeated later or shown out of order.
    if (!count->Text().empty() && (shown.empty() || shown.back() != count->Text())) shown.push_back(count->Text());
    if (reached < 0 && count->Text() == "12") reached = platform::Time::FixedTime() - start;
  }
  std::vector<std::string> expected;
  for (int n = 0; n <= 12; ++n) expected.push_back(std::to_string(n));
  EXPECT_EQ(shown, expected);
  EXPECT_NEAR(reached, 5.3, 0.05);
  // The third reel without a scatter: out it goes, with no feature.
  popup->Release();
  ASSERT_TRUE(RunUntil([] { return !HVEngine::HVComponent::InstanceExists<FreeGamesPopup>(); }, 2, 0.02));
  EXPECT_FALSE(game->featurePrepared);
  EXPECT_FALSE(button->Blocked());
}

TEST_F(ThornvaleGame, CountdownsOfNoClosedReelsetChangeNothingAndTheLastOneAtOneOpens) {
  OpenGame();
  // A marker text, so that a label left alone can be told from one that was written again.
  for (int k = 1; k < 4; ++k) TurnLabel(k, "Countdown")->SetText("kept");
  // Four keys name no closed reelset: 0 is open from the start, 4 and -1 are out of range and x is
  // no number. Of the valid ones, 1 and 3 stand at 1 and 2 has a value that can't be read.
  net->spinsLeft = Json{{"0", 1}, {"4", 1}, {"-1", 1}, {"x", 1}, {"1", 1}, {"2", "soon"}, {"3", 1}};
  platform::LogCapture log;
  game->UpdateSpinData();
  EXPECT_EQ(log.Count("Countdown for no closed reelset"), 4) << log.Text();
  EXPECT_EQ(TurnLabel(1, "Countdown")->Text(), "-1 MORE SPIN TO UNLOCK");
  EXPECT_EQ(TurnLabel(2, "Countdown")->Text(), "kept") << "a countdown that is no number changes nothing";
  EXPECT_TRUE(log.Contains("\"spins_to_next_reelset\" is no whole number")) << log.Text();
  EXPECT_EQ(TurnLabel(3, "Countdown")->Text(), "-1 MORE SPIN TO UNLOCK");
  // Reelset 1 would give position 2, but reelset 3 replaces it with 3 + 1 = 4.
  EXPECT_EQ(game->activateIndex, 4) << "one reelset a spin: the last at 1, at list position index + 1";
  net->spinsLeft.reset();
  // -1 means that no reelset is due to open; with no countdowns at all, the update must leave it
  // so.
  game->activateIndex = -1;
  game->UpdateSpinData();
  EXPECT_EQ(game->activateIndex, -1);
}

TEST_F(ThornvaleGame, ReelsetWinsStayApartAndJoinThePlayersWinOnceAtTheEnd) {
  OpenGame();
  game->PrepareFeature();
  RunFor(0.1);
  HVSharedData::playerWin.SetValue(40);
  const double wins[] = {25, 0, 0, 0};
  // The win of 25 goes to the reelset's own counter, and the player's win stays at 40.
  Feature(0)->GetGameObject().GetComponent<EventHandler>()->RegisterWin(Feature(0), wins[0], true);
  EXPECT_EQ(HVSharedData::playerWin.Value(), 40) << "ignored while the feature runs";
  auto* counter = TurnChild(0, "Win")->GetComponent<HVEngine::UI::HVCounter>();
  EXPECT_EQ(counter->TargetValue(), 25);
  auto* meter = HVEngine::HVComponent::GetInstance<HVEngine::Gameplay::HVPlayerWin>(false);
  // Read while the feature's layout is on, so the meter's height here already includes the feature
  // offset.
  const float y = meter->GetGameObject().GetTransform().LocalPosition().y;
  game->DeactivateFeature();
  // 40 held before plus the counter's 25.
  EXPECT_EQ(HVSharedData::playerWin.Value(), 65);
  EXPECT_FALSE(HVSharedData::canGamble.Value());
  game->DeactivateFeature();
  EXPECT_EQ(HVSharedData::playerWin.Value(), 65) << "added once";
  EXPECT_TRUE(HVSharedData::canGamble.Value());
  // The offset is taken off once, although DeactivateFeature ran twice.
  EXPECT_FLOAT_EQ(meter->GetGameObject().GetTransform().LocalPosition().y, y - game->winCounterFeatureOffset);
}

TEST_F(ThornvaleGame, AResumeShowsOpenReelsetsAtOnceAndRestoresTheirCounters) {
  OpenGame();
  // A countdown of 1 or less means the reelset is open already: 1 and 2 are shown at once, while 3
  // stays covered.
  net->spinsLeft = Json{{"1", 1}, {"2", 0}, {"3", 3}};
  net->reels = Json{{"0", "311,312,313,314,315"},
                    {"1", "321,322,323,324,325"},
                    {"2", "331,332,333,334,335"},
                    {"3", "341,342,343,344,345"}};
  net->stops = Json{{"0", "1,2,3,4,5"}, {"1", "2,3,4,5,6"}, {"2", "3,4,5,6,7"}, {"3", "4,5,6,7,8"}};
  // Wins arrive as text. Reelset 3 is given 99 although it is closed, to show that such a win is
  // not taken over.
  net->wins = Json{{"0", "30"}, {"1", "12.5"}, {"2", "x"}, {"3", "99"}};
  HVSharedData::playerWin.SetValue(150);  // the feature's win so far: the trigger's 107.5 and the counters
  HVSharedData::lastSpinType = "free";
  HVSharedData::freeGames = 6;
  // The root is switched on first, as a reelset under an inactive root isn't active in the
  // hierarchy, which the counter checks below ask for.
  game->featureObjects[0].Get()->SetActive(true);
  game->ResumeFeature();
  const struct {
    bool open;
    const char* countdown;
  } rows[] = {{true, "-1 MORE SPIN TO UNLOCK"}, {true, "-2 MORE SPIN TO UNLOCK"}, {false, "1 MORE SPIN TO UNLOCK"}};
  for (int k = 1; k < 4; ++k) {
    SCOPED_TRACE(k);
    // Reelset 0 has no row, being open from the start without a countdown, hence k - 1.
    const auto& row = rows[k - 1];
    EXPECT_EQ(Feature(k)->GetGameObject().ActiveSelf(), row.open);
    EXPECT_EQ(Turn(k)->GetTransform().LocalEulerAngles().y, row.open ? 0 : 180);
    EXPECT_EQ(TurnChild(k, "Cover")->ActiveSelf(), !row.open);
    EXPECT_EQ(TurnChild(k, "Separator")->ActiveSelf(), row.open);
    EXPECT_EQ(TurnChild(k, "Countdown")->ActiveSelf(), !row.open);
    EXPECT_EQ(TurnLabel(k, "Countdown")->Text(), row.countdown);
  }
  const double expected[] = {30, 12.5, 0, 0};  // "x" reads as 0; a closed reelset keeps nothing
  for (int i = 0; i < 4; ++i) {
    auto* h = Feature(i)->GetGameObject().GetComponent<EventHandler>();
    EXPECT_TRUE(h->ignoreWins);
    // Leaves out the closed reelset 3; only open ones must have a counter store, strips and stops.
    if (Feature(i)->GetGameObject().ActiveInHierarchy()) {
      ASSERT_TRUE(h->winStorage) << i;
      EXPECT_EQ(h->winStorage->Value(), expected[i]) << i;
      EXPECT_EQ(Feature(i)->reelIDs, (*net->reels)[std::to_string(i)].get<std::string>());
      EXPECT_EQ(Feature(i)->nextSpinStops, (*net->stops)[std::to_string(i)].get<std::string>());
    }
  }
  // 30 + 12.5 = 42.5 moves out of the player's win into the counters, leaving the trigger's 107.5.
  // Without this the same wins would be added a second time when the feature ends.
  EXPECT_EQ(HVSharedData::playerWin.Value(), 150 - 42.5) << "the counters are held apart until the end";
  game->DeactivateFeature();
  EXPECT_EQ(HVSharedData::playerWin.Value(), 150) << "and counted once";
}

}  // namespace
}  // namespace thornvaletest

namespace thornvaletest {
namespace {

TEST_F(ThornvaleGame, TheLevelBarOnItsClipSliderRunsForwardThroughALevelUp) {
  OpenGame();
  auto* bar = HVComponent::GetInstance<HVEngine::Gameplay::HVPlayerProgress>(false);
  ASSERT_TRUE(bar);
  ASSERT_TRUE(bar->HasClipBar()) << "the shipped level bar is a clip slider";
  auto* clip = platform::GameObject::Find("UI/Level/Progress Bar")->GetComponent<HVEngine::UI::UIClipSlider>();
  auto* fill = platform::GameObject::Find("UI/Level/Progress Bar/Fill")->GetComponent<platform::Panel>();
  ASSERT_TRUE(clip && fill);
  auto* panel = HVComponent::GetInstance<HVEngine::PlayerBetLines>(false);
  const double bet = panel->TotalBet();
  // The second spin starts at 999 points, so a bet above 1 carries it past the 1,000 mark into
  // level 2.
  ASSERT_GT(bet, 1);
  // Level 1 spans 0 to 1,000 points, level 2 from 1,000 to 3,000; a spin adds its total bet.
  const auto spin = [&](double pointsBefore) {
    ASSERT_TRUE(server->Control("player", {{"points", pointsBefore}}));
    Script("thornvale", Json::array({BaseStops({})}));
    ASSERT_TRUE(Tap("UI/SpinButton"));
    // Waits for the spin to start first: right after the tap the game could still look at rest,
    // and the next wait would end at once.
    ASSERT_TRUE(RunUntil([&] { return normal->Spinning(); }, 5, 0.02));
    ASSERT_TRUE(RunUntil([&] { return AtRest(); }, 30, 0.02));
  };
  // Ends at exactly 990 of 1,000 points whatever the bet is, which puts the bar at 0.99.
  spin(990 - bet);
  EXPECT_FLOAT_EQ(bar->TargetValue(), 0.99f);
  // Lets the bar finish moving, so that the samples taken later begin at a standstill just below
  // full.
  ASSERT_TRUE(RunUntil([&] { return clip->value() == bar->TargetValue(); }, 20, 0.02));
  // The panel shows value x full size right of the bar's origin.
  EXPECT_FLOAT_EQ(fill->baseClipRegion.z, 2 * 300 * clip->value());
  EXPECT_TRUE(fill->Enabled());

  // Every frame from here on: the bar may only grow, but for one drop through the full mark.
  std::vector<float> seen{clip->value()};
  // Samples at the end of each frame, including those run inside the waits. The hook refers to
  // local variables, so it must not outlive them.
  const std::uint64_t hook =
      platform::Engine::AddFrameHook(platform::FramePhase::FrameEnd, [&] { seen.push_back(clip->value()); });
  spin(999);
  // Level 2 is 2,000 points wide. A bet of 5 would give 1,004 points and a target of 4 / 2000 =
  // 0.002.
  const float target = static_cast<float>((999 + bet - 1000) / 2000);
  EXPECT_FLOAT_EQ(bar->TargetValue(), target);
  EXPECT_EQ(HVSharedData::currentLevelID, 2);
  ASSERT_TRUE(RunUntil([&] { return clip->value() == bar->TargetValue(); }, 20, 0.02));
  platform::Engine::RemoveFrameHook(hook);
  int drops = 0;
  for (std::size_t i = 1; i < seen.size(); ++i)
    if (seen[i] < seen[i - 1]) {
      ++drops;
      // A bar sliding back from 0.99 to the small new value would show many little drops, and each
      // would fail here.
      EXPECT_GT(seen[i - 1] - seen[i], 0.5f) << "a drop is the wrap from full to the new level";
    }
  EXPECT_EQ(drops, 1) << "forward through the full mark, never back";
}

}  // namespace
}  // namespace thornvaletest
