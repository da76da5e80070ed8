// The weekly race's screens: the lobby button's countdown, fill and entries,
// the rankings dialog, the ranking rows and their place changes, the race
// pop-ups' wait for a free moment and the in-game badge.
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/core/HVAvatarCache.h"
#include "engine/core/HVSharedData.h"
#include "engine/dialogs/HVBusyCursor.h"
#include "engine/dialogs/HVPersonLists.h"
#include "engine/iap/HVSpecialOffer.h"
#include "engine/dialogs/HVWeeklyRaceDialogs.h"
#include "engine/dialogs/HVWeeklyRaceGame.h"
#include "engine/dialogs/HVWeeklyRaceInbox.h"
#include "engine/dialogs/ShowWeeklyRace.h"
#include "engine/network/PlayerServicesPort.h"
#include "tests/engine/dialogs/DialogsTestFixture.h"

namespace HVEngine::Dialogs::testing {
using IAP::HVSpecialOffer;
namespace {

using Actions::ShowWeeklyRace;
// Times in these tests count microseconds: 60'000'000 is one minute, which makes kDay
// 86'400'000'000. That no longer fits 32 bits, so the constants and every value built from them
// stay 64-bit.
constexpr std::int64_t kMinute = 60'000'000;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

// Both formatters get the same time left, so the lobby button and the dialog cannot drift apart.
// The first row is 3,064 minutes: 2 x 1,440 for the days leaves 184, which is 3 hours and 4
// minutes.
TEST(WeeklyRaceTimeTest, CountdownsInWholeDaysHoursAndMinutes) {
  const struct {
    std::int64_t left;
    const char* button;
    const char* dialog;
  } cases[] = {
      {2 * kDay + 3 * kHour + 4 * kMinute, "2d:03h:04m", "2 days, 3 hours, 4 minutes remaining"},
      {30 * kMinute, "0d:00h:30m", "0 days, 0 hours, 30 minutes remaining"},
      {59'000'000, "0d:00h:00m", "0 days, 0 hours, 0 minutes remaining"},  // parts truncate
      {12 * kDay + 23 * kHour + 59 * kMinute, "12d:23h:59m", "12 days, 23 hours, 59 minutes remaining"},
      {-5 * kMinute, "0d:00h:00m", "0 days, 0 hours, 0 minutes remaining"},  // over: never negative
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShowWeeklyRace::Countdown(c.left), c.button) << c.left;
    EXPECT_EQ(HVWeeklyRaceRankings::TimeLeftText(c.left), c.dialog) << c.left;
  }
}

// The fill is (now - start) / (end - start), held between 0 and 1: one hour into a four-hour race
// gives 0.25. An end at or before the start would divide by zero or turn the sign, so it must give
// 0.
TEST(WeeklyRaceTimeTest, ElapsedShareOnlyForARealPeriod) {
  // The base lies far from 0 because a start of 0 means that none is known. In that row the plain
  // formula would give 1,000 / 1,001, a nearly full bar, where 0 is expected.
  const std::int64_t start = 1'000 * kDay;
  const struct {
    const char* name;
    std::int64_t now, start, end;
    float fill;
  } cases[] = {
      {"halfway", start + kDay, start, start + 2 * kDay, 0.5f},
      {"a quarter", start + kHour, start, start + 4 * kHour, 0.25f},
      {"end equals start", start + 1, start, start, 0},
      {"no start known", start, 0, start + kDay, 0},
      {"end before start", start, start, start - kDay, 0},
      {"not started yet", start - kHour, start, start + kDay, 0},
      {"past the end", start + 2 * kDay, start, start + kDay, 1},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(HVWeeklyRaceRankings::Elapsed(c.now, c.start, c.end), c.fill) << c.name;
}

/// Arrows with a "Label" child, both hidden.
struct Arrows {
  // Member initialisers run before the constructor's body, so both objects exist when the loop
  // gives each its label.
  platform::GameObject* up = platform::GameObject::Create("RankUp");
  platform::GameObject* down = platform::GameObject::Create("RankDown");
  Arrows() {
    for (platform::GameObject* a : {up, down}) {
      platform::GameObject::Create("Label")->GetTransform().SetParent(&a->GetTransform());
      a->FindChild("Label")->AddComponent<platform::Label>();
      a->SetActive(false);
    }
  }
  // A hidden arrow reads "-" and a visible one its number, so a single string comparison checks
  // both the visibility and the amount.
  static std::string Text(platform::GameObject* a) {
    return a->ActiveSelf() ? a->FindChild("Label")->GetComponent<platform::Label>()->Text() : "-";
  }
};

class WeeklyRaceTest : public DialogsTest {
 protected:
  // These shared values are static and outlive a test. Zero stands for no race and no place, so
  // the next test starts without either.
  void TearDown() override {
    HVSharedData::WeeklyRaceStart.SetValue(0);
    HVSharedData::WeeklyRaceEnd.SetValue(0);
    HVSharedData::WeeklyRaceRank.SetValue(0);
    DialogsTest::TearDown();
  }
  // Builds a running race: one day gone, and 1 day, 2 hours and 5 minutes to go. Only the player's
  // place and the previous place vary, the latter as text because the answer carries it that way.
  static Network::WeeklyRaceResponse Answer(std::int32_t place, const char* previous) {
    Network::WeeklyRaceResponse r;
    // The race is optional in the response. emplace creates it inside r, and w refers to that
    // object while it is filled.
    auto& w = r.weekly_race.emplace();
    w.winners_number = 3;
    w.total_pot = "1000000";
    w.time_started = Now() - kDay;
    w.time_end = Now() + kDay + 2 * kHour + 5 * kMinute;
    w.player_place = place;
    w.player_previous_place = previous;
    return r;
  }
};

// The number on an arrow is the difference of the places, and a smaller place is better: 5th to
// 3rd is up 2, 3rd to 5th is down 2. The previous place must be a number as a whole: reading
// "2abc" as 2 would show 3rd place as down 1.
TEST_F(WeeklyRaceTest, PlaceChangeArrowsForRowsAndThePlayer) {
  const struct {
    std::int32_t place;
    const char* previous;
    const char* up;
    const char* down;
  } cases[] = {
      {3, "5", "2", "-"}, {5, "3", "-", "2"},    {4, "4", "-", "-"},
      {3, "", "-", "-"},  {3, "0", "-", "-"},  // the server's "0": no previous place, not "down 3"
      {3, "x", "-", "-"}, {3, "2abc", "-", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.place) + " after '" + c.previous + "'");
    // Fresh arrows for each case start hidden, so a result from the case before cannot pass for
    // this one.
    Arrows a;
    ShowPlaceChange(a.up, a.down, c.place, c.previous);
    EXPECT_EQ(Arrows::Text(a.up), c.up);
    EXPECT_EQ(Arrows::Text(a.down), c.down);

    // The same case again through a ranking row, which must come to the same arrows as the direct
    // call that serves the player's own place.
    Arrows rowArrows;
    auto* row = platform::GameObject::Create("Row")->AddComponent<HVWeeklyRacePerson>();
    row->rankUp = rowArrows.up;
    row->rankDown = rowArrows.down;
    // The info carries no current place; the row's id supplies it. It is set first so that the
    // place is known when SetInfo draws the change.
    row->SetId(c.place);
    Network::HVWeeklyRacePersonInfo info;
    info.prevPlace = c.previous;
    row->SetInfo(info);
    EXPECT_EQ(Arrows::Text(rowArrows.up), c.up);
    EXPECT_EQ(Arrows::Text(rowArrows.down), c.down);
  }
}

// A row object can be given another person's info, so SetInfo has to hide old arrows as well as
// show new ones. Otherwise the newcomer would inherit the climber's "2".
TEST_F(WeeklyRaceTest, ARowRedrawnForSomeoneElseLosesItsArrows) {
  Arrows a;
  auto* row = platform::GameObject::Create("Row")->AddComponent<HVWeeklyRacePerson>();
  row->rankUp = a.up;
  row->rankDown = a.down;
  row->SetId(3);
  Network::HVWeeklyRacePersonInfo climber;
  climber.prevPlace = "5";
  row->SetInfo(climber);
  ASSERT_EQ(Arrows::Text(a.up), "2");
  Network::HVWeeklyRacePersonInfo newcomer;  // no previous place
  row->SetInfo(newcomer);
  EXPECT_EQ(Arrows::Text(a.up) + Arrows::Text(a.down), "--");
  // The arrows are brought back first. After the newcomer they are already hidden, and the check
  // for the plain person would then prove nothing.
  row->SetInfo(climber);
  row->SetInfo(Network::PersonInfo{});  // a plain person carries no place change
  EXPECT_EQ(Arrows::Text(a.up) + Arrows::Text(a.down), "--");
}

// Follows the dialog through both orders of events: opened before its answer, when it waits busy,
// and opened after it, when it draws at once. The answer is held statically, outside the dialog,
// which is why closing has to drop it.
TEST_F(WeeklyRaceTest, RankingsShowTheAnswerWaitBusyAndForgetItWhenClosed) {
  HVWeeklyRaceRankings* dialog = HVComponent::GetInstance<HVWeeklyRaceRankings>();
  ASSERT_NE(dialog, nullptr);
  Frame();
  EXPECT_TRUE(HVComponent::InstanceExists<HVBusyCursor>()) << "no answer yet";
  EXPECT_FALSE(dialog->showFriendsToggle->ActiveSelf()) << "not logged in with the social network";
  HVWeeklyRaceRankings::SetInfo(Answer(3, "5"));
  Frame();
  EXPECT_EQ(dialog->prizePool->Text(), "1,000,000");
  EXPECT_EQ(dialog->totalPlaces->Text(), "3");
  EXPECT_EQ(dialog->playerPlace->Text(), "3");
  // The end lies exactly on a whole minute from the moment of the answer. Since parts truncate, a
  // text worked out even slightly later on the clock would read 4 minutes.
  EXPECT_EQ(dialog->timeLeft->Text(), "1 days, 2 hours, 5 minutes remaining");
  // 24 hours gone of 50 hours and 5 minutes is about 0.479. The tolerance of 1e-4 corresponds to
  // some 18 seconds of such a race.
  EXPECT_NEAR(dialog->timeLeftProgress->Value(), 24.0 / (48 + 2 + 5 / 60.0), 1e-4);
  EXPECT_EQ(Arrows::Text(dialog->rankUp), "2");
  EXPECT_EQ(Arrows::Text(dialog->rankDown), "-");
  // The cursor object may remain as long as nobody holds it busy. Existence is tested first, so
  // the lookup runs only when there is an instance to find.
  EXPECT_FALSE(HVComponent::InstanceExists<HVBusyCursor>() &&
               HVComponent::GetInstance<HVBusyCursor>(false)->busyCount > 0)
      << "the busy request dropped with the answer";
  dialog->Release();
  Frame();
  EXPECT_FALSE(HVWeeklyRaceRankings::Info()) << "the next opening waits for fresh data";

  // This time the answer comes before the dialog, so the first frame must already show the place.
  HVWeeklyRaceRankings::SetInfo(Answer(1, ""));
  dialog = HVComponent::GetInstance<HVWeeklyRaceRankings>();
  Frame();
  EXPECT_EQ(dialog->playerPlace->Text(), "1") << "an answer there already draws at once";
  HVWeeklyRaceRankings::SetInfo(std::nullopt);
  Frame();
  EXPECT_FALSE(HVComponent::InstanceExists<HVWeeklyRaceRankings>()) << "a refresh without a race closes it";
}

// Four racers, with the player as "7" and one friend as "9". A racer's place is the position in
// the list, not the player id, so "7" is 2nd and "9" is 4th.
TEST_F(WeeklyRaceTest, RowsArePersonRowsInListOrderAndTheFriendsFilterKeepsThePlayer) {
  HVSharedData::currentPlayerID.SetValue(std::string("7"));
  HVFriendsList::personList.assign(1, {});
  HVFriendsList::personList[0].SetPlayerId("9");
  platform::Texture picture("fb-7", 74, 74);
  HVAvatarCache::Add(std::string("fb-7"), &picture);
  HVWeeklyRaceList::personList.clear();
  const struct {
    const char *id, *level, *previous;
  } people[] = {{"5", "Gold 12", "2"}, {"7", "Silver 3", "1"}, {"8", "Chrome 1", ""}, {"9", "", "0"}};
  // The previous places are chosen against the list order: the first racer comes from 2nd (up 1),
  // the second from 1st (down 1), the third has none and the fourth has the server's "0".
  for (const auto& person : people) {
    Network::HVWeeklyRacePersonInfo p;
    p.SetPlayerId(person.id);
    p.SetName(std::string("P") + person.id);
    p.SetCoins("1000.75");
    p.SetTotal_Wins("2500");
    p.SetLevel(person.level);
    p.SetFBbId(std::string("fb-") + person.id);
    p.prevPlace = person.previous;
    HVWeeklyRaceList::personList.push_back(p);
  }
  // The list was filled by hand instead of by a request, so it is also marked as loaded by hand
  // before the dialog opens.
  HVWeeklyRaceList::DataIsLoaded = true;
  HVWeeklyRaceRankings::SetInfo(Answer(2, ""));
  HVWeeklyRaceRankings* dialog = HVComponent::GetInstance<HVWeeklyRaceRankings>();
  Frame();
  ASSERT_NE(dialog->itemList, nullptr);
  platform::GameObject& grid = dialog->itemsGrid->GetGameObject();
  // Gives each visible row as place and name, in grid order, so one string shows the order, the
  // numbering and the filter together.
  auto rows = [&] {
    std::string out;
    for (HVWeeklyRacePerson* row : grid.GetComponentsInChildren<HVWeeklyRacePerson>())
      out += std::to_string(row->Id()) + ":" + row->playerName->Text() + " ";
    return out;
  };
  EXPECT_EQ(rows(), "1:P5 2:P7 3:P8 4:P9 ");
  // Each row draws as the other person rows do: place, coins, wins, level badge, avatar.
  std::vector<HVWeeklyRacePerson*> drawn = grid.GetComponentsInChildren<HVWeeklyRacePerson>();
  // The checks below index up to drawn[3], so a wrong count has to stop the test here.
  ASSERT_EQ(drawn.size(), 4u);
  HVWeeklyRacePerson& second = *drawn[1];
  EXPECT_EQ(second.listId->Text(), "2");
  // The coins came as "1000.75": the fraction is dropped and the thousands are grouped.
  EXPECT_EQ(second.playerCoins->Text(), "1,000");
  EXPECT_EQ(second.playerTotalWins->Text(), "2,500");
  // The level "Silver 3" is split: the word picks the badge's sprite and the number goes on its
  // label.
  EXPECT_EQ(second.levelSprite->spriteName, "silver_level");
  EXPECT_EQ(second.levelLabel->Text(), "3");
  EXPECT_EQ(second.avatar->MainTexture(), &picture) << "the cached avatar at once";
  EXPECT_EQ(Arrows::Text(second.rankDown), "1") << "from 1st to 2nd";
  EXPECT_EQ(Arrows::Text(drawn[0]->rankUp), "1") << "from 2nd to 1st";
  EXPECT_EQ(Arrows::Text(drawn[2]->rankUp) + Arrows::Text(drawn[2]->rankDown), "--") << "a new entrant";
  EXPECT_EQ(Arrows::Text(drawn[3]->rankUp) + Arrows::Text(drawn[3]->rankDown), "--") << "the server's 0";
  EXPECT_FALSE(drawn[3]->levelLabel->GetGameObject().Parent()->ActiveSelf()) << "no level: no badge";
  // Rows run downwards with falling y, so the first minus the second gives the positive distance
  // between two rows.
  const float pitch = drawn[0]->GetGameObject().GetTransform().LocalPosition().y -
                      drawn[1]->GetGameObject().GetTransform().LocalPosition().y;
  EXPECT_FLOAT_EQ(pitch, static_cast<float>(dialog->itemList->offsetY));

  // Filtered rows keep their places in the whole race: the friend stays 4th and is not renumbered
  // to 2nd.
  dialog->ShowJustFriends();
  EXPECT_EQ(rows(), "2:P7 4:P9 ") << "the player and the friend";
  dialog->itemList->OnListUpdated();  // a refresh redraws
  EXPECT_EQ(rows(), "2:P7 4:P9 ") << "the filter stays";
  Frame();
  // Counted with hidden rows included, there are four: two shown and two held back by the filter.
  // A higher number would mean that the redraw left its earlier rows in the grid.
  EXPECT_EQ(grid.GetComponentsInChildren<HVWeeklyRacePerson>(true).size(), 4u) << "the old rows are gone";
  dialog->ShowAllPlayers();
  EXPECT_EQ(rows(), "1:P5 2:P7 3:P8 4:P9 ");
  // These lists and the player id are static and the fixture's TearDown does not reset them, so
  // the test clears them itself.
  HVFriendsList::personList.clear();
  HVWeeklyRaceList::ClearData();
  HVSharedData::currentPlayerID.SetValue(std::nullopt);
}

TEST_F(WeeklyRaceTest, TheButtonCountsDownAndATapWithoutARaceDoesNothing) {
  platform::GameObject* go = platform::GameObject::Create("RaceButton");
  go->SetActive(false);  // fields first, as scene data sets them
  auto* button = go->AddComponent<ShowWeeklyRace>();
  button->timeLabel = platform::GameObject::Create("Time")->AddComponent<platform::Label>();
  button->timeProgress = platform::GameObject::Create("Fill")->AddComponent<platform::Sprite>();
  go->SetActive(true);
  Frame();
  button->OnClick();
  Frame();
  EXPECT_FALSE(HVComponent::InstanceExists<HVWeeklyRaceRankings>()) << "no race known";
  // Called directly, so that the text for an unknown race can be checked without waiting for the
  // button's own update.
  button->UpdateProgressBar();
  EXPECT_EQ(button->timeLabel->Text(), "Loading...");
  EXPECT_FLOAT_EQ(button->timeProgress->FillAmount(), 0);
  // The start goes in first because setting the end redraws the button, and the half-full bar
  // needs both values at that moment.
  HVSharedData::WeeklyRaceStart.SetValue(Now() - kDay);
  HVSharedData::WeeklyRaceEnd.SetValue(Now() + kDay);  // the listener updates at once
  EXPECT_EQ(button->timeLabel->Text(), "1d:00h:00m");
  EXPECT_NEAR(button->timeProgress->FillAmount(), 0.5f, 1e-4);
  // After 1.5 seconds 23:59:58.5 is left, and truncation turns that into 23 hours and 59 minutes.
  Seconds(1.5);
  EXPECT_EQ(button->timeLabel->Text(), "0d:23h:59m") << "the poll saw the start";
  Seconds(30);
  EXPECT_EQ(button->timeLabel->Text(), "0d:23h:59m") << "no update within the minute";
  // By now 61.5 seconds have gone by since the end was set. That leaves 23:58:58.5, so the minutes
  // drop to 58.
  Seconds(30);
  EXPECT_EQ(button->timeLabel->Text(), "0d:23h:58m") << "a minute later";
  HVSharedData::WeeklyRaceStart.SetValue(Now());
  HVSharedData::WeeklyRaceEnd.SetValue(Now());  // a race of no length
  EXPECT_FLOAT_EQ(button->timeProgress->FillAmount(), 0);
  EXPECT_EQ(button->timeLabel->Text(), "0d:00h:00m");
}

/// The race pop-ups wait hidden until the way is clear.
TEST_F(WeeklyRaceTest, PopupsWaitForModalsOffersAndEachOther) {
  // A pop-up that waits already exists; only its "Content" child is inactive. Visibility is
  // therefore read from that child, and a missing pop-up or child counts as not shown.
  auto contentShown = [](HVComponent* popup) {
    platform::GameObject* content = popup ? popup->GetGameObject().FindChild("Content") : nullptr;
    return content && content->ActiveSelf();
  };
  // A modal dialog holds both; the won pop-up shows first, the started one after it closed.
  HVWeeklyRaceRankings::SetInfo(Answer(2, ""));
  HVComponent::GetInstance<HVWeeklyRaceRankings>();
  Frame();
  auto* offerObject = platform::GameObject::Create("Offer");
  auto* offer = offerObject->AddComponent<HVSpecialOffer>();
  // The started pop-up is created before the won one, yet the won one must show first. The order
  // between them therefore does not come from the order of creation.
  auto* start = HVComponent::GetInstance<HVWeeklyRaceStart>();
  // Rank and prize are static and are set before the pop-up is created, so they are there when it
  // fills its labels.
  HVWeeklyRaceWon::rank = 2;
  HVWeeklyRaceWon::prize = 333333;
  auto* won = HVComponent::GetInstance<HVWeeklyRaceWon>();
  Frame();
  EXPECT_FALSE(HVComponent::InstanceExists<HVWeeklyRaceRankings>()) << "the won pop-up closes the rankings";
  EXPECT_EQ(won->rankLabel->Text() + " " + won->prizeLabel->Text(), "2 333,333");
  // Two seconds is longer than the 1.13 seconds within which a free pop-up appears, so staying
  // hidden here means being held back and not merely being early.
  Seconds(2);
  EXPECT_FALSE(contentShown(won)) << "an offer not kept alive holds it";
  offer->keepAlive = true;
  Seconds(1.05);
  EXPECT_TRUE(contentShown(won)) << "a kept-alive offer does not";
  EXPECT_TRUE(won->BlockModal());
  // Long enough for the started pop-up to have appeared more than twice over had nothing held it.
  Seconds(3);
  EXPECT_FALSE(contentShown(start)) << "the won pop-up is modal and first";
  won->Release();
  Frame();
  Seconds(1.2);
  EXPECT_TRUE(contentShown(start)) << "within 1.13 s";
  EXPECT_TRUE(start->BlockModal());
}

// A place of 0 means two things: before the first refresh it is simply not known yet, while a
// later drop to 0 means that the place is lost. Only the second removes the badge.
TEST_F(WeeklyRaceTest, TheBadgeKeepsAPlaceOfZeroAtTheStartAndGoesWhenThePlaceOrRaceDoes) {
  HVSharedData::WeeklyRaceEnd.SetValue(Now() + kDay);
  HVSharedData::WeeklyRaceRank.SetValue(0);  // the entry sets none
  HVWeeklyRaceGame* badge = HVComponent::GetInstance<HVWeeklyRaceGame>();
  Frame();
  ASSERT_TRUE(HVComponent::InstanceExists<HVWeeklyRaceGame>()) << "kept until its first refresh";
  // canShow is false while the badge is on screen and becomes true once Hide has run.
  EXPECT_FALSE(badge->canShow) << "shown";
  HVSharedData::WeeklyRaceRank.SetValue(7);
  EXPECT_EQ(badge->rankLabel->Text(), "7");
  // A text the badge would not write itself: if the next change rewrote the label, it would be
  // lost.
  badge->rankLabel->SetText("marked");
  HVSharedData::WeeklyRaceEnd.SetValue(Now() + 2 * kDay);  // same place: the label is left alone
  EXPECT_EQ(badge->rankLabel->Text(), "marked");
  badge->Hide();
  EXPECT_TRUE(badge->canShow);
  EXPECT_TRUE(badge->panelAnimation->IsPlaying("WR_HideGameSurface"));
  badge->Hide();  // a second spin plays nothing more
  // Losing the place and losing the race must each remove the badge alone, so every pass first
  // sets both again and then clears just one.
  for (const char* lost : {"place", "race"}) {
    SCOPED_TRACE(lost);
    HVSharedData::WeeklyRaceRank.SetValue(4);
    HVSharedData::WeeklyRaceEnd.SetValue(Now() + kDay);
    badge = HVComponent::GetInstance<HVWeeklyRaceGame>();
    Frame();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->rankLabel->Text(), "4");
    if (std::string(lost) == "place")
      HVSharedData::WeeklyRaceRank.SetValue(0);
    else
      HVSharedData::WeeklyRaceEnd.SetValue(0);
    Frame();
    EXPECT_FALSE(HVComponent::InstanceExists<HVWeeklyRaceGame>());
  }
}

TEST_F(WeeklyRaceTest, TheGameNetworksStartPlacesTheBadgeInTheScenesContainer) {
  // The container is placed under the runtime UI before the start hook runs, so that the badge
  // finds it when it is created.
  platform::GameObject* ui = platform::GameObject::FindWithTag("RuntimeUI");
  platform::GameObject* place = platform::GameObject::Create("WeeklyRaceBadge", ui);
  place->AddComponent<HVWeeklyRaceGameContainer>();
  HVSharedData::WeeklyRaceStart.SetValue(Now() - kDay);
  HVSharedData::WeeklyRaceEnd.SetValue(Now() + kDay);
  HVSharedData::WeeklyRaceRank.SetValue(5);
  // An unset hook cannot be called, so the test stops here if none was registered.
  ASSERT_TRUE(Network::playerServices.ShowWeeklyRaceGame);
  Network::playerServices.ShowWeeklyRaceGame();  // what the game network's start calls
  Frame();
  // With false this only looks the badge up, so finding one shows that the hook created it.
  auto* badge = HVComponent::GetInstance<HVWeeklyRaceGame>(false);
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->GetGameObject().Parent(), place);
  EXPECT_EQ(badge->rankLabel->Text(), "5");
}

/// Every game scene the app ships holds one place for the badge.
TEST(WeeklyRaceScenesTest, EveryShippedGameSceneHasABadgeContainer) {
  const std::string data = std::string(HV_SOURCE_DIR) + "/data/";
  // Parsing without exceptions gives a discarded value for bad JSON. An unreadable file yields
  // empty text and ends the same way, so the caller can report either by the scene's name.
  const auto read = [](const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return platform::Json::parse(text.str(), nullptr, false);
  };
  // Counts in the object itself and then in all its descendants. A lambda cannot call itself by
  // name, hence the std::function. The empty-array defaults let objects without components or
  // children count as 0.
  const std::function<int(const platform::Json&)> containers = [&](const platform::Json& object) {
    int n = 0;
    for (const auto& c : object.value("components", platform::Json::array()))
      if (c.value("type", "") == "HVWeeklyRaceGameContainer") ++n;
    for (const auto& child : object.value("children", platform::Json::array())) n += containers(child);
    return n;
  };
  const platform::Json build = read(data + "resources/BuildData.json");
  // Also fails when the build file could not be parsed, because a discarded value contains
  // nothing. It must precede the lookup below, which needs the key to exist.
  ASSERT_TRUE(build.contains("bundledScenes"));
  int games = 0;
  for (const auto& scene : build["bundledScenes"]) {
    const std::string name = scene.value("SceneName", "");
    if (name == "Lobby") continue;
    const platform::Json bundle = read(data + "Bundles/" + scene.value("BundleName", ""));
    ASSERT_FALSE(bundle.is_discarded()) << name;
    // The pointer stays null unless the bundle really holds the scene, which tells a missing scene
    // from one without a badge container.
    const platform::Json* objects = nullptr;
    if (bundle.contains("scenes") && bundle["scenes"].contains(name)) objects = &bundle["scenes"][name]["objects"];
    ASSERT_NE(objects, nullptr) << name << " is not in its bundle";
    int n = 0;
    for (const auto& o : *objects) n += containers(o);
    EXPECT_EQ(n, 1) << name;
    ++games;
  }
  // Without this the test would pass with no scene checked if the list held nothing but the lobby.
  EXPECT_GT(games, 0) << "no game scene listed";
}

// This countdown pads the days to two digits, "01d", unlike the lobby button's "1d". A race
// already over reads as zero.
TEST_F(WeeklyRaceTest, TheInboxRowShowsItsTextsAndCountsDownToTheEnd) {
  const struct {
    std::int64_t left;
    const char* text;
  } cases[] = {{kDay + 2 * kHour + 5 * kMinute, "01d:02h:05m"}, {12 * kDay, "12d:00h:00m"}, {-kHour, "00d:00h:00m"}};
  for (const auto& c : cases) EXPECT_EQ(HVWeeklyRaceInbox::Countdown(c.left), c.text) << c.left;

  RaceInfo info;
  // The extra 30 seconds keep the first reading clear of the minute's edge. After 61 seconds 1
  // day, 2 hours, 4 minutes and 29 seconds are left, so the timer must read 04m.
  info.time_end = Now() + kDay + 2 * kHour + 5 * kMinute + 30'000'000;
  info.text1 = "A";
  info.text2 = "B";
  auto* row = platform::GameObject::Create("Row")->AddComponent<HVWeeklyRaceInbox>();
  auto* first = platform::GameObject::Create("T1")->AddComponent<platform::Label>();
  row->notificationLabel = first;
  row->NotificationLabel2 = platform::GameObject::Create("T2")->AddComponent<platform::Label>();
  row->TimerLabel = platform::GameObject::Create("Timer")->AddComponent<platform::Label>();
  Frame();
  row->ShowRaceInfo(info);
  EXPECT_EQ(first->Text() + row->NotificationLabel2->Text(), "AB");
  EXPECT_EQ(row->TimerLabel->Text(), "01d:02h:05m");
  Seconds(61);
  EXPECT_EQ(row->TimerLabel->Text(), "01d:02h:04m");
}

}  // namespace
}  // namespace HVEngine::Dialogs::testing
