// The weekly race against the local game server: the entry at login, the
// rankings and place calls, and a race's end paying its prize with the won
// pop-up before the start pop-up of the next race.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/dialogs/HVPersonLists.h"
#include "engine/dialogs/HVWeeklyRaceDialogs.h"
#include "platform/scene/BundleCache.h"
#include "platform/scene/Resources.h"
#include "tests/engine/network/LoginFixture.h"

namespace HVEngine::Dialogs {
namespace {

class WeeklyRaceServerTest : public logintest::LoginFixture {
 protected:
  void SetUp() override {
    // The bundles the login loads go through the cache; without one they
    // never arrive and the busy cursor stays up.
    cacheDir = std::filesystem::path(::testing::TempDir()) / ("race-bundles-" + std::to_string(::getpid()));
    ASSERT_TRUE(platform::BundleCache::SetFolder(cacheDir.string()));
    LoginFixture::SetUp();
    platform::Resources::SetRoot(std::string(HV_SOURCE_DIR) + "/data");
    platform::GameObject::Create("UI")->SetTag("RuntimeUI");
    platform::GameObject::Create("Dialogs")->SetTag("RuntimeUIDialogs");
    net = StartNetwork();
    ASSERT_TRUE(RunUntil(&LoggedIn));
    ASSERT_TRUE(RunUntil([] { return HVSharedData::WeeklyRaceEnd.Value() > 0; })) << "entered at login";
  }
  void TearDown() override {
    HVWeeklyRaceList::ClearData();
    LoginFixture::TearDown();
    platform::BundleCache::Reset();
    std::error_code ignored;
    std::filesystem::remove_all(cacheDir, ignored);
  }
  static bool Shown(HVComponent* popup) {
    platform::GameObject* content = popup ? popup->GetGameObject().FindChild("Content") : nullptr;
    return content && content->ActiveSelf();
  }
  logintest::TestNetwork* net = nullptr;
  std::filesystem::path cacheDir;
};

TEST_F(WeeklyRaceServerTest, TheRankingsAndThePlaceOfTheOnlyEntrant) {
  EXPECT_GT(HVSharedData::WeeklyRaceEnd.Value(), HVSharedData::WeeklyRaceStart.Value());
  HVWeeklyRaceList::PreloadData();
  EXPECT_TRUE(HVWeeklyRaceList::DataIsLoading);
  ASSERT_TRUE(RunUntil([] { return HVWeeklyRaceList::DataIsLoaded; }));
  EXPECT_FALSE(HVWeeklyRaceList::DataIsLoading);
  EXPECT_EQ(HVWeeklyRaceList::Count, 1);
  EXPECT_EQ(HVWeeklyRaceList::personList[0].PlayerId(), HVSharedData::currentPlayerID.Value().value_or("?"));
  ASSERT_TRUE(HVWeeklyRaceRankings::Info() && HVWeeklyRaceRankings::Info()->weekly_race);
  EXPECT_EQ(HVWeeklyRaceRankings::Info()->weekly_race->winners_number, 3u);
  EXPECT_EQ(HVSharedData::WeeklyRaceRank.Value(), 1);
  // The dialog's list draws the entrant as a person row, its level badge from the server's level name.
  HVWeeklyRaceRankings* dialog = HVComponent::GetInstance<HVWeeklyRaceRankings>();
  ASSERT_TRUE(RunUntil([dialog] { return dialog->redraws > 0; }));
  std::vector<HVWeeklyRacePerson*> rows =
      dialog->itemsGrid->GetGameObject().GetComponentsInChildren<HVWeeklyRacePerson>();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->PlayerId(), HVSharedData::currentPlayerID.Value().value_or("?"));
  EXPECT_EQ(rows[0]->listId->Text(), "1");
  EXPECT_EQ(rows[0]->levelSprite->spriteName, "chrome_level") << "a new player's level";
  EXPECT_EQ(rows[0]->levelLabel->Text(), "1");
  HVSharedData::WeeklyRaceRank.SetValue(0);
  net->RefreshWeeklyRace(nullptr);
  EXPECT_TRUE(RunUntil([] { return HVSharedData::WeeklyRaceRank.Value() == 1; })) << "the place call";
}

TEST_F(WeeklyRaceServerTest, ARaceEndPaysItsPrizeAndTheWonPopupShowsBeforeTheNextStart) {
  // The login's start pop-up goes first.
  if (auto* first = HVComponent::GetInstance<HVWeeklyRaceStart>(false)) first->Release();
  RunFor(0.1);
  const double before = HVSharedData::playerBalance.Value();
  const std::int64_t now = HVSharedMethods::DateTimeToServerTime(HVSharedMethods::UTCNow());
  ASSERT_TRUE(server->Control("race", {{"time_end", now - 1}}));
  net->EnterRace();
  ASSERT_TRUE(RunUntil([] {
    return HVComponent::InstanceExists<HVWeeklyRaceWon>() && HVComponent::InstanceExists<HVWeeklyRaceStart>();
  }));
  // The only entrant takes the first of three shares of 1,000,000 weighted 3:2:1.
  EXPECT_EQ(HVWeeklyRaceWon::rank, 1);
  EXPECT_EQ(HVWeeklyRaceWon::prize, 500001);
  auto* won = HVComponent::GetInstance<HVWeeklyRaceWon>(false);
  auto* start = HVComponent::GetInstance<HVWeeklyRaceStart>(false);
  ASSERT_TRUE(RunUntil([won] { return Shown(won); }, 3));
  RunFor(3);
  EXPECT_FALSE(Shown(start)) << "waits for the won pop-up";
  EXPECT_EQ(HVSharedData::playerBalance.Value(), before + 500001);
  EXPECT_EQ(server->ControlGet("ledger?player_id=" + HVSharedData::currentPlayerID.Value().value_or(""))
                .value_or(platform::Json())["ledger"]
                .value("balance", 0.0),
            before + 500001);
  won->Release();
  EXPECT_TRUE(RunUntil([start] { return Shown(start); }, 1.2));
}

}  // namespace
}  // namespace HVEngine::Dialogs
