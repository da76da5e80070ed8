// Hollyrime against the local game server: its URL table and row, the
// shipped scene against the server's game file, the gift entries as shown,
// gift symbols taking one entry per spin however often they replay, the
// substitutions paid in place and shown after the spin with their overlay,
// and a client restarted mid-feature.
#include <gtest/gtest.h>

#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "games/hollyrime/EventHandler.h"
#include "games/hollyrime/GameNetwork.h"
#include "games/hollyrime/Gameplay.h"
#include "tests/games/AnswerProblem.h"
#include "tests/games/ShippedGameFixture.h"

namespace hollyrimetest {
namespace {

using namespace shippedgame;
using HVGS::Hollyrime::EventHandler;
using HVGS::Hollyrime::GameNetwork;
using HVGS::Hollyrime::GiftController;

// Tests the game's static helpers on small tables of cases, then plays whole features in the
// shipped scene. FreeStops searches the server's own feature strips for stops that do or do not
// show gifts, and Free wraps such stops with a win, substitutions, gifts and spin counts into one
// answer. A test scripts a list of these answers and the trigger, taps the spin button, and
// follows the feature by counting requests. Gifts, Shown and Overlays read back what the reels
// display. Open comes first, as it sets the pointers these checks use, and again after a Restart.
TEST(HollyrimeURLs, EachRequestTypeHasItsFileInTheGamesFolderAndTheRowBindsIt) {
  platform::Engine::Reset();
  Network::GameInfo::Data.reset();
  HVGS::HVGameInfoBuilder::Build();
  const struct {
    std::optional<std::string_view> type;
    // No value means no file. A type the game does not serve and a missing type must both end that
    // way.
    std::optional<std::string> path;
  } cases[] = {{"start_session", "games/hollyrime/game_session.php"},
               {"feature_spin", "games/hollyrime/feature_spin.php"},
               {"feature_choose", std::nullopt},
               {std::nullopt, std::nullopt}};
  for (const auto& c : cases) {
    // The case is checked on the class's own table here and through the game's row below, so a row
    // bound to another table would show up as a difference.
    EXPECT_EQ(GameNetwork::GameURLSS(c.type), c.path) << c.type.value_or("(null)");
    EXPECT_EQ(Network::GameInfo::GetGameURL("hollyrime", c.type), c.path);
  }
  EXPECT_EQ(Network::GameInfo::Data->get("hollyrime")->GameName, "Hollyrime");
  Network::GameInfo::Data.reset();
}

TEST(HollyrimeGifts, AnEntryShowsCoinsAtTheTotalBetOrSpinsAndAnythingElseNothing) {
  const struct {
    const char* entry;
    double totalBet;
    // The number and its unit, or no value where nothing is shown. At a total bet of 30, w2.5
    // gives 2.5 * 30 = 75 coins, and w1000 gives 30,000 with its separator. The total bet plays no
    // part for spins, and s0.5 keeps the singular just as s1 does.
    std::optional<std::pair<std::string, std::string>> shown;
  } cases[] = {{"w2.5", 30, std::pair{"75", "coins"}},   {"w1000", 30, std::pair{"30,000", "coins"}},
               {"s1", 30, std::pair{"1", "spin"}},       {"s3", 30, std::pair{"3", "spins"}},
               {"s0.5", 30, std::pair{"0.5", "spin"}},   {"w", 30, std::nullopt},
               {"wabc", 30, std::nullopt},               {"q5", 30, std::nullopt},
               {"", 30, std::nullopt},                   {"s-2", 30, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const auto shown = GiftController::Show(c.entry, c.totalBet);
    // The two must agree before either is read, since the comparison below dereferences both.
    ASSERT_EQ(shown.has_value(), c.shown.has_value());
    if (shown) {
      EXPECT_EQ(std::pair(shown->number, shown->text), *c.shown);
    }
  }
  platform::LogCapture log;
  // The entry under b is a number, so it is logged and skipped while its neighbours keep their
  // order. A null list gives an empty queue rather than an error.
  platform::Json gifts = {{"a", "w1"}, {"b", 5}, {"c", "s2"}};
  EXPECT_EQ(GameNetwork::ParseGifts(&gifts), (std::deque<std::string>{"w1", "s2"}));
  EXPECT_TRUE(log.Contains("no text"));
  EXPECT_TRUE(GameNetwork::ParseGifts(nullptr).empty());
}

// A gift pays a multiple of the total bet or free spins: a gift past reason fails the
// answer as a malformed one; one its reader would skip passes.
TEST(HollyrimeAnswers, GiftsOutOfReasonFailTheAnswer) {
  const struct {
    const char* gifts;
    // No value means the answer passes. The second case passes because an unknown letter, a
    // missing number and a non-text entry are skipped by the reader. The others fail with the key
    // of the bad gift in the message, as in gifts.1 for w-2.
    std::optional<std::string> problem;
  } cases[] = {
      {R"({"0":"w5","1":"s3"})", std::nullopt},
      {R"({"0":"x5","1":"w","2":7})", std::nullopt},
      {R"({"0":"w5","1":"w-2"})", "gifts.1 \"w-2\" is no win"},
      {R"({"0":"w1e300"})", "gifts.0 \"w1e300\" is past the bound of 10,000,000 times the total bet (maxWinTimesBet)"},
      {R"({"0":"s-1"})", "gifts.0 -1 is not a count"},
      {R"({"0":"s1e9"})", "gifts.0 1e+09 is past the bound of 10,000 (maxCount)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(gametests::AnswerProblemOf<HVGS::Hollyrime::HRFeatureSpinResponseRaw>(
                  std::string(R"({"paytable_win":0,"gifts":)") + c.gifts + "}"),
              c.problem)
        << c.gifts;
}

class Hollyrime : public ShippedGameFixture {
 protected:
  void Open() {
    OpenGame("hollyrime.bundle", "hollyrime", "Hollyrime");
    hr = dynamic_cast<GameNetwork*>(net);
    ASSERT_TRUE(hr);
    reelset = ReelsetAt(0);
    // The event handler sits on the reelset's own object, so the reelset has to be found first.
    handler = reelset->GetGameObject().GetComponent<EventHandler>();
    ASSERT_TRUE(handler);
  }
  std::vector<std::string> FreeReels() const {
    return file["feature"]["reelsets"][0]["reels"].get<std::vector<std::string>>();
  }
  /// Stops of the free strips: the top row of reel r shows `cells[r]` ('G' the gift, '-' anything else), no gift elsewhere.
  std::vector<int> FreeStops(const std::string& cells) const {
    std::vector<int> out;
    const auto reels = FreeReels();
    for (std::size_t r = 0; r < reels.size(); ++r) {
      const auto strip = Strip(file, reels[r]);
      const int n = static_cast<int>(strip.size());
      // Stays at -1 until a stop fits, which ends both loops. The first pass refuses stops with a
      // scatter in view, and the second accepts them if nothing else fits.
      int found = -1;
      // Without a scatter in view where the strip has such a stop.
      for (int pass = 0; pass < 2 && found < 0; ++pass)
        for (int stop = 0; stop < n && found < 0; ++stop) {
          int gifts = 0, scatters = 0;
          for (int w = 0; w < 3; ++w) {
            // The window wraps round the strip's end: with 40 symbols, stop 39 shows cells 39, 0
            // and 1.
            gifts += strip[static_cast<std::size_t>((stop + w) % n)] == "GIFT";
            scatters += strip[static_cast<std::size_t>((stop + w) % n)] == "S";
          }
          const bool top = strip[static_cast<std::size_t>(stop)] == "GIFT";
          // A 'G' reel needs its single gift in the top row, because a second one lower down would
          // take another entry from the queue. Other reels must show none.
          if ((scatters == 0 || pass == 1) && (cells[r] == 'G' ? top && gifts == 1 : gifts == 0)) found = stop;
        }
      // ASSERT_GE cannot be used in a function that returns a value. A failed search still adds
      // its -1, so each index keeps matching its reel.
      EXPECT_GE(found, 0) << "reel " << r;
      out.push_back(found);
    }
    return out;
  }
  // Builds one answer in the server's envelope. The counts are sent as text, and successive
  // answers should lower left while raising done, such as 2 and 1, then 1 and 2, then 0 and 3.
  Json Free(const std::vector<int>& stops, double win, const Json& subs, const Json& gifts, int left, int done) const {
    Json part = SpinPart(FreeReels(), stops, win);
    part["feature_subs"] = subs;
    part["gifts"] = gifts;
    part["feature"] = {{"feature_id", "scripted"}, {"spins_left", std::to_string(left)},
                       {"spins_done", std::to_string(done)}};
    return Json{{"data", {{"res", part}}}};
  }
  /// The gift controllers on the reels, in reel order.
  std::vector<GiftController*> Gifts() const {
    // Symbol templates carry the same component and are left out, as are controllers that have not
    // animated yet. Sorting by rID gives reel order, which the hierarchy does not promise. It is
    // enough as long as a reel shows one gift at most, as FreeStops arranges.
    std::vector<GiftController*> out;
    for (platform::GameObject* root : platform::Engine::AllRoots())
      for (GiftController* g : root->GetComponentsInChildren<GiftController>())
        if (!g->GetGameObject().IsTemplate() && g->animated) out.push_back(g);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->rID < b->rID; });
    return out;
  }
  static std::string Shown(const GiftController* g) {
    return g->bonusNumber.Get()->Text() + " " + g->bonusText.Get()->Text();
  }
  int Overlays(int overlayID) const {
    int n = 0;
    // An entry with a negative location is not counted, even if its overlay ID matches.
    for (int r = 0; r < reelset->ReelsCount(); ++r)
      for (int i = 0; i < reelset->GetOverlayCount(r); ++i)
        n += reelset->GetOverlayLocation(r, i) >= 0 && reelset->GetOverlay(r, i) == overlayID;
    return n;
  }
  GameNetwork* hr = nullptr;
  Reelset* reelset = nullptr;
  EventHandler* handler = nullptr;
};

TEST_F(Hollyrime, TheShippedSceneLoadsWithoutAComplaintAndPlaysTheServersSymbols) {
  platform::LogCapture log;
  Open();
  EXPECT_EQ(log.Count("error"), 0) << log.Text();
  ExpectSymbolsMatchTheServer(reelset);
  // The client finds the gift symbol by index, so its name and its prefab's controller are checked
  // together. Without that controller on the prefab, a landed gift could show no entry.
  const auto* gift = reelset->symbols.Get()->GetSymbolData(13);
  EXPECT_EQ(gift->name(), "GIFT");
  ASSERT_TRUE(gift->prefab3d.Get());
  EXPECT_TRUE(gift->prefab3d.Get()->GetComponent<GiftController>());
  std::vector<std::string> types;
  for (const char* scene : {"Hollyrime", "HollyrimeLoader"})
    ComponentTypes(ShippedScenes("hollyrime.bundle")[scene]["objects"], types);
  for (const std::string& t : types) EXPECT_TRUE(platform::TypeInfo::Find(t)) << t;
}

TEST_F(Hollyrime, TwoGiftsTakeOneEntryEachOnceThoughTheWinDisplayReplaysThemAndOnlyTheFirstHoldsTheButton) {
  Open();
  // Keys 0, 1 and 2 hold the reel, the row and the new symbol, so this one turns reel 1, row 1
  // into REINDEER.
  const Json subs = {{"x", {{"0", 1}, {"1", 1}, {"2", "REINDEER"}}}};
  // The first spin has gifts on reels 0 and 2 with one entry for each, and its win of 25 brings on
  // the win display. The two empty spins bring the count down to zero.
  ScriptAnswers("games/hollyrime/feature_spin.php",
                Json::array({Free(FreeStops("G-G--"), 25, subs, {{"0", "w2.5"}, {"1", "s1"}}, 2, 1),
                             Free(FreeStops("-----"), 0, Json::object(), Json::object(), 1, 2),
                             Free(FreeStops("-----"), 0, Json::object(), Json::object(), 0, 3)}));
  ScriptTrigger();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunGame([&] { return Count("games/hollyrime/feature_spin.php") == 1; }, 60));
  ASSERT_TRUE(RunGame([&] { return Gifts().size() == 2; }, 20));
  RunFor(0.1);
  const auto gifts = Gifts();
  const double totalBet = HVComponent::GetInstance<HVEngine::PlayerBetLines>(false)->TotalBet();
  // At a total bet of 30 this is 75 coins. The text has no thousands separator, so it matches the
  // gift's own only below 1,000.
  const std::string coins = std::to_string(static_cast<int>(totalBet * 2.5)) + " coins";
  EXPECT_EQ(Shown(gifts[0]), coins) << "2.5 total bets";
  EXPECT_EQ(Shown(gifts[1]), "1 spin");
  EXPECT_TRUE(gifts[0]->lockSpin);
  EXPECT_FALSE(gifts[1]->lockSpin) << "only the first gift of a spin holds the button";
  EXPECT_TRUE(button->Blocked());
  // Both entries have been taken from the static queue, so a replay that took another would find
  // nothing there.
  EXPECT_TRUE(GameNetwork::gifts.empty());
  // The win display plays them again: each keeps its gift.
  gifts[1]->AnimateNow();
  gifts[0]->AnimateNow();
  EXPECT_EQ(Shown(gifts[0]), coins);
  EXPECT_EQ(Shown(gifts[1]), "1 spin");
  ASSERT_TRUE(RunGame([&] { return !gifts[0]->lockSpin; }, 1.6));
  ASSERT_TRUE(RunGame([&] { return Count("games/hollyrime/feature_spin.php") == 2; }, 20)) << "the next free spin";
}

TEST_F(Hollyrime, SubstitutesArePaidInPlaceAndShowWithTheirOverlayAfterTheSpinUnlessTheCellLandsOnThem) {
  Open();
  const std::vector<int> stops = FreeStops("-----");
  const auto reels = FreeReels();
  const auto strip3 = Strip(file, reels[3]);
  // Row 1 lies one cell below the stop, wrapped at the strip's end. Using the symbol that is
  // already there makes a substitution that changes nothing.
  const std::string landed = strip3[static_cast<std::size_t>(stops[3] + 1) % strip3.size()];
  // Reel 1 row 2 becomes REINDEER; reel 3 row 1 "becomes" what it shows; one names no symbol.
  const Json subs = {{"a", {{"0", 1}, {"1", 2}, {"2", "REINDEER"}}},
                     {"b", {{"0", 3}, {"1", 1}, {"2", landed}}},
                     {"c", {{"0", 0}, {"1", 0}, {"2", "SNOWMAN"}}}};
  // All three spins use the same stops, so the cell that was substituted in the first can be
  // compared with the second.
  ScriptAnswers("games/hollyrime/feature_spin.php",
                Json::array({Free(stops, 0, subs, Json::object(), 2, 1), Free(stops, 0, Json::object(), Json::object(), 1, 2),
                             Free(stops, 0, Json::object(), Json::object(), 0, 3)}));
  ScriptTrigger();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunGame([&] { return Count("games/hollyrime/feature_spin.php") == 1; }, 60));
  const int reindeer = reelset->symbols.Get()->GetSymbolID("REINDEER");
  const auto strip1 = Strip(file, reels[1]);
  const int before = reelset->symbols.Get()->GetSymbolID(strip1[static_cast<std::size_t>(stops[1] + 2) % strip1.size()]);
  ASSERT_NE(before, reindeer) << "pick stops whose cell is no reindeer";
  // Catches the gap between landing and conversion: the reels have stopped, but the handler still
  // has its substitutions to show.
  ASSERT_TRUE(RunGame([&] { return handler->convertSymbols && !reelset->Spinning(); }, 20));
  EXPECT_EQ(reelset->GetSymbolID(1, 2), before) << "lands unsubstituted";
  RunFor(0.3);
  EXPECT_EQ(reelset->GetSymbolID(1, 2), reindeer) << "0.2 s after the spin";
  // Of the three substitutions only REINDEER counts: the one on reel 3 matches its cell already,
  // and SNOWMAN is no symbol of the game.
  EXPECT_EQ(Overlays(EventHandler::kConvertOverlay), 1) << "none where the cell landed on its substitute";
  EXPECT_FALSE(controller->HasProcessedSpin()) << "the base end waits the overlay's second";
  // The 0.2 s wait and the overlay's second make about 1.2 s from landing, and 0.3 s of that has
  // passed.
  ASSERT_TRUE(RunGame([&] { return !handler->convertSymbols; }, 1.2));
  // An empty list still waits 0.2 s, adds no overlay, and the strips come back clean.
  ASSERT_TRUE(RunGame([&] { return Count("games/hollyrime/feature_spin.php") == 2 && handler->convertSymbols; }, 30));
  ASSERT_TRUE(RunGame([&] { return !reelset->Spinning(); }, 10));
  // The stops are the same as before, so REINDEER here would mean that the last substitution had
  // been left in the strip.
  EXPECT_EQ(reelset->GetSymbolID(1, 2), before);
  // The bound of 0.4 s leaves room for the 0.2 s wait but not for an overlay's full second.
  ASSERT_TRUE(RunGame([&] { return !handler->convertSymbols; }, 0.4));
  EXPECT_EQ(Overlays(EventHandler::kConvertOverlay), 0);
}

TEST_F(Hollyrime, ARestartMidFeatureBringsBackTheLastSubstitutionsAndPlaysTheFreeSpinsOut) {
  Open();
  ScriptTrigger();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunGame([&] { return Count("games/hollyrime/feature_spin.php") == 1; }, 60));
  ASSERT_TRUE(RunGame([&] { return AtRest() && !HVSharedData::reelsPending.Value(); }, 30));
  // Copied before the restart, since Open points hr at another network object.
  const auto subs = hr->featureSubs;
  const int left = HVSharedData::freeGames;
  Restart();
  Open();
  EXPECT_EQ(HVSharedData::lastSpinType, "free");
  EXPECT_EQ(hr->featureSubs, subs);
  ASSERT_TRUE(RunGame([&] { return HVComponent::InstanceExists<HVFeatureWins>(); }, 60.0 * (left + 4)));
  // The first normal spin after the feature applies none of the last list.
  ASSERT_TRUE(RunGame([&] { return AtRest() && !HVComponent::InstanceExists<HVFeatureWins>(); }, 30));
  // Normal spins have been counted already, the triggering one among them, so the next is
  // recognised by the count growing by one.
  const int paid = Count("games/hollyrime/spin.php");
  Tap("UI/SpinButton");
  ASSERT_TRUE(RunGame([&] { return Count("games/hollyrime/spin.php") == paid + 1 && AtRest(); }, 30));
  // The feature's last list may still be held by the network, but a normal spin must neither take
  // it up nor start a conversion.
  EXPECT_FALSE(handler->hasSubs);
  EXPECT_FALSE(handler->convertSymbols);
}

}  // namespace
}  // namespace hollyrimetest
