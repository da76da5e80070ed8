// Tidewhistle's parts on their own, offline on virtual time: the URL table,
// the grant and pot readers, the split of the grant and the treasure pick's
// openings and close, the pot check, the pot labels, the scatter's own
// reelset, the reel configuration store and the animator it drives.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/reelsets/Reelset.h"
#include "games/tidewhistle/TWGamble.h"
#include "games/tidewhistle/TWGameplay.h"
#include "platform/core/Core.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/data/PrefsStore.h"
#include "platform/scene/SceneManager.h"
#include "tests/games/tidewhistle/TidewhistleFixture.h"

namespace tidewhistletest {
namespace {

using HVEngine::HVComponent;
using HVEngine::HVPlayerPrefs;
using HVEngine::HVSharedData;
using HVGS::Tidewhistle::JackpotType;
using HVGS::Tidewhistle::TWChestClick;
using HVGS::Tidewhistle::TWFreeSpinsWon;
using HVGS::Tidewhistle::TWJackpot;
using HVGS::Tidewhistle::TWPiratePot;
using HVGS::Tidewhistle::TWPollyPot;
using HVGS::Tidewhistle::TWPeggyPot;
using HVGS::Tidewhistle::TWPotDialog;

// The lookup is exact and case-sensitive: "spin" has a file and "Spin" has none. An unknown type
// and a null type both give no value, which is different from an empty path.
TEST(TidewhistleURLs, EachRequestTypeHasItsFileInTheGamesFolderAndNothingElseHasOne) {
  const struct {
    std::optional<std::string_view> type;
    std::optional<std::string> path;
  } cases[] = {{"start_session", "games/tidewhistle/game_session.php"},
               {"spin", "games/tidewhistle/spin.php"},
               {"feature_spin", "games/tidewhistle/feature_spin.php"},
               {"paytable", "games/tidewhistle/paytable.php"},
               {"awards", "games/tidewhistle/get_awards.php"},
               {"gamble_spin", "games/tidewhistle/spin_gamble.php"},
               {"gamble_finish", "games/tidewhistle/spin_gamble_finish.php"},
               {"feature_choose", std::nullopt},
               {"Spin", std::nullopt},
               {std::nullopt, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(TWNetwork::GameURLSS(c.type), c.path) << c.type.value_or("(null)");
}

TEST(TidewhistleGameTable, TheRowBindsTheGamesOwnURLTableAndPaytableLoader) {
  platform::Engine::Reset();
  // Empties the shared table before building, so the row checked below comes from this build and
  // not from an earlier test.
  HVEngine::Network::GameInfo::Data.reset();
  HVGS::HVGameInfoBuilder::Build();
  const auto* row = HVEngine::Network::GameInfo::Data->get("tidewhistle");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->GameName, "Tidewhistle");
  EXPECT_EQ(row->GameURLSS("feature_spin"), "games/tidewhistle/feature_spin.php");
  using Loader = platform::Task (*)(HVEngine::Network::HVNetwork*, std::string);
  // target gives null unless the std::function holds a plain function pointer of exactly this
  // signature. Binding the loader through a lambda would therefore fail here, even if it called
  // the right function.
  ASSERT_TRUE(row->GamePaytableSS.target<Loader>());
  EXPECT_EQ(*row->GamePaytableSS.target<Loader>(), &TWNetwork::GetPaytableSS);
}

// ---- the answer's keys ------------------------------------------------------------------------

TEST(TidewhistleAnswers, TheGrantOfAFirstAnswerNeverShowsAnEarlierFeaturesAndLaterOnesKeepWhatIsMissing) {
  const struct {
    const char* block;
    bool first;
    int spins, wilds;  // after reading, from 7 spins and 2 wilds before
  } cases[] = {
      {R"({"freespins": "10", "nr_wilds": "3", "spins_left": "10"})", true, 10, 3},
      {R"({"spins_left": "15"})", true, 15, 0},  // no grant keys: the free games counted, no wilds
      {R"({"freespins": "12", "spins_left": "12"})", true, 12, 0},
      {R"({"freespins": "x1", "spins_left": "9"})", true, 9, 0},  // unreadable: as missing
      {R"({"freespins": "12"})", false, 12, 2},
      {R"({"spins_left": "4"})", false, 7, 2},
      {R"({"nr_wilds": 1})", false, 7, 1},
      {R"({"nr_wilds": "1.5"})", false, 7, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    // Seeded before each case because these are statics that carry over. 7 and 2 appear in no
    // block as new values, so a result of 7 or 2 means the old one was kept.
    TWNetwork::nrFreeSpins = 7;
    TWNetwork::nrWilds = 2;
    HVEngine::Network::SSFeatureData block;
    std::string error;
    ASSERT_TRUE(platform::ParseJson(c.block, block, &error)) << error;
    // On a first answer missing keys are replaced: spins_left 15 alone gives 15 spins and 0 wilds.
    // On a later answer they are kept: spins_left 4 alone changes nothing, leaving 7 and 2.
    TWNetwork::ReadGrant(block, c.first);
    EXPECT_EQ(TWNetwork::nrFreeSpins, c.spins);
    EXPECT_EQ(TWNetwork::nrWilds, c.wilds);
  }
}

TEST(TidewhistleAnswers, APotMissingOrNoWholeNumberKeepsItsValueAndAwardedIsTakenAsSent) {
  // Text is parsed strictly: "1.5", an empty text and a number too large for 64 bits keep the old
  // pot and are logged. A value that is not text becomes 0 without a log line, and "-4" is
  // accepted as it is.
  const struct {
    const char* jackpots;
    std::int64_t polly, peggy, pirate;
    std::optional<std::string> awarded;
    bool logged;
  } cases[] = {
      {R"({"polly": "5000", "peggy": "12340", "pirate": "31200"})", 5000, 12340, 31200, "", false},
      {R"({"polly": "1", "peggy": "2", "pirate": "3", "awarded": "peggy"})", 1, 2, 3, "peggy", false},
      {R"({"polly": "1", "peggy": "2", "pirate": "3", "awarded": 7})", 1, 2, 3, std::nullopt, false},
      {R"({"polly": "1", "pirate": "3"})", 1, 20, 3, "", true},
      {R"({"polly": "1.5", "peggy": "", "pirate": "99999999999999999999"})", 10, 20, 30, "", true},
      {R"({"polly": 5, "peggy": null, "pirate": "-4"})", 0, 0, -4, "", false},  // no text counts as 0
      {R"({})", 10, 20, 30, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jackpots);
    // Three different starting values, so a kept pot also shows which pot it was: with peggy
    // missing, the result is 1, 20, 3.
    TWNetwork::pollyPot = 10;
    TWNetwork::peggyPot = 20;
    TWNetwork::piratePot = 30;
    TWNetwork::awarded = std::string();
    HVGS::Tidewhistle::TWJackpots jackpots;
    std::string error;
    ASSERT_TRUE(platform::ParseJson(c.jackpots, jackpots, &error)) << error;
    platform::LogCapture log;
    TWNetwork::ReadPots(jackpots);
    EXPECT_EQ(TWNetwork::pollyPot, c.polly);
    EXPECT_EQ(TWNetwork::peggyPot, c.peggy);
    EXPECT_EQ(TWNetwork::piratePot, c.pirate);
    // A missing key reads as empty text, while a value that is not text, such as 7, reads as no
    // value at all. The two stay distinct for the pot check.
    EXPECT_EQ(TWNetwork::awarded, c.awarded);
    EXPECT_EQ(log.Contains("keeps its value"), c.logged) << log.Text();
  }
}

// ---- the split of the grant ---------------------------------------------------------------------

class TidewhistleParts : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Engine::Reset();
    HVPlayerPrefs::instance =
        std::make_unique<HVEngine::HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    // A fixed seed makes the random splits and draws repeat from run to run. Adding a draw before
    // a test's own draws shifts its results.
    platform::Random::Seed(1234);
  }
  void TearDown() override {
    platform::Engine::Reset();
    HVPlayerPrefs::instance.reset();
  }
  // Advances virtual time in fixed steps. The small margin absorbs rounding in the summed steps,
  // so that 0.1 s at 0.02 s per step is five ticks and not sometimes six.
  static void RunFor(double seconds, double dt = 0.02) {
    const double end = platform::Time::GameTime() + seconds;
    while (platform::Time::GameTime() < end - 1e-9) platform::Engine::Tick(dt);
  }
  // The condition is tested before the first tick, so one that already holds costs no time. The
  // time limit is checked between ticks, so a run can pass it by up to one step before giving
  // false.
  static bool RunUntil(const std::function<bool()>& pred, double seconds, double dt = 0.02) {
    const double end = platform::Time::GameTime() + seconds;
    while (!pred()) {
      if (platform::Time::GameTime() > end) return false;
      platform::Engine::Tick(dt);
    }
    return true;
  }
  /// The shipped scene's templates, with `chests` chests in the pick, and its screens holder.
  void LoadTemplates(int chests = 6) {
    Json scene = ShippedScenes()["Tidewhistle"];
    Json objects = Json::array();
    for (auto& o : scene["objects"]) {
      if (o["name"] == "Templates") {
        // Cuts the chest list down to its first entries. The count must not exceed what the scene
        // ships, since the erase starts that many places from the beginning.
        for (auto& t : o["children"])
          if (t["name"] == "TreasureFeature")
            for (auto& part : t["children"])
              if (part["name"] == "Chests") part["children"].erase(part["children"].begin() + chests, part["children"].end());
        objects.push_back(o);
      }
      if (o["name"] == "Screens") objects.push_back(o);
    }
    // Only the templates and the screens are taken over from the shipped scene, so the object
    // carrying the RuntimeUI tag has to be added by hand.
    objects.push_back({{"name", "UI"}, {"tag", "RuntimeUI"}});
    platform::SceneManager::RegisterScene("Parts", {{"objects", objects}});
    ASSERT_TRUE(platform::SceneManager::LoadScene("Parts"));
    // Frames of zero length let the scene's objects start while the clock stands still, so the
    // timings measured later are not shifted.
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
    screens = HVComponent::GetInstance<HVGS::Tidewhistle::TWScreens>(false);
    ASSERT_TRUE(screens);
  }
  // The grant is written before the pick is created, because the pick splits what it finds in
  // these statics. The zero-length frame lets it do so, and callers can read or replace the pieces
  // right away.
  TWTreasureFeature* OpenPick(int spins, int wilds) {
    TWNetwork::nrFreeSpins = spins;
    TWNetwork::nrWilds = wilds;
    TWTreasureFeature* pick = HVComponent::GetInstance(screens->treasureFeature.Get());
    platform::Engine::Tick(0);
    return pick;
  }
  // No chests at all gives an empty list instead of null. Tests that index into it rely on the
  // loaded templates having enough of them.
  std::vector<TWChestClick*> Chests() {
    const auto all = HVComponent::GetInstances<TWChestClick>();
    return all ? *all : std::vector<TWChestClick*>{};
  }
  HVGS::Tidewhistle::TWScreens* screens = nullptr;
};

// The remainder goes to the last pieces: 10 in 7 is 1 each with 3 over, so the last three become
// 2. With 3 in 7 the four zero pieces are dropped. A value or count of zero or less gives no
// pieces.
TEST_F(TidewhistleParts, PartitionSplitsIntoNonDecreasingPiecesThatSumToTheValueWithoutZeros) {
  const struct {
    int value, count;
    std::vector<int> pieces;
  } cases[] = {{10, 7, {1, 1, 1, 1, 2, 2, 2}}, {3, 7, {1, 1, 1}}, {7, 7, {1, 1, 1, 1, 1, 1, 1}},
               {20, 3, {6, 7, 7}},             {0, 5, {}},        {-4, 5, {}},
               {5, 0, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value << " in " << c.count);
    TWTreasureFeature pick;
    pick.Partition(c.value, c.count, true);
    // The flag picks the list that is filled: true writes the spins and leaves the wilds alone,
    // false writes the wilds.
    EXPECT_EQ(pick.nrSpins, c.pieces);
    EXPECT_TRUE(pick.nrWilds.empty());
    pick.Partition(c.value, c.count, false);
    EXPECT_EQ(pick.nrWilds, c.pieces);
  }
}

TEST_F(TidewhistleParts, TheGrantSplitsIntoFiveToNinePiecesWithTwoOrThreeWildPieces) {
  std::map<int, std::set<int>> seen;  // n -> w drawn
  // The split is random, so many draws are collected and compared as a whole. This catches a pair
  // that should not occur as well as one that never comes up.
  for (int i = 0; i < 2000; ++i) {
    const auto [n, w] = TWTreasureFeature::DrawSplit();
    seen[n].insert(w);
  }
  const std::map<int, std::set<int>> expected{{5, {2}}, {6, {2}}, {7, {2}}, {8, {2, 3}}, {9, {2, 3}}};
  EXPECT_EQ(seen, expected);
  TWNetwork::nrFreeSpins = 12;
  TWNetwork::nrWilds = 3;
  for (const auto& [n, ws] : expected)
    for (const int w : ws) {
      SCOPED_TRACE(::testing::Message() << n << " pieces, " << w << " of wilds");
      TWTreasureFeature pick;
      pick.SplitGrant(n, w);
      // Exact because 12 spins cover at most 7 pieces, so no zero piece is dropped. With n 9 and w
      // 3, six pieces of 2 hold the spins and three pieces of 1 hold the wilds.
      EXPECT_EQ(pick.nrSpins.size(), static_cast<std::size_t>(n - w));
      int spins = 0, wilds = 0;
      for (int p : pick.nrSpins) spins += p;
      for (int p : pick.nrWilds) wilds += p;
      EXPECT_EQ(spins, 12);
      EXPECT_EQ(wilds, 3);
    }
  // With nothing to hide as wilds, the 2 is ignored and all 7 pieces go to the spins: 12 in 7 is 1
  // each with 5 over, so the last five become 2.
  TWNetwork::nrWilds = 0;
  TWTreasureFeature plain;
  plain.SplitGrant(7, 2);
  EXPECT_EQ(plain.nrSpins, (std::vector<int>{1, 1, 2, 2, 2, 2, 2})) << "no wilds: all n pieces are spins";
  EXPECT_TRUE(plain.nrWilds.empty());
}

// ---- the pick -------------------------------------------------------------------------------------

TEST_F(TidewhistleParts, WithoutATapChestsOpenAt10sThenEvery6sFiveInAllAndThePickCloses) {
  LoadTemplates();
  TWTreasureFeature* pick = OpenPick(10, 0);
  ASSERT_TRUE(pick);
  std::vector<double> opened;
  const double start = platform::Time::GameTime();
  int clicks = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        // Looked up afresh on each check, since the pick is released before the next dialog
        // appears and the pointer from OpenPick would then dangle.
        TWTreasureFeature* p = HVComponent::GetInstance<TWTreasureFeature>(false);
        if (p && p->clicks != clicks) {
          clicks = p->clicks;
          opened.push_back(platform::Time::GameTime() - start);
        }
        return HVComponent::InstanceExists<TWFreeSpinsWon>();
      },
      60));
  ASSERT_EQ(opened.size(), 5u);
  const double expected[] = {10, 16, 22, 28, 34};
  // Each wait ends on a frame of 0.02 s, so the openings drift by a frame or two each.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(opened[i], expected[i], 0.25) << i;
  EXPECT_FALSE(HVComponent::InstanceExists<TWTreasureFeature>());
  // The last opening is due at 34 s, and three waits of 1 s follow one another, so the dialog is
  // expected at about 37 s.
  EXPECT_NEAR(platform::Time::GameTime() - start, 34 + 1 + 1 + 1, 0.3) << "count 1 s, effect 1 s, close 1 s";
}

TEST_F(TidewhistleParts, ChestsRevealTheLargestPiecesFirstAndLateTapsStillCountButThePickClosesOnce) {
  LoadTemplates();
  TWTreasureFeature* pick = OpenPick(10, 0);
  ASSERT_TRUE(pick);
  // Six quick taps: each opens its chest and reveals the largest piece left.
  std::vector<int> pieces = pick->nrSpins;
  int expected = 0;
  // Pieces are stored in rising order and taken from the end, so six taps reveal the last six. For
  // 1, 1, 1, 1, 2, 2, 2 that is 9 of the 10.
  for (std::size_t i = pieces.size() > 6 ? pieces.size() - 6 : 0; i < pieces.size(); ++i) expected += pieces[i];
  for (TWChestClick* chest : Chests()) {
    ASSERT_TRUE(platform::Input::Tap(chest->GetGameObject()));
    // Six taps this close together all land before the first count of 1 s has finished, so the
    // sixth chest is still open to a tap although five are enough to close the pick.
    RunFor(0.1);
  }
  EXPECT_FALSE(pick->checkAutoPlay) << "a tap switches the automatic pick off";
  RunFor(1.2);
  EXPECT_EQ(pick->spins, expected);
  // Holds when the split has more than six pieces, since six or fewer would all be revealed. The
  // fixed seed settles the size of the split.
  EXPECT_LT(pick->spins, 10) << "the pick shows less than the grant when pieces stay hidden";
  ASSERT_TRUE(RunUntil([] { return HVComponent::InstanceExists<TWFreeSpinsWon>(); }, 10));
  // Leaves time for the later counts to ask for a close too, so a second dialog would be up by now
  // if those requests were not ignored.
  RunFor(0.5);
  EXPECT_EQ(HVComponent::GetInstances<TWFreeSpinsWon>()->size(), 1u) << "one dialog, though every count asked to close";
}

TEST_F(TidewhistleParts, TenSpinsInSevenPiecesShowEightAndThreeSpinsShowTheSkullOnTheFourthChest) {
  LoadTemplates();
  TWTreasureFeature* pick = OpenPick(10, 0);
  // Replaces the random split with a known one after the pick has opened, so the sum below is
  // exact.
  pick->nrSpins = {1, 1, 1, 1, 2, 2, 2};
  pick->nrWilds.clear();
  auto chests = Chests();
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(platform::Input::Tap(chests[static_cast<std::size_t>(i)]->GetGameObject()));
    // Longer than the count and the effect of 1 s each, so every chest is finished before the next
    // tap.
    RunFor(2.1);
  }
  EXPECT_EQ(pick->spins, 8) << "2, 2, 2, 1, 1: the largest first";
  ASSERT_TRUE(RunUntil([] { return HVComponent::InstanceExists<TWFreeSpinsWon>(); }, 5));

  // Runs the fixture's own cycle by hand for a fresh pick. Every pointer from the first half is
  // dead after this, which is why both the pick and the chests are fetched again.
  TearDown();
  SetUp();
  LoadTemplates();
  pick = OpenPick(3, 0);
  pick->nrSpins = {1, 1, 1};
  chests = Chests();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(platform::Input::Tap(chests[static_cast<std::size_t>(i)]->GetGameObject()));
    RunFor(2.1);
  }
  EXPECT_EQ(pick->spins, 3);
  // All three pieces are out, yet the pick stays open: running out of pieces does not close it.
  // The next chest, having nothing to reveal, shows the skull and starts the close.
  EXPECT_FALSE(HVComponent::InstanceExists<TWFreeSpinsWon>());
  ASSERT_TRUE(platform::Input::Tap(chests[3]->GetGameObject()));
  RunFor(0.1);
  EXPECT_TRUE(chests[3]->prizeScript.Get()->GetGameObject().FindChild("SKULL")->ActiveSelf());
  EXPECT_FALSE(platform::Input::Tap(chests[4]->GetGameObject())) << "the skull closes every chest";
  RunFor(1.0);
  EXPECT_TRUE(HVComponent::InstanceExists<TWFreeSpinsWon>()) << "1 s after the skull";
}

TEST_F(TidewhistleParts, AChestOpensOnceAndWithTooFewChestsThePickClosesWhenNoneIsLeft) {
  LoadTemplates(3);
  TWTreasureFeature* pick = OpenPick(20, 0);
  auto chests = Chests();
  ASSERT_EQ(chests.size(), 3u);
  ASSERT_TRUE(platform::Input::Tap(chests[0]->GetGameObject()));
  EXPECT_FALSE(platform::Input::Tap(chests[0]->GetGameObject())) << "its collider is off";
  EXPECT_EQ(pick->clicks, 1);
  RunFor(2);
  ASSERT_TRUE(platform::Input::Tap(chests[1]->GetGameObject()));
  ASSERT_TRUE(platform::Input::Tap(chests[2]->GetGameObject()));
  // Three openings are fewer than the usual five, so the close that follows can only come from
  // having no chest left.
  EXPECT_EQ(pick->clicks, 3);
  ASSERT_TRUE(RunUntil([] { return HVComponent::InstanceExists<TWFreeSpinsWon>(); }, 5));

  // The automatic pick never draws from an empty list.
  TearDown();
  SetUp();
  LoadTemplates(2);
  // Two chests are used up by the automatic openings at about 10 s and 16 s. The wait of 40 s
  // leaves ample room for the close, which must come without a third draw.
  OpenPick(20, 0);
  ASSERT_TRUE(RunUntil([] { return HVComponent::InstanceExists<TWFreeSpinsWon>(); }, 40));
}

// ---- the pot check ----------------------------------------------------------------------------------

bool onlineGame = true;

class TidewhistlePots : public TidewhistleParts {
 protected:
  void SetUp() override {
    TidewhistleParts::SetUp();
    // The hook is shared by the whole program and outlives the fixture, so the original is kept
    // here and put back in TearDown.
    saved = HVEngine::HVSharedMethods::sceneFlow.onlineGame;
    HVEngine::HVSharedMethods::sceneFlow.onlineGame = [] { return onlineGame; };
    // Set again for each test, since the offline test leaves it false.
    onlineGame = true;
    LoadTemplates();
    // A free-game reelset's handler, and the spin button the dialog presses.
    platform::GameObject* reels = platform::GameObject::Create("ReelsetFeature");
    // Both handlers are of the same class and sit on differently named objects. Only this one, on
    // the free-game reelset, is expected to open a pot.
    handler = reels->AddComponent<TWEventHandler>();
    handler->potsSound = platform::MakeAudioClip("Pot", 1);
    platform::GameObject* other = platform::GameObject::Create("Reelset");
    baseHandler = other->AddComponent<TWEventHandler>();
    platform::Engine::Tick(0);
  }
  void TearDown() override {
    HVEngine::HVSharedMethods::sceneFlow.onlineGame = saved;
    TidewhistleParts::TearDown();
  }
  // Names the first dialog found in a fixed order, so with two up the second would go unnoticed.
  // The tests close all dialogs between cases for that reason.
  static std::string OpenDialog() {
    if (HVComponent::InstanceExists<TWPollyPot>()) return "polly";
    if (HVComponent::InstanceExists<TWPeggyPot>()) return "peggy";
    if (HVComponent::InstanceExists<TWPiratePot>()) return "pirate";
    return "";
  }
  // A pot that is not up gives null and is skipped. The casts bring the three classes to one
  // common type so that a single loop can release them.
  static void CloseDialogs() {
    for (HVComponent* d : {static_cast<HVComponent*>(HVComponent::GetInstance<TWPollyPot>(false)),
                           static_cast<HVComponent*>(HVComponent::GetInstance<TWPeggyPot>(false)),
                           static_cast<HVComponent*>(HVComponent::GetInstance<TWPiratePot>(false))})
      if (d) d->Release();
  }
  bool (*saved)() = nullptr;
  TWEventHandler* handler = nullptr;
  TWEventHandler* baseHandler = nullptr;
};

TEST_F(TidewhistlePots, OnlineOnlyTheFreeGameReelsetOpensTheDialogOfTheAwardedPot) {
  const struct {
    std::optional<std::string> awarded;
    std::string dialog;
    std::optional<std::string> after;
  } cases[] = {{std::nullopt, "", std::nullopt},
               {"", "", ""},
               {"gold", "", "gold"},  // unknown: nothing opens, and it stays
               {"polly", "polly", ""},
               {"peggy", "peggy", ""},
               {"pirate", "pirate", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.awarded.value_or("(null)"));
    TWNetwork::awarded = c.awarded;
    // The base handler is asked first, with the award already set. If it used the award up, the
    // free-game handler would find nothing and the case would fail there.
    baseHandler->CheckJackpots();
    EXPECT_EQ(OpenDialog(), "") << "the base machine's handler never checks";
    handler->CheckJackpots();
    EXPECT_EQ(OpenDialog(), c.dialog);
    EXPECT_EQ(TWNetwork::awarded, c.after);
    CloseDialogs();
    // One frame for the released dialog to go, so that the next case does not still find it.
    platform::Engine::Tick(0.02);
  }
}

TEST_F(TidewhistlePots, BehindAModalDialogThePotOpensOnceItCloses) {
  auto* modal = HVComponent::GetInstance(screens->freeSpins.Get());  // a modal dialog, up for 4 s
  ASSERT_TRUE(modal);
  platform::Engine::Tick(0);
  ASSERT_TRUE(HVComponent::ModalExists());
  TWNetwork::awarded = "pirate";
  // Called once only. The dialog that appears later therefore comes from the handler waiting by
  // itself, not from a second check.
  handler->CheckJackpots();
  EXPECT_EQ(OpenDialog(), "");
  EXPECT_EQ(TWNetwork::awarded, "pirate") << "emptied only when its dialog opens";
  // The modal dialog stays for 4 s, so 6 s covers its end and the frames the pot needs to open.
  ASSERT_TRUE(RunUntil([] { return OpenDialog() == "pirate"; }, 6));
  EXPECT_EQ(TWNetwork::awarded, "");

}

TEST_F(TidewhistlePots, OfflineAboutOneFreeSpinInFourOpensAPotAndAwardedStaysAlone) {
  onlineGame = false;
  TWNetwork::awarded = "pirate";
  std::map<std::string, int> opened;
  const int spins = 4000;
  for (int i = 0; i < spins; ++i) {
    handler->CheckJackpots();
    // A zero-length frame lets a pot that was drawn come up before it is looked for, and the one
    // after CloseDialogs clears it before the next spin.
    platform::Engine::Tick(0);
    const std::string d = OpenDialog();
    if (!d.empty()) ++opened[d];
    CloseDialogs();
    platform::Engine::Tick(0);
  }
  int total = 0;
  for (const auto& [pot, n] : opened) total += n;
  // With 4000 spins at one in four the share varies by about 0.007 (one standard deviation), so
  // 0.03 leaves room for chance yet catches a wrong rate.
  EXPECT_NEAR(total / static_cast<double>(spins), 0.25, 0.03);
  for (const char* pot : {"polly", "peggy", "pirate"}) EXPECT_NEAR(opened[pot] / static_cast<double>(spins), 0.083, 0.02) << pot;
  EXPECT_EQ(TWNetwork::awarded, "pirate");
}

// The smallest 64-bit value is the hard case: it has no positive counterpart, so a formatter that
// simply negated it would overflow.
TEST(TidewhistleLabels, PotValuesShowWithGroupSeparatorsAndNoDecimals) {
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {{0, "0"},           {999, "999"},           {1000, "1,000"},
               {12340, "12,340"},  {-31200, "-31,200"},    {INT64_MIN, "-9,223,372,036,854,775,808"}};
  for (const auto& c : cases) EXPECT_EQ(TWJackpot::Format(c.value), c.text);
}

TEST_F(TidewhistleParts, APotLabelFollowsItsPotAndIsWrittenOnlyWhenTheValueChanges) {
  platform::GameObject* go = platform::GameObject::Create("Pot");
  auto* label = go->AddComponent<platform::Label>();
  auto* pot = go->AddComponent<TWJackpot>();
  pot->jackpotType = JackpotType::Peggy;
  // A pot of 0 must still be written on the first frame, so the label cannot treat 0 as "already
  // shown".
  TWNetwork::peggyPot = 0;
  platform::Engine::Tick(0.02);
  EXPECT_EQ(label->Text(), "0");
  // A marker text: if the label were rewritten every frame, this would be replaced by "0" on the
  // next tick.
  label->SetText("scribbled");
  platform::Engine::Tick(0.02);
  EXPECT_EQ(label->Text(), "scribbled") << "the pot held: nothing written";
  TWNetwork::peggyPot = 12340;
  platform::Engine::Tick(0.02);
  EXPECT_EQ(label->Text(), "12,340");
  // A value outside the enum. The pot is changed as well, so an unchanged label shows that the
  // type was rejected and not merely that nothing was new.
  pot->jackpotType = static_cast<JackpotType>(7);
  TWNetwork::peggyPot = 1;
  platform::Engine::Tick(0.02);
  EXPECT_EQ(label->Text(), "12,340") << "another type leaves the label alone";
}

// ---- symbols, store, animator ---------------------------------------------------------------------

TEST_F(TidewhistleParts, TheScatterCountsOnTheReelsetThatDrawsItAndAnimatesOncePerEnable) {
  platform::GameObject* first = platform::GameObject::Create("Reelset");
  first->AddComponent<HVEngine::Reelsets::Reelset>();
  // A decoy: if the scatter took the first handler it found instead of its owner's, the first
  // Animate below would be allowed.
  first->AddComponent<TWEventHandler>()->minScatters = 0;  // registered first: would always allow
  platform::GameObject* second = platform::GameObject::Create("ReelsetFeature");
  auto* owner = second->AddComponent<HVEngine::Reelsets::Reelset>();
  auto* handler = second->AddComponent<TWEventHandler>();
  handler->minScatters = 3;
  platform::GameObject* symbol = platform::GameObject::Create("Scatter");
  auto* scatter = symbol->AddComponent<HVGS::Tidewhistle::TWScatterController>();
  // The owner is what leads the symbol to its handler. That one asks for 3 scatters and none are
  // showing, so the first call is refused and leaves the flag down.
  scatter->owner = owner;
  platform::Engine::Tick(0);
  scatter->Animate();
  EXPECT_FALSE(scatter->alreadyAnimated) << "its own reelset shows too few scatters";
  handler->minScatters = 0;
  scatter->Animate();
  EXPECT_TRUE(scatter->alreadyAnimated);
  // Switching the symbol off and on stands for its reuse. Enabling clears the flag, without which
  // it would animate once and then stay still.
  symbol->SetActive(false);
  symbol->SetActive(true);
  EXPECT_FALSE(scatter->alreadyAnimated) << "enabled again, it may animate again";
}

TEST_F(TidewhistleParts, TheReelStoreWritesEachConfigurationsStripsUnderTheirKeys) {
  // Capturing starts before the scene loads, so nothing the store logs while starting is missed.
  platform::LogCapture log;
  platform::SceneManager::RegisterScene(
      "Store", {{"objects",
                 {{{"name", "Store"},
                   {"components",
                    {{{"type", "HVGS.Tidewhistle.ReelDataStorage"},
                      {"fields",
                       {{"configs",
                         {{{"configName", "free"},
                           {"reels", {{{"reelID", "1"}, {"reelData", "A,K"}}, {{"reelID", "2"}, {"reelData", "Q"}}}}},
                          {{"configName", "free"}, {"reels", {{{"reelID", "2"}, {"reelData", "J"}}}}}}}}}}}}}}}});
  ASSERT_TRUE(platform::SceneManager::LoadScene("Store"));
  platform::Engine::Tick(0);
  EXPECT_TRUE(log.Contains("Save reelset config"));
  // The key is built from the reel's ID and the configuration's name. Both entries are called
  // "free", and the second lists reel 2 only, so reel 1 keeps "A,K" while reel 2 goes from "Q" to
  // "J".
  EXPECT_EQ(HVPlayerPrefs::GetString("reel1_free"), "A,K");
  EXPECT_EQ(HVPlayerPrefs::GetString("reel2_free"), "J") << "a later entry of the key overwrites";
}

TEST(Animator, ClipLengthsStatesAndParametersByNameOrId) {
  platform::Engine::Reset();
  platform::GameObject* go = platform::GameObject::Create("Parrot");
  auto* anim = go->AddComponent<platform::Animator>();
  // Two clips share a name with lengths 1 and 2, which makes it visible which of them a lookup by
  // name picks.
  anim->SetAnimationClips({platform::MakeAnimationClip("Parrot_idle", 1), platform::MakeAnimationClip("Parrot_idle", 2),
                           platform::MakeAnimationClip("Parrot_sleep", 3)});
  // The state's name differs from its clip's, so the length 3 for "Doze" must be found through the
  // state, while "Parrot_idle" is found as a clip name. An unknown name gives 0.
  anim->SetStates({{"Doze", "Parrot_sleep"}});
  EXPECT_EQ(anim->StateLength("Parrot_idle"), 2) << "the last clip of the name";
  EXPECT_EQ(anim->StateLength("Doze"), 3);
  EXPECT_EQ(anim->StateLength("Nothing"), 0);
  // The second text is put together at run time, so equal ids show that the contents are hashed
  // and not the address of the literal.
  EXPECT_EQ(platform::Animator::StringToHash("Sleep"), platform::Animator::StringToHash(std::string("Sle") + "ep"));
  EXPECT_NE(platform::Animator::StringToHash("Sleep"), platform::Animator::StringToHash("Idle"));
  // Set by id and read by name, which shows that both reach the same parameter.
  anim->SetTrigger(platform::Animator::StringToHash("Sleep"));
  EXPECT_TRUE(anim->GetTrigger("Sleep"));
  anim->ResetTrigger("Sleep");
  EXPECT_FALSE(anim->GetTrigger("Sleep"));
  // The count tells how often the trigger was set, so resetting it does not take the 1 back.
  EXPECT_EQ(anim->TriggerCount("Sleep"), 1);
  anim->SetBool("Awake", true);
  EXPECT_TRUE(anim->GetBool(platform::Animator::StringToHash("Awake")));
  EXPECT_FALSE(anim->GetBool("Never"));
  anim->Play("Doze");
  // 0.75 s into a clip of 3 s is a quarter of the way, hence 0.25.
  platform::Engine::Tick(0.75);
  EXPECT_NEAR(anim->NormalizedTime(), 0.25, 1e-6);
  anim->SetSpeed(0);
  platform::Engine::Tick(1);
  EXPECT_NEAR(anim->NormalizedTime(), 0.25, 1e-6) << "speed 0 freezes it";
  // A plain test without a fixture, so it has to clear the engine for the next one itself.
  platform::Engine::Reset();
}

}  // namespace
}  // namespace tidewhistletest

namespace tidewhistletest {
namespace {

using HVGS::Tidewhistle::TWGamble;
using HVGS::Tidewhistle::TWGambleSelection;

class TidewhistleGamble : public TidewhistleParts {
 protected:
  void SetUp() override {
    TidewhistleParts::SetUp();
    LoadTemplates();
    // The win at stake is set before the screen opens, so the screen starts with 100 to gamble.
    HVSharedData::playerWin.SetValue(100);
    // The screens holder keeps this template under a more general type. The cast is unchecked and
    // relies on the scene having a TWGamble there.
    screen = HVComponent::GetInstance(static_cast<TWGamble*>(screens->gambleScreen.Get()));
    ASSERT_TRUE(screen);
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
  }
  // Neither the child nor its component is checked, so the name must match a hotspot in the
  // shipped scene exactly.
  TWGambleSelection* Choice(const std::string& name) {
    return screen->GetGameObject().FindChild("Hotspots/" + name)->GetComponent<TWGambleSelection>();
  }
  bool Shown(const std::string& path) { return screen->GetGameObject().FindChild(path)->ActiveSelf(); }
  TWGamble* screen = nullptr;
};

TEST_F(TidewhistleGamble, AColourWinsTwiceAndASuitFourTimesOnlyAfterTheWinMessage) {
  const struct {
    const char* choice;
    const char* drawn;
    double win;
    const char* shown;
  } cases[] = {{"Red", "D", 200, "Card/Result/turn_diamonds"}, {"Diamonds", "D", 400, "Card/Result/turn_diamonds"},
               {"Black", "S", 200, "Card/Result/turn_spades"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    // One screen plays all the cases, and the previous turn left its winnings, so the stake goes
    // back to 100: a colour then pays 200 and a suit 400.
    HVSharedData::playerWin.SetValue(100);
    // The drawn suit must be in place before Decide, which turns up the matching card at once.
    HVSharedData::nextGamble = c.drawn;
    const platform::Handle<TWGamble> h(screen);
    Choice(c.choice)->Decide();
    EXPECT_TRUE(Shown(c.shown));
    // The message comes after the result delay and the win about 1 s later. At 0.5 s past the
    // delay only the message is up, and 0.6 s more brings the payout.
    RunFor(screen->ResultDelay() + 0.5);
    EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value(), 100) << "the win message first";
    EXPECT_TRUE(Shown("MessageHolder/WinMessage"));
    RunFor(0.6);
    EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value(), c.win);
    ASSERT_TRUE(h.Get());
    // The same screen must be ready for another turn before the loop goes on, so the card is given
    // its reset time.
    RunFor(screen->ResetDelay() + 0.1);
    EXPECT_FALSE(Shown(c.shown)) << "the next turn starts from the card's back";
  }
}

TEST_F(TidewhistleGamble, ALostTurnShowsItsMessageThenClosesAndADrawThatIsNoSuitClosesWithTheWinUnchanged) {
  HVSharedData::nextGamble = "C";
  const platform::Handle<TWGamble> h(screen);
  TWGambleSelection* red = Choice("Red");
  red->Decide();
  RunFor(screen->ResultDelay() + 0.1);
  EXPECT_TRUE(Shown("MessageHolder/LoseMessage"));
  // The message was at most 0.1 s old, so 1.1 s more passes the second and the frame after which
  // the screen goes.
  RunFor(1.1);
  EXPECT_FALSE(h.Get()) << "released a second and a frame after the message";
  EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value(), 0);

  HVSharedData::playerWin.SetValue(100);
  // The lost turn released the old screen. The member has to point to the new one before Choice is
  // called, since it searches through it.
  screen = HVComponent::GetInstance(static_cast<TWGamble*>(screens->gambleScreen.Get()));
  platform::Engine::Tick(0);
  const platform::Handle<TWGamble> again(screen);
  // No suit matches "X", so there is neither a win nor a loss: the screen closes within 0.1 s,
  // without the wait for a message, and the 100 stays.
  HVSharedData::nextGamble = "X";
  Choice("Red")->Decide();
  RunFor(0.1);
  EXPECT_FALSE(again.Get()) << "no choice left locked for good";
  EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value(), 100);
}

}  // namespace
}  // namespace tidewhistletest
