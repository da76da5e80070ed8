// Shellroll against the local game server: its URL table and row, the
// shipped scene against the server's game file, the chest values, the
// treasure screen from the dialog to the first free spin, the die's face per
// free spin, the gold coins with their credits completing the spin once,
// credits that never outlive their answer, and a client restarted at the
// chests and mid-feature.
#include <gtest/gtest.h>

#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/PlayReport.h"
#include "games/shellroll/YDEventHandler.h"
#include "games/shellroll/YDGameplay.h"
#include "games/shellroll/YDNetwork.h"
#include "games/shellroll/YDTreasureFeature.h"
#include "platform/ui/Sprite.h"
#include "tests/games/AnswerProblem.h"
#include "tests/games/ShippedGameFixture.h"

namespace shellrolltest {
namespace {

using namespace shippedgame;
using HVGS::Shellroll::YDEventHandler;
using HVGS::Shellroll::YDNetwork;
using HVGS::Shellroll::YDOctoPrize;
using HVGS::Shellroll::YDSpinReelset;
using HVGS::Shellroll::YDTreasureFeature;
using HVGS::Shellroll::YDTreasureSelection;

// GameURLSS is asked directly first and then through the row that Build registers, so a row bound
// to another game's function fails the second check even when the first passes. A type the game
// has no file for, here feature_choose, and a null type must both come back as no path.
TEST(ShellrollURLs, EachRequestTypeHasItsFileInTheGamesFolderAndTheRowBindsIt) {
  platform::Engine::Reset();
  // The table is shared by the whole test process, so it is emptied before Build fills it and
  // again at the end. Without the second reset the rows built here would still be there for the
  // next test.
  Network::GameInfo::Data.reset();
  HVGS::HVGameInfoBuilder::Build();
  const struct {
    std::optional<std::string_view> type;
    std::optional<std::string> path;
  } cases[] = {{"start_session", "games/shellroll_ss/game_session.php"},
               {"feature_spin", "games/shellroll_ss/feature_spin.php"},
               {"awards", "games/shellroll_ss/get_awards.php"},
               {"feature_choose", std::nullopt},
               {std::nullopt, std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(YDNetwork::GameURLSS(c.type), c.path) << c.type.value_or("(null)");
    EXPECT_EQ(Network::GameInfo::GetGameURL("shellroll_ss", c.type), c.path);
  }
  EXPECT_EQ(Network::GameInfo::Data->get("shellroll_ss")->GameName, "Shellroll");
  Network::GameInfo::Data.reset();
}

// The index counts from 0 in the comma-separated list. Index 2 of "5,10,15,20" gives 15, while
// "5,10" has no such entry. In "5,x,15" and "5,,15" the second entry is broken, and it yields
// nothing instead of sliding on to 15. A negative count such as -3 is refused too.
TEST(ShellrollChests, EachChestTakesItsEntryOfTheListAndAShortOrBrokenListRevealsNothing) {
  platform::Engine::Reset();
  const struct {
    std::optional<std::string> list;
    int index;
    std::optional<int> value;
  } cases[] = {{"5,10,15", 0, 5},  {"5,10,15", 2, 15}, {"5,10,15,20", 2, 15}, {"5,10", 2, std::nullopt},
               {"5,x,15", 1, std::nullopt}, {"5,,15", 1, std::nullopt}, {std::nullopt, 0, std::nullopt},
               {"", 0, std::nullopt}, {"-3,1,1", 0, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.list.value_or("(none)") << " " << c.index);
    // Made anew for each case, so the line one broken list logs cannot satisfy the check of the
    // next. The last expectation works both ways: the line must appear when there is no value and
    // must be absent when there is one.
    platform::LogCapture log;
    YDTreasureFeature::spins_each = c.list;
    EXPECT_EQ(YDTreasureFeature::ChestValue(c.index), c.value);
    EXPECT_EQ(log.Contains("reveals nothing"), !c.value);
  }
  platform::Engine::Reset();
}

// The coins' credits are paid as wins: out of reason, they fail the answer as a malformed one.
TEST(ShellrollAnswers, CreditsOutOfReasonFailTheAnswer) {
  // Credits may come as text or as numbers, so "20" and 40 both pass. The problem text is compared
  // whole and names the entry by its key, as in octoprizes.1 for the second one, so a change to
  // the wording or to the bound has to be made here as well.
  const struct {
    const char* answer;  ///< the answer's "res"
    std::optional<std::string> problem;
  } cases[] = {
      {R"({"paytable_win":0,"octoprizes":{"0":"20","1":40}})", std::nullopt},
      {R"({"paytable_win":0,"octoprizes":{"0":"20","1":"-40"}})", "octoprizes.1 -40 is negative"},
      {R"({"paytable_win":0,"octoprizes":{"0":1e300}})",
       "octoprizes.0 1e+300 is past the bound of 1,000,000,000,000 coins (maxCoins)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(gametests::AnswerProblemOf<HVGS::Shellroll::YDFeatureSpinResponseRaw>(c.answer), c.problem) << c.answer;
}

// Adds this game's own component types to the shipped-game fixture, together with free-spin
// answers built from the server file's strips and the tapping of chests. A test calls Open before
// it uses a pointer below, and the restart test calls it again after each Restart to fetch them
// anew.
class Shellroll : public ShippedGameFixture {
 protected:
  void Open() {
    OpenGame("shellroll_ss.bundle", "shellroll_ss", "Shellroll");
    // The casts check that the scene really carries this game's classes and not just their bases;
    // a wrong type gives null. A failed ASSERT leaves Open itself, not the test that called it.
    yd = dynamic_cast<YDNetwork*>(net);
    ASSERT_TRUE(yd);
    reelset = ReelsetAt(0);
    handler = reelset->GetGameObject().GetComponent<YDEventHandler>();
    ASSERT_TRUE(handler);
    spinButton = dynamic_cast<YDSpinReelset*>(button);
    ASSERT_TRUE(spinButton);
  }
  // Names of the strips in the feature's first reelset, one per reel. They are looked up with
  // Strip to get the symbols, and SpinPart takes them along with the stops.
  std::vector<std::string> FreeReels() const {
    return file["feature"]["reelsets"][0]["reels"].get<std::vector<std::string>>();
  }
  /// Stops of the free strips: `row` of reel r shows `cells[r]` ('P' the coin symbol, '-' anything but it).
  std::vector<int> FreeStops(const std::string& cells, int row) const {
    // One stop per reel, in reel order. For cells "P-P-P" and row 0, reel 0 gets the first stop
    // with a coin in its top cell and in no other, and reel 1 the first stop with no coin in its
    // three cells.
    std::vector<int> out;
    const auto reels = FreeReels();
    for (std::size_t r = 0; r < reels.size(); ++r) {
      const auto strip = Strip(file, reels[r]);
      const int n = static_cast<int>(strip.size());
      // -1 means not found yet, and both loops end as soon as it changes. The first pass takes
      // stops without a scatter, so that a scripted spin doesn't show one by accident; the second
      // pass accepts them for a strip that has no other fitting stop.
      int found = -1;
      // Without a scatter in view where the strip has such a stop.
      for (int pass = 0; pass < 2 && found < 0; ++pass)
        for (int stop = 0; stop < n && found < 0; ++stop) {
          // The three visible cells are read from the stop downwards and wrap at the strip's end:
          // on a strip of 30 symbols, stop 29 shows cells 29, 0 and 1.
          int pearls = 0, scatters = 0;
          for (int w = 0; w < 3; ++w) {
            const std::string& s = strip[static_cast<std::size_t>((stop + w) % n)];
            pearls += s == "PEARL";
            scatters += s == "S";
          }
          // The coin must stand at the wanted row and be the reel's only one. A second coin in
          // view would take a credit of its own and shift the credits of the reels after it.
          const bool pearlAtRow = strip[static_cast<std::size_t>((stop + row) % n)] == "PEARL";
          if ((scatters == 0 || pass == 1) && (cells[r] == 'P' ? pearlAtRow && pearls == 1 : pearls == 0)) found = stop;
        }
      // EXPECT is used because ASSERT needs a function that returns void. A reel without a fitting
      // stop is reported by its number, and its -1 still goes into the list so that the later
      // reels keep their places.
      EXPECT_GE(found, 0) << "reel " << r;
      out.push_back(found);
    }
    return out;
  }
  // A scripted answer to one free spin. `next` is the multiplier of the free spin after this one,
  // not of this one, so a test that wants a face on the die puts it in the answer before. The
  // counters are sent as text: left 2, done 1 and next 4 become "2", "1" and "4".
  Json Free(const std::vector<int>& stops, double win, const std::optional<Json>& prizes, int left, int done,
            int next) const {
    Json part = SpinPart(FreeReels(), stops, win);
    // No value leaves the member out of the answer altogether, while an empty object sends it with
    // no credits in it. The coin test scripts both forms.
    if (prizes) part["octoprizes"] = *prizes;
    part["feature"] = {{"feature_id", "scripted"}, {"spins_left", std::to_string(left)},
                       {"spins_done", std::to_string(done)}, {"next_multiplier", std::to_string(next)}};
    return Json{{"data", {{"res", part}}}};
  }
  /// Taps the chests at `order` (1-based) until the screen goes; the sprites revealed, in opening order.
  std::vector<std::string> OpenChests(const std::vector<int>& order) {
    std::vector<std::string> shown;
    EXPECT_TRUE(RunGame([] { return HVComponent::InstanceExists<YDTreasureFeature>(); }, 60));
    auto* screen = HVComponent::GetInstance<YDTreasureFeature>(false);
    // The wait above has already recorded the failure. Leaving with an empty list keeps the taps
    // below from using a null screen.
    if (!screen) return shown;
    // Taps reach it once the fade has shown it.
    EXPECT_TRUE(RunGame([screen] { return screen->PickOpen() && screen->GetGameObject().ActiveInHierarchy(); }, 5));
    // Each tap is followed by 0.6 s for the chest to open, and a chestID of 0 or more shows that
    // the tap was taken. The function returns after the last tap without waiting for the screen to
    // close, so a test can open two chests, look at the prompt and then open the third.
    for (int n : order) {
      const std::string chest = "Chests/Chest" + std::to_string(n) + "/Chest";
      EXPECT_TRUE(Tap(screen->GetGameObject().FindChild(chest))) << chest;
      RunFor(0.6);
      EXPECT_GE(screen->GetGameObject().FindChild(chest)->GetComponent<YDTreasureSelection>()->chestID, 0) << chest;
      platform::GameObject* bonus = screen->GetGameObject().FindChild("Bonuses/Bonus" + std::to_string(n));
      // A bonus that is missing or hidden is written as "-", so the list keeps one entry per
      // tapped chest and its positions still match `order`.
      shown.push_back(bonus && bonus->ActiveSelf() ? bonus->GetComponent<platform::Sprite>()->spriteName : "-");
    }
    return shown;
  }
  YDNetwork* yd = nullptr;
  Reelset* reelset = nullptr;
  YDEventHandler* handler = nullptr;
  YDSpinReelset* spinButton = nullptr;
};

TEST_F(Shellroll, TheShippedSceneLoadsWithoutAComplaintAndPlaysTheServersSymbols) {
  // Captured from before Open, so that errors logged while the scene loads are counted too.
  platform::LogCapture log;
  Open();
  EXPECT_EQ(log.Count("error"), 0) << log.Text();
  ExpectSymbolsMatchTheServer(reelset);
  // FreeStops looks for coins by the name PEARL while the game goes by kCoinSymbol, so the two
  // must mean the same symbol for the scripted coins to be recognised.
  EXPECT_EQ(reelset->symbols.Get()->GetSymbolData(YDEventHandler::kCoinSymbol)->name(), "PEARL");
  std::vector<std::string> types;
  for (const char* scene : {"Shellroll", "ShellrollLoader"})
    ComponentTypes(ShippedScenes("shellroll_ss.bundle")[scene]["objects"], types);
  for (const std::string& t : types) EXPECT_TRUE(platform::TypeInfo::Find(t)) << t;
  EXPECT_EQ(spinButton->animStates.size(), 6u) << "a clip per face";
  EXPECT_FALSE(spinButton->dice.Get()->ActiveSelf());
}

TEST_F(Shellroll, ThreeChestsRevealTheServersValuesInOpeningOrderAndTheirEndStartsTheFreeSpins) {
  Open();
  ScriptTrigger();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<HVFeatureDialog>(); }, 30));
  // Read while the dialog is still up. Opening the chests sets freeGames to 0, and the three
  // values then build it up again, so the grant could not be read later.
  const int granted = HVSharedData::freeGames;
  const std::string each = YDTreasureFeature::spins_each.value_or("");
  std::vector<int> values;
  // Splits the list by hand, without the parser under test. In "5,10,15" the commas are at 1 and
  // 4; after the last one find returns npos, which min cuts to the length 7, so 15 is read and
  // `from` becomes 8, which ends the loop.
  for (std::size_t from = 0; from <= each.size();) {
    const std::size_t comma = std::min(each.find(',', from), each.size());
    values.push_back(std::stoi(each.substr(from, comma - from)));
    from = comma + 1;
  }
  ASSERT_EQ(values.size(), 3u) << each;
  EXPECT_EQ(values[0] + values[1] + values[2], granted) << "the chests add up to the grant";
  // The dialog goes, and the feature's start opens the chests (once).
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<YDTreasureFeature>(); }, 30));
  // The feature's start has opened the screen already. A second call while it is up must leave the
  // one instance and not put another on top.
  HVGS::Shellroll::YDGameplay::OpenTreasureScreen();
  RunFor(0.5);
  EXPECT_EQ(HVComponent::GetInstances<YDTreasureFeature>()->size(), 1u);
  auto* screen = HVComponent::GetInstance<YDTreasureFeature>(false);
  RunFor(0.1);
  auto* prompt = screen->GetGameObject().FindChild("Background/Bottom Text")->GetComponent<platform::Label>();
  EXPECT_EQ(prompt->Text(), "CHOOSE 3 CHESTS TO WIN FREE GAMES");
  EXPECT_EQ(HVSharedData::freeGames, 0);
  // Chests 5 and 2 are tapped in that order to show that a value belongs to the turn and not to
  // the chest's place: chest 5 reveals values[0], chest 2 values[1], and chest 6 later values[2].
  const std::vector<std::string> shown = OpenChests({5, 2});
  EXPECT_EQ(prompt->Text(), "CHOOSE 1 CHEST TO WIN FREE GAMES");
  const std::vector<std::string> last = OpenChests({6});
  EXPECT_EQ(shown, (std::vector<std::string>{"bonus" + std::to_string(values[0]), "bonus" + std::to_string(values[1])}));
  EXPECT_EQ(last.front(), "bonus" + std::to_string(values[2]));
  EXPECT_TRUE(screen->GetGameObject().FindChild("Bonuses/Bonus6_free")->ActiveSelf());
  EXPECT_FALSE(prompt->GetGameObject().ActiveSelf()) << "hidden with three open";
  // A fourth chest does nothing.
  ASSERT_TRUE(Tap(screen->GetGameObject().FindChild("Chests/Chest1/Chest")));
  RunFor(0.6);
  // The tap itself still lands, as the check above shows, but the chest keeps the -1 of an
  // unopened one and the free games stay at the grant.
  EXPECT_EQ(screen->GetGameObject().FindChild("Chests/Chest1/Chest")->GetComponent<YDTreasureSelection>()->chestID, -1);
  EXPECT_EQ(HVSharedData::freeGames, granted);
  EXPECT_EQ(Count("games/shellroll_ss/feature_spin.php"), 0);
  ASSERT_TRUE(RunGame([] { return !HVComponent::InstanceExists<YDTreasureFeature>(); }, 8)) << "2 s, sound, 2 s, fade";
  ASSERT_TRUE(RunGame([&] { return Count("games/shellroll_ss/feature_spin.php") == 1; }, 5)) << "the first free spin";
}

TEST_F(Shellroll, ChestsThatAddUpToNothingKeepTheServersFreeGames) {
  Open();
  ScriptTrigger();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<HVFeatureDialog>(); }, 30));
  const int granted = HVSharedData::freeGames;
  // Replaced after the trigger's answer has filled it and before a chest is opened. Two zeros and
  // a missing third entry add up to 0, which would leave the player without free spins.
  YDTreasureFeature::spins_each = "0,0";  // short and empty
  platform::LogCapture log;
  OpenChests({1, 2, 3});
  ASSERT_TRUE(RunGame([] { return !HVComponent::InstanceExists<YDTreasureFeature>(); }, 8)) << log.Text();
  EXPECT_EQ(HVSharedData::freeGames, granted) << "kept";
  EXPECT_TRUE(log.Contains("keeps the server's"));
}

TEST_F(Shellroll, CoinsShowTheirCreditsInReelThenRowOrderAndTheLastCompletesTheSpinOnceEvenUnderABlocker) {
  Open();
  // Coins on reels 0 (top), 2 (middle) and 4 (bottom); none on reels 1 and 3.
  std::vector<int> stops = FreeStops("P-P-P", 0);
  // FreeStops places its coins in one row per call, so the middle and bottom coins come from calls
  // of their own, and just reels 2 and 4 are taken from them.
  const std::vector<int> middle = FreeStops("P-P-P", 1), bottom = FreeStops("P-P-P", 2);
  stops[2] = middle[2];
  stops[4] = bottom[4];
  // The keys number the coins reel by reel and from the top down, so 40 goes to reel 0, 15 to reel
  // 2 and 120 to reel 4. They add up to 175 and not to the answer's win of 200, which shows below
  // that the win is what gets registered.
  const Json prizes = {{"0", 40}, {"1", 15}, {"2", 120}};
  // The second answer lands on the same coin stops but carries no credits, so coins left over from
  // the first would show. The third has no coin in view.
  ScriptAnswers("games/shellroll_ss/feature_spin.php",
                Json::array({Free(stops, 200, prizes, 2, 1, 4), Free(stops, 80, std::nullopt, 1, 2, 2),
                             Free(FreeStops("-----", 0), 0, Json::object(), 0, 3, 1)}));
  ScriptTrigger();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  YDTreasureFeature::spins_each.reset();
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<YDTreasureFeature>(); }, 60));
  OpenChests({1, 2, 3});
  ASSERT_TRUE(RunGame([&] { return HVComponent::InstanceExists<YDOctoPrize>(); }, 30));
  const auto coins = *HVComponent::GetInstances<YDOctoPrize>();
  ASSERT_EQ(coins.size(), 3u) << "all three at once";
  std::vector<std::string> shown;
  for (const YDOctoPrize* c : coins) shown.push_back(c->Shown());
  EXPECT_EQ(shown, (std::vector<std::string>{"40", "15", "120"}));
  EXPECT_EQ(reelset->GetSymbolID(0, 0), YDEventHandler::kCoinLook);
  EXPECT_EQ(reelset->GetSymbolID(2, 1), YDEventHandler::kCoinLook);
  EXPECT_EQ(reelset->GetSymbolID(4, 2), YDEventHandler::kCoinLook);
  EXPECT_TRUE(button->Blocked());
  EXPECT_FALSE(YDNetwork::prizes) << "placed";
  // Another blocker holds the button while the coins end: the spin completes all the same, once.
  button->RegisterStateUpdater("TestBlocker", [] { return true; }, false);
  // Taken while the coins are still running, so the difference below is this spin's win alone. The
  // coins are all pending after 1.5 s and gone within the second that follows.
  const double before = HVSharedData::playerWin.Value();
  RunFor(1.5);
  EXPECT_EQ(handler->pendingCoins, 3);
  EXPECT_FALSE(controller->HasProcessedSpin());
  ASSERT_TRUE(RunGame([&] { return handler->pendingCoins == 0; }, 1));
  EXPECT_FALSE(handler->hasCoins);
  RunFor(0.5);
  EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value() - before, 200) << "the win registered once";
  EXPECT_EQ(Count("games/shellroll_ss/feature_spin.php"), 1);
  button->UnregisterStateUpdater("TestBlocker");
  button->Activate(false);
  // The next free spin: its answer has no credits, so its coin cells stay as they land and it completes at once.
  ASSERT_TRUE(RunGame([&] { return Count("games/shellroll_ss/feature_spin.php") == 2; }, 30));
  EXPECT_FALSE(HVComponent::InstanceExists<YDOctoPrize>()) << "released at reel 0's start";
  ASSERT_TRUE(RunGame([&] { return Count("games/shellroll_ss/feature_spin.php") == 3; }, 30));
  EXPECT_FALSE(HVComponent::InstanceExists<YDOctoPrize>());
  EXPECT_EQ(reelset->GetSymbolID(0, 0) == YDEventHandler::kCoinLook, false);
}

TEST_F(Shellroll, EveryAnswerReplacesThePendingCredits) {
  Open();
  // Puts in a credit as an earlier answer would have left it. Were it to stay, the coins of a
  // later spin would show amounts that their own answer never gave.
  YDNetwork::prizes = YDNetwork::OctoPrize{{"0", 50}};
  HVEngine::Network::SSSpinResponse normal;
  normal.res.emplace();
  yd->ProcessSpinResponseSS(reelset, normal);
  EXPECT_FALSE(YDNetwork::prizes) << "a normal spin's answer";
  YDNetwork::prizes = YDNetwork::OctoPrize{{"0", 50}};
  HVEngine::Network::SSSpinResponse freeSpin;
  freeSpin.res.emplace();
  freeSpin.res->feature.emplace();
  (*freeSpin.res->feature)["spins_left"] = "3";
  (*freeSpin.res->feature)["spins_done"] = "2";
  yd->ProcessSpinResponseSS(reelset, freeSpin);
  EXPECT_FALSE(YDNetwork::prizes) << "a free spin's answer without credits";
  platform::LogCapture log;
  // Entries are judged one by one: 5 and the text "7" are kept under their keys, while "x" and 1.5
  // are dropped and logged without spoiling the rest.
  EXPECT_EQ(YDNetwork::ParseOctoprizes(Json{{"0", 5}, {"1", "7"}, {"2", "x"}, {"3", 1.5}}),
            (YDNetwork::OctoPrize{{"0", 5}, {"1", 7}}));
  EXPECT_TRUE(log.Contains("no whole number"));
}

TEST_F(Shellroll, TheDieShowsEachFreeSpinsMultiplierHidesOutsideItsFacesAndASlamStopShowsTheFaceAtOnce) {
  Open();
  const std::vector<int> plain = FreeStops("-----", 0);
  // Each answer sets the face of the following press. The first press shows the trigger's
  // multiplier, the second gets 7, which has no clip among the six, and the third gets 5.
  ScriptAnswers("games/shellroll_ss/feature_spin.php",
                Json::array({Free(plain, 0, Json::object(), 3, 1, 7), Free(plain, 0, Json::object(), 2, 2, 5),
                             Free(plain, 0, Json::object(), 1, 3, 1), Free(plain, 0, Json::object(), 0, 4, 1)}));
  ScriptTrigger();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<YDTreasureFeature>(); }, 60));
  const int first = YDTreasureFeature::multiplier;
  OpenChests({1, 2, 3});
  platform::Animation* die = spinButton->diceAnim.Get();
  ASSERT_TRUE(RunGame([&] { return Count("games/shellroll_ss/feature_spin.php") == 1; }, 10));
  EXPECT_TRUE(spinButton->dice.Get()->ActiveSelf());
  EXPECT_EQ(die->Clip()->name, "Face" + std::to_string(first)) << "the trigger's multiplier";
  EXPECT_FLOAT_EQ(HVSharedData::winMultiplier, static_cast<float>(first)) << "set at the press";
  // The next press shows 7: no face.
  ASSERT_TRUE(RunGame([&] { return Count("games/shellroll_ss/feature_spin.php") == 2; }, 30));
  EXPECT_FALSE(spinButton->dice.Get()->ActiveSelf());
  // Then 5, slam-stopped while it rolls.
  HVSharedData::autoPlay = false;
  // With autoplay off the game comes to rest after the second free spin, so the third is pressed
  // by the test and can be caught while its die is rolling.
  ASSERT_TRUE(RunGame([&] { return AtRest(); }, 30));
  button->Spin();
  RunFor(0.3);
  ASSERT_EQ(die->Clip()->name, "Face5");
  ASSERT_TRUE(die->IsPlaying());
  // A second press acts as a stop once CanStop allows it, so the test waits for that before
  // pressing again.
  ASSERT_TRUE(RunGame([&] { return spinButton->CanStop(reelset); }, 5));
  button->Spin();
  const platform::AnimationState* face = die->State("Face5");
  EXPECT_FLOAT_EQ(face->Time(), face->Length()) << "the final face at once";
}

TEST_F(Shellroll, ARestartAtTheChestsOpensThemAgainAndOneMidFeatureGoesOnWithTheFreeSpins) {
  Open();
  ScriptTrigger();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<HVFeatureDialog>(); }, 30));
  // Copied before the restart, because the static members are filled again when the game reopens
  // and the new values are compared with these.
  const std::string each = *YDTreasureFeature::spins_each;
  const int granted = HVSharedData::freeGames, next = YDTreasureFeature::multiplier;
  Restart();
  Open();
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<YDTreasureFeature>(); }, 60)) << "the chests again";
  EXPECT_EQ(YDTreasureFeature::spins_each, each);
  EXPECT_EQ(YDTreasureFeature::multiplier, next);
  OpenChests({3, 4, 5});
  EXPECT_EQ(HVSharedData::freeGames, granted);
  ASSERT_TRUE(RunGame([&] { return Count("games/shellroll_ss/feature_spin.php") == 1; }, 20));
  ASSERT_TRUE(RunGame([&] { return AtRest() && !HVSharedData::reelsPending.Value(); }, 30));
  const int nextThen = YDTreasureFeature::multiplier;
  Restart();
  // Static members outlive Restart within the test process. Setting -1 here proves that the
  // multiplier found after Open came from the server's open feature and was not simply left over.
  YDTreasureFeature::multiplier = -1;
  Open();
  EXPECT_EQ(HVSharedData::lastSpinType, "free");
  EXPECT_EQ(YDTreasureFeature::multiplier, nextThen) << "the open feature's next multiplier";
  ASSERT_TRUE(RunGame([&] { return HVComponent::InstanceExists<HVFeatureWins>(); }, 60.0 * granted));
  EXPECT_FALSE(HVComponent::InstanceExists<YDTreasureFeature>()) << "no chests mid-feature";
  // The count runs on across the restart, so it includes the free spin played before it. A total
  // equal to the grant means that none was lost or played twice.
  EXPECT_EQ(Count("games/shellroll_ss/feature_spin.php"), granted) << "every free spin once";
}

}  // namespace
}  // namespace shellrolltest
