// Game calls against a faulty server: a spin, a free spin or a gamble turn
// whose answer is lost after the server may have played it is never posted
// again as a new call; the game takes the server's state back through its
// session start instead. Answers whose amounts are out of reason fail as a
// malformed one does, and session answers out of reason fail the session
// start with their reason. Faults come from the local game server.
#include <set>

#include "tests/engine/gameplay/GameFixture.h"
#include "tests/engine/gameplay/WinOracle.h"

namespace gametest {
namespace {

using platform::Json;

// Plays spins, free spins, a gamble turn and session starts against the local game server while it
// spoils chosen answers, then compares what the server did with what the client believes. The
// faults carry the stage "after", so the server has already played the call when its answer goes
// bad. Three numbers are kept apart: Count for posts of a path, Played for distinct request ids
// the server processed, and LedgerEntries for money booked. After a loss the client's state lags
// behind the server's until TakeBack starts the session anew.
class LostCallTest : public GameFixture {
 protected:
  /// Request ids of the posts of a path the server processed (retries of one id counted once).
  static std::set<std::string> Played(const std::string& path) {
    std::set<std::string> ids;
    for (const auto& e : server->Log(path)) {
      // Where an entry has both fields, "processed" wins over "outcome"; an entry with neither is
      // not counted.
      const std::string outcome = e.value("processed", e.value("outcome", std::string()));
      if (outcome == "ok") ids.insert(e.value("request_id", std::string()));
    }
    return ids;
  }
  // If the ledger cannot be fetched the result is 0, so a test that expects one bet fails instead
  // of passing unnoticed.
  static int LedgerEntries(const std::string& kind) {
    auto ledger = server->ControlGet("ledger");
    int n = 0;
    if (ledger)
      for (const auto& e : (*ledger)["ledger"]["entries"]) n += e.value("kind", "") == kind;
    return n;
  }
  /// After a loss: a new session start reports the server's state, which the client then shows.
  void TakeBack(Network::HVNetwork* net) {
    // StartSession returns an empty text on success and the reason otherwise, so a refusal shows
    // up in the failure message.
    ASSERT_EQ(StartSession(net, "testslot"), "");
    EXPECT_FALSE(Network::HVNetworkGame::takingStateBack) << "a new session start ends the taking back";
    // Waits for the balance instead of comparing at once, so it may arrive after the session start
    // has returned.
    EXPECT_TRUE(RunUntil([] { return HVSharedData::playerBalance.Value() == ServerBalance(); }));
  }
};

TEST_F(LostCallTest, ASpinWhoseAnswerIsLostIsTakenBackNotPlayedAgain) {
  // The status rows swap the whole answer, while the patch rows let the server's real answer
  // through with single fields changed. Some amounts are sent as numbers and some as text, so both
  // forms have to be checked by the client.
  const struct {
    const char* name;
    Json fault;
  } cases[] = {
      {"HTTP 500 after play", {{"kind", "status"}, {"status", 500}, {"body", "oops"}}},
      {"HTTP 503 after play", {{"kind", "status"}, {"status", 503}, {"body", "busy"}}},
      {"HTTP 404 after play", {{"kind", "status"}, {"status", 404}, {"body", "gone"}}},
      {"garbage after play", {{"kind", "status"}, {"status", 200}, {"body", "<html>"}}},
      {"cut short after play", {{"kind", "malformed"}}},
      {"a win of -500", {{"kind", "patch"}, {"set", {{"data.res.paytable_win", -500}}}}},
      {"a win of 1e15", {{"kind", "patch"}, {"set", {{"data.res.paytable_win", 1e15}}}}},
      {"a win of 1.7e308", {{"kind", "patch"}, {"set", {{"data.res.paytable_win", 1.7e308}}}}},
      {"a balance of 1e300", {{"kind", "patch"}, {"set", {{"meta.stats.Balance_Coins", "1e300"}}}}},
      {"free games past the bound",
       {{"kind", "patch"},
        {"set", {{"data.res.feature.spins_left", "1000000"}, {"data.res.feature.feature_id", "9"}}}}},
      // Each status above asks for a new login, after which a restart would post the spin under a new request id.
      {"HTTP 401 invalid device session after play",
       {{"kind", "status"}, {"status", 401}, {"body", "Invalid Device Session"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The counts below are meant for one row alone, so each row starts from a fresh fixture;
    // TearDown comes first to close the one already set up.
    TearDown();
    SetUp();
    gameReloads = lobbyLoads = 0;
    auto* net = StartGame<FeatureGameNetwork>("testslot", {{"Reelset", 0}});
    ASSERT_EQ(StartSession(net, "testslot"), "");
    Reelset* r = ReelsetNamed("Reelset");
    r->currentBet = 10;
    // Taken after the session start, which may itself set the balance, and before the spin, so
    // that any part of the spoiled answer that was applied would show.
    const double before = HVSharedData::playerBalance.Value();
    Json fault = c.fault;
    fault["path"] = "games/testslot/spin.php";
    // Spoiling the answer only after the server has played is what makes a repost dangerous: a
    // second post under a new id would be a second paid spin.
    fault["stage"] = "after";
    // Only one answer is spoiled, so a repost would succeed and be seen in the counts below.
    fault["times"] = 1;
    ASSERT_TRUE(server->Fault(fault));
    platform::LogCapture log;
    // Set by hand to a value other than 0, so that the check for 0 below proves the loss cleared
    // it.
    HVSharedData::pendingBet = 10;
    EXPECT_FALSE(Spin(net, r));
    EXPECT_EQ(gameReloads, 1) << "the game is entered again";
    EXPECT_EQ(lobbyLoads, 0);
    EXPECT_EQ(HVSharedData::pendingBet, 0);
    EXPECT_FALSE(HVSharedData::reelsPending.Value());
    EXPECT_EQ(HVSharedData::playerBalance.Value(), before) << "nothing of the answer was applied";
    EXPECT_TRUE(log.Contains("The answer of games/testslot/spin.php was lost after it may have reached the server"));
    // Running on gives a delayed repost time to appear before the posts are counted.
    RunFor(2);
    EXPECT_EQ(Played("games/testslot/spin.php").size(), 1u) << "played once";
    EXPECT_EQ(Count("games/testslot/spin.php"), 1) << "never posted again";
    EXPECT_EQ(LedgerEntries("bet"), 1) << "charged once";
    // The row's name decides whether a refused amount is expected in the log: names starting with
    // "a " or "free games" are the patch rows. Renaming a row can switch this check on or off.
    if (std::string(c.name).starts_with("a ") || std::string(c.name).starts_with("free games")) {
      EXPECT_TRUE(log.Contains("refused: ")) << "the amount is named in the log";
    }
    // The server has charged the bet while the client still shows the old balance; this is where
    // the two meet again.
    TakeBack(net);
  }
}

// The opposite of the test above: here the connection gives no answer at all, and the repeat
// carries the same request id. The server can then recognise the call, so two posts lead to one
// play and one bet.
TEST_F(LostCallTest, ADroppedAnswerIsFetchedAgainUnderItsRequestIdAndPlayedOnce) {
  auto* net = StartGame<FeatureGameNetwork>("testslot", {{"Reelset", 0}});
  ASSERT_EQ(StartSession(net, "testslot"), "");
  ASSERT_TRUE(server->Fault({{"kind", "drop"}, {"path", "games/testslot/spin.php"}, {"stage", "after"}, {"times", 1}}));
  Reelset* r = ReelsetNamed("Reelset");
  ASSERT_TRUE(Spin(net, r)) << "the exchange's next attempt gets the answer the server kept";
  EXPECT_EQ(gameReloads, 0);
  EXPECT_EQ(Played("games/testslot/spin.php").size(), 1u);
  EXPECT_EQ(Count("games/testslot/spin.php"), 2) << "one call, two attempts";
  EXPECT_EQ(LedgerEntries("bet"), 1);
}

TEST_F(LostCallTest, ALostFreeSpinOrGambleTurnIsTakenBackToo) {
  auto* net = StartGame<FeatureGameNetwork>("testslot", {{"Reelset", 0}});
  ASSERT_EQ(StartSession(net, "testslot"), "");
  const Json game = GameFile("testslot");
  const std::vector<int> quiet = Stops(game, Reels(game["feature"]["reelsets"][0]), "FFFFF");
  // Three S on the base reels open the ten free games. The ten quiet results after it cover all of
  // them: one for the free game whose answer is lost and nine for those played out later.
  Json script = Json::array({Stops(game, Reels(game["base"]), "SSSFF")});
  for (int i = 0; i < 10; ++i) script.push_back(quiet);  // no free game wins more
  Script("testslot", script);
  Reelset* r = ReelsetNamed("Reelset");
  ASSERT_TRUE(Spin(net, r));
  ASSERT_EQ(HVSharedData::freeGames, 10);
  ASSERT_TRUE(server->Fault(
      {{"kind", "status"}, {"status", 502}, {"path", "games/testslot/feature_spin.php"}, {"stage", "after"}}));
  EXPECT_FALSE(Spin(net, r, "free"));
  EXPECT_EQ(gameReloads, 1);
  EXPECT_EQ(Count("games/testslot/feature_spin.php"), 1) << "the free game is not played again";
  TakeBack(net);
  ASSERT_TRUE(Network::HVNetworkGame::unfinishedFeature);
  // The count arrives as text, so its type is checked before it is read. Of ten free games one was
  // played by the server, which leaves 9.
  const Json* left = Network::HVNetworkGame::unfinishedFeature->get("spins_left");
  ASSERT_TRUE(left && left->is_string());
  EXPECT_EQ(left->get<std::string>(), "9") << "the server's count: the lost free game was played";

  // A gamble turn: the win of a paid spin open to it, the turn's answer lost.
  Network::HVNetworkGame::unfinishedFeature.reset();
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(Spin(net, r, "free")) << i;  // the feature plays out
  // The feature has to be played out before this: only then is the next spin a paid one, and its
  // three A give the win that the gamble needs.
  Script("testslot", {Stops(game, Reels(game["base"]), "AAAFF")});
  ASSERT_TRUE(Spin(net, r));
  ASSERT_TRUE(HVSharedData::finishPreviousSpinGamble);
  ASSERT_TRUE(server->Fault({{"kind", "malformed"}, {"path", "games/testslot/spin_gamble.php"}, {"stage", "after"}}));
  bool called = false;
  // The task is only started here, not waited for, and both callbacks set the same flag, so the
  // test can show that neither ran.
  net->StartTask(net->GambleWinSS(
      r->currentWin, "colours", "R", [&] { called = true; }, [&](std::string) { called = true; }));
  // The count is 2 because the lost free spin already entered the game again once.
  ASSERT_TRUE(RunUntil([&] { return gameReloads == 2; }));
  // Leaves time for a late callback or repost before the flag and the counts are read.
  RunFor(1);
  EXPECT_FALSE(called) << "the lost turn reaches neither callback; the game is entered again";
  EXPECT_EQ(Count("games/testslot/spin_gamble.php"), 1);
  EXPECT_EQ(Played("games/testslot/spin_gamble.php").size(), 1u) << "the server played the turn once";
  TakeBack(net);
  // A won turn leaves the gamble open and started; a lost one closed it.
  if (Network::HVNetworkGame::unfinishedGambleSS) {
    EXPECT_EQ(Network::HVNetworkGame::unfinishedGambleSS->gamble_started, 1);
  }
}

TEST_F(LostCallTest, SessionAnswersOutOfReasonFailTheStartWithTheirReason) {
  auto* net = StartGame<FeatureGameNetwork>("testslot", {{"Reelset", 0}});
  Json lines = Json::object();
  for (int i = 1; i <= 10; ++i) lines[std::to_string(i)] = {{"name", std::to_string(i)}, {"value", "1,1,1,1,1"}};
  // Builds an answer that is within reason and then lays the row's changes over it. A null removes
  // the field, which is how the row without paylines is made; any other value replaces or adds
  // one.
  const auto res = [&](Json extra) {
    Json r = {{"game_session_id", "s"},     {"start_stops", "0,0,0,0,0"}, {"start_reels", "101,102,103,104,105"},
              {"line_bet", "1"},            {"valid_line_bets", "1,2,5"}, {"paylines", lines}};
    for (auto& [k, v] : extra.items()) {
      if (v.is_null())
        r.erase(k);
      else
        r[k] = v;
    }
    return Json{{"data", {{"res", r}}}};
  };
  const Json open = {{"spin_id", "7"}, {"gamble_balance", 1e9}, {"gamble_started", 0}, {"finished", false}};
  // For the open gamble, the largest valid line bet of 5 on 10 paylines makes a total bet of 50;
  // 10,000,000 times that is 500,000,000, so a balance of 1e9 is refused. Reels are counted from 0
  // in the reasons, so reel 2 is the third and its strip is 103.
  const struct {
    const char* name;
    Json answer;
    std::string reason;
  } cases[] = {
      {"a negative line bet", res({{"line_bet", "-5"}}), "line bet -5 is not a positive amount"},
      {"an absurd line bet", res({{"line_bet", "1e300"}}),
       "line bet 1e+300 is past the bound of 1,000,000,000,000 coins (maxCoins)"},
      {"a line bet that is no number", res({{"line_bet", "x"}}), "line bet \"x\" is not a number"},
      {"a valid line bet of 0", res({{"valid_line_bets", "1,0,5"}}), "valid line bet 0 is not a positive amount"},
      {"no paylines", res({{"paylines", nullptr}}), "the session has no paylines"},
      {"an empty payline set", res({{"paylines", Json::object()}}), "the session has no paylines"},
      {"a start stop past its strip", res({{"start_stops", "0,0,999,0,0"}}),
       "start stop 999 of reel 2 is past the 30 cells of strip \"103\""},
      {"fewer start stops than strips", res({{"start_stops", "0,0"}}), "2 start stops for 5 start strips"},
      {"an open gamble of 1e9", res({{"unfinished_gamble", open}}),
       "open gamble: gamble_balance 1e+09 is more than 10,000,000 times the largest total bet of 50 "
       "(maxWinTimesBet)"},
      {"free games left -1", res({{"unfinished_feature", {{"feature_id", "9"}, {"spins_left", "-1"}}}}),
       "open feature: feature spins_left -1 is not a count"},
      {"a pick's free games of 1e9", res({{"unfinished_feature", {{"feature_id", "9"}, {"freespins", "1e9"}}}}),
       "open feature: feature freespins 1e+09 is past the bound of 10,000 (maxCount)"},
      {"a negative multiplier", res({{"unfinished_feature", {{"feature_id", "9"}, {"multiplier", -2}}}}),
       "open feature: feature multiplier -2 is not a count"},
  };
  // The rows share one client without a new SetUp between them, so each refusal also has to leave
  // the client able to try the next start.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(server->Control("script", {{"path", "games/testslot/game_session.php"}, {"answers", {c.answer}}}));
    // The scripted answers carry the session id "s", so a refused start that stored any of it
    // would overwrite this marker.
    Network::HVNetworkGame::sessionID = "previous";
    EXPECT_EQ(StartSession(net, "testslot"), "session answer refused: " + c.reason);
    EXPECT_EQ(Network::HVNetworkGame::sessionID, "previous") << "a refused start keeps the statics";
  }
  // The unchanged answer has to be accepted, which shows that each refusal above came from the
  // row's own change and not from the common part.
  ASSERT_TRUE(server->Control("script", {{"path", "games/testslot/game_session.php"}, {"answers", {res({})}}}));
  EXPECT_EQ(StartSession(net, "testslot"), "") << "the same answer within reason starts";
}

}  // namespace
}  // namespace gametest
