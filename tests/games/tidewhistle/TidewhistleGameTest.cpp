// Tidewhistle against the local game server: the shipped scene plays the
// server's symbols and lines on both machines; a feature from its trigger
// through the treasure pick, free spins on the granted wilds' strips and a
// pot, to its end; a client restarted mid-feature resumes on the free-game
// machine, and one restarted at the award picks again with the same grant;
// the game's help content turns its pages, shows the pays at the bet and
// sends the parrot to sleep while it is open.
#include <gtest/gtest.h>

#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/HVHelpScreen.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "games/tidewhistle/TWScenery.h"
#include "engine/reelsets/PaylineManager.h"
#include "engine/reelsets/PayoutManager.h"
#include "engine/reelsets/SymbolManager.h"
#include "platform/core/Log.h"
#include "tests/games/AnswerProblem.h"
#include "tests/games/tidewhistle/TidewhistleFixture.h"

namespace tidewhistletest {
namespace {

using HVGS::Tidewhistle::TWChestClick;
using HVGS::Tidewhistle::TWFreeSpinsWon;
using HVGS::Tidewhistle::TWPiratePot;

class TidewhistleGame : public TidewhistleFixture {
 protected:
  /// Taps chests until the pick closes; false when it does not.
  bool PlayPick() {
    return LongRun(
        [] {
          if (const auto chests = HVComponent::GetInstances<TWChestClick>())
            for (TWChestClick* c : *chests)
              if (c->Closed()) {
                platform::Input::Tap(c->GetGameObject());
                break;
              }
          return HVComponent::InstanceExists<TWFreeSpinsWon>();
        },
        60);
  }
  std::string Ids(const Json& reelset) const {
    std::string ids;
    for (const auto& id : reelset["reels"]) ids += (ids.empty() ? "" : ",") + id.get<std::string>();
    return ids;
  }
};

TEST_F(TidewhistleGame, BothMachinesOfTheShippedScenePlayTheServersSymbolsAndLines) {
  platform::LogCapture log;
  TWNetwork::awarded = "polly";  // a pot whose dialog never opened on an earlier visit
  OpenGame();
  for (const auto& e : log.Entries()) EXPECT_EQ(e.text.find("Scene data"), std::string::npos) << e.text;
  EXPECT_EQ(TWNetwork::awarded, "") << "a new visit shows no earlier pot";
  EXPECT_EQ(base->GetGameObject().Name(), "Reelset");
  EXPECT_EQ(feature->GetGameObject().Name(), "ReelsetFeature");
  EXPECT_TRUE(base->GetGameObject().ActiveInHierarchy());
  EXPECT_FALSE(feature->GetGameObject().ActiveInHierarchy());
  for (Reelset* r : {base, feature}) {
    SCOPED_TRACE(r->GetGameObject().Name());
    auto* table = r->GetGameObject().GetComponent<HVEngine::Reelsets::SymbolManager>();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->SymbolCount(), static_cast<int>(file["symbols"].size()));
    for (int id = 0; id < table->SymbolCount(); ++id) {
      const auto* s = table->GetSymbolData(id);
      const Json& f = file["symbols"][static_cast<std::size_t>(id)];
      EXPECT_EQ(s->name(), f["name"].get<std::string>());
      EXPECT_EQ(s->scatter, f.value("scatter", false)) << s->name();
    }
    auto* lines = r->GetGameObject().GetComponent<HVEngine::Reelsets::PaylineManager>();
    ASSERT_TRUE(lines && lines->GetPaylineConfig(0));
    ASSERT_EQ(lines->GetPaylineConfig(0)->PaylineCount(), static_cast<int>(file["paylines"].size()));
  }
  // Each machine pays by its own table of the server's: the base game's and the free games'.
  EXPECT_FALSE(HVEngine::Reelsets::PayoutManager::server_payouts.has_value());
  const struct {
    Reelset* reelset;
    const char* table;
  } machines[] = {{base, "base"}, {feature, "feature"}};
  for (const auto& m : machines) {
    SCOPED_TRACE(m.table);
    auto* payouts = m.reelset->GetGameObject().GetComponent<HVEngine::Reelsets::PayoutManager>();
    auto* table = m.reelset->GetGameObject().GetComponent<HVEngine::Reelsets::SymbolManager>();
    ASSERT_LT(static_cast<std::size_t>(payouts->activePayout), payouts->payouts.size());
    EXPECT_EQ(payouts->payouts[static_cast<std::size_t>(payouts->activePayout)].name, "Online")
        << "the server's table, also on the machine not shown yet";
    for (const char* symbol : {"A", "N", "W"})
      EXPECT_EQ(payouts->GetPayout(payouts->activePayout, table->GetSymbolID(symbol), 5),
                file["paytables"][m.table][symbol][4].get<double>())
          << symbol;
  }
}

TEST_F(TidewhistleGame, AFeatureFromTheTriggerThroughThePickFreeSpinsOnTheWildsStripsAndAPotToItsEnd) {
  OpenGame();
  // Ten free games on the strips of two extra wilds; the second wins the pirate pot.
  std::vector<std::string> pots(10, "");
  pots[1] = "pirate";
  pots[9] = "polly";  // on the last free spin: its dialog must start no paid spin
  ScriptFeature(2, pots);
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(LongRun([] { return HVComponent::InstanceExists<TWTreasureFeature>(); }, 30))
      << "the feature dialog's press opens the pick";
  EXPECT_FALSE(HVComponent::InstanceExists<HVEngine::Gameplay::HVFeatureDialog>());
  EXPECT_EQ(TWNetwork::nrFreeSpins, 10);
  EXPECT_EQ(TWNetwork::nrWilds, 2);
  EXPECT_TRUE(feature->GetGameObject().ActiveInHierarchy()) << "the free-game machine is shown";
  EXPECT_FALSE(base->GetGameObject().ActiveInHierarchy());
  EXPECT_EQ(FreeSpinPosts(), 0) << "the pick is no spin";
  ASSERT_TRUE(PlayPick());
  RunFor(0.1);
  auto* won = HVComponent::GetInstance<TWFreeSpinsWon>(false);
  EXPECT_EQ(won->label.Get()->Text(), "10") << "the server's free games";
  // The pot: its dialog after the second free spin, its labels the server's, nothing in the win.
  ASSERT_TRUE(LongRun([] { return HVComponent::InstanceExists<TWPiratePot>(); }, 120));
  EXPECT_EQ(FreeSpinPosts(), 2);
  EXPECT_EQ(feature->reelIDs, Ids(FreeReelset(2)));
  const auto pots2 = server->Log("games/tidewhistle/feature_spin.php");
  const Json rules = file["feature"]["pots"];
  EXPECT_EQ(TWNetwork::piratePot, rules["seeds"]["pirate"].get<std::int64_t>()) << "back at its seed";
  EXPECT_EQ(TWNetwork::awarded, "");
  EXPECT_EQ(platform::GameObject::Find("UI/Pots/Pirate")->GetComponent<platform::Label>()->Text(),
            HVGS::Tidewhistle::TWJackpot::Format(TWNetwork::piratePot));
  // The last free spin's pot: a press behind its dialog starts no paid spin on the free-game machine.
  ASSERT_TRUE(LongRun([] { return HVComponent::InstanceExists<HVGS::Tidewhistle::TWPollyPot>() && FreeSpinPosts() == 10; }, 400));
  button->Spin();
  ASSERT_TRUE(LongRun([] { return HVComponent::InstanceExists<HVFeatureWins>(); }, 60));
  EXPECT_EQ(FreeSpinPosts(), 10);
  ASSERT_TRUE(LongRun([&] { return !HVComponent::InstanceExists<HVFeatureWins>() && AtRest(); }, 30));
  EXPECT_TRUE(base->GetGameObject().ActiveInHierarchy()) << "back on the base machine";
  EXPECT_FALSE(feature->GetGameObject().ActiveInHierarchy());
  EXPECT_EQ(Count("games/tidewhistle/spin.php"), 1) << "no paid spin started by itself";
  EXPECT_DOUBLE_EQ(HVSharedData::playerBalance.Value(), ServerBalance());
  // And the base machine plays on.
  Script("tidewhistle", Json::array({BaseStops({})}));
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(LongRun([&] { return Count("games/tidewhistle/spin.php") == 2 && AtRest(); }, 30))
      << "spinning " << base->Spinning() << " processed " << game->HasProcessedSpin() << " blocked "
      << button->Blocked();
  (void)pots2;
}

TEST_F(TidewhistleGame, TheHelpContentTurnsItsPagesShowsThePaysAtTheBetAndTheParrotSleepsWhileItIsOpen) {
  OpenGame();
  auto* scenery = HVComponent::GetInstance<HVGS::Tidewhistle::AnimateObjects>(false);
  ASSERT_TRUE(scenery);
  auto* bets = HVComponent::GetInstance<HVEngine::PlayerBetLines>(false);
  ASSERT_TRUE(bets);
  auto* help = HVComponent::GetInstance<HVEngine::Gameplay::HVHelpScreen>(true);  // as the help button opens it
  ASSERT_TRUE(help);
  RunFor(0.1);
  ASSERT_EQ(help->PageCount(), 1);
  EXPECT_EQ(help->titleLabel.Get()->Text(), "HOW TO PLAY");
  EXPECT_TRUE(scenery->parrotSleeping) << "the open help screen sends the parrot to sleep";
  platform::GameObject& screen = help->GetGameObject();
  const auto find = [&](const char* path) { return screen.FindChild(std::string("GameContentContainer/HelpContent/") + path); };
  ASSERT_TRUE(find("Pages/Help/Page1") && find("Pages/Help/Page2"));
  // The page turn shows the other page; the paytable tab lowers itself, raises the other and shows the pays.
  ASSERT_TRUE(platform::Input::Tap(*find("Pages/Help/Page1/Next")));
  EXPECT_FALSE(find("Pages/Help/Page1")->ActiveSelf());
  EXPECT_TRUE(find("Pages/Help/Page2")->ActiveSelf());
  ASSERT_TRUE(platform::Input::Tap(*find("Tabs/PaytableTab")));
  EXPECT_FLOAT_EQ(find("Tabs/PaytableTab")->GetTransform().LocalPosition().y, -622.2f);
  EXPECT_FLOAT_EQ(find("Tabs/HelpTab")->GetTransform().LocalPosition().y, -612.33f);
  EXPECT_FALSE(find("Pages/Help")->ActiveSelf());
  ASSERT_TRUE(find("Pages/Paytable")->ActiveSelf());
  RunFor(0.1);
  // Five of "A" at the server's pay times the line bet; "A" pays nothing for one or two.
  const double five = file["paytables"]["base"]["A"][4].get<double>() * bets->BetValue();
  const auto amount = [&](int count) {
    return find(("Pages/Paytable/A/amounts/" + std::to_string(count)).c_str());
  };
  EXPECT_EQ(amount(5)->FindChild("Value")->GetComponent<platform::Label>()->Text(),
            std::to_string(static_cast<long long>(five)));
  EXPECT_FALSE(amount(1)->ActiveSelf());
  EXPECT_FALSE(amount(2)->ActiveSelf());
  // Closed: the screen goes and the parrot's loop runs again.
  help->Close();
  ASSERT_TRUE(LongRun([] { return !HVComponent::InstanceExists<HVEngine::Gameplay::HVHelpScreen>(); }, 5));
  ASSERT_TRUE(LongRun([scenery] { return scenery->parrotIdle; }, 5));
}

TEST_F(TidewhistleGame, ARestartMidFeatureResumesOnTheFreeGameMachineWithItsStrips) {
  OpenGame();
  ScriptFeature(3, std::vector<std::string>(10, ""));
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(LongRun([] { return HVComponent::InstanceExists<TWTreasureFeature>(); }, 30));
  ASSERT_TRUE(PlayPick());
  ASSERT_TRUE(LongRun([&] { return FreeSpinPosts() == 3 && AtRest(); }, 120));
  const std::optional<std::string> baseStrips = base->reelIDs;

  Restart();
  OpenGame();
  EXPECT_EQ(HVSharedData::lastSpinType, "free");
  EXPECT_TRUE(feature->GetGameObject().ActiveInHierarchy());
  EXPECT_FALSE(base->GetGameObject().ActiveInHierarchy());
  EXPECT_EQ(feature->reelIDs, Ids(FreeReelset(3))) << "the resumed strips are the free-game machine's";
  EXPECT_EQ(base->reelIDs, Ids(file["base"])) << "the base machine keeps its own";
  EXPECT_FALSE(HVComponent::InstanceExists<TWTreasureFeature>()) << "no pick once a free spin was played";
  EXPECT_EQ(TWNetwork::nrWilds, 3);
  ASSERT_TRUE(LongRun([] { return HVComponent::InstanceExists<HVFeatureWins>(); }, 400));
  EXPECT_EQ(FreeSpinPosts(), 10);
  ASSERT_TRUE(LongRun([&] { return !HVComponent::InstanceExists<HVFeatureWins>() && AtRest(); }, 30));
  // The base machine plays on after the resumed feature.
  Script("tidewhistle", Json::array({BaseStops({})}));
  const int paid = Count("games/tidewhistle/spin.php");
  // Held for autoplay, as the runner does.
  platform::GameObject* spin = platform::GameObject::Find("UI/SpinButton");
  ASSERT_TRUE(platform::Input::Press(*spin, true));
  RunFor(1.2);
  ASSERT_TRUE(platform::Input::Press(*spin, false));
  spin->SendMessage("OnClick");
  ASSERT_TRUE(LongRun([&] { return Count("games/tidewhistle/spin.php") >= paid + 2; }, 30))
      << "spinning " << base->Spinning() << " processed " << game->HasProcessedSpin() << " blocked "
      << button->Blocked() << " base active " << base->GetGameObject().ActiveInHierarchy();
  HVSharedData::autoPlay = false;
  (void)baseStrips;
}

TEST_F(TidewhistleGame, ARestartAtTheAwardPicksAgainWithTheSameGrant) {
  OpenGame();
  ScriptFeature(1, std::vector<std::string>(15, ""));
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(LongRun([] { return HVComponent::InstanceExists<TWTreasureFeature>(); }, 30));
  Restart();
  TWNetwork::nrFreeSpins = 99;  // a stale grant the resume must replace
  TWNetwork::nrWilds = 0;
  OpenGame();
  ASSERT_TRUE(LongRun([] { return HVComponent::InstanceExists<TWTreasureFeature>(); }, 60))
      << "the feature dialog again, then the pick";
  EXPECT_EQ(TWNetwork::nrFreeSpins, 10);
  EXPECT_EQ(TWNetwork::nrWilds, 1);
  ASSERT_TRUE(PlayPick());
  ASSERT_TRUE(LongRun([&] { return FreeSpinPosts() >= 1 && AtRest(); }, 30)) << "the first free spin follows the pick";
  EXPECT_EQ(feature->reelIDs, Ids(FreeReelset(1)));
}

// The pots are coins a free game may award: out of reason, they fail the answer as a malformed one.
TEST(TidewhistleAnswers, PotsOutOfReasonFailTheAnswer) {
  const struct {
    const char* answer;  ///< the answer's "res"
    std::optional<std::string> problem;
  } cases[] = {
      {R"({"paytable_win":0,"jackpots":{"polly":"500","peggy":"1000","pirate":"5000","awarded":"polly"}})",
       std::nullopt},
      {R"({"paytable_win":0,"jackpots":{"polly":"-500"}})", "jackpots.polly -500 is negative"},
      {R"({"paytable_win":0,"jackpots":{"pirate":1.7e308}})",
       "jackpots.pirate 1.7e+308 is past the bound of 1,000,000,000,000 coins (maxCoins)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(gametests::AnswerProblemOf<HVGS::Tidewhistle::TWNetwork::TWFeatureSpinResponseRaw>(c.answer), c.problem)
        << c.answer;
}

}  // namespace
}  // namespace tidewhistletest
