// The three stub modules: every class is found by its name from scene data,
// and only two of them have a game-table row, with a scene and nothing else.
#include <gtest/gtest.h>

#include "engine/network/GameInfo.h"
#include "games/candravel/CandravelSS.h"
#include "games/common/HVGameInfoBuilder.h"
#include "games/glacimo/GlacimoSS.h"
#include "games/hoofbeat/Hoofbeat4.h"
#include "platform/core/Core.h"

namespace {

// Checks the run-time type registry and the static game table that scene data and sessions are
// looked up in. The first test finds each listed class by string, asks whether it can be created,
// and then checks a few base classes. The second builds the table and goes from a game's name to
// its short name, and from there to its row. The table is shared static state, so that test clears
// it before building and again at its end.
TEST(StubModules, EveryClassIsFoundByNameAndCreatable) {
  const char* names[] = {"HVGS.Hoofbeat4.GameNetwork",
                         "HVGS.Hoofbeat4.Gameplay",
                         "HVGS.Hoofbeat4.EventHandler",
                         "HVGS.Hoofbeat4.SpinReelset",
                         "HVGS.Hoofbeat4.Screens",
                         "HVGS.glacimoSS.GameNetwork",
                         "HVGS.glacimoSS.Gameplay",
                         "HVGS.glacimoSS.EventHandler",
                         "HVGS.glacimoSS.SpinReelset",
                         "HVGS.glacimoSS.GameScreens",
                         "HVGS.CandravelSS.CandravelFeature",
                         "HVGS.CandravelSS.CandravelFreeGames",
                         "HVGS.CandravelSS.CandravelHighlight",
                         "HVGS.CandravelSS.CandravelIntro",
                         "HVGS.Thornvale.GameNetwork",
                         "HVGS.Thornvale.GameNetworkVIP",
                         "HVGS.Thornvale.Gameplay",
                         "HVGS.Thornvale.SpinReelset",
                         "HVGS.Thornvale.Screens",
                         "HVGS.Thornvale.EventHandler",
                         "HVGS.Thornvale.FreeGamesPopup",
                         "FreeSpinsAnticipation"};
  for (const char* name : names) {
    const platform::TypeInfo* type = platform::TypeInfo::Find(name);
    // Stops the test at the first unknown name, since the next line goes through the pointer. The
    // base class checks after the loop rely on it too: they use names from this list and don't
    // test for null again.
    ASSERT_TRUE(type) << name;
    EXPECT_TRUE(type->CanCreate()) << name;
  }
  EXPECT_TRUE(
      platform::TypeInfo::Find("HVGS.Hoofbeat4.GameNetwork")->IsA(HVEngine::Gameplay::BaseGameNetwork::StaticType()));
  // Together with the check above, this pins the class to the plain network base, while
  // glacimoSS's network must be a feature one.
  EXPECT_FALSE(platform::TypeInfo::Find("HVGS.Hoofbeat4.GameNetwork")
                   ->IsA(HVEngine::Gameplay::FeatureGameNetwork::StaticType()));
  EXPECT_TRUE(platform::TypeInfo::Find("HVGS.glacimoSS.GameNetwork")
                  ->IsA(HVEngine::Gameplay::FeatureGameNetwork::StaticType()));
  EXPECT_TRUE(platform::TypeInfo::Find("HVGS.CandravelSS.CandravelFreeGames")
                  ->IsA(HVEngine::Gameplay::FreeGamesLabel::StaticType()));
}

TEST(StubModules, TwoRowsNameAScenesAloneAndNoRowNamesCandravel) {
  platform::Engine::Reset();
  // Drops a table that an earlier test may have left, so the rows checked below come from this
  // Build.
  HVEngine::Network::GameInfo::Data.reset();
  HVGS::HVGameInfoBuilder::Build();
  using HVEngine::Network::GameInfo;
  // The short name returned here is also the key of the row, as the loop below uses it.
  EXPECT_EQ(GameInfo::GetGameShortName("Hoofbeat"), "hoofbeat_ss");
  EXPECT_EQ(GameInfo::GetGameShortName("Glacimo"), "glacimo_ss");
  for (const char* key : {"hoofbeat_ss", "glacimo_ss"}) {
    const auto* row = GameInfo::Data->get(key);
    ASSERT_TRUE(row) << key;
    EXPECT_FALSE(row->GameSessionSS || row->GameURLSS || row->GamePaytableSS) << key;
  }
  for (const auto& [key, row] : *GameInfo::Data) EXPECT_EQ(row.GameName.find("Candravel"), std::string::npos) << key;
  GameInfo::Data.reset();
}

}  // namespace
