// The game calls and the game network bases against the local game server:
// session start, spins applied to the reelset, free games, the shared
// multi-reelset post, strip fetches, failed spins, the gamble, awards, the
// daily wheel.
#include <algorithm>
#include <iomanip>
#include <locale>
#include <sstream>

#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/network/HVGameEvents.h"
#include "tests/engine/gameplay/GameFixture.h"
#include "tests/engine/gameplay/WinOracle.h"
#include "tests/engine/network/CommaLocale.h"

namespace gametest {
namespace {

using platform::Json;

using GameNetworkTest = GameFixture;

// ---- session -----------------------------------------------------------------------------

TEST_F(GameNetworkTest, SessionStartStoresTheSessionAndFetchesItsStripsAgain) {
  // StartGame returns once the player is logged in and the component has initialized, but before
  // any game session exists. What is set between here and StartSession is therefore old state that
  // the session start has to replace.
  auto* net = StartGame<FeatureGameNetwork>("testslot", {{"Reelset", 0}});
  const Json game = GameFile("testslot");
  HVPlayerPrefs::SetString("reel101", "A,A,A");  // a stale copy: the session takes the server's again
  // This mark and the finished flag below are left over on purpose. The server holds no open
  // gamble for this player, so the session start must clear both.
  HVSharedData::finishPreviousSpinGamble = "an earlier game's spin";
  Gambles::HVGamble::gambleFinished = true;
  // An empty string means success. StartSession turns an empty failure reason into "(empty)", so a
  // failure without a text cannot pass for one.
  ASSERT_EQ(StartSession(net, "testslot"), "");
  ASSERT_TRUE(Network::HVNetworkGame::sessionID);
  EXPECT_EQ(Split(*Network::HVNetworkGame::lastSpinStop).size(), 5u);
  EXPECT_EQ(HVSharedData::currentReels, "101,102,103,104,105");
  EXPECT_EQ(HVSharedData::pendingReels, HVSharedData::currentReels);
  EXPECT_EQ(PlayerBetLines::server_bets, "1,2,5,10,25,50,100");
  EXPECT_EQ(PlayerBetLines::server_total_bet, 10) << "line bet 1 times 10 lines";
  ASSERT_TRUE(Network::HVNetworkSession::server_paylines);
  EXPECT_EQ(Network::HVNetworkSession::server_paylines->size(), 10u);
  EXPECT_EQ(Network::HVNetworkSession::server_paylines->get("4")->value, "0,1,2,1,0");
  // All five strips are asked for, 101 included, although a copy of it was stored above. The loop
  // below then compares the stored strips with the game's data file, which the server plays from
  // too.
  EXPECT_EQ(Field("a/get_reels.php", "reels"), "101,102,103,104,105");
  for (const std::string id : {"101", "102", "103", "104", "105"})
    EXPECT_EQ(HVPlayerPrefs::GetString("reel" + id), game["strips"][id].get<std::string>()) << id;
  EXPECT_FALSE(HVSharedData::finishPreviousSpinGamble);
  EXPECT_FALSE(Gambles::HVGamble::gambleFinished);
  EXPECT_FALSE(HVSharedData::reelsPending.Value());
  // Both tables are dereferenced next, so their presence is asserted first. They differ by a
  // factor of three for symbol A: 25, 100 and 500 in the main game become 75, 300 and 1500 in the
  // feature, which shows up any swap of the two.
  ASSERT_TRUE(Reelsets::PayoutManager::server_payouts && FeatureGameNetwork::featurePaytable);
  EXPECT_EQ(*Reelsets::PayoutManager::server_payouts->get("A"), "0,0,25,100,500");
  EXPECT_EQ(*FeatureGameNetwork::featurePaytable->get("A"), "0,0,75,300,1500");
}

// The total bet is worked out from the session answer: a line bet of 2.5 on four paylines gives
// 10, and an answer without a line bet gives 0 instead of failing the start.
TEST_F(GameNetworkTest, SessionTotalBetIsLineBetTimesPaylines) {
  auto* net = StartGame<FeatureGameNetwork>("testslot", {{"Reelset", 0}});
  Json four = Json::object();
  for (int i = 1; i <= 4; ++i) four[std::to_string(i)] = {{"name", std::to_string(i)}, {"value", "1,1,1,1,1"}};
  const struct {
    const char* name;
    Json res;
    double total;
  } cases[] = {
      {"four lines", {{"game_session_id", "s"}, {"line_bet", "2.5"}, {"paylines", four}}, 10},
      {"no line bet", {{"game_session_id", "s"}, {"paylines", four}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(server->Control(
        "script", {{"path", "games/testslot/game_session.php"}, {"answers", {{{"data", {{"res", c.res}}}}}}}));
    // Neither case expects -1, so a total left untouched by the session start cannot pass.
    PlayerBetLines::server_total_bet = -1;
    EXPECT_EQ(StartSession(net, "testslot"), "");
    EXPECT_EQ(PlayerBetLines::server_total_bet, c.total);
  }
}

// A start can fail before it posts (no row, a row without a session starter, a row without a path
// function) or on the server's answer (an error status, or data without a session). Each must end
// in the failure callback with its own text, since a start that just stopped would leave its
// caller waiting.
TEST_F(GameNetworkTest, SessionStartsThatCannotRunFailInsteadOfEndingSilently) {
  auto* net = StartGame<FeatureGameNetwork>("testslot", {{"Reelset", 0}});
  (*Network::GameInfo::Data)["sceneonly"] = Network::GameData{"SceneOnly", {}, {}, {}};
  (*Network::GameInfo::Data)["nourls"] = Network::GameData{"NoURLs", &BaseGameNetwork::StartGameSessionSS, {}, {}};
  // The first three rows fail on the game table, so they need no scripted answer. "sceneonly"
  // lacks the session starter and counts as unknown, while "nourls" has the starter but nothing to
  // build a path with.
  const struct {
    const char* key;
    Json script;  ///< answer of the session post, or null for the server's own
    const char* failure;
  } cases[] = {
      {"nosuch", nullptr, "unknown game"},
      {"sceneonly", nullptr, "unknown game"},
      {"nourls", nullptr, "no game path"},
      {"testslot", {{"meta", {{"status", "error"}, {"status_reason", "maintenance"}}}}, "maintenance"},
      {"testslot", {{"data", Json::object()}}, "no game session"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + std::string(" ") + c.failure);
    if (!c.script.is_null()) {
      ASSERT_TRUE(server->Control("script", {{"path", "games/testslot/game_session.php"}, {"answers", {c.script}}}));
    }
    // Set again for each case, so that a start which overwrote the id is caught in the case that
    // did it.
    Network::HVNetworkGame::sessionID = "previous";
    EXPECT_EQ(StartSession(net, c.key), c.failure);
    EXPECT_EQ(Network::HVNetworkGame::sessionID, "previous") << "a failed start keeps the statics";
  }
}

// ---- spins ---------------------------------------------------------------------------------

TEST_F(GameNetworkTest, SpinAnswerReachesTheReelsetAndSharedStateBeforeItLands) {
  auto* net = StartGame<FeatureGameNetwork>("testslot", {{"Reelset", 0}});
  ASSERT_EQ(StartSession(net, "testslot"), "");
  const Json game = GameFile("testslot");
  Reelset* r = ReelsetNamed("Reelset");
  // The reelset's bet matches the pending bet set before each spin, 10 for a line bet of 1 on 10
  // lines, so lowering one by the other ends at exactly 0.
  r->currentBet = 10;
  // These outcomes are the server's own draws, not scripted ones, so the checks are written to
  // hold for wins and losses alike.
  for (int spin = 0; spin < 15; ++spin) {
    SCOPED_TRACE(spin);
    // Both values are copied before the spin because its answer replaces them: the open mark
    // decides which fields the post should carry, and the card is compared after a losing spin.
    const std::optional<std::string> open = HVSharedData::finishPreviousSpinGamble;
    const std::optional<std::string> card = Gambles::HVGamble::gambleCard;
    HVSharedData::pendingBet = 10;
    ASSERT_TRUE(Spin(net, r));
    ASSERT_TRUE(r->nextSpinStops);
    std::vector<int> stops;
    for (const auto& s : Split(*r->nextSpinStops)) stops.push_back(std::stoi(s));
    EXPECT_EQ(r->reelIDs, "101,102,103,104,105");
    // The expected win is computed from the data file and the stops that arrived, independently of
    // the amount the server sent.
    EXPECT_EQ(r->currentWin, ExpectedWin(game, Reels(game["base"]), stops, 1, "base"));
    EXPECT_EQ(r->currentSpinID, HVSharedData::spinID);
    EXPECT_EQ(HVSharedData::pendingBet, 0) << "lowered by the reelset's bet as the balance arrived";
    EXPECT_EQ(HVSharedData::playerBalance.Value(), ServerBalance());
    EXPECT_FALSE(HVSharedData::reelsPending.Value());
    // The comparison includes wire order: the finish mark travels between the session id and the
    // line bet, and is left out altogether when no gamble was open.
    const std::vector<std::string> fields = GameFieldNames("games/testslot/spin.php");
    if (open)
      EXPECT_EQ(fields, (std::vector<std::string>{"game_session_id", "finish_previous_spin_gamble", "line_bet"}));
    else
      EXPECT_EQ(fields, (std::vector<std::string>{"game_session_id", "line_bet"}));
    EXPECT_EQ(Field("games/testslot/spin.php", "line_bet"), "1");
    if (HVSharedData::freeGames > 0) break;  // a feature: the next spins would be free ones
    EXPECT_EQ(HVSharedData::finishPreviousSpinGamble.has_value(), r->currentWin > 0)
        << "a win stays open to the gamble";
    if (r->currentWin == 0) {
      EXPECT_EQ(Gambles::HVGamble::gambleCard, card) << "only the open mark is cleared";
    }
  }
}

TEST_F(GameNetworkTest, FreeSpinsCountDownAndNeverFinishAGamble) {
  auto* net = StartGame<FeatureGameNetwork>("testslot", {{"Reelset", 0}});
  ASSERT_EQ(StartSession(net, "testslot"), "");
  const Json game = GameFile("testslot");
  const auto free = Reels(game["feature"]["reelsets"][0]);
  const std::vector<int> quiet = Stops(game, free, "FFFFF");
  // Three outcomes are queued, and the spins use them up in this order: three S on the base strips
  // trigger the feature, then two quiet free spins follow on the feature's strips.
  Script("testslot", {Stops(game, Reels(game["base"]), "SSSFF"), quiet, quiet});
  Reelset* r = ReelsetNamed("Reelset");
  ASSERT_TRUE(Spin(net, r));
  EXPECT_EQ(HVSharedData::freeGames, 10);
  ASSERT_TRUE(BaseGameNetwork::featureID);
  // The trigger may leave no mark, so one is planted. The field list expected below has no
  // finish_previous_spin_gamble, although a paid spin would send it.
  HVSharedData::finishPreviousSpinGamble = "a spin still open";
  // The trigger granted 10 free games, and the count falls by one with each answer: 9, then 8.
  for (int left : {9, 8}) {
    ASSERT_TRUE(Spin(net, r, "free"));
    EXPECT_EQ(GameFieldNames("games/testslot/feature_spin.php"),
              (std::vector<std::string>{"game_session_id", "line_bet", "feature_id"}));
    EXPECT_EQ(Field("games/testslot/feature_spin.php", "feature_id"), *BaseGameNetwork::featureID);
    EXPECT_EQ(HVSharedData::freeGames, left);
    EXPECT_EQ(r->nextSpinStops, Join(quiet));
    EXPECT_EQ(r->reelIDs, "111,112,113,114,115");
  }
  EXPECT_EQ(Count("games/testslot/feature_spin.php"), 2);
  EXPECT_EQ(Field("a/get_reels.php", "reels"), "111,112,113,114,115") << "fetched once, at the first free spin";
  // The session start made one strip post and the first free spin the other. The second free spin
  // finds strips 111 to 115 already stored and asks for nothing.
  EXPECT_EQ(Count("a/get_reels.php"), 2);
  EXPECT_EQ(HVPlayerPrefs::GetString("reel113"), game["strips"]["113"].get<std::string>());
}

// Each reelset asks for its own spin, yet the round makes a single post whose answer is split by
// multi-reelset index. Reelset 0 is the one that posts; the others wait for its answer and pick
// their parts from it.
TEST_F(GameNetworkTest, ThreeReelsetsShareOneFeatureSpinPost) {
  auto* net = StartGame<MultiReelsetGameNetwork>(
      "multislot", {{"NormalReelset", -1}, {"Feature0", 0}, {"Feature1", 1}, {"Feature2", 2}});
  ASSERT_EQ(StartSession(net, "multislot"), "");
  const Json game = GameFile("multislot");
  Json parts = Json::object();
  std::vector<std::string> expected;
  for (int i = 0; i < 3; ++i) {
    const std::vector<int> stops =
        Stops(game, Reels(game["feature"]["reelsets"][static_cast<std::size_t>(i)]), i == 1 ? "AFFFF" : "FFFFF");
    // The shared outcome is an object keyed by reelset index, while the base spin's outcome in the
    // same script is a plain list of stops.
    parts[std::to_string(i)] = stops;
    expected.push_back(Join(stops));
  }
  Script("multislot", {Stops(game, Reels(game["base"]), "SSSFF"), parts});
  ASSERT_TRUE(Spin(net, ReelsetNamed("NormalReelset")));
  ASSERT_EQ(HVSharedData::freeGames, 10);

  // The fixture's Spin waits for one reelset to land before it returns, so it cannot put three
  // into one round. The tasks are started back to back instead, and the test runs on once all
  // three have asked.
  HVSharedData::lastSpinType = "free";
  int landed = 0;
  for (const char* name : {"Feature0", "Feature1", "Feature2"})
    net->StartTask(net->GetSpinDataSS(
        ReelsetNamed(name), {}, [&](Reelset*, std::vector<int>) { ++landed; }, nullptr));
  ASSERT_TRUE(RunUntil([&] { return landed == 3; }));
  EXPECT_EQ(Count("games/multislot/feature_spin.php"), 1);
  for (int i = 0; i < 3; ++i) {
    Reelset* r = ReelsetNamed("Feature" + std::to_string(i));
    EXPECT_EQ(r->nextSpinStops, expected[static_cast<std::size_t>(i)]) << i;
    // Strip ids follow the index: reelset 0 plays 211 to 215, reelset 1 plays 221 to 225 and
    // reelset 2 plays 231 to 235.
    EXPECT_EQ(r->reelIDs, Join({211 + 10 * i, 212 + 10 * i, 213 + 10 * i, 214 + 10 * i, 215 + 10 * i}));
  }
  EXPECT_EQ(HVSharedData::freeGames, 9) << "parts 1 and 2 carry no count and must not zero it";
  EXPECT_EQ(lobbyLoads, 0);

  // A round without reelset 0 posts nothing: its reelsets must not land on the last round's answer.
  platform::LogCapture log;
  landed = 0;
  for (const char* name : {"Feature1", "Feature2"})
    net->StartTask(net->GetSpinDataSS(
        ReelsetNamed(name), {}, [&](Reelset*, std::vector<int>) { ++landed; }, nullptr));
  ASSERT_TRUE(RunUntil([&] { return lobbyLoads > 0; }));
  // Time runs on after the return to the lobby, so that a reelset landing late would still be
  // counted.
  RunFor(0.5);
  EXPECT_EQ(landed, 0);
  EXPECT_EQ(Count("games/multislot/feature_spin.php"), 1);
  EXPECT_TRUE(log.Contains("reelset 0 did not spin with it")) << log.Text();
}

// A shared answer can name strips for reelsets that did not ask this round. They are all fetched
// together before the asking reelset lands, so the others find theirs stored when they land later.
TEST_F(GameNetworkTest, TheStripsEveryPartOfASharedAnswerNamesAreFetchedBeforeAnyReelsetLands) {
  auto* net = StartGame<MultiReelsetGameNetwork>("multislot", {{"Feature0", 0}, {"Feature1", 1}, {"Feature2", 2}});
  ASSERT_EQ(StartSession(net, "multislot"), "");
  // No trigger is played here, so the feature id that a free spin posts is set by hand.
  BaseGameNetwork::featureID = "f";
  // With all fifteen strips gone from the preferences, the fetch has to ask for the full list,
  // which makes the expected field below exact.
  for (int id : {211, 212, 213, 214, 215, 221, 222, 223, 224, 225, 231, 232, 233, 234, 235})
    HVPlayerPrefs::DeleteKey("reel" + std::to_string(id));
  // Builds one reelset's part of the answer; i = 1 names strips 221 to 225. The feature block with
  // the spins left travels in part 0 alone.
  auto part = [](int i) {
    Json p = {{"stop_stops", "0,0,0,0,0"},
              {"stop_reels", Join({211 + 10 * i, 212 + 10 * i, 213 + 10 * i, 214 + 10 * i, 215 + 10 * i})},
              {"spin_id", "9"},
              {"paytable_win", 0}};
    if (i == 0) p["feature"] = {{"feature_id", "f"}, {"spins_left", "4"}, {"spins_done", "1"}};
    return p;
  };
  ASSERT_TRUE(server->Control(
      "script", {{"path", "games/multislot/feature_spin.php"},
                 {"answers", {{{"data", {{"res", {{"0", part(0)}, {"1", part(1)}, {"2", part(2)}}}}}}}}}));
  HVSharedData::lastSpinType = "free";
  // Reelset 0 spins alone: reelsets 1 and 2 stay closed this round, and land later on what their parts named.
  bool landed = false;
  net->StartTask(net->GetSpinDataSS(
      ReelsetNamed("Feature0"), {}, [&](Reelset*, std::vector<int>) { landed = true; }, nullptr));
  ASSERT_TRUE(RunUntil([&] { return landed; }));
  // One strip from each of the three parts, checked at the moment the first reelset lands.
  for (int id : {211, 221, 235}) EXPECT_TRUE(HVPlayerPrefs::GetString("reel" + std::to_string(id))) << id;
  EXPECT_EQ(Count("a/get_reels.php"), 2) << "the session's strips, then every part's in one post";
  EXPECT_EQ(Field("a/get_reels.php", "reels"), "211,212,213,214,215,221,222,223,224,225,231,232,233,234,235");
}

// The answer holds parts 0 and 1 but none for reelset 2. The first two still land in order, and
// the missing part sends the client to the lobby once instead of spoiling the whole round.
TEST_F(GameNetworkTest, SharedAnswerWithoutAReelsetsPartFailsThatReelsetOnly) {
  auto* net = StartGame<MultiReelsetGameNetwork>("multislot", {{"Feature0", 0}, {"Feature1", 1}, {"Feature2", 2}});
  ASSERT_EQ(StartSession(net, "multislot"), "");
  BaseGameNetwork::featureID = "f";
  auto part = [](int i) {
    Json p = {{"stop_stops", "0,0,0,0,0"},
              {"stop_reels", Join({211 + 10 * i, 212 + 10 * i, 213 + 10 * i, 214 + 10 * i, 215 + 10 * i})},
              {"spin_id", "9"},
              {"paytable_win", 0}};
    if (i == 0) p["feature"] = {{"feature_id", "f"}, {"spins_left", "4"}, {"spins_done", "1"}};
    return p;
  };
  ASSERT_TRUE(server->Control("script", {{"path", "games/multislot/feature_spin.php"},
                                         {"answers", {{{"data", {{"res", {{"0", part(0)}, {"1", part(1)}}}}}}}}}));
  HVSharedData::lastSpinType = "free";
  std::vector<std::string> landed;
  for (const char* name : {"Feature0", "Feature1", "Feature2"})
    net->StartTask(net->GetSpinDataSS(
        ReelsetNamed(name), {}, [&](Reelset* r, std::vector<int>) { landed.push_back(r->GetGameObject().Name()); },
        nullptr));
  ASSERT_TRUE(RunUntil([&] { return landed.size() == 2 && lobbyLoads == 1; }));
  EXPECT_EQ(landed, (std::vector<std::string>{"Feature0", "Feature1"}));
  // The count comes from part 0, so the failing reelset does not disturb it.
  EXPECT_EQ(HVSharedData::freeGames, 4);
}

// Whatever goes wrong with a spin, the outcome is the same: one return to the lobby, pending
// amounts and target game cleared, the reels flag lowered, and no landing. The stops are checked
// against the strips before the reelset receives them, so bad ones leave nextSpinStops unset.
TEST_F(GameNetworkTest, FailedSpinDropsThePendingBetAndGoesBackToTheLobby) {
  auto* net = StartGame<FeatureGameNetwork>("testslot", {{"Reelset", 0}});
  ASSERT_EQ(StartSession(net, "testslot"), "");
  // Kept aside because the first case removes the session; the later cases need it back to reach
  // their scripted answers.
  const std::string session = *Network::HVNetworkGame::sessionID;
  // A complete answer in which the stops alone vary, so a refusal can be put down to them.
  auto answer = [](const char* stops) {
    const Json res = {
        {"stop_stops", stops}, {"stop_reels", "101,102,103,104,105"}, {"spin_id", "7"}, {"paytable_win", 0}};
    return Json{{"data", {{"res", res}}}};
  };
  const struct {
    const char* name;
    Json script;  ///< the server's answer; null: no session at all
  } cases[] = {
      {"no session", nullptr},
      {"server refuses", {{"meta", {{"status", "error"}, {"status_reason", "insufficient balance"}}}}},
      {"stop past the strip", answer("0,0,999,0,0")},
      {"stop not a number", answer("0,x,0,0,0")},
      {"negative stop", answer("0,0,0,-1,0")},
      {"fewer stops than reels", answer("0,0,0")},
      {"no stops", Json{{"data", {{"res", {{"stop_reels", "101,102,103,104,105"}, {"spin_id", "7"}}}}}}},
      {"no result", Json{{"data", Json::object()}}},
  };
  Reelset* r = ReelsetNamed("Reelset");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Network::HVNetworkGame::sessionID = session;
    if (c.script.is_null())
      Network::HVNetworkGame::sessionID.reset();
    else
      ASSERT_TRUE(server->Control("script", {{"path", "games/testslot/spin.php"}, {"answers", {c.script}}}));
    // Nonzero amounts and a target game are set for each case, so the cleared values checked below
    // are this failure's doing and not left from the case before.
    HVSharedData::pendingBet = 10;
    HVSharedData::pendingWin = 5;
    HVSharedData::TargetGameShortName = "testslot";
    const int lobbies = lobbyLoads;
    std::string failure;
    HVSharedData::lastSpinType = "normal";
    bool landed = false;
    net->StartTask(net->GetSpinDataSS(
        r, {}, [&](Reelset*, std::vector<int>) { landed = true; }, [&](std::string why) { failure = why; }));
    ASSERT_TRUE(RunUntil([&] { return lobbyLoads > lobbies || landed; }));
    EXPECT_FALSE(landed);
    EXPECT_EQ(lobbyLoads, lobbies + 1);
    EXPECT_EQ(HVSharedData::pendingBet, 0);
    EXPECT_EQ(HVSharedData::pendingWin, 0);
    EXPECT_FALSE(HVSharedData::TargetGameShortName);
    EXPECT_FALSE(HVSharedData::reelsPending.Value());
    // The failure text is filled in only when there was no session to spin with. In the other
    // cases it stays empty, and the return to the lobby is the sign of failure.
    EXPECT_EQ(failure, c.script.is_null() ? "no active session" : "");
    // Picks the five cases about bad or absent stops by their names, so a new case of that kind
    // needs "stop" in its name to get this check.
    if (std::string(c.name).find("stop") != std::string::npos) {
      EXPECT_FALSE(r->nextSpinStops) << "never landed on";
    }
  }
}

// ---- strips ---------------------------------------------------------------------------------

TEST_F(GameNetworkTest, StripFetchesSkipWhatIsStoredAndRunOneAtATime) {
  auto* net = StartGame<FeatureGameNetwork>("testslot", {{"Reelset", 0}});
  const Json game = GameFile("testslot");
  HVPlayerPrefs::SetString("reel101", "stored");
  int done = 0;
  auto fetch = [&](const char* ids) {
    net->StartTask(net->GetReelsData(
        ids, false, [&] { ++done; }, nullptr));
  };
  // The list is reduced before it is posted: 101 is stored already and the second 102 is a
  // duplicate, which leaves "102".
  fetch("102,101,102");
  ASSERT_TRUE(RunUntil([&] { return done == 1; }));
  EXPECT_EQ(Field("a/get_reels.php", "reels"), "102");
  EXPECT_EQ(HVPlayerPrefs::GetString("reel102"), game["strips"]["102"].get<std::string>());
  EXPECT_EQ(HVPlayerPrefs::GetString("reel101"), "stored");

  // The flag is raised by hand to show that a fetch with nothing left to ask for lowers it as
  // well. No frame is run before the checks, so the callback must come during StartTask itself.
  HVSharedData::reelsPending.SetValue(true);
  fetch("101,102");
  EXPECT_EQ(done, 2) << "everything stored: done at once";
  EXPECT_FALSE(HVSharedData::reelsPending.Value());
  EXPECT_EQ(Count("a/get_reels.php"), 1);

  fetch("103,104");
  // Both fetches lack 104 at this moment. The second works out its list after the first has stored
  // its strips, so it posts "105" and not "104,105".
  fetch("104,105");  // waits for the first, then asks only what is still missing
  ASSERT_TRUE(RunUntil([&] { return done == 4; }));
  const auto posts = server->Log("a/get_reels.php");
  ASSERT_EQ(posts.size(), 3u);
  // Field looks at the last post of a path alone, so the two earlier fetches are told apart by
  // reading their log entries directly.
  auto reels = [](const Json& entry) {
    for (const auto& f : entry["fields"])
      if (f[0] == "reels") return f[1].get<std::string>();
    return std::string();
  };
  EXPECT_EQ(reels(posts[1]), "103,104");
  EXPECT_EQ(reels(posts[2]), "105");

  // A refused fetch stores nothing and lowers the flag: the spin button must not stay blocked.
  ASSERT_TRUE(server->Control(
      "script", {{"path", "a/get_reels.php"},
                 {"answers", {{{"meta", {{"status", "error"}, {"status_reason", "unknown reel 106"}}}}}}}));
  std::string failure;
  HVSharedData::reelsPending.SetValue(true);
  net->StartTask(net->GetReelsData(
      "106", true, [&] { ++done; }, [&](std::string why) { failure = why; }));
  ASSERT_TRUE(RunUntil([&] { return !failure.empty(); }));
  EXPECT_EQ(failure, "unknown reel 106");
  EXPECT_EQ(done, 4);
  EXPECT_FALSE(HVPlayerPrefs::HasKey("reel106"));
  EXPECT_FALSE(HVSharedData::reelsPending.Value());
}

// ---- gamble ---------------------------------------------------------------------------------

TEST_F(GameNetworkTest, GambleTurnAndSettlementRoundTrip) {
  auto* net = StartGame<FeatureGameNetwork>("testslot", {{"Reelset", 0}});
  ASSERT_EQ(StartSession(net, "testslot"), "");
  const Json game = GameFile("testslot");
  // Three A pay, so there is a win to gamble. The card is not scripted, which is why the test
  // follows whichever way the turn goes.
  Script("testslot", {Stops(game, Reels(game["base"]), "AAAFF")});
  Reelset* r = ReelsetNamed("Reelset");
  ASSERT_TRUE(Spin(net, r));
  const double win = r->currentWin;
  ASSERT_GT(win, 0);
  ASSERT_EQ(HVSharedData::finishPreviousSpinGamble, r->currentSpinID);
  // Taken while the win is still open and not yet part of the balance. A won turn therefore adds
  // the doubled win when it is settled, 50 for a win of 25, and a lost turn adds nothing.
  const double balance = HVSharedData::playerBalance.Value();

  const Network::testing::CommaLocale commas;  // the stake still travels with a "."
  bool succeeded = false;
  std::string failure;
  net->StartTask(net->GambleWinSS(
      win, "colours", "R", [&] { succeeded = true; }, [&](std::string w) { failure = w; }));
  ASSERT_TRUE(RunUntil([&] { return succeeded || !failure.empty(); }));
  ASSERT_TRUE(succeeded) << failure;
  EXPECT_EQ(GameFieldNames("games/testslot/spin_gamble.php"),
            (std::vector<std::string>{"game_session_id", "spin_id", "bet", "choice", "type"}));
  // The expected stake is written in the classic locale with two decimals, because the comma
  // locale active here would change how a default stream prints it.
  std::ostringstream stake;
  stake.imbue(std::locale::classic());
  stake << std::fixed << std::setprecision(2) << win;
  EXPECT_EQ(Field("games/testslot/spin_gamble.php", "bet"), stake.str());
  ASSERT_TRUE(HVSharedData::nextGamble);
  const std::string suit = *HVSharedData::nextGamble;
  ASSERT_EQ(suit.size(), 1u);
  EXPECT_NE(std::string("HDCS").find(suit), std::string::npos);
  ASSERT_TRUE(Gambles::HVGamble::gambleCard);
  EXPECT_EQ(Gambles::HVGamble::gambleCard->substr(1), suit) << "the drawn card is of the drawn suit";
  // The bet was on red, so hearts and diamonds win. A won turn leaves the gamble open for another
  // go or a settlement, while a lost one finishes it.
  const bool won = suit == "H" || suit == "D";
  EXPECT_EQ(Gambles::HVGamble::gambleFinished, !won);

  bool finished = false, settled = false;
  net->StartTask(net->GambleFinishSS([&](bool s) {
    settled = s;
    finished = true;
  }));
  ASSERT_TRUE(RunUntil([&] { return finished; }));
  // A lost turn left nothing open: the server refuses the settlement and the
  // mark stays for the next paid spin, which the server settles whatever it names.
  EXPECT_EQ(settled, won);
  EXPECT_EQ(HVSharedData::finishPreviousSpinGamble.has_value(), !won) << "cleared once the server took the win";
  EXPECT_EQ(HVSharedData::playerBalance.Value(), balance + (won ? 2 * win : 0));
  EXPECT_EQ(HVSharedData::playerBalance.Value(), ServerBalance());

  // Nothing marked open: the turn fails at once and posts nothing.
  HVSharedData::finishPreviousSpinGamble.reset();
  failure.clear();
  net->StartTask(net->GambleWinSS(win, "colours", "R", nullptr, [&](std::string w) { failure = w; }));
  // Checked without running a frame, so the refusal has to come within StartTask. The post count
  // of 1 is the earlier turn.
  EXPECT_EQ(failure, "no open gamble");
  EXPECT_EQ(Count("games/testslot/spin_gamble.php"), 1);
}

// The client's marks do not outlive a session start: they are replaced by what the server reports.
// The test goes through both kinds of unfinished business in turn, first an open win and then an
// open feature.
TEST_F(GameNetworkTest, ASessionStartTakesTheOpenGambleAndTheUnfinishedFeatureTheServerHolds) {
  auto* net = StartGame<FeatureGameNetwork>("testslot", {{"Reelset", 0}});
  ASSERT_EQ(StartSession(net, "testslot"), "");
  const Json game = GameFile("testslot");
  Reelset* r = ReelsetNamed("Reelset");
  // A winning spin leaves its win open to the gamble; a new session reports it.
  Script("testslot", {Stops(game, Reels(game["base"]), "AAAFF")});
  ASSERT_TRUE(Spin(net, r));
  const std::string spinID = r->currentSpinID.value_or("");
  const double win = r->currentWin;
  ASSERT_GT(win, 0);
  // The local mark is wiped, so the spin id found after the session start can only have come from
  // the server.
  HVSharedData::finishPreviousSpinGamble.reset();
  ASSERT_EQ(StartSession(net, "testslot"), "");
  EXPECT_EQ(HVSharedData::finishPreviousSpinGamble, spinID);
  ASSERT_TRUE(Network::HVNetworkGame::unfinishedGambleSS);
  EXPECT_EQ(Network::HVNetworkGame::unfinishedGambleSS->spin_id, spinID);
  EXPECT_DOUBLE_EQ(Network::HVNetworkGame::unfinishedGambleSS->gamble_balance, win);
  EXPECT_FALSE(Network::HVNetworkGame::unfinishedFeature);

  // A trigger (settling that win) leaves a feature open; a new session reports it, and no gamble.
  Script("testslot", {Stops(game, Reels(game["base"]), "SSSFF")});
  ASSERT_TRUE(Spin(net, r));
  const std::optional<std::string> feature = BaseGameNetwork::featureID;
  ASSERT_TRUE(feature);
  ASSERT_EQ(StartSession(net, "testslot"), "");
  ASSERT_TRUE(Network::HVNetworkGame::unfinishedFeature);
  const platform::Json* id = Network::HVNetworkGame::unfinishedFeature->get("feature_id");
  ASSERT_TRUE(id && id->is_string());
  EXPECT_EQ(id->get<std::string>(), *feature);
  const platform::Json* left = Network::HVNetworkGame::unfinishedFeature->get("spins_left");
  ASSERT_TRUE(left);
  // The count may arrive as a JSON string or as a number. dump() would put quotes around a string,
  // so a string is read directly and both forms compare as "10".
  EXPECT_EQ(left->is_string() ? left->get<std::string>() : left->dump(), "10");
  EXPECT_FALSE(Network::HVNetworkGame::unfinishedGambleSS);
  EXPECT_FALSE(HVSharedData::finishPreviousSpinGamble);
}

TEST_F(GameNetworkTest, AFailedGambleTurnOrAwardsListGoesBackToTheLobby) {
  auto* net = StartGame<FeatureGameNetwork>("testslot", {{"Reelset", 0}});
  ASSERT_EQ(StartSession(net, "testslot"), "");
  const Json game = GameFile("testslot");
  Script("testslot", {Stops(game, Reels(game["base"]), "AAAFF")});
  Reelset* r = ReelsetNamed("Reelset");
  ASSERT_TRUE(Spin(net, r));
  // The same refusal answers both the gamble turn and the awards list.
  const Json refused = {{"meta", {{"status", "error"}, {"status_reason", "gamble refused"}}}};

  HVSharedData::TargetGameShortName = "testslot";
  ASSERT_TRUE(server->Control("script", {{"path", "games/testslot/spin_gamble.php"}, {"answers", {refused}}}));
  int lobbies = lobbyLoads;
  bool succeeded = false;
  std::string failure;
  net->StartTask(net->GambleWinSS(
      r->currentWin, "colours", "R", [&] { succeeded = true; }, [&](std::string why) { failure = why; }));
  // Waits on the lobby count and not on the failure text, because the failure callback alone would
  // not show that the client went back.
  ASSERT_TRUE(RunUntil([&] { return lobbyLoads > lobbies; }));
  EXPECT_FALSE(succeeded);
  EXPECT_EQ(failure, "gamble refused") << "the server's reason";
  EXPECT_FALSE(HVSharedData::TargetGameShortName) << "the target game is cleared";

  HVSharedData::TargetGameShortName = "testslot";
  ASSERT_TRUE(server->Control("script", {{"path", "games/testslot/get_awards.php"}, {"answers", {refused}}}));
  lobbies = lobbyLoads;
  bool listed = false;
  // The lambda captures nothing and takes its pointers as parameters, which are copied into the
  // coroutine's frame. Captures would live in the temporary lambda object, which is gone by the
  // time the coroutine resumes.
  net->StartTask([](Network::HVNetworkGame* n, bool* flag) -> platform::Task {
    co_await n->GetAwardsListSS();
    *flag = true;
  }(net, &listed));
  // The list call has to return even when refused, as the flag is set after the co_await. A call
  // that hung would fail here.
  ASSERT_TRUE(RunUntil([&] { return listed; }));
  EXPECT_GT(lobbyLoads, lobbies);
  EXPECT_FALSE(HVSharedData::TargetGameShortName);
  EXPECT_FALSE(HVAward::awardsPending) << "the awards dialog does not wait for ever";
}

// Spending and earning are tracked as separate events, under an item made of the scene name and
// the kind of play, such as "TestSlot_normal". The expected order follows the play: the spin, its
// win, then the gamble's stake.
TEST_F(GameNetworkTest, SpinsAndGambleTurnsAreTrackedUnderTheScenesItemNames) {
  auto* net = StartGame<FeatureGameNetwork>("testslot", {{"Reelset", 0}});
  ASSERT_EQ(StartSession(net, "testslot"), "");
  const Json game = GameFile("testslot");
  // A win, then a trigger and one free spin.
  const std::vector<int> winning = Stops(game, Reels(game["base"]), "AAAFF");
  Script("testslot", {winning});
  Reelset* r = ReelsetNamed("Reelset");
  // Drops whatever login and session start tracked, so the first event seen belongs to the spin.
  social->events.clear();
  ASSERT_TRUE(Spin(net, r));
  const double win = r->currentWin;
  net->StartTask(net->GambleWinSS(win, "colours", "R", nullptr, nullptr));
  // The turn was started without callbacks, so its progress is read from the post count and the
  // reels flag. The half second after it gives the answer time to be handled before the next spin.
  ASSERT_TRUE(
      RunUntil([&] { return Count("games/testslot/spin_gamble.php") == 1 && !HVSharedData::reelsPending.Value(); }));
  RunFor(0.5);
  Script("testslot",
         {Stops(game, Reels(game["base"]), "SSSFF"), Stops(game, Reels(game["feature"]["reelsets"][0]), "FFFFF")});
  ASSERT_TRUE(Spin(net, r));
  ASSERT_TRUE(Spin(net, r, "free"));
  std::vector<std::string> seen;
  for (const auto& e : social->events) {
    if (e.name != "SPEND_CREDITS" && e.name != "EARN_CREDITS") continue;
    std::string item, amount;
    for (const auto& [k, v] : e.parameters) {
      if (k == "fb_content_id") item = v;
      if (k == "fb_num_items") amount = v;
    }
    seen.push_back(e.name + " " + item + " " + amount);
  }
  // Tracked amounts are compared in default stream form, so a win of 25 reads "25" and not "25.00"
  // as in a posted bet.
  std::ostringstream won;
  won << win;
  const std::vector<std::string> expected = {"SPEND_CREDITS TestSlot_normal 1",
                                             "EARN_CREDITS TestSlot_normal " + won.str(),
                                             "SPEND_CREDITS TestSlot_gamble " + won.str()};
  // At least four events are needed for the checks below: three pinned at the front and two read
  // from the back. The trigger's own events lie between and are not compared.
  ASSERT_GE(seen.size(), expected.size() + 1);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(seen[i], expected[i]) << i;
  // rfind with position 0 is a prefix test. The free spin's two events are the last ones, and its
  // win is left open, so the item name is what counts here.
  EXPECT_EQ(seen[seen.size() - 2].rfind("SPEND_CREDITS TestSlot_free 1", 0), 0u) << seen[seen.size() - 2];
  EXPECT_EQ(seen.back().rfind("EARN_CREDITS TestSlot_free ", 0), 0u) << seen.back();
}

TEST_F(GameNetworkTest, AmountsAreWrittenWithAPointWhateverTheLocale) {
  const Network::testing::CommaLocale commas;
  // The rows cover a decimal comma and digit grouping (1234.5), a large amount that must not turn
  // into an exponent (1e11), and rounding. 2.005 has no exact double; the nearest one lies
  // slightly below it, so two decimals give "2.00".
  const struct {
    double coins;
    const char* text;
  } cases[] = {{1234.5, "1234.50"}, {0.5, "0.50"}, {0, "0.00"}, {1e11, "100000000000.00"}, {2.005, "2.00"}};
  for (const auto& c : cases) EXPECT_EQ(Network::HVNetworkGame::FormatBet(c.coins), c.text) << c.coins;
}

// ---- awards and events ------------------------------------------------------------------------

TEST_F(GameNetworkTest, AwardsListAndAwardEventsQueueAnAwardOnce) {
  auto* net = StartGame<FeatureGameNetwork>("testslot", {{"Reelset", 0}});
  ASSERT_EQ(StartSession(net, "testslot"), "");
  bool listed = false;
  // Parameters are used in place of captures, because the lambda object is gone before the
  // coroutine ends.
  net->StartTask([](Network::HVNetworkGame* n, bool* flag) -> platform::Task {
    co_await n->GetAwardsListSS();
    *flag = true;
  }(net, &listed));
  ASSERT_TRUE(RunUntil([&] { return listed; }));
  ASSERT_TRUE(HVAward::awards);
  EXPECT_EQ(HVAward::awards->size(), 3u);
  EXPECT_FALSE(HVAward::awardsPending);

  // Ten spins win the game's first award; the server announces it as an event.
  const Json game = GameFile("testslot");
  const std::vector<int> quiet = Stops(game, Reels(game["base"]), "ABCDE");  // no scatter: no feature
  // The eleventh too: a random draw could win the big-win or feature award.
  Script("testslot", Json::array({quiet, quiet, quiet, quiet, quiet, quiet, quiet, quiet, quiet, quiet, quiet}));
  Reelset* r = ReelsetNamed("Reelset");
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(Spin(net, r));
  // The award reaches the client as a game event, so the queue is polled for a while and not read
  // straight after the tenth spin.
  ASSERT_TRUE(RunUntil([] { return HVAward::QueuedAwards() == 1; }, 2));
  EXPECT_EQ(HVAward::FirstInQueue(), "testslot_ten_spins");
  EXPECT_EQ(HVAward::awards->get("testslot_ten_spins")->Won, 1);
  // This post carries the acknowledgement of the award event. The extra second afterwards would
  // let a repeated event reach the queue.
  ASSERT_TRUE(Spin(net, r));
  RunFor(1);
  EXPECT_EQ(HVAward::QueuedAwards(), 1) << "acknowledged by the next post, never queued again";
  EXPECT_NE(Field("games/testslot/spin.php", "game_events_processed"), "(absent)");

  // An award event whose data is not JSON is taken and marked, not offered for ever.
  Network::EventData bad;
  // An arbitrary time that identifies the event: it is looked up below in the string of processed
  // events.
  bad.created_time = 42;
  bad.event = "award";
  bad.data = "{not json";
  // True means the event was taken. Returning false for data that can't be parsed would leave it
  // unacknowledged, whereas here it is marked as processed and queues no award.
  EXPECT_TRUE(net->AwardHandler(bad));
  EXPECT_NE(Network::HVGameEvents::BuildEventsString().find("42"), std::string::npos);
  EXPECT_EQ(HVAward::QueuedAwards(), 1);
}

// ---- daily wheel -------------------------------------------------------------------------------

TEST_F(GameNetworkTest, DailyWheelStateThenSpinThenNoSpinLeft) {
  auto* net = StartGame<FeatureGameNetwork>("testslot", {{"Reelset", 0}});
  std::vector<std::string> seen;
  // Makes one wheel call and adds one line to the record, whether it succeeded or failed. It waits
  // for that line before returning, because the callbacks refer to locals of this lambda.
  auto call = [&](bool spin) {
    const std::size_t before = seen.size();
    auto ok = [&](Network::DailyWheelResponseData d) {
      seen.push_back("ok " + d.coins.value_or("?") + " " + std::to_string(d.daily_extra_spins));
    };
    auto fail = [&] { seen.push_back("failed"); };
    net->StartTask(spin ? net->DailyWheel(ok, fail) : net->DailyWheelInfo(ok, fail));
    EXPECT_TRUE(RunUntil([&] { return seen.size() > before; }));
  };
  call(false);
  call(true);
  call(true);
  ASSERT_EQ(seen.size(), 3u);
  // Before the spin the wheel shows 0 coins and one spin left. The spin uses that one up, so the
  // third call is refused.
  EXPECT_EQ(seen[0], "ok 0 1");
  EXPECT_EQ(seen[1].substr(0, 3), "ok ");
  EXPECT_NE(seen[1], "ok 0 0") << "a spin pays coins";
  EXPECT_EQ(seen[2], "failed");
}

// ---- paytables, resume, feature wait (no server outcome needed) ------------------------------

TEST_F(GameNetworkTest, MainReelsetGetsTheMainPaytableWhateverItsName) {
  // The names are chosen to mislead: the reelsets at index 0 and -1 should get the main paytable,
  // those at 1 and 2 the feature's.
  auto* net = StartGame<FeatureGameNetwork>("testslot",
                                            {{"Reelset", 0}, {"Reelset2", 1}, {"Feature", 2}, {"NormalReelset", -1}});
  ASSERT_EQ(StartSession(net, "testslot"), "");
  net->ApplyPaytablesSS();
  // Applying the paytables uses up the stored server table, so it is empty afterwards.
  EXPECT_FALSE(Reelsets::PayoutManager::server_payouts);
  const struct {
    const char* name;
    std::vector<double> payA;
  } cases[] = {{"Reelset", {0, 0, 25, 100, 500}},
               {"Reelset2", {0, 0, 75, 300, 1500}},
               {"Feature", {0, 0, 75, 300, 1500}},
               {"NormalReelset", {0, 0, 25, 100, 500}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reelsets::PayoutManager* payouts = ReelsetNamed(c.name)->payouts.Get();
    ASSERT_NE(payouts, nullptr);
    // The server's table becomes a payout configuration called "Online", and it must be the active
    // one, not merely present in the list.
    const auto& config = payouts->payouts.at(static_cast<std::size_t>(payouts->activePayout));
    EXPECT_EQ(config.name, "Online");
    EXPECT_EQ(config.symbols.at(2).pays, c.payA) << "symbol A";
  }
}

// An unfinished feature may name strips and stops for some reelsets and not for others. They are
// matched by multi-reelset index: 0 and 2 receive theirs, and 1, which the data leaves out, keeps
// what it had.
TEST_F(GameNetworkTest, ResumeGivesEachNamedReelsetItsStripsAndStops) {
  auto* net = StartGame<MultiReelsetGameNetwork>("multislot", {{"Feature0", 0}, {"Feature1", 1}, {"Feature2", 2}});
  ReelsetNamed("Feature1")->reelIDs = "kept";
  Network::SSFeatureData feature;
  // Parsed from text and not filled in by hand, so the maps keyed by index take the same route as
  // an answer in JSON.
  ASSERT_TRUE(platform::ParseJson(R"({
      "feature_id": "f7", "spins_left": "3",
      "start_reels": {"0": "211,212,213,214,215", "2": "231,232,233,234,235"},
      "start_stops": {"0": "1,2,3,4,5", "2": "5,4,3,2,1"}})",
                                  feature));
  Network::HVNetworkGame::unfinishedFeature = feature;
  net->ResumeUnfinishedFeatureSS();
  EXPECT_EQ(BaseGameNetwork::featureID, "f7");
  EXPECT_EQ(ReelsetNamed("Feature0")->currentSpinStops, "1,2,3,4,5");
  EXPECT_EQ(ReelsetNamed("Feature2")->reelIDs, "231,232,233,234,235");
  EXPECT_EQ(ReelsetNamed("Feature1")->reelIDs, "kept");
  EXPECT_FALSE(ReelsetNamed("Feature1")->currentSpinStops);
}

// Unset and empty ids both mean no change. Writing an empty list into the reelset would leave it
// without strips, so the call returns false and touches nothing; true reports that new ids were
// taken.
TEST_F(GameNetworkTest, UnsetOrEmptyNextReelIDsKeepTheStrips) {
  StartGame<FeatureGameNetwork>("testslot", {{"Reelset", 0}});
  Reelset* r = ReelsetNamed("Reelset");
  r->reelIDs = "101,102,103,104,105";
  for (const std::optional<std::string>& next : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
    BaseGameNetwork::nextReelIDs = next;
    EXPECT_FALSE(BaseGameNetwork::ApplyNextReelIDs(*r));
    EXPECT_EQ(r->reelIDs, "101,102,103,104,105");
  }
  BaseGameNetwork::nextReelIDs = "111,112,113,114,115";
  EXPECT_TRUE(BaseGameNetwork::ApplyNextReelIDs(*r));
  EXPECT_EQ(r->reelIDs, "111,112,113,114,115");
}

// The feature starts after two waits in a fixed order. Each gate is opened alone for a second of
// virtual time, to show that neither is enough without the other.
TEST_F(GameNetworkTest, AddFeatureWaitsForTheWinCounterThenTheDialog) {
  auto* net = StartGame<FeatureGameNetwork>("testslot", {{"Reelset", 0}});
  auto* dialog = platform::GameObject::Create("FeatureDialog")->AddComponent<HVFeatureDialog>();
  gameplay->counterDone = false;
  bool started = false;
  net->StartTask(net->AddFeature([&] { started = true; }));
  RunFor(1);
  EXPECT_FALSE(started);
  dialog->done = true;
  RunFor(1);
  EXPECT_FALSE(started) << "the win counter first";
  // The dialog is closed off again before the counter finishes, so the task reaches its second
  // wait with the dialog still open and has to stop there.
  dialog->done = false;
  gameplay->counterDone = true;
  RunFor(1);
  EXPECT_FALSE(started) << "then the dialog";
  dialog->done = true;
  RunFor(0.1);
  EXPECT_TRUE(started);
}

}  // namespace
}  // namespace gametest
