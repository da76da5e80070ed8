// Jubiloo against the local game server: its URL tables and game-table rows,
// the shipped scene against the server's game file, the jukebox wins split
// out of a free spin's win, the wild substitutions shown after landing, the
// jukebox pick from the press that starts it to the total it adds, and a
// client restarted mid-feature and at the pick.
#include <gtest/gtest.h>

#include "engine/gameplay/HVFeatureDialog.h"
#include "games/jubiloo/EventHandler.h"
#include "games/jubiloo/Gameplay.h"
#include "games/jubiloo/GameNetwork.h"
#include "games/jubiloo/JukeboxFeature.h"
#include "games/jubiloo/Symbols.h"
#include "tests/games/AnswerProblem.h"
#include "tests/games/ShippedGameFixture.h"

namespace jubilootest {
namespace {

using namespace shippedgame;
using HVGS::Jubiloo::GameNetwork;
using HVGS::Jubiloo::GameNetworkVIP;
using HVGS::Jubiloo::JukeboxFeature;

// Checks each URL twice: from the module's own function, and through the game table's row for the
// plain and the VIP game. A row bound to the wrong module fails the second check alone. "Spin"
// shows that the match is case-sensitive, and an empty or absent type has no URL.
TEST(JubilooURLs, EachRequestTypeHasItsFileInItsRowsFolderAndNothingElseHasOne) {
  const struct {
    std::optional<std::string_view> type;
    std::optional<std::string> plain, vip;
  } cases[] = {
      {"start_session", "games/jubiloo/game_session.php", "games/jubiloo_vip/game_session.php"},
      {"spin", "games/jubiloo/spin.php", "games/jubiloo_vip/spin.php"},
      {"feature_spin", "games/jubiloo/feature_spin.php", "games/jubiloo_vip/feature_spin.php"},
      {"paytable", "games/jubiloo/paytable.php", "games/jubiloo_vip/paytable.php"},
      {"awards", "games/jubiloo/get_awards.php", "games/jubiloo_vip/get_awards.php"},
      {"gamble_spin", "games/jubiloo/spin_gamble.php", "games/jubiloo_vip/spin_gamble.php"},
      {"gamble_finish", "games/jubiloo/spin_gamble_finish.php", "games/jubiloo_vip/spin_gamble_finish.php"},
      {"feature_choose", std::nullopt, std::nullopt},
      {"Spin", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  platform::Engine::Reset();
  // The table is static, so it is emptied and built anew here and emptied again at the end, which
  // keeps its rows out of other tests.
  Network::GameInfo::Data.reset();
  HVGS::HVGameInfoBuilder::Build();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type.value_or("(null)")));
    EXPECT_EQ(GameNetwork::GameURLSS(c.type), c.plain);
    EXPECT_EQ(GameNetworkVIP::GameURLSS(c.type), c.vip);
    EXPECT_EQ(Network::GameInfo::GetGameURL("jubiloo", c.type), c.plain) << "the row binds the module's table";
    EXPECT_EQ(Network::GameInfo::GetGameURL("jubiloo_vip", c.type), c.vip);
  }
  Network::GameInfo::Data.reset();
}

// The short form starts at exactly 1,000,000: 999,999 keeps its comma form, while 1,234,567
// becomes 1.23M. Part coins are cut off and not rounded, so 99.9 shows 99.
TEST(JubilooPick, AWinShowsItsWholeCoinsWithCommasAndMillionsAsM) {
  const struct {
    double coins;
    const char* text;
  } cases[] = {{1234567, "1.23M"}, {999999, "999,999"}, {1000000, "1.00M"}, {250, "250"}, {99.9, "99"}, {0, "0"}};
  for (const auto& c : cases) EXPECT_EQ(JukeboxFeature::WinText(c.coins), c.text) << c.coins;
}

class Jubiloo : public ShippedGameFixture {
 protected:
  // The optional edit receives the scene's JSON so that a test can change it before use. Without
  // one the scene is played as shipped.
  void Open(const std::function<void(Json&)>& edit = nullptr) {
    OpenGame("jubiloo.bundle", "jubiloo", "Jubiloo", edit);
    jb = dynamic_cast<GameNetwork*>(net);
    game = dynamic_cast<HVGS::Jubiloo::Gameplay*>(controller);
    ASSERT_TRUE(jb && game);
    reelset = ReelsetAt(0);
    ASSERT_TRUE(reelset);
  }
  /// A wrapped free-spin answer as the module's post hands it on.
  static Network::SSSpinResponse FreeAnswer(double win, std::optional<Json> subs, std::optional<Json> wins) {
    // The same data goes into the answer twice: in the module's own type, which carries the
    // substitutions and jukebox wins, and as the plain result. An absent optional stands for a key
    // the server did not send.
    HVGS::Jubiloo::JBFeatureSpinData data;
    data.paytable_win = win;
    data.wild_subs = std::move(subs);
    data.jukebox_wins = std::move(wins);
    // The feature has to exist before the two lines below write their keys into it.
    data.feature.emplace();
    (*data.feature)["spins_left"] = "5";
    (*data.feature)["spins_done"] = "3";
    Network::SSSpinResponse answer;
    answer.added = std::make_shared<const HVGS::Jubiloo::JBFeatureSpinResponse>(data);
    answer.res = data;
    return answer;
  }
  /// Scripts the trigger (the free spins' answers scripted before) and presses spin.
  void StartFeature() {
    // The test scripts its free-spin answers before calling this, because the free spins can
    // follow the trigger without another step by the test.
    ScriptTrigger();
    ASSERT_TRUE(Tap("UI/SpinButton"));
  }
  /// A scripted free spin's answer.
  Json Free(double win, const Json& subs, const Json& wins, int left) const {
    const std::vector<std::string> reels = FeatureReels();
    Json part = SpinPart(reels, Stops(file, reels, "AKQJT"), win);
    part["wild_subs"] = subs;
    part["jukebox_wins"] = wins;
    // Left and done add up to 10, so left 1 goes out with done 9.
    part["feature"] = {{"feature_id", "scripted"}, {"spins_left", std::to_string(left)},
                       {"spins_done", std::to_string(10 - left)}};
    return Json{{"data", {{"res", part}}}};
  }
  std::vector<std::string> FeatureReels() const {
    return file["feature"]["reelsets"][0]["reels"].get<std::vector<std::string>>();
  }

  GameNetwork* jb = nullptr;
  HVGS::Jubiloo::Gameplay* game = nullptr;
  Reelset* reelset = nullptr;
};

TEST_F(Jubiloo, TheShippedSceneLoadsWithoutAComplaintAndPlaysTheServersSymbols) {
  platform::LogCapture log;
  Open();
  EXPECT_EQ(log.Count("error"), 0) << log.Text();
  ExpectSymbolsMatchTheServer(reelset);
  const auto* table = reelset->symbols.Get();
  // The ids the module relies on.
  EXPECT_EQ(table->GetSymbolData(0)->name(), "NOTE");
  // Later tests use these ids as bare numbers: 15 is the wild shown in a single cell, and 14 the
  // one that covers all three rows of a reel.
  EXPECT_EQ(table->GetSymbolData(13)->name(), "JUKEBOX");
  EXPECT_EQ(table->GetSymbolData(14)->Size(), 3) << "the full-reel wild";
  EXPECT_TRUE(table->GetSymbolData(15)->wildcard);
  std::vector<std::string> types;
  for (const char* scene : {"Jubiloo", "JubilooLoader", "JubilooVIP", "JubilooVIPLoader"})
    ComponentTypes(ShippedScenes("jubiloo.bundle")[scene]["objects"], types);
  for (const std::string& t : types) EXPECT_TRUE(platform::TypeInfo::Find(t)) << t;
  // The clips' events are scene data: each reaches a method of its object.
  std::vector<std::string> unbound;
  for (const char* scene : {"Jubiloo", "JubilooLoader", "JubilooVIP", "JubilooVIPLoader"}) UnboundEvents(ShippedScenes("jubiloo.bundle")[scene]["objects"], unbound);
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(unbound.empty()) << unbound.front();
}

// Feeds answers straight to the network object and checks how the paid win is divided: registered
// is paid minus the sum of the readable jukebox wins. With 300 paid and wins of 200 and 50, the
// spin registers 50 and the pick holds 250.
TEST_F(Jubiloo, JukeboxWinsAreSplitOutOfTheFreeSpinsWinInDoublePrecision) {
  Open();
  const struct {
    const char* name;
    double paid;
    std::optional<Json> wins;
    double registered, total;
    std::vector<double> list;
    bool pick;
  } cases[] = {
      {"two wins", 300, Json{{"a", 200}, {"b", 50}}, 50, 250, {200, 50}, true},
      {"an empty object", 300, Json::object(), 300, 0, {}, false},
      {"no key", 300, std::nullopt, 300, 0, {}, false},
      {"not an object", 300, Json("200"), 300, 0, {}, false},
      {"cents kept", 1234567.89, Json{{"0", 1}}, 1234566.89, 1, {1}, true},
      {"texts read, the rest skipped", 100, Json{{"0", "7"}, {"1", 2.5}, {"2", "x"}, {"3", 3}}, 90, 10, {7, 3}, true},
  };
  // The spin type is set before an answer is processed, here to free and further down to normal.
  HVSharedData::lastSpinType = "free";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    jb->ProcessSpinResponseSS(reelset, FreeAnswer(c.paid, Json::object(), c.wins));
    // In the mixed case "7" and 3 count, while 2.5 and "x" are skipped, so 100 becomes 90 and 10.
    // The case with cents needs double: near 1.2 million a float moves in steps of 0.125 and could
    // not hold .89.
    EXPECT_DOUBLE_EQ(reelset->currentWin, c.registered);
    EXPECT_DOUBLE_EQ(jb->jukeboxTotal, c.total);
    // After a free spin the list is present even when it is empty. An absent list is what a normal
    // spin leaves.
    ASSERT_TRUE(jb->jukeboxWins);
    EXPECT_EQ(*jb->jukeboxWins, c.list);
    EXPECT_EQ(jb->jukeboxFeature, c.pick);
    EXPECT_TRUE(jb->wildSubs && jb->wildSubs->empty());
  }
  // The normal spin that wins the feature holds no lists.
  Network::SSSpinResponse plain;
  plain.res.emplace();
  plain.res->feature.emplace();
  (*plain.res->feature)["spins_left"] = "10";
  (*plain.res->feature)["spins_done"] = "0";
  HVSharedData::lastSpinType = "normal";
  jb->ProcessSpinResponseSS(reelset, plain);
  // The last case of the loop left a pending pick and filled lists behind, so this also shows that
  // a normal spin clears them.
  EXPECT_FALSE(jb->jukeboxFeature || jb->wildSubs || jb->jukeboxWins);
  // A resume holds the pending pick's total back from the win shown.
  Network::HVNetworkGame::unfinishedFeature.emplace();
  (*Network::HVNetworkGame::unfinishedFeature)["jukebox_wins"] = Json{{"0", 100}, {"1", 50}};
  (*Network::HVNetworkGame::unfinishedFeature)["paytable_and_feature_win"] = "450";
  (*Network::HVNetworkGame::unfinishedFeature)["wild_subs"] = "none";
  // 450 was won in all and the pending wins are 100 + 50, so the resume must bring the shown win
  // down to 300.
  HVSharedData::playerWin.SetValue(450);
  jb->CustomResumeFeature();
  EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value(), 300);
  EXPECT_TRUE(jb->jukeboxFeature);
  EXPECT_TRUE(jb->wildSubs && jb->wildSubs->empty());
  Network::HVNetworkGame::unfinishedFeature.reset();
}

// Follows one free spin through its stages: the reels land, wilds (15) appear in the named cells,
// each touched reel grows into a full wild (14), and only then is the win of 40 added.
TEST_F(Jubiloo, WildSubstitutionsShowAfterLandingAndGrowIntoFullReelWildsBeforeTheWinRegisters) {
  Open();
  const Json subs = {{"x", {{"0", 2}, {"1", 0}, {"2", "W"}}},
                     {"y", {{"0", 2}, {"1", 2}, {"2", "W"}}},
                     {"z", {{"0", 3}, {"1", 1}, {"2", 15}}}};  // a nameless one: its reel still turns wild
  ScriptAnswers("games/jubiloo/feature_spin.php", Json::array({Free(40, subs, Json::object(), 0)}));
  StartFeature();
  auto* handler = reelset->GetGameObject().GetComponent<HVGS::Jubiloo::EventHandler>();
  ASSERT_TRUE(RunGame([&] { return handler->convertSymbols; }, 60)) << "the free spin lands and converts";
  // Read while the conversion is running, so it is the win before this spin's 40.
  const double before = HVSharedData::playerWin.Value();
  ASSERT_TRUE(RunGame([&] { return !reelset->Spinning() && reelset->GetSymbolID(2, 0) == 15; }, 6));
  EXPECT_EQ(reelset->GetSymbolID(2, 2), 15);
  // The third substitution gives its symbol as the number 15 and not as a name. Its cell stays as
  // landed, yet reel 3 still grows into the full wild below.
  EXPECT_NE(reelset->GetSymbolID(3, 1), 15) << "no name: no wild in its cell";
  EXPECT_EQ(reelset->GetOverlayCount(2) >= 2, true);
  EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value(), before) << "the win waits for the wilds";
  // The wait for 14 comes after the checks on 15, because the full-reel wild replaces the cells
  // those checks look at.
  ASSERT_TRUE(RunGame([&] { return reelset->GetSymbolID(2, 0) == 14; }, 2.5));
  EXPECT_EQ(reelset->GetSymbolID(3, 0), 14) << "the nameless substitution's reel";
  ASSERT_TRUE(RunGame([&] { return !handler->convertSymbols; }, 1));
  ASSERT_TRUE(RunGame([&] { return HVSharedData::playerWin.Value() == before + 40; }, 5));
}

TEST_F(Jubiloo, AJukeboxPickStartsAtTheNextPressOnceAndAddsItsTotalWhenItCloses) {
  Open();
  ScriptAnswers("games/jubiloo/feature_spin.php",
                Json::array({Free(300, Json::object(), {{"0", 200}, {"1", 50}}, 1), Free(0, Json::object(), {}, 0)}));
  StartFeature();
  ASSERT_TRUE(RunGame([&] { return jb->jukeboxFeature; }, 60));
  // The next free spin's press starts the pick instead; a second ask in the same frame changes nothing.
  ASSERT_TRUE(RunGame([&] { return HVComponent::InstanceExists<HVGS::Jubiloo::BonusGame>(); }, 30));
  const double win = HVSharedData::playerWin.Value();
  // 300 paid less the 250 held for the pick.
  EXPECT_DOUBLE_EQ(reelset->currentWin, 50) << "the spin's win without the pick";
  // The pick is already starting, so this second call must neither open another one nor send a
  // free spin.
  game->StartJukeboxFeature();
  EXPECT_EQ(Count("games/jubiloo/feature_spin.php"), 1);
  ASSERT_TRUE(RunGame([&] { return HVComponent::InstanceExists<JukeboxFeature>(); }, 10));
  RunFor(0.1);
  auto* pick = HVComponent::GetInstance<JukeboxFeature>(false);
  EXPECT_EQ(pick->picksLabel.Get()->Text(), "2");
  EXPECT_EQ(pick->picksTextLabel.Get()->Text(), "PICKS");
  // Tap is retried until the screen accepts it. The third jukebox is opened first and shows 200,
  // the first win: wins are handed out in the list's order, whichever box is tapped.
  ASSERT_TRUE(RunGame([&] { return Tap(pick->jukeboxes[2].Get()); }, 2));
  EXPECT_EQ(pick->jukeboxes[2].Get()->GetComponentInChildren<platform::Label>(true)->Text(), "200");
  EXPECT_EQ(pick->picksLabel.Get()->Text(), "1");
  EXPECT_EQ(pick->picksTextLabel.Get()->Text(), "PICK");
  EXPECT_FALSE(Tap(pick->jukeboxes[0].Get())) << "no tap until the pick-again banner has gone";
  ASSERT_TRUE(RunGame([&] { return Tap(pick->jukeboxes[0].Get()); }, 6));
  EXPECT_EQ(pick->jukeboxes[0].Get()->GetComponentInChildren<platform::Label>(true)->Text(), "50");
  ASSERT_TRUE(RunGame([&] { return !HVComponent::InstanceExists<JukeboxFeature>(); }, 15));
  ASSERT_TRUE(RunGame([&] { return !jb->jukeboxFeature; }, 5));
  // Both wins arrive as one sum of 250 when the screen closes. The amounts shown on the jukeboxes
  // add nothing more by themselves.
  EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value(), win + 250) << "the total once";
  ASSERT_TRUE(RunGame([&] { return Count("games/jubiloo/feature_spin.php") == 2; }, 20)) << "the free spins go on";
}

TEST_F(Jubiloo, APickWithFewerJukeboxesThanWinsClosesWhenNoneIsLeft) {
  // Walks down to the pick's component in the scene's templates and cuts its list to one jukebox.
  // If a name along the way did not match, the scene would stay as shipped and the log check below
  // would fail.
  Open([](Json& scene) {
    for (auto& o : scene["objects"])
      if (o["name"] == "Templates")
        for (auto& t : o["children"])
          if (t["name"] == "JukeboxFeature")
            for (auto& c : t["components"])
              if (c["type"] == "HVGS.Jubiloo.JukeboxFeature")
                c["fields"]["jukeboxes"] = Json::array({c["fields"]["jukeboxes"][0]});
  });
  // The pending pick is set by hand in place of a server answer, so the three fields must agree:
  // 10 + 20 + 30 = 60, with the flag on.
  jb->jukeboxWins = std::vector<double>{10, 20, 30};
  jb->jukeboxTotal = 60;
  jb->jukeboxFeature = true;
  const double win = HVSharedData::playerWin.Value();
  platform::LogCapture log;
  game->StartJukeboxFeature();
  ASSERT_TRUE(RunGame([&] { return HVComponent::InstanceExists<JukeboxFeature>(); }, 10));
  RunFor(0.1);
  auto* pick = HVComponent::GetInstance<JukeboxFeature>(false);
  ASSERT_TRUE(RunGame([&] { return Tap(pick->jukeboxes[0].Get()); }, 2));
  ASSERT_TRUE(RunGame([&] { return !jb->jukeboxFeature; }, 20)) << "closed with picks left";
  EXPECT_TRUE(log.Contains("fewer jukeboxes than wins"));
  // The whole 60 is paid although a single jukebox was opened, so the player loses nothing when
  // the boxes run out.
  EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value(), win + 60);
}

// The jukebox's wins are wins: out of reason, they fail the answer as a malformed one.
TEST(JubilooAnswers, JukeboxWinsOutOfReasonFailTheAnswer) {
  const struct {
    const char* answer;  ///< the answer's "res"
    // No value means the answer is accepted. Otherwise the text names the failing entry by its
    // path, such as jukebox_wins.1 when entry 0 was fine.
    std::optional<std::string> problem;
  } cases[] = {
      {R"({"paytable_win":0,"jukebox_wins":{"0":"20","1":"150"}})", std::nullopt},
      {R"({"paytable_win":0,"jukebox_wins":{"0":"20","1":"-5"}})", "jukebox_wins.1 -5 is negative"},
      {R"({"paytable_win":0,"jukebox_wins":{"0":2e12}})",
       "jukebox_wins.0 2e+12 is past the bound of 1,000,000,000,000 coins (maxCoins)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(gametests::AnswerProblemOf<HVGS::Jubiloo::JBFeatureSpinResponseRaw>(c.answer), c.problem) << c.answer;
}

}  // namespace
}  // namespace jubilootest
