// Nightmarrow against the local game server: the shipped scene on the
// server's game file; a feature from its trigger through the feature dialog,
// the bottle pick and its free spins, which land on the server's stops and
// then show its substitutions; the base spin after it; a restart at the
// award and one mid-feature; and the cat looking at the reels on a big win.
#include <gtest/gtest.h>

#include "engine/gameplay/FreeGamesLabel.h"
#include "engine/gameplay/HVWinEffect.h"
#include "tests/games/nightmarrow/NightmarrowFixture.h"

namespace nightmarrowtest {
namespace {

constexpr int kBook = 0;

TEST(NMShippedScene, TheReelsetPlaysTheServersSymbolsAndLines) {
  // A drift between the scene and the server's file would show wins the server never paid.
  const Json file = NightmarrowFile();
  const Json scene = ShippedScenes()["Nightmarrow"];
  Json reelset;
  for (const auto& o : scene["objects"])
    if (o["name"] == "Reels") reelset = o["children"][0];
  ASSERT_EQ(reelset["name"], "Reelset");
  Json symbols, lines;
  for (const auto& c : reelset["components"]) {
    if (c["type"] == "SymbolManager") symbols = c["fields"]["symbols"];
    if (c["type"] == "PaylineManager") lines = c["fields"]["configs"][0]["paylines"];
  }
  ASSERT_EQ(symbols.size(), file["symbols"].size());
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(symbols[i]["name"], file["symbols"][i]["name"]);
    EXPECT_EQ(symbols[i].value("wildcard", false), file["symbols"][i].value("wildcard", false));
    EXPECT_EQ(symbols[i].value("scatter", false), file["symbols"][i].value("scatter", false));
  }
  EXPECT_EQ(file["symbols"][static_cast<std::size_t>(NMNetwork::kFeatureSymbol)]["name"], file["feature"]["symbol"])
      << "the feature's symbol is the one the trigger animates";
  ASSERT_EQ(lines.size(), file["paylines"].size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    for (std::size_t r = 0; r < 5; ++r) EXPECT_EQ(lines[i]["elements"][r], file["paylines"][i][r].get<int>() + 1);
}

class NMFeature : public NightmarrowServer {
 protected:
  /// Runs until the bottle pick is open; the game time the feature dialog opened at.
  double UntilPick() {
    double dialogAt = -1;
    EXPECT_TRUE(LongRun(
        [&] {
          if (dialogAt < 0 && HVComponent::InstanceExists<HVEngine::Gameplay::HVFeatureDialog>())
            dialogAt = platform::Time::GameTime();
          return HVComponent::InstanceExists<NMBrimhoardFeature>();
        },
        60));
    return dialogAt;
  }
  /// Runs until the next spin of the reelset has ended.
  bool UntilEnd() {
    const std::size_t ends = trace->Times("end").size();
    return LongRun([&] { return trace->Times("end").size() > ends; }, 30);
  }
  const Json subs = Json::array({Json::array({2, 1}), Json::array({3, 1}), Json::array({4, 1})});
};

TEST_F(NMFeature, APickThenFreeSpinsThatLandOnTheServersStopsAndThenShowItsSubstitutions) {
  OpenGame();
  Json all = Json::array({Trigger()});
  for (const auto& i : FreeGames(10, subs)) all.push_back(i);
  all.push_back(StopsShowing(BaseReels(), "N"));  // the base spin after the feature
  Script("nightmarrow", all);
  ASSERT_TRUE(TapAt("UI/SpinButton"));
  const double dialogAt = UntilPick();
  ASSERT_GE(dialogAt, 0);
  EXPECT_NEAR(platform::Time::GameTime() - dialogAt, NMNetwork::kFeatureSeconds, 0.1)
      << "the pick opens by itself, once the feature symbol has animated";
  EXPECT_FALSE(HVComponent::InstanceExists<HVEngine::Gameplay::HVFeatureDialog>());
  platform::GameObject& label = game->freeGamesLabel.Get()->GetGameObject();
  EXPECT_FALSE(label.FindChild("Label")->ActiveSelf()) << "the free-games label's content waits for the pick";
  EXPECT_EQ(HVSharedData::freeGames, 10);
  const auto split = NMBrimhoardFeature::spinValues;
  EXPECT_EQ(split[0] + split[1] + split[2], 10) << "the bottles hold the server's free games";
  ASSERT_TRUE(PickAll());
  ASSERT_TRUE(UntilEnd()) << "the close makes the first free spin";
  EXPECT_TRUE(label.FindChild("Label")->ActiveSelf());
  EXPECT_EQ(HVSharedData::lastSpinType, "free");
  EXPECT_EQ(HVSharedData::freeGames, 9);
  // Landed on the server's stops, unsubstituted: the middle row shows the scripted N.
  const Json stops = StopsShowing(FeatureReels(), "N");
  for (int r = 0; r < 5; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(trace->landed[static_cast<std::size_t>(r)][1], reelset->symbols.Get()->GetSymbolID("N"));
    EXPECT_EQ(Cell(r, 0), StripCell(FeatureReels()[static_cast<std::size_t>(r)], stops[static_cast<std::size_t>(r)], 0));
  }
  ASSERT_TRUE(net->featureSubs);
  EXPECT_EQ(net->featureSubs->size(), 3u);
  const int converts = OneShots("Convert");
  ASSERT_TRUE(LongRun([&] { return OneShots("Convert") > converts; }, 2));
  for (int r = 2; r < 5; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(Cell(r, 1), "W");
    EXPECT_EQ(OverlaysAt(r, 1, kBook), 1);
  }
  EXPECT_EQ(Cell(1, 1), "N");
  ASSERT_TRUE(LongRun([&] { return !handler->convertSymbols && game->HasProcessedSpin(); }, 5));
  // The rest of the feature plays by itself; its end returns to the base game.
  const bool ended =
      LongRun([] { return HVComponent::InstanceExists<HVEngine::Gameplay::HVFeatureWins>(); }, 400);
  ASSERT_TRUE(ended) << FreeSpinPosts() << " free spins";
  EXPECT_EQ(FreeSpinPosts(), 10);
  ASSERT_TRUE(LongRun([] { return !HVComponent::InstanceExists<HVEngine::Gameplay::HVFeatureWins>(); }, 30));
  ASSERT_TRUE(LongRun([&] { return AtRest(); }, 10));
  EXPECT_DOUBLE_EQ(HVSharedData::playerBalance.Value(), ServerBalance());
  // A base spin after the feature places nothing, though the last free spin had substitutions.
  const int convertsBefore = OneShots("Convert");
  HVSharedData::autoPlay = false;
  ASSERT_TRUE(TapAt("UI/SpinButton"));
  ASSERT_TRUE(UntilEnd());
  EXPECT_EQ(HVSharedData::lastSpinType, "normal");
  EXPECT_FALSE(net->featureSubs);
  EXPECT_FALSE(handler->convertSymbols);
  ASSERT_TRUE(LongRun([&] { return AtRest(); }, 10));
  EXPECT_EQ(OneShots("Convert"), convertsBefore);
  for (int r = 2; r < 5; ++r) EXPECT_EQ(OverlaysAt(r, 1, kBook), 0);
}

TEST_F(NMFeature, ARestartAtTheAwardPicksAgainFromAFreshSplitOfTheSameTotal) {
  OpenGame();
  Json all = Json::array({Trigger()});
  for (const auto& i : FreeGames(10)) all.push_back(i);
  Script("nightmarrow", all);
  ASSERT_TRUE(TapAt("UI/SpinButton"));
  UntilPick();
  Restart();
  OpenGame();
  EXPECT_EQ(HVSharedData::lastSpinType, "normal") << "no free spin played yet";
  UntilPick();
  EXPECT_EQ(HVSharedData::freeGames, 10);
  const auto split = NMBrimhoardFeature::spinValues;
  EXPECT_EQ(split[0] + split[1] + split[2], 10);
  ASSERT_TRUE(PickAll());
  ASSERT_TRUE(LongRun([] { return HVComponent::InstanceExists<HVEngine::Gameplay::HVFeatureWins>(); }, 400));
  EXPECT_EQ(FreeSpinPosts(), 10);
}

TEST_F(NMFeature, ARestartMidFeatureResumesTheFreeSpinsWithoutAPick) {
  OpenGame();
  Json all = Json::array({Trigger()});
  for (const auto& i : FreeGames(10, subs)) all.push_back(i);
  Script("nightmarrow", all);
  ASSERT_TRUE(TapAt("UI/SpinButton"));
  UntilPick();
  ASSERT_TRUE(PickAll());
  ASSERT_TRUE(LongRun([&] { return FreeSpinPosts() == 3 && AtRest() && !handler->convertSymbols; }, 60));
  Restart();
  OpenGame();
  EXPECT_EQ(HVSharedData::lastSpinType, "free");
  ASSERT_TRUE(net->featureSubs) << "the open feature's last substitutions";
  EXPECT_EQ(net->featureSubs->size(), 3u);
  bool picked = false;
  ASSERT_TRUE(LongRun(
      [&] {
        picked = picked || HVComponent::InstanceExists<NMBrimhoardFeature>();
        return HVComponent::InstanceExists<HVEngine::Gameplay::HVFeatureWins>();
      },
      400));
  EXPECT_FALSE(picked) << "no pick mid-feature";
  EXPECT_EQ(FreeSpinPosts(), 10);
}

TEST_F(NMFeature, ABigWinMakesTheCatLookAtTheReels) {
  OpenGame();
  // Five wilds on the middle line: 900 line bets on a bet of 10 lines.
  Script("nightmarrow", Json::array({StopsShowing(BaseReels(), "W")}));
  auto* decor = GameObject::Find("Forest")->GetComponent<NMMainAnimations>();
  ASSERT_TRUE(TapAt("UI/SpinButton"));
  bool looked = false;
  ASSERT_TRUE(LongRun(
      [&] {
        looked = looked || decor->cat.Get()->GetBool("Looking_at_reels");
        return looked;
      },
      15));
  EXPECT_TRUE(HVComponent::InstanceExists<HVEngine::Gameplay::HVWinEffect>());
}

}  // namespace
}  // namespace nightmarrowtest
