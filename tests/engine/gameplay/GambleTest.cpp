// The double-up gamble on the fixture game against the local game server,
// whose cards the tests name ("gamble_cards"): the card gamble's colour and
// suit turns, beat the dealer, keep-win and what reaches the balance and the
// server's ledger, each known fault ending with the win unchanged and the
// spin button free, and a started gamble resumed after a restart.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/gambles/HVGamble.h"
#include "engine/gameplay/gambles/HVGambleBTD.h"
#include "engine/gameplay/gambles/HVGambleCard.h"
#include "engine/gameplay/gambles/HVPlayGamble.h"
#include "engine/network/HVNetworkGame.h"
#include "platform/core/Input.h"
#include "platform/ui/Sprite.h"
#include "tests/engine/gameplay/SpinFixture.h"
#include "tests/engine/gameplay/WinOracle.h"

namespace gametest {
namespace {

using platform::Json;
using namespace HVEngine::Gameplay::Gambles;

// Fixture for the gamble tests. Open records the gamble type and screen template, EditScene writes
// them into the scene, and WinningSpin leaves a win to stake. The helpers look the screen up
// afresh on each call because it is destroyed when a gamble ends, so a pointer kept across a close
// would dangle.
class GambleTest : public SpinFixture {
 protected:
  // Components are addressed by position: the first one on "Screens" and the third on
  // "GambleButton". Reordering them in the scene would put these fields on the wrong component.
  void EditScene(Json& scene) override {
    for (auto& o : scene["objects"]) {
      if (o["name"] == "Screens") o["components"][0]["fields"]["gambleScreen"] = {{"template", gambleTemplate}};
      if (o["name"] == "UI")
        for (auto& c : o["children"])
          if (c["name"] == "GambleButton") c["components"][2]["fields"]["gambleType"] = gambleType;
    }
  }
  // The two fields must be set before OpenGame, since EditScene reads them while the scene is
  // prepared.
  void Open(const std::string& type, const std::string& tpl) {
    gambleType = type;
    gambleTemplate = tpl;
    OpenGame();
    file = GameFile("testslot");
  }
  void OpenClassic() { Open("HV_ClassicGamble", "GameDialogs/GenericGamble"); }
  void OpenBTD() { Open("HV_BeatTheDealer", "GameDialogs/GenericGambleBTD"); }

  // ASSERT_TRUE needs a void function, and on failure it returns from this helper alone, so the
  // calling test carries on.
  static void Cards(const std::vector<std::string>& cards) {
    ASSERT_TRUE(server->Control("gamble_cards", {{"cards", cards}}));
  }
  /// A paid spin that wins and leaves its win open to the gamble, `cards` the
  /// server's next gamble cards (the spin draws the first); the win.
  double WinningSpin(const std::vector<std::string>& cards) {
    // The cards go to the server before the spin, because the spin itself takes the first of them.
    Cards(cards);
    Script("testslot", Json::array({Stops(file, Reels(file["base"]), "AAAFF")}));
    EXPECT_TRUE(SpinOnce());
    // A function that returns a value cannot use ASSERT, so failures here are recorded and the
    // spin's win is still returned. Callers check that it is above 0 where the rest depends on it.
    EXPECT_TRUE(RunUntil([&] { return Button() && Button()->Usable(); }, 10)) << "the gamble button offers the win";
    return HVSharedData::playerWin.Value();
  }
  static HVPlayGamble* Button() { return HVComponent::GetInstance<HVPlayGamble>(false); }
  static HVGamble* Screen() { return HVComponent::GetInstance<HVGamble>(false); }
  // Null when no screen exists and also when the open screen is the card gamble, so callers test
  // it before use.
  static HVGambleBTD* BTD() { return dynamic_cast<HVGambleBTD*>(Screen()); }
  /// Taps the gamble button and runs until the screen is shown.
  bool OpenGamble() {
    if (!Tap("UI/GambleButton")) return false;
    const bool ok = RunUntil([] { return Screen() && Screen()->Opened(); }, 5);
    if (!ok) ADD_FAILURE() << "screen " << (Screen() ? "exists" : "missing") << ", gambling " << HVGamble::gambling;
    return ok;
  }
  static platform::GameObject* InScreen(const std::string& path) {
    HVGamble* s = Screen();
    return s ? s->GetGameObject().FindChild(path) : nullptr;
  }
  // False when the screen or the object is missing as well as when the tap is not taken. A test
  // that expects false should therefore know that the screen is still there.
  static bool TapInScreen(const std::string& path) {
    platform::GameObject* go = InScreen(path);
    return go && platform::Input::Tap(*go);
  }
  /// The screen waits for the next choice (or has gone).
  bool AwaitingChoice() {
    // A missing screen counts as success, so this alone does not prove that a choice can be made.
    // The tap that follows it in the tests fails if the screen has gone.
    return RunUntil([] { return !Screen() || (!Screen()->alreadySelected && !Screen()->Finishing()); }, 15);
  }
  // Waits for all three together: the screen object gone, the static gambling flag cleared and the
  // spin button unblocked. Checking one alone could pass halfway through the close.
  bool ClosedAndFree() {
    return RunUntil([&] { return !Screen() && !HVGamble::gambling && !button->Blocked(); }, 15);
  }
  // Gives "(hidden)" for a missing card, a missing "Result" child or view, and a result that is
  // not active, so a caller can compare the text without null checks.
  static std::string CardShown(platform::GameObject* card) {
    platform::GameObject* result = card ? card->FindChild("Result") : nullptr;
    auto* view = result ? result->GetComponent<HVGambleCard>() : nullptr;
    return view && result->ActiveSelf() ? view->Card() : std::string("(hidden)");
  }
  // Reads the places from Item0 up and stops at the first one that is missing or not fully opaque.
  // The suit is the letter after the "gamble" prefix, so "gambleSpades" adds "S".
  static std::string History() {
    std::string out;
    for (int i = 0; i < 4; ++i) {
      platform::GameObject* item = InScreen("History/Item" + std::to_string(i));
      auto* sprite = item ? item->GetComponent<platform::Sprite>() : nullptr;
      if (!sprite || sprite->Alpha() < 1) break;
      out += sprite->spriteName.substr(std::string("gamble").size(), 1);
    }
    return out;
  }
  // A failed request gives a null Json, on which the callers' value() lookups cannot succeed. The
  // last entry is taken as the newest, so call this before anything else is booked.
  static Json LastLedgerEntry() {
    auto ledger = server->ControlGet("ledger");
    return ledger ? (*ledger)["ledger"]["entries"].back() : Json();
  }

  std::string gambleType, gambleTemplate;
  Json file;
};

// ---- the card gamble -------------------------------------------------------------------------

TEST_F(GambleTest, ColourAndSuitTurnsFollowTheServersCards) {
  OpenClassic();
  // A colour choice pays 2 and a suit choice 4. Five blacks give 2 x 2 x 2 x 2 x 2 = 32, and their
  // draws S, C, S, C, S read newest first are SCSCS, of which the four places show "SCSC".
  const struct {
    const char* name;
    std::vector<std::string> choices;  ///< buttons under "Hotspots", in turn
    std::vector<std::string> cards;    ///< the server's draws, one per turn
    std::vector<const char*> posted;   ///< "type choice" of each turn
    double factor;                     ///< the win at the end over the staked win; 0: lost
    const char* history;               ///< newest first, as the screen's four places show it
    bool keepByTap;                    ///< the player keeps; otherwise the gamble ends by itself
  } cases[] = {
      {"red on diamonds", {"Red"}, {"2D"}, {"colours R"}, 2, "D", true},
      {"hearts on hearts", {"Hearts"}, {"AH"}, {"suits H"}, 4, "H", true},
      {"diamonds on hearts", {"Diamonds"}, {"5H"}, {"suits D"}, 0, "H", false},
      {"black five times: the server finishes",
       {"Black", "Black", "Black", "Black", "Black"},
       {"2S", "3C", "4S", "5C", "6S"},
       {"colours B", "colours B", "colours B", "colours B", "colours B"},
       32,
       "SCSC",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> cards{"2C"};  // the spin's own draw
    cards.insert(cards.end(), c.cards.begin(), c.cards.end());
    const double win = WinningSpin(cards);
    ASSERT_GT(win, 0);
    // Read after the spin, so its bet is already taken while its win is still open. Whatever the
    // gamble pays is then the whole difference from this figure.
    const double before = ServerBalance();
    ASSERT_TRUE(OpenGamble());
    EXPECT_TRUE(HVGamble::gambling);
    EXPECT_TRUE(button->Blocked()) << "no spin while a gamble runs";
    // Follows the win from turn to turn. It is compared with the posted bet before it is
    // multiplied, so the third black must post 4 times the first win.
    double expected = win;
    for (std::size_t turn = 0; turn < c.choices.size(); ++turn) {
      ASSERT_TRUE(AwaitingChoice());
      ASSERT_TRUE(TapInScreen("Hotspots/" + c.choices[turn]));
      EXPECT_FALSE(TapInScreen("Hotspots/Red")) << "the choices are off while a turn resolves";
      ASSERT_TRUE(RunUntil([&] { return CardShown(InScreen("Card")) != "(hidden)"; }, 3));
      // Drops the rank and compares the suit: for a drawn "2D" any diamond will do.
      EXPECT_EQ(CardShown(InScreen("Card")).substr(1), c.cards[turn].substr(1)) << "a card of the drawn suit";
      EXPECT_EQ(Field("games/testslot/spin_gamble.php", "type") + " " + Field("games/testslot/spin_gamble.php", "choice"),
                c.posted[turn]);
      EXPECT_EQ(Field("games/testslot/spin_gamble.php", "bet"), Network::HVNetworkGame::FormatBet(expected));
      const bool last = turn + 1 == c.choices.size();
      if (c.factor > 0) {
        expected *= c.choices[turn] == "Red" || c.choices[turn] == "Black" ? 2 : 4;
        ASSERT_TRUE(RunUntil([&] { return HVSharedData::playerWin.Value() == expected; }, 3));
        // The history has to be read here, before keep-win or the server's finish closes the
        // screen and History() finds nothing.
        if (last) {
          EXPECT_EQ(History(), c.history);
        }
      }
    }
    // A lost gamble ends by itself once the win is 0. The five blacks enter neither branch: the
    // server has finished that gamble, and the test just waits for the close.
    if (c.factor == 0) {
      ASSERT_TRUE(RunUntil([] { return HVSharedData::playerWin.Value() == 0; }, 3));
      EXPECT_EQ(History(), c.history);
    } else if (c.keepByTap) {
      ASSERT_TRUE(AwaitingChoice());
      ASSERT_TRUE(TapInScreen("KeepWin"));
    }
    ASSERT_TRUE(ClosedAndFree());
    EXPECT_EQ(HVSharedData::playerWin.Value(), 0);
    EXPECT_EQ(HVSharedData::pendingWinSS, 0);
    // With a factor of 0 this also proves that a loss takes nothing beyond the win that was
    // staked.
    EXPECT_EQ(ServerBalance(), before + win * c.factor);
    EXPECT_EQ(HVSharedData::playerBalance.Value(), ServerBalance());
    // A loss must not post a finish. The count is per case because the log is cleared at the end
    // of each one.
    EXPECT_EQ(Count("games/testslot/spin_gamble_finish.php") > 0, c.factor > 0);
    if (c.factor > 0) {
      const Json entry = LastLedgerEntry();
      EXPECT_EQ(entry.value("kind", ""), "gamble");
      EXPECT_EQ(entry.value("amount", 0.0), win * c.factor);
    }
    server->ClearLog();
  }
}

// ---- beat the dealer -------------------------------------------------------------------------

TEST_F(GambleTest, BeatTheDealerComparesRanksAndRedrawsOnATie) {
  OpenBTD();
  // In the second case KD meets KS, equal ranks, so the factor stays 1. The next dealer's card 2H
  // then loses to AS, which brings it to 2. The ace is high: in the third case the dealer's AS
  // beats 2C.
  const struct {
    const char* name;
    std::vector<std::string> cards;  ///< dealer, then per pick: the player's card and the next dealer's
    std::vector<int> picks;
    std::vector<double> factors;  ///< the win after each pick over the staked win
    bool lost;
  } cases[] = {
      {"9H against TC: won", {"9H", "TC", "3D"}, {2}, {2}, false},
      {"KD against KS: a redraw, then 2H against AS: won", {"KD", "KS", "2H", "AS", "5C"}, {0, 3}, {1, 2}, false},
      {"AS against 2C: lost", {"AS", "2C", "7D"}, {1}, {0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No filler card is needed here, unlike in the card gamble: the card drawn by the spin is the
    // dealer's first.
    const double win = WinningSpin(c.cards);
    ASSERT_GT(win, 0);
    const double before = ServerBalance();
    ASSERT_TRUE(OpenGamble());
    HVGambleBTD* screen = BTD();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->maxGambles, 5);
    platform::GameObject* keep = InScreen("KeepWin");
    // Index of the dealer's card for the current turn, with the player's right after it. Two cards
    // go per turn, so the second turn reads 2 and 3.
    std::size_t next = 0;
    for (std::size_t turn = 0; turn < c.picks.size(); ++turn) {
      // The first dealer's card turns as the screen opens; later ones at the double button.
      if (turn > 0) {
        ASSERT_TRUE(RunUntil([&] { return screen->canClickDouble; }, 10));
        ASSERT_TRUE(TapInScreen("Double"));
      }
      ASSERT_TRUE(RunUntil([&] { return screen->canClickCards; }, 10)) << "the dealer's card is dealt";
      EXPECT_EQ(CardShown(screen->dealerCards.Get()), c.cards[next]);
      const int pick = c.picks[turn];
      // Borrows the real card's selection, gives it position 7 and calls its handler directly. The
      // true position must be put back before the tap below, or that tap would be ignored too.
      auto* stray = screen->PlayerCard(pick)->GetComponent<HVGambleSelectionBTD>();
      stray->position = 7;
      stray->OnClick();
      EXPECT_TRUE(screen->canClickCards) << "a position outside 0 to 3 is ignored";
      stray->position = pick;
      // Counted before the tap, so that waiting for one more post makes sure the fields checked
      // next belong to this turn and not to an earlier one.
      const int posts = Count("games/testslot/spin_gamble.php");
      // Taken before the tap because the turn changes the win. After a redraw it is the same stake
      // again.
      const double stake = HVSharedData::playerWin.Value();
      ASSERT_TRUE(platform::Input::Tap(*screen->PlayerCard(pick)));
      ASSERT_TRUE(RunUntil([&] { return Count("games/testslot/spin_gamble.php") == posts + 1; }, 3));
      EXPECT_EQ(Field("games/testslot/spin_gamble.php", "choice"), "");
      EXPECT_EQ(Field("games/testslot/spin_gamble.php", "type"), "");
      EXPECT_EQ(Field("games/testslot/spin_gamble.php", "bet"), Network::HVNetworkGame::FormatBet(stake));
      ASSERT_TRUE(RunUntil([&] { return CardShown(screen->PlayerCard(pick)) == c.cards[next + 1]; }, 3));
      // The other three turn from 1.8 s on: never the dealer's card, the pick or one another.
      RunFor(2.8);
      // Five different cards are expected: the dealer's, the pick and the three others. A set
      // drops duplicates, so any repeat makes it smaller.
      std::set<std::string> shown{c.cards[next], c.cards[next + 1]};
      for (int p = 0; p < 4; ++p)
        if (p != pick) shown.insert(CardShown(screen->PlayerCard(p)));
      EXPECT_EQ(shown.size(), 5u);
      // Needed beside the size check: a single card still face down would add "(hidden)" as the
      // fifth entry and the size would look right.
      EXPECT_EQ(shown.count("(hidden)"), 0u);
      ASSERT_TRUE(RunUntil([&] { return HVSharedData::playerWin.Value() == win * c.factors[turn]; }, 3));
      // The redraw case expects 0 after its first turn and 1 after its second, so a tie neither
      // counts as a win nor starts a streak.
      EXPECT_EQ(HVGamble::winsInARow, c.factors[turn] == 2 ? 1 : 0) << "a redraw changes nothing";
      next += 2;
    }
    if (!c.lost) {
      // Waiting for the double button: a card tapped now leaves keep-win usable.
      ASSERT_TRUE(RunUntil([&] { return screen->canClickDouble; }, 10));
      EXPECT_TRUE(platform::Input::Tap(*screen->PlayerCard(0)));
      EXPECT_TRUE(keep->GetComponent<platform::Collider>()->Enabled());
      ASSERT_TRUE(TapInScreen("KeepWin"));
    }
    ASSERT_TRUE(ClosedAndFree());
    EXPECT_EQ(ServerBalance(), before + (c.lost ? 0 : win * c.factors.back()));
    EXPECT_EQ(HVSharedData::playerBalance.Value(), ServerBalance());
    server->ClearLog();
  }
}

// ---- faults ------------------------------------------------------------------------------------

/// Gamble answers for the faults: a draw that is no suit, a card outside the 52, a refusal.
Json TurnAnswer(const std::string& drawn) {
  // Only the drawn value varies: a suit letter for the card gamble, a whole card for beat the
  // dealer. The win fields stay "0" on purpose of the turn's outcome: with "D" on red, a later
  // test still expects the screen to show the win doubled.
  return {{"data",
           {{"res",
             {{"win", "0"},
              {"winner", "0"},
              {"gamble_balance", "0"},
              {"server_choice", drawn},
              {"gamble_card", "2C"},
              {"finished", false}}}}}};
}
const Json kRefused = {{"meta", {{"status", "error"}, {"status_reason", "gamble finished"}}}};

// The fault text selects the branches in GambleFaultTest::Run, so a new kind of fault needs its
// own handling there. The answer is read for "answer" alone.
struct FaultCase {
  const char* name;
  const char* fault;  ///< "no spin id", "no dealer's card", or "answer"
  Json answer;        ///< the scripted gamble answer for "answer"
  bool toLobby;       ///< the network's rule: a refused call goes back to the lobby
};

class GambleFaultTest : public GambleTest {
 protected:
  /// Each case on a won spin: the turn fails, the screen closes, the win stays
  /// and the spin button is free.
  void Run(const std::vector<FaultCase>& cases, bool btd) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      // One set of cards serves both gambles: 9H is the dealer's card in beat the dealer and
      // simply the spin's draw in the card gamble.
      const double win = WinningSpin({"9H", "TC", "3D"});
      ASSERT_GT(win, 0);
      const int lobbies = lobbyLoads;
      const std::string fault = c.fault;
      if (fault == "answer") {
        ASSERT_TRUE(server->Control("script", {{"path", "games/testslot/spin_gamble.php"}, {"answers", {c.answer}}}));
      }
      // Has to come after the spin and before the screen opens, since the dealer's card is dealt
      // as it opens.
      if (fault == "no dealer's card") HVGamble::gambleCard = "ZZ";
      ASSERT_TRUE(OpenGamble());
      const std::optional<std::string> mark = HVSharedData::finishPreviousSpinGamble;
      // Cleared after opening, so the screen starts normally and the turn is the step that finds
      // no spin to name.
      if (fault == "no spin id") HVSharedData::finishPreviousSpinGamble.reset();
      // Without a valid dealer's card nothing is tapped: the screen must close on its own.
      if (btd && fault != "no dealer's card") {
        ASSERT_TRUE(RunUntil([] { return BTD() && BTD()->canClickCards; }, 5));
        ASSERT_TRUE(platform::Input::Tap(*BTD()->PlayerCard(1)));
      } else if (!btd) {
        ASSERT_TRUE(TapInScreen("Hotspots/Red"));
      }
      ASSERT_TRUE(ClosedAndFree());
      // The win is still open on the server: the next paid spin must name it (the server refuses one that does not).
      if (fault == "no spin id") HVSharedData::finishPreviousSpinGamble = mark;
      EXPECT_EQ(HVSharedData::playerWin.Value(), win) << "the win is unchanged";
      // lobbyLoads keeps counting across the cases, so the difference from the start of this one
      // is compared.
      EXPECT_EQ(lobbyLoads - lobbies, c.toLobby ? 1 : 0);
      // Both faults without a scripted answer are caught before the request, so no turn may reach
      // the server.
      if (fault != "answer") {
        EXPECT_EQ(Count("games/testslot/spin_gamble.php"), 0);
      }
      // Drops any scripted answer left over, which would otherwise reply to a turn of the next
      // case.
      ASSERT_TRUE(server->Control("script/clear"));
      server->ClearLog();
    }
  }
};

TEST_F(GambleFaultTest, ACardTurnThatCannotResolveClosesTheScreenWithTheWinUnchanged) {
  OpenClassic();
  Run({{"no spin id", "no spin id", {}, false},
       {"a draw that is no suit", "answer", TurnAnswer("X"), false},
       {"a refused turn", "answer", kRefused, true}},
      false);
}

TEST_F(GambleFaultTest, ADealerTurnThatCannotResolveClosesTheScreenWithTheWinUnchanged) {
  OpenBTD();
  Run({{"a player's card outside the 52", "answer", TurnAnswer("1Z"), false},
       {"a refused turn", "answer", kRefused, true},
       {"a dealer's card outside the 52", "no dealer's card", {}, false}},
      true);
}

TEST_F(GambleTest, AButtonThatOpensNoScreenLeavesSpinningFree) {
  OpenClassic();
  const struct {
    const char* name;
    int type;
  } cases[] = {{"beat the dealer on a card-gamble template", 1}, {"a type outside the two", 7}};
  // One win serves both cases, because a button that opens no screen must leave it untouched.
  const double win = WinningSpin({"2C"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Button()->gambleType = static_cast<HVPlayGamble::HVGambleType>(c.type);
    ASSERT_TRUE(Tap("UI/GambleButton"));
    // There is no event to wait for when nothing should happen, so time is given for a screen to
    // appear wrongly.
    RunFor(0.5);
    EXPECT_FALSE(Screen());
    EXPECT_FALSE(HVGamble::gambling);
    // A leftover updater could go on holding the spin button although no gamble is running.
    EXPECT_FALSE(button->HasStateUpdater("CheckGambling"));
    EXPECT_FALSE(button->Blocked());
    EXPECT_TRUE(HVSharedData::canGamble.Value()) << "the win is still open to the gamble";
    EXPECT_EQ(HVSharedData::playerWin.Value(), win);
  }
}

TEST_F(GambleTest, KeepWinSettlesOnceAndAScreenWithoutItSettlesByItself) {
  OpenClassic();
  // The server finishes the gamble after this turn: keep-win runs by itself a
  // second later; a tap in that second must not settle a second time.
  Json finished = TurnAnswer("D");
  finished["data"]["res"]["finished"] = true;
  for (const bool withKeepWin : {true, false}) {
    SCOPED_TRACE(withKeepWin ? "with keep-win" : "without keep-win");
    const double win = WinningSpin({"2C"});
    const double before = ServerBalance();
    ASSERT_TRUE(server->Control("script", {{"path", "games/testslot/spin_gamble.php"}, {"answers", {finished}}}));
    ASSERT_TRUE(OpenGamble());
    // Removed after opening and before the turn, so the finish that follows finds no keep-win
    // object to work through.
    if (!withKeepWin) HVComponent::SafeDestroy(InScreen("KeepWin"));
    ASSERT_TRUE(TapInScreen("Hotspots/Red"));
    ASSERT_TRUE(RunUntil([&] { return HVSharedData::playerWin.Value() == 2 * win; }, 3));
    if (withKeepWin) {
      ASSERT_TRUE(RunUntil([] { return InScreen("KeepWin")->GetComponent<platform::Collider>()->Enabled(); }, 3));
      ASSERT_TRUE(TapInScreen("KeepWin"));
    }
    ASSERT_TRUE(ClosedAndFree());
    // Exactly one in both rounds: the tap and the automatic keep-win share one settlement, and a
    // screen without the button still makes it.
    EXPECT_EQ(Count("games/testslot/spin_gamble_finish.php"), 1);
    // The scripted turn doubled nothing on the server: it settles the win it holds.
    EXPECT_EQ(ServerBalance(), before + win);
    EXPECT_EQ(HVSharedData::pendingWinSS, 0);
    ASSERT_TRUE(server->Control("script/clear"));
    server->ClearLog();
  }
}

TEST_F(GambleTest, ASettlementTheServerRefusesIsSettledByTheNextSpin) {
  OpenClassic();
  const double win = WinningSpin({"2C", "2D"});
  const double before = ServerBalance();
  ASSERT_TRUE(OpenGamble());
  ASSERT_TRUE(TapInScreen("Hotspots/Red"));
  ASSERT_TRUE(AwaitingChoice());
  ASSERT_TRUE(RunUntil([] { return InScreen("KeepWin")->GetComponent<platform::Collider>()->Enabled(); }, 3));
  // Scripted after the turn has been won, so the refusal meets the settlement and nothing earlier.
  ASSERT_TRUE(server->Control("script", {{"path", "games/testslot/spin_gamble_finish.php"}, {"answers", {kRefused}}}));
  ASSERT_TRUE(TapInScreen("KeepWin"));
  ASSERT_TRUE(ClosedAndFree());
  EXPECT_EQ(ServerBalance(), before) << "not credited yet";
  // Copied now because the next spin settles this gamble and the mark may change. The copy is
  // compared with what that spin posts.
  const std::optional<std::string> open = HVSharedData::finishPreviousSpinGamble;
  EXPECT_TRUE(open) << "the mark stays";
  EXPECT_EQ(HVSharedData::pendingWinSS, 2 * win) << "and the win with it";
  // The player sees the win although the server has not credited it, so the shown and the server's
  // balance differ by 2 * win until the next spin.
  ASSERT_TRUE(RunUntil([&] { return balance->TargetValue() == before + 2 * win; }, 2)) << "shown in the balance";
  // The next paid spin names the gamble and the server settles it.
  Script("testslot", Json::array({Stops(file, Reels(file["base"]), "ABCDE")}));
  ASSERT_TRUE(SpinOnce());
  EXPECT_EQ(Field("games/testslot/spin.php", "finish_previous_spin_gamble"), open.value_or(""));
  // With 100 before, a win of 5 and a bet of 1, the server must hold 100 + 10 - 1 = 109.
  EXPECT_EQ(ServerBalance(), before + 2 * win - panel->TotalBet()) << "settled, and the new win is open to the gamble";
  EXPECT_EQ(HVSharedData::pendingWinSS, 0);
}

TEST_F(GambleTest, AScreenGoneWithoutReleaseDropsItsReleaseHook) {
  OpenClassic();
  WinningSpin({"2C"});
  ASSERT_TRUE(OpenGamble());
  int runs = 0;
  // The hook is static and holds a reference to a local of this test, so one that outlived the
  // screen could later write to a dead variable.
  HVGamble::onRelease = [&runs] { ++runs; };
  // As a scene switch does: the object goes, Release never runs.
  HVComponent::SafeDestroy(&Screen()->GetGameObject());
  RunFor(0.1);
  EXPECT_FALSE(HVGamble::onRelease);
  EXPECT_FALSE(HVGamble::gambling);
  EXPECT_EQ(runs, 0);
}

// ---- resume ---------------------------------------------------------------------------------------

TEST_F(GambleTest, AStartedGambleReopensAfterARestartWithItsWinAndHistory) {
  OpenClassic();
  // The spin draws 2C, the red turn 2D and the turn after the restart 3H, so the server's card
  // order has to survive the restart.
  const double win = WinningSpin({"2C", "2D", "3H"});
  ASSERT_TRUE(OpenGamble());
  ASSERT_TRUE(TapInScreen("Hotspots/Red"));
  ASSERT_TRUE(RunUntil([&] { return HVSharedData::playerWin.Value() == 2 * win; }, 3));
  ASSERT_TRUE(AwaitingChoice());

  Restart();
  OpenClassic();
  ASSERT_TRUE(RunUntil([] { return Screen() && Screen()->Opened(); }, 10)) << "the gamble screen reopens";
  EXPECT_EQ(HVSharedData::playerWin.Value(), 2 * win);
  EXPECT_EQ(History(), "D");
  ASSERT_TRUE(AwaitingChoice());
  ASSERT_TRUE(TapInScreen("Hotspots/Diamonds"));
  ASSERT_TRUE(RunUntil([] { return HVSharedData::playerWin.Value() == 0; }, 3)) << "3H is no diamond";
  // The stake is the doubled win restored by the server, not the first one. It is checked in the
  // post because the win on screen is already 0.
  EXPECT_EQ(Field("games/testslot/spin_gamble.php", "bet"), Network::HVNetworkGame::FormatBet(2 * win));
  ASSERT_TRUE(ClosedAndFree());
}

// ---- history, offline ---------------------------------------------------------------------------

TEST(GambleHistory, TheServersHistoryIsRenumberedAndTheScreenKeepsWhatItShows) {
  platform::Engine::Reset();
  // Keys are renumbered from 0 in numeric order: 2, 0, 5 with C, H, D become H, C, D. In the third
  // case "1" comes first, then "x" and "01" in the order they were sent.
  const struct {
    std::vector<std::pair<std::string, std::string>> sent;
    std::vector<std::pair<std::string, std::string>> kept;
  } cases[] = {
      {{{"0", "H"}, {"1", "S"}}, {{"0", "H"}, {"1", "S"}}},
      {{{"2", "C"}, {"0", "H"}, {"5", "D"}}, {{"0", "H"}, {"1", "C"}, {"2", "D"}}},
      {{{"x", "S"}, {"1", "D"}, {"01", "C"}}, {{"0", "D"}, {"1", "S"}, {"2", "C"}}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    platform::OrderedMap<std::string> sent;
    for (const auto& [k, v] : c.sent) sent[k] = v;
    HVGamble::SetHistory(sent);
    ASSERT_TRUE(HVGamble::gambleHistory);
    std::vector<std::pair<std::string, std::string>> kept(HVGamble::gambleHistory->begin(),
                                                          HVGamble::gambleHistory->end());
    EXPECT_EQ(kept, c.kept);
  }
  // No history and an empty one are different: the empty case above leaves a map with no entries,
  // while nullopt leaves none at all.
  HVGamble::SetHistory(std::nullopt);
  EXPECT_FALSE(HVGamble::gambleHistory);

  // A screen with four places keeps the four newest of five draws.
  Json items = Json::array();
  for (int i = 0; i < 4; ++i)
    items.push_back({{"name", "Item" + std::to_string(i)}, {"components", Json::array({{{"type", "Sprite"}}})}});
  Json screenObject = {{"name", "Screen"},
                       {"components", Json::array({{{"type", "HVGamble"}}})},
                       {"children", Json::array({{{"name", "History"}, {"children", items}}})}};
  platform::SceneManager::RegisterScene("GambleHistory", {{"objects", Json::array({screenObject})}});
  ASSERT_TRUE(platform::SceneManager::LoadScene("GambleHistory"));
  platform::Engine::Tick(0);
  auto* screen = HVComponent::GetInstance<HVGamble>(false);
  ASSERT_TRUE(screen);
  using S = HVGambleSelection::SelectionType;
  // Each draw goes in at the front. After H, S, C, D, H the order is H, D, C, S, H, and the oldest
  // heart falls off the end.
  for (S s : {S::Select_Hearts, S::Select_Spades, S::Select_Clubs, S::Select_Diamonds, S::Select_Hearts})
    screen->AddHistory(s);
  std::string kept;
  for (const auto& [k, v] : *HVGamble::gambleHistory) kept += k + v + " ";
  EXPECT_EQ(kept, "0H 1D 2C 3S ");
  // Item3 is the last place and holds the oldest draw kept, the spade. An alpha of 1 is what
  // History() takes as shown.
  auto* first = screen->GetGameObject().FindChild("History/Item3")->GetComponent<platform::Sprite>();
  EXPECT_EQ(first->spriteName, "gambleSpades");
  EXPECT_EQ(first->Alpha(), 1);
  platform::Engine::Reset();
}

}  // namespace
}  // namespace gametest
