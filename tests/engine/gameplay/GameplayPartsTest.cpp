// The parts of the spin flow one by one, on the fixture game played offline:
// anticipation, the big-win rule, extra free games, win music, the server's
// scatter matches, win storage; the controller's rating prompt, music and
// first-visit help; the win meter, the free-games label and the multiplier.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/HVMusicSource.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/FreeGamesLabel.h"
#include "engine/gameplay/HVAward.h"
#include "engine/gameplay/HVPlayerWin.h"
#include "engine/gameplay/MultiplierValue.h"
#include "engine/gameplay/gambles/HVGamble.h"
#include "engine/network/HVNetworkGame.h"
#include "engine/reelsets/PaylineAnimator.h"
#include "engine/reelsets/PaylineManager.h"
#include "engine/reelsets/SymbolManager.h"
#include "platform/core/Log.h"
#include "tests/engine/gameplay/OfflineGame.h"

namespace fixturegame {
namespace {

using Gameplay::FreeGamesLabel;
using Gameplay::HVPlayerWin;

// SetUp looks up both pointers afresh. A table-driven test that calls SetUp() inside its loop
// therefore also gets pointers that belong to the new game, and must not keep older ones across
// that call.
class GameplayParts : public OfflineGame {
 protected:
  void SetUp() override {
    OfflineGame::SetUp();
    handler = GameObject::Find("Reelset")->GetComponent<TestSlotEventHandler>();
    table = reelset->symbols.Get();
    ASSERT_TRUE(handler && table);
  }
  /// Every visible cell shows `symbol`, then the scatter on reels 0 .. scatters - 1.
  void Window(const std::string& symbol, int scatters) {
    // The fill covers the whole window, so nothing from an earlier case or spin stays on screen.
    // Row 1 is then overwritten on the first reels: Window("A", 3) leaves one S on each of reels
    // 0, 1 and 2 and A in every other cell. The scatters have to come second, or the fill would
    // erase them, and their number must not exceed the reel count.
    for (int r = 0; r < reelset->ReelsCount(); ++r)
      for (int row = 0; row < reelset->GetVisibleSymbols(r); ++row)
        reelset->SetReelItem(r, row, table->GetSymbolID(symbol), true);
    for (int r = 0; r < scatters; ++r) reelset->SetReelItem(r, 1, table->GetSymbolID("S"), true);
  }
  void GoOnline() { GameObject::Find("Network")->GetComponent<TestSlotNetwork>()->online = true; }
  /// Shows the label's object; its component starts with the next frame.
  FreeGamesLabel* ShowLabel() {
    GameObject::Find("UI")->FindChild("FreeGames")->SetActive(true);
    Step();
    return HVComponent::GetInstance<FreeGamesLabel>(false);
  }
  // Returns a copy indexed by reel, so a snapshot taken before a call can be compared with one
  // taken after it.
  std::vector<float> Remaining() const {
    std::vector<float> out;
    for (int r = 0; r < reelset->ReelsCount(); ++r) out.push_back(reelset->GetRemainingSpin(r));
    return out;
  }

  TestSlotEventHandler* handler = nullptr;
  Reelsets::SymbolManager* table = nullptr;
};

// A lone scatter, no reels left to spin, a slam stop, or a feature of 0 in a free spin each leave
// the times alone. The last row uses a feature of 5 and still expects 10 more, so the added time
// is not the value of extraSpinFeature.
TEST_F(GameplayParts, AnticipationLengthensTheSpinningReelsWhenOneScatterIsMissing) {
  // Three scatters trigger: with two found and enough reels left, each still-spinning reel gets extraSpin more.
  const struct {
    const char* spin;
    int feature, found, spinning;
    bool slamStopped;
    float added;
  } cases[] = {
      {"normal", 10, 1, 4, false, 0}, {"normal", 10, 2, 3, false, 10}, {"normal", 10, 2, 0, false, 0},
      {"normal", 10, 2, 3, true, 0},  {"free", 0, 2, 3, false, 0},     {"free", 5, 2, 3, false, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.spin << " " << c.feature << " found " << c.found << " spinning "
                                      << c.spinning << (c.slamStopped ? " stopped" : ""));
    // Each case needs its own fresh game, because the one before it left reels spinning, perhaps
    // with lengthened times.
    SetUp();
    button->Spin();
    ASSERT_TRUE(Spinning());
    // These values go in after Spin(), so whatever starting the spin wrote to them is replaced by
    // the case's own.
    HVSharedData::lastSpinType = c.spin;
    handler->extraSpinFeature = c.feature;
    reelset->canRespin = !c.slamStopped;
    // No frame runs between the two snapshots, so the whole difference comes from HandleScatters.
    // The found and spinning counts are passed in as arguments rather than read from the reels,
    // which is why the same addition is expected on every reel, even where the case says that
    // three are spinning.
    const std::vector<float> before = Remaining();
    handler->HandleScatters(reelset, 0, c.found, c.spinning);
    const std::vector<float> after = Remaining();
    for (std::size_t r = 0; r < after.size(); ++r) EXPECT_FLOAT_EQ(after[r] - before[r], c.added) << "reel " << r;
  }
}

// The limit is inclusive: 100 on 10 is exactly ten bets and counts, 99.9 is 9.99 bets and does
// not. Two scatters on screen are harmless, while three block the effect. Five of a kind lifts the
// limit, so 20 on 10 is big. A zero win on a zero bet must stay small even though 0 >= 10 * 0
// holds, and five of a kind does not change that.
TEST_F(GameplayParts, BigWinsNeedTenBetsInANormalSpinWithoutAwardsOrATriggerOnScreen) {
  const struct {
    double win, bet;
    bool five;
    int scatters;
    const char* spin;
    bool queued, big;
  } cases[] = {
      {100, 10, false, 2, "normal", false, true},  {99.9, 10, false, 0, "normal", false, false},
      {100, 10, false, 3, "normal", false, false}, {100, 10, false, 0, "free", false, false},
      {100, 10, false, 0, "normal", true, false},  {20, 10, true, 0, "normal", false, true},
      {0, 0, false, 0, "normal", false, false},    {0, 0, true, 0, "normal", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.win << " on " << c.bet << " five " << c.five << " scatters " << c.scatters
                                      << " " << c.spin << " queued " << c.queued);
    // The row with a queued award is followed by one that expects a big win, so state from one
    // case must not reach the next.
    SetUp();
    Window("A", c.scatters);
    handler->currentWin = c.win;
    reelset->currentBet = c.bet;
    handler->fiveOfAKind = c.five;
    HVSharedData::lastSpinType = c.spin;
    if (c.queued) {
      // The table has to exist before an entry can be written through it, and the entry has to
      // exist before it is queued by its name.
      Gameplay::HVAward::awards.emplace();
      (*Gameplay::HVAward::awards)["a"] = {"a", "a", 0, 1, 0};
      Gameplay::HVAward::QueueAward("a");
    }
    EXPECT_EQ(handler->CanTriggerWinEffect(reelset), c.big);
  }
}

// Each completed spin adds its games to the label's count and restarts the two-second wait: 3,
// then 3 + 2 = 5.
TEST_F(GameplayParts, ExtraFreeGamesOfSpinsLessThanTwoSecondsApartAddUpThenClear) {
  GoOnline();
  FreeGamesLabel* label = ShowLabel();
  ASSERT_TRUE(label);
  HVSharedData::lastSpinType = "free";
  handler->extra_spins = 3;
  handler->SpinCompleted(reelset);
  EXPECT_EQ(label->extraGames, 3);
  RunFor(1.0);
  handler->extra_spins = 2;
  handler->SpinCompleted(reelset);
  EXPECT_EQ(label->extraGames, 5);
  // This is 2.9 seconds after the first award but only 1.9 after the second, so the count still
  // stands. The next 0.2 seconds take it to 2.1 after the second, and it clears.
  RunFor(1.9);
  EXPECT_EQ(label->extraGames, 5);
  RunFor(0.2);
  EXPECT_EQ(label->extraGames, 0);
}

// The track index is the whole part of win / bet, held to the last track: 25 / 10 gives 2, 5 / 10
// gives 0, 15 / 10 gives 1, and 500 / 10 = 50 is cut to 2. A bet of 0 gives track 0 instead of a
// division.
TEST_F(GameplayParts, WinMusicFollowsTheWinsMultipleOfTheBet) {
  auto* music = GameObject::Create("Music")->AddComponent<HVMusicSource>();
  const std::vector<platform::AudioClipPtr> pool = {platform::MakeAudioClip("w0", 3), platform::MakeAudioClip("w1", 3),
                                                    platform::MakeAudioClip("w2", 3)};
  game->winMusic = pool;
  handler->randomWinMusic = true;
  const struct {
    double win, bet;
    int track;
  } cases[] = {{25, 10, 2}, {5, 10, 0}, {15, 10, 1}, {500, 10, 2}, {5, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.win << " on " << c.bet);
    // The container is shared by all handlers and outlives a case. Without removing it here, the
    // check at the end of the loop could pass on the container of the case before.
    if (GameObject* old = Gameplay::EventHandlerCycle::winMusicContainer.Get()) HVComponent::SafeDestroy(old);
    Gameplay::EventHandlerCycle::winMusicContainer = nullptr;
    HVSharedData::lastTotalBet.SetValue(c.bet);
    HVSharedData::lastSpinType = "normal";
    handler->currentWin = c.win;
    handler->HandleWinMusic(reelset);
    ASSERT_TRUE(music->GetEffectSource());
    EXPECT_EQ(music->GetEffectSource()->Clip(), pool[static_cast<std::size_t>(c.track)]);
    EXPECT_TRUE(Gameplay::EventHandlerCycle::winMusicContainer.Get());
  }
  handler->OnSpinStart(reelset, 0);
  Step();
  EXPECT_FALSE(Gameplay::EventHandlerCycle::winMusicContainer.Get()) << "the next spin ends the win music";
}

// A match key joins a count and a symbol name, as in "3-S", and the amounts arrive as strings. Q
// is not in the symbol table, so its 5 coins reach no symbol and one log entry is made, but its
// extra spin still counts: 4 + 1 = 5.
TEST_F(GameplayParts, ScatterMatchesPayTheirSymbolForceItToAnimateUntilTheNextSpinAndSkipUnknownNames) {
  Network::SSMatchDataSet matches;
  ASSERT_TRUE(platform::ParseJson(
      R"({"scatters":{"scatter1":{"matches":{"3-S":{"coins":"30","extra_spins":"4"}}},
                     "scatter2":{"matches":{"2-Q":{"coins":"5","extra_spins":"1"}}}}})",
      matches));
  Reelsets::SymbolData* scatter = table->GetSymbolData("S");
  // Only the increase is checked, so the test does not depend on what the symbol already paid.
  const double paysBefore = scatter->pays;
  // The capture must exist before ProcessScatters runs in order to see its log entry.
  platform::LogCapture log;
  handler->ProcessScatters(reelset, *matches.scatters);
  EXPECT_DOUBLE_EQ(scatter->pays - paysBefore, 30);
  EXPECT_TRUE(scatter->forceAnimation);
  EXPECT_EQ(handler->extra_spins, 5);
  EXPECT_EQ(log.Count("\"2-Q\" names no symbol"), 1) << log.Text();
  handler->OnSpinStart(reelset, 0);
  EXPECT_FALSE(scatter->forceAnimation);
}

// Three scatters on screen do not delay the lines by themselves; the wait of 2 seconds appears
// only in the row where the scatter is also forced to animate.
TEST_F(GameplayParts, PayingLinesAreShownAtOnceOrTwoSecondsAfterAnimatedScatters) {
  auto* animator = GameObject::Find("Reelset")->AddComponent<Reelsets::PaylineAnimator>();
  Step();
  Reelsets::PaylineConfig& config = *reelset->paylines.Get()->CurrentConfig();
  config.paylines[3].PayAmount = 5;
  config.paylines[7].PayAmount = 2;
  const struct {
    int scatters;
    bool forced;
    double delay;
  } cases[] = {{0, false, 0}, {3, true, 2}, {3, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.scatters << (c.forced ? " forced" : ""));
    Window("A", c.scatters);
    table->GetSymbolData("S")->forceAnimation = c.forced;
    handler->AnimatePaylines(reelset);
    EXPECT_EQ(animator->validPaylines, (std::vector<int>{3, 7}));
    // refTime is a point on the fixed clock at which the display begins, so subtracting the
    // present time gives the delay.
    EXPECT_NEAR(animator->refTime - platform::Time::FixedTime(), c.delay, 1e-6);
    game->ResetPaylineAnimations();
    EXPECT_TRUE(animator->validPaylines.empty()) << "the controller's reset stops the display";
  }
}

// A normal win of 50 is added to the player's win and to the storage and is taken off pendingWin,
// which goes from 0 to -50. An ignored win reaches the storage alone.
TEST_F(GameplayParts, IgnoredWinsGoToTheReelsetsOwnStorageOnly) {
  HVSharedDouble storage{0.0};
  handler->winStorage = &storage;
  const struct {
    bool ignore;
    double shared, stored, pending;
  } cases[] = {{false, 50, 50, -50}, {true, 0, 50, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ignore);
    HVSharedData::playerWin.SetValue(0);
    HVSharedData::pendingWin = 0;
    storage.SetValue(0);
    handler->ignoreWins = c.ignore;
    handler->RegisterWin(reelset, 50, true);
    EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value(), c.shared);
    EXPECT_DOUBLE_EQ(storage.Value(), c.stored);
    EXPECT_DOUBLE_EQ(HVSharedData::pendingWin, c.pending);
  }
  // The storage is a local variable, so the handler must let go of its address before the test
  // returns.
  handler->winStorage = nullptr;
}

// With a bet of 10 the limit is 80, inclusive: 79.9 gives no prompt. A stored prompt limit of 0
// suppresses it even for a win of 80 bets.
TEST_F(GameplayParts, ARatingPromptFollowsAWinOfEightBetsOnceNothingBlocks) {
  const struct {
    double win;
    float limit;
    bool prompt;
  } cases[] = {{80, -1, true}, {79.9, -1, false}, {800, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.win);
    SetUp();
    // A negative limit in the table means that the preference is left unset.
    if (c.limit >= 0) HVPlayerPrefs::SetFloat("UniRatePromptLimit", c.limit);
    reelset->currentBet = 10;
    HVSharedData::playerWin.SetValue(c.win);
    Step();
    Step();
    EXPECT_EQ(Network::HVNetworkGame::unirateDialogExists, c.prompt);
  }
}

TEST_F(GameplayParts, PausedGameplayMusicResumesAtTheDefaultVolumeOnAFirstRun) {
  auto* music = GameObject::Create("Music")->AddComponent<HVMusicSource>();
  game->gameplayMusic = platform::MakeAudioClip("loop", 30);
  // With a saved volume the music would not have to fall back on the default, and the 0.6 expected
  // below would prove nothing.
  ASSERT_FALSE(HVPlayerPrefs::HasKey("MusicVolume"));
  ASSERT_TRUE(game->PlayGameplayMusic());
  platform::AudioSource* playing = nullptr;
  for (const auto& channel : music->audioSources)
    if (channel.Get() && channel->Clip() == game->gameplayMusic) playing = channel.Get();
  ASSERT_TRUE(playing);
  // Pausing is seen here as a volume of 0 on the same source; the second PlayGameplayMusic call
  // has to bring that source back up.
  game->PauseGameplayMusic();
  EXPECT_EQ(playing->Volume(), 0);
  ASSERT_TRUE(game->PlayGameplayMusic());
  EXPECT_FLOAT_EQ(playing->Volume(), 0.6f);
  EXPECT_TRUE(playing->IsPlaying());
}

TEST_F(GameplayParts, TheHelpScreenOpensOnTheFirstVisitOnly) {
  GameObject::Create("Screens2")->AddComponent<TestSlotScreens>();
  Step();
  EXPECT_EQ(HVPlayerPrefs::GetInt("TestSlot_Help", 0), 1);
  EXPECT_TRUE(HVComponent::InstanceExists<Transitions::HVTransition>());
  // The first transition must have ended by now; otherwise the last check would find it and blame
  // the second visit.
  RunFor(3);
  ASSERT_FALSE(HVComponent::InstanceExists<Transitions::HVTransition>());
  GameObject::Create("Screens3")->AddComponent<TestSlotScreens>();
  Step();
  EXPECT_FALSE(HVComponent::InstanceExists<Transitions::HVTransition>());
}

// The meter counts towards playerWin over several frames when it rises, but a drop to 0 shows
// without waiting for a frame.
TEST_F(GameplayParts, TheWinMeterCountsUpDropsToZeroAtOnceAndHoldsUnderAGamble) {
  auto* meter = GameObject::Find("UI/Win")->GetComponent<HVPlayerWin>();
  HVSharedData::playerWin.SetValue(500);
  EXPECT_DOUBLE_EQ(meter->TargetValue(), 500);
  Step();
  EXPECT_LT(meter->CurrentValue(), 500);
  HVSharedData::playerWin.SetValue(0);
  EXPECT_DOUBLE_EQ(meter->CurrentValue(), 0);
  meter->terminateInSeconds = 2;
  HVSharedData::playerWin.SetValue(10000);
  Step();
  // One frame covers a hundredth of the way to 10000. At a steady rate over the 2 seconds set
  // above, that is a frame of 0.02 seconds.
  EXPECT_NEAR(meter->CurrentValue(), 100, 1e-9);
  meter->CompleteCount();
  EXPECT_DOUBLE_EQ(meter->CurrentValue(), 10000);
  GameObject::Create("Gamble")->AddComponent<Gameplay::Gambles::HVGamble>();
  HVSharedData::playerWin.SetValue(20000);
  // While a gamble exists the target keeps the value it had before, so the new 20000 is not picked
  // up.
  EXPECT_DOUBLE_EQ(meter->TargetValue(), 10000) << "the gamble shows its own amounts";
}

// Only a count of 1 takes the singular; 0 is plural. Extra games above 0 replace the remaining
// count altogether, so 5 left with 3 extra reads as 3 won.
TEST_F(GameplayParts, TheFreeGamesLabelWordsItsCount) {
  FreeGamesLabel* label = ShowLabel();
  ASSERT_TRUE(label);
  const struct {
    int left, extra;
    bool capitals;
    const char* text;
  } cases[] = {
      {1, 0, false, "1 Free Game Remaining"},  {0, 0, false, "0 Free Games Remaining"},
      {2, 0, true, "2 FREE GAMES REMAINING"},  {5, 3, true, "3 EXTRA FREE GAMES WON"},
      {5, 3, false, "3 Extra Free Games Won"},
  };
  for (const auto& c : cases) {
    HVSharedData::freeGames = c.left;
    label->extraGames = c.extra;
    label->useCapitals = c.capitals;
    Step();
    EXPECT_EQ(label->LabelText(), c.text);
  }
  // The count is shared state, so it is put back to 0 for whatever runs next.
  HVSharedData::freeGames = 0;
}

TEST_F(GameplayParts, TheExtraGamesPopupWaitsForQueuedAwardsAndOpensOnce) {
  FreeGamesLabel* label = ShowLabel();
  // The label makes its popup from this template, under the template's name, and writes the number
  // of games into the child called VALUE.
  GameObject* popup = GameObject::CreateTemplate("Popup");
  GameObject::Create("VALUE", popup)->AddComponent<platform::Label>();
  label->extraGamesDialog = popup;
  Gameplay::HVAward::awards.emplace();
  (*Gameplay::HVAward::awards)["a"] = {"a", "a", 0, 1, 0};
  Gameplay::HVAward::verifyAwards = nullptr;  // the award's own popup is not under test here
  Gameplay::HVAward::QueueAward("a");
  label->extraGames = 4;
  RunFor(0.2);
  EXPECT_EQ(GameObject::Find("UI/FreeGames/Label/Popup"), nullptr);
  // The extra games stay pending while an award is queued, so emptying the queue is enough to open
  // the popup without setting them again.
  Gameplay::HVAward::ClearQueue();
  RunFor(0.2);
  GameObject* shown = GameObject::Find("UI/FreeGames/Label/Popup");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->FindChild("VALUE")->GetComponent<platform::Label>()->Text(), "4");
  // Several frames have passed with extraGames still at 4, so a single child shows that the popup
  // is not opened again on each frame. Setting the count to 0 then closes it.
  EXPECT_EQ(GameObject::Find("UI/FreeGames/Label")->GetTransform().ChildCount(), 1);
  label->extraGames = 0;
  RunFor(0.1);
  EXPECT_EQ(GameObject::Find("UI/FreeGames/Label/Popup"), nullptr);
}

// 2.5 shows "2", and 7 has no child of that name, so all are hidden. The final 3 checks that the
// display recovers from that.
TEST_F(GameplayParts, TheMultiplierDisplayShowsTheChildOfItsWholePart) {
  GameObject* go = GameObject::Create("Multiplier");
  for (const char* n : {"1", "2", "3"}) GameObject::Create(n, go);
  go->AddComponent<Gameplay::MultiplierValue>();
  Step();
  const struct {
    float multiplier;
    const char* shown;
  } cases[] = {{1, "1"}, {2.5f, "2"}, {7, ""}, {3, "3"}};
  for (const auto& c : cases) {
    HVSharedData::winMultiplier = c.multiplier;
    Step();
    // The names of all active children are joined, so two shown together would give "23" and fail.
    std::string active;
    for (const char* n : {"1", "2", "3"})
      if (go->FindChild(n)->ActiveSelf()) active += n;
    EXPECT_EQ(active, c.shown) << c.multiplier;
  }
}

// This test does without the fixture, so it resets the engine and provides the preferences itself,
// and undoes both at the end. The clips written in the scene come first in the list, and those
// found through winMusicRefs are appended after them.
TEST(GameplayController, WinMusicNamedByReferenceJoinsTheWinMusicAtCreation) {
  platform::Engine::Reset();
  HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
  // The sound must be registered before the scene loads. It is registered without an extension,
  // while the scene asks for it with ".ogg", so the lookup has to drop the ending.
  platform::Resources::RegisterText("Sounds/Fanfare", R"({"name": "Fanfare", "length": 3})");
  platform::LogCapture log;  // the controller has no reelsets here
  platform::SceneManager::RegisterScene("Music", platform::Json::parse(R"({"objects": [
      {"name": "Sound", "components": [{"type": "HVPlaySoundRef",
        "fields": {"soundName": "Sounds/Fanfare.ogg", "playOnStart": false}}]},
      {"name": "Gameplay", "components": [{"type": "TestSlotGameplay",
        "fields": {"winMusic": [{"name": "Authored", "length": 2}],
                   "winMusicRefs": [{"ref": "Sound", "component": "HVPlaySoundRef"}]}}]}]})"));
  ASSERT_TRUE(platform::SceneManager::LoadScene("Music"));
  // A frame of zero length lets the loaded components start without moving the clock.
  platform::Engine::Tick(0);
  auto* game = GameObject::Find("Gameplay")->GetComponent<TestSlotGameplay>();
  ASSERT_TRUE(game);
  std::vector<std::string> names;
  for (const auto& clip : game->GetWinMusic()) names.push_back(clip ? clip->name : "none");
  EXPECT_EQ(names, (std::vector<std::string>{"Authored", "Fanfare"}));
  platform::Engine::Reset();
  HVPlayerPrefs::instance.reset();
}

}  // namespace
}  // namespace fixturegame
