// The player network against the local game server: post-login bundle
// loading, player-panel calls, the weekly race and the bonus claims. The
// player services' screens are replaced by recorders on the player port.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/HVBundleLoader.h"
#include "engine/core/HVLevelLoader.h"
#include "engine/network/GameInfo.h"
#include "engine/network/HVNetworkPlayer.h"
#include "engine/network/PlayerNetworkPort.h"
#include "platform/core/Log.h"
#include "platform/scene/BundleCache.h"
#include "tests/engine/network/LoginFixture.h"

namespace logintest {
namespace {

/// Page types as the player panel declares them.
struct FriendsPage {
  // UpdatePersonList reads this constant from the page type to choose the server call, so the
  // choice needs no page object.
  static constexpr PersonListCall personListCall = PersonListCall::Friends;
  // Static because the list is reached through the type alone. It outlives a test, so each test
  // sets its contents before relying on them.
  static inline std::vector<PersonInfo> personList;
};
struct GiftsPage {
  static constexpr PersonListCall personListCall = PersonListCall::GiftRecipients;
  static inline std::vector<PersonInfo> personList;
};
// Has a list but no personListCall, the case in which UpdatePersonList must do nothing.
struct NotAListPage {
  static inline std::vector<PersonInfo> personList;
};

/// What the player services were asked to do.
struct PlayerScreens {
  std::vector<std::string> shown;
  // Empty until the port is called, which tells "never replaced" apart from "replaced by an empty
  // inbox".
  std::optional<InboxMap> inbox;
  // Counted separately because an empty `rankings` can mean two things: the port was not called,
  // or it was called with no record.
  int rankingsSet = 0;
  std::optional<WeeklyRaceResponse> rankings;
  // Starts at a value that none of the scripted answers sends, so an untouched field is
  // recognisable.
  std::int32_t wonRank = -1;
  double wonPrize = -1;
  // The hooks hold the address of this recorder. ResetPlayer replaces the whole port in TearDown,
  // before the fixture and its recorder are destroyed.
  void Install() {
    playerNetwork.ReplaceInbox = [this](const InboxMap& m) { inbox = m; };
    playerNetwork.SetWeeklyRaceRankings = [this](std::optional<WeeklyRaceResponse> r) {
      ++rankingsSet;
      rankings = std::move(r);
    };
    playerNetwork.ShowWeeklyRaceWon = [this](std::int32_t rank, double prize) {
      wonRank = rank;
      wonPrize = prize;
      shown.push_back("WeeklyRaceWon");
    };
    playerNetwork.ShowWeeklyRaceStart = [this] { shown.push_back("WeeklyRaceStart"); };
  }
};

// Adds three things to the login fixture: a clean player port with recorders on it, a bundle cache
// folder of its own, and helpers that run a task to its end or script the server's answers.
class PlayerNetworkTest : public LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    ResetPlayer();
    // The process id keeps test processes that run at the same time from sharing downloaded
    // bundles. The folder is removed in TearDown, so a bundle cached by one test cannot spare the
    // next one its download.
    cache = std::filesystem::temp_directory_path() / ("hv-player-" + std::to_string(::getpid()));
    ASSERT_TRUE(platform::BundleCache::SetFolder(cache.string()));
    player.Install();
  }
  void TearDown() override {
    // Comes first: the test body has returned, so its locals are gone, and a listener or hook that
    // still refers to them must not fire during the rest of the teardown.
    ResetPlayer();
    HVSharedMethods::busyCursor = {};
    std::error_code ec;
    std::filesystem::remove_all(cache, ec);
    LoginFixture::TearDown();
  }
  static void ResetPlayer() {
    // Listeners of a test may hold its locals.
    HVSharedBase::ClearAllListeners();
    playerNetwork = PlayerNetworkPort{};
  }
  /// Logged in, start-up over, the post-login loading started.
  TestNetwork* Ready() {
    // Returns while the bundle loading may still be going on. Tests that depend on the bundles
    // wait for them on their own.
    TestNetwork* net = StartNetwork();
    EXPECT_TRUE(RunUntil(&LoggedIn));
    EXPECT_TRUE(RunUntil([&] { return !net->IsInitializing(); }));
    return net;
  }
  /// Runs `task` on the component until it ends.
  static bool Await(TestNetwork* net, platform::Task task) {
    // The flag is shared, not a plain local: if RunUntil gives up, Await returns false while the
    // task is still on the component and may set the flag later.
    auto done = std::make_shared<bool>(false);
    net->StartTask(Then(std::move(task), done));
    return RunUntil([done] { return *done; });
  }
  static platform::Task Then(platform::Task task, std::shared_ptr<bool> done) {
    co_await std::move(task);
    *done = true;
  }
  /// Busy-cursor requests: raised now, and the most at once.
  static inline int busy = 0, peakBusy = 0;
  // Call it before Ready to see the requests made during login. The peak tells overlap from
  // sequence: two requests raised together give 2, two raised one after the other give 1.
  static void CountBusyCursor() {
    busy = peakBusy = 0;
    HVSharedMethods::busyCursor.notifyBusy = [] { peakBusy = std::max(peakBusy, ++busy); };
    HVSharedMethods::busyCursor.notifyDone = [] { --busy; };
  }
  /// The next answers of `path`, as the server would send them inside its envelope.
  static void Script(const std::string& path, const std::vector<platform::Json>& answers) {
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with the
    // server's ordinary answers.
    ASSERT_TRUE(server->Control("script", {{"path", path}, {"answers", platform::Json(answers)}}));
  }
  /// Posted fields of the last request to `path`, last value per name.
  static std::map<std::string, std::string> LastFields(const std::string& path) {
    std::map<std::string, std::string> out;
    const auto entries = server->Log(path);
    // With no request logged the map is empty, and reading a name from it with [] yields an empty
    // string. A test that expects an empty field has to check with contains() first.
    if (entries.empty()) return out;
    for (const auto& f : entries.back()["fields"]) out[f[0].get<std::string>()] = f[1].get<std::string>();
    return out;
  }

  std::filesystem::path cache;
  PlayerScreens player;
};

// The catalogue cases differ only in key and URL, so the other arguments are the same for each
// entry.
BundleData Entry(const std::string& url) { return BundleData(url, 1, 0, 0); }

// ---- catalogue and post-login loading ------------------------------------------------------

TEST_F(PlayerNetworkTest, CatalogueKeysSortByTheFirstConstantTheyHold) {
  // A catalogue key counts as a game only if GameInfo lists it, so one game is registered here.
  // Its key and its GameName differ in case, to show which of the two is used for the lookup and
  // which for storing.
  GameInfo::Data.emplace();
  (*GameInfo::Data)["testslot"].GameName = "TestSlot";
  // The second key starts with the common-assets constant and holds the bundled-resources one
  // further on, yet it belongs to the dialogs: the order in which the constants are tried decides,
  // not their place in the key. The match may lie anywhere in the key and is case-sensitive, so
  // "Client.Common_Assets" falls through.
  const struct {
    const char* key;
    const char* kind;  ///< dialogs, common, offers, sidebar, game, none
  } cases[] = {
      {"client.bundled_resources.dialogs", "dialogs"},
      {"client.common_assets.client.bundled_resources", "dialogs"},
      {"client.common_assets", "common"},
      {"x.client.common_assets.y", "common"},
      {"client.purchase_specials.welcome", "offers"},
      {"promo.client.sidebar_special", "sidebar"},
      {"Client.Common_Assets", "none"},
      {"testslot", "game"},
      {"TestSlot", "none"},
      {"unknown.bundle", "none"},
  };
  BundleResponseData catalogue;
  for (const auto& c : cases) catalogue[c.key] = Entry(std::string("file:///b/") + c.key);
  const auto sorted = HVNetworkPlayer::SortCatalogue(catalogue);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const std::string kind = sorted.dialogs.contains(c.key)   ? "dialogs"
                             : sorted.common.contains(c.key)  ? "common"
                             : sorted.offers.contains(c.key)  ? "offers"
                             : sorted.sidebar.contains(c.key) ? "sidebar"
                                                              : "none";
    // Games are not part of the returned result. SortCatalogue puts them into the static
    // gameBundles, so the four returned maps must not hold the key.
    if (std::string(c.kind) == "game") {
      EXPECT_EQ(kind, "none");
      ASSERT_TRUE(HVNetworkPlayer::gameBundles.contains("TestSlot")) << "stored under the scene name";
      EXPECT_EQ(HVNetworkPlayer::gameBundles.get("TestSlot")->url, "file:///b/testslot");
    } else {
      EXPECT_EQ(kind, c.kind);
    }
  }
  // "TestSlot" is a scene name and not a key of GameInfo, so it must not have added or replaced an
  // entry.
  EXPECT_EQ(HVNetworkPlayer::gameBundles.size(), 1u);
  EXPECT_EQ(sorted.dialogs.begin()->first, "client.bundled_resources.dialogs") << "answer order kept";
}

TEST_F(PlayerNetworkTest, LoginDownloadsDialogAndCommonBundlesOncePerRun) {
  // Before Ready, because the request being counted is raised by the loading that login starts.
  CountBusyCursor();
  TestNetwork* net = Ready();
  const char* dialogs = "client.bundled_resources.dialogs";
  const char* common = "client.common_assets";
  ASSERT_TRUE(RunUntil([&] { return HVBundleLoader::IsAvailable(dialogs) && HVBundleLoader::IsAvailable(common); }));
  // The busy count back at zero and no pending assets mean the loading is over, so the peak and
  // the event counts below are final.
  ASSERT_TRUE(RunUntil([&] { return busy == 0 && !HVLevelLoader::pendingAssets; }));
  EXPECT_EQ(peakBusy, 1) << "one busy-cursor request for the dialog set";
  EXPECT_TRUE(HVNetworkPlayer::retrievedBundledResources);
  EXPECT_TRUE(HVNetworkPlayer::retrievedCommonAssets);
  ASSERT_NE(HVBundleLoader::GetBundleData(dialogs), nullptr);
  EXPECT_TRUE(HVBundleLoader::GetBundleData(dialogs)->Contains("WR_WonPanel"));
  std::vector<std::string> names;
  for (const auto& e : social->events) names.push_back(e.name);
  EXPECT_EQ(std::count(names.begin(), names.end(), "BUNDLED_RESOURCES_DOWNLOAD"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "COMMON_ASSETS_DOWNLOAD"), 1);

  // Repeats the post-login loading in the same run. The catalogue is fetched again, hence the
  // count of 2 below, but the bundles are not.
  ASSERT_TRUE(Await(net, net->RetrieveUserData()));
  // The awaited task can end before a download it started shows in the log. Two more seconds give
  // an unwanted one time to appear.
  RunFor(2);
  EXPECT_EQ(Count("bundles/dialogs.bundle"), 1) << "not downloaded again in the run";
  EXPECT_EQ(Count("bundles/common_assets.bundle"), 1);
  EXPECT_EQ(Count("a/get_game_bundles.php"), 2);
  EXPECT_EQ(peakBusy, 1);
}

TEST_F(PlayerNetworkTest, DialogBundlesListedOnlyLaterStillDownload) {
  // The catalogue first lists the common bundle alone. The two sets have separate "retrieved"
  // flags, so finishing one must not mark the other.
  ASSERT_TRUE(server->Control("catalogue", {{"listed", {{"client.common_assets", "common_assets.bundle"}}}}));
  TestNetwork* net = Ready();
  ASSERT_TRUE(RunUntil([] { return HVNetworkPlayer::retrievedCommonAssets && !HVLevelLoader::pendingAssets; }));
  // If the flag were set although no dialog bundle was listed, the second loading below would skip
  // the dialogs for the rest of the run.
  EXPECT_FALSE(HVNetworkPlayer::retrievedBundledResources);
  ASSERT_TRUE(server->Control("catalogue", {{"reset", true}}));
  ASSERT_TRUE(Await(net, net->RetrieveUserData()));
  ASSERT_TRUE(RunUntil([] { return HVBundleLoader::IsAvailable("client.bundled_resources.dialogs"); }));
  EXPECT_TRUE(HVNetworkPlayer::retrievedBundledResources);
}

TEST_F(PlayerNetworkTest, FailedCatalogueLoadsNothing) {
  CountBusyCursor();
  // Scripted before Ready, because login itself makes the catalogue request.
  Script("a/get_game_bundles.php", {{{"meta", {{"status", "error"}, {"status_reason", "down"}}}}});
  Ready();
  RunFor(2);
  // One request also means that the refusal is not followed by a retry within these two seconds.
  EXPECT_EQ(Count("a/get_game_bundles.php"), 1);
  EXPECT_EQ(peakBusy, 0);
  EXPECT_FALSE(HVNetworkPlayer::retrievedBundledResources || HVNetworkPlayer::retrievedCommonAssets);
  EXPECT_FALSE(HVLevelLoader::pendingAssets);
  EXPECT_EQ(Count("bundles/dialogs.bundle"), 0);
}

// ---- player-panel calls -------------------------------------------------------------------------

TEST_F(PlayerNetworkTest, ListsFollowTheAnswersRules) {
  TestNetwork* net = Ready();
  const platform::Json row = {{"Player_ID", "7"}, {"ID", "fb7"},        {"FB_Name", "Seven"},
                              {"Coins", "10"},    {"Total_Wins", "20"}, {"Level_Value", "3"}};
  const struct {
    const char* name;
    platform::Json data;
    std::size_t rows;
  } friends[] = {
      {"friends present but empty, two rows",
       {{"friends", platform::Json::object()}, {"facebook_friends_in_game", {{"a", row}, {"b", row}}}},
       2},
      {"no friends member", {{"facebook_friends_in_game", {{"a", row}}}}, 0},
      {"friends as [] (empty object)",
       {{"friends", platform::Json::array()}, {"facebook_friends_in_game", {{"a", row}}}},
       1},
  };
  for (const auto& c : friends) {
    SCOPED_TRACE(c.name);
    // Five old entries make it visible that the list is replaced: the second case must bring it
    // down to 0, not leave it alone.
    FriendsPage::personList.assign(5, PersonInfo{});
    int called = 0;
    Script("a/my_friends.php", {{{"data", c.data}}});
    ASSERT_TRUE(Await(net, net->GetFriendList(&FriendsPage::personList, [&] { ++called; })));
    // A successful answer runs the callback even when it yields no rows.
    EXPECT_EQ(called, 1);
    ASSERT_EQ(FriendsPage::personList.size(), c.rows);
    if (c.rows > 0) {
      const PersonInfo& p = FriendsPage::personList[0];
      // Joins six fields into one comparison: "Seven", "fb7", "7", "10", "20", "3". FBbId is read
      // from ID and PlayerId from Player_ID; swapping them would give "Seven7fb7..." instead.
      EXPECT_EQ(p.Name() + p.FBbId() + p.PlayerId() + p.Coins() + p.Total_Wins() + p.Level(), "Sevenfb7710203");
    }
  }
  GiftsPage::personList.clear();
  // Gift rows come under `res` and need no `friends` member. The row is the one used above, with
  // coins, wins and level in it, so the blanks checked below are the gift call's doing.
  Script("a/get_player_gift_recipients.php", {{{"data", {{"res", {{"x", row}}}}}}});
  ASSERT_TRUE(Await(net, net->GetGiftList(&GiftsPage::personList, nullptr)));
  ASSERT_EQ(GiftsPage::personList.size(), 1u);
  const PersonInfo& gift = GiftsPage::personList[0];
  EXPECT_EQ(gift.Name() + "|" + gift.FBbId() + "|" + gift.PlayerId(), "Seven|fb7|7");
  EXPECT_EQ(gift.Coins() + gift.Total_Wins() + gift.Level(), "") << "a gift row carries no coins, wins or level";

  FriendsPage::personList.assign(2, PersonInfo{});
  int called = 0;
  Script("a/my_friends.php", {{{"meta", {{"status", "error"}, {"status_reason", "no"}}}}});
  ASSERT_TRUE(Await(net, net->GetFriendList(&FriendsPage::personList, [&] { ++called; })));
  EXPECT_EQ(called, 0) << "a failed list call runs no callback";
  EXPECT_EQ(FriendsPage::personList.size(), 2u) << "and keeps the list";
}

TEST_F(PlayerNetworkTest, UpdatePersonListPicksTheCallByPageType) {
  TestNetwork* net = Ready();
  // Gives the server a second player, so that its own unscripted answer holds exactly one friend.
  MakePlayer("friend-key");
  FriendsPage::personList.clear();
  int called = 0;
  // Returns no task to await, so the callback's counter is what shows the end of the call.
  net->UpdatePersonList<FriendsPage, PersonInfo>([&] { ++called; });
  ASSERT_TRUE(RunUntil([&] { return called == 1; }));
  ASSERT_EQ(FriendsPage::personList.size(), 1u);
  // rfind with position 0 tests for a prefix. The rest of the name is the player's id, which the
  // server assigns.
  EXPECT_EQ(FriendsPage::personList[0].Name().rfind("Player ", 0), 0u);

  const int before = Count("a/my_friends.php");
  net->UpdatePersonList<NotAListPage, PersonInfo>([&] { ++called; });
  // Neither a callback nor a request is expected, so there is nothing to wait for; a second of
  // frames gives a wrong call time to show up.
  RunFor(1);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(Count("a/my_friends.php"), before) << "no call for a page that declares none";
}

TEST_F(PlayerNetworkTest, InboxDeleteSendsTheIdsAndStoresTheAnswer) {
  TestNetwork* net = Ready();
  for (const char* id : {"a", "b", "c"})
    ASSERT_TRUE(server->Control("inbox", {{"id", id}, {"subject", "Notify Player"}, {"message", id}}));
  int called = 0;
  ASSERT_TRUE(Await(net, net->GetInboxContent([&] { ++called; })));
  ASSERT_TRUE(player.inbox);
  EXPECT_EQ(player.inbox->size(), 3u);
  // The ids travel as one comma-separated string. The answer is the inbox as it stands afterwards
  // and replaces the stored one, which is how three messages become the single "c".
  ASSERT_TRUE(Await(net, net->DeleteInboxContent("a,b", [&] { ++called; })));
  // Deleting goes to the same address as reading; this extra field is what makes it a deletion.
  EXPECT_EQ(LastFields("a/get_player_inbox_messages.php")["player_inbox_messages_read"], "a,b");
  ASSERT_EQ(player.inbox->size(), 1u);
  EXPECT_EQ(player.inbox->begin()->first, "c");
  EXPECT_EQ(player.inbox->begin()->second.Message, "c");
  EXPECT_EQ(called, 2);

  // The inbox differs from the friend list on failure: both keep their old contents, but only the
  // inbox call still runs the page's callback.
  Script("a/get_player_inbox_messages.php", {{{"meta", {{"status", "error"}, {"status_reason", "no"}}}}});
  ASSERT_TRUE(Await(net, net->GetInboxContent([&] { ++called; })));
  EXPECT_EQ(called, 3) << "a failed read still runs the page's callback";
  EXPECT_EQ(player.inbox->size(), 1u) << "and keeps the store";
}

TEST_F(PlayerNetworkTest, ProfileLevelsInvitesAndGifts) {
  TestNetwork* net = Ready();
  // The second argument sets the coins of the new player, which the profile call has to bring
  // back.
  const std::string other = MakePlayer("other-key", 777);
  auto profile = std::make_shared<PlayerInfoResponse>();
  ASSERT_TRUE(Await(net, net->GetPlayerInfo(other, profile, nullptr)));
  EXPECT_EQ(profile->player_info.Coins, 777);
  EXPECT_EQ(LastFields("a/get_player_info.php")["player_id"], other);
  std::optional<PlayerInfoData> handed;
  ASSERT_TRUE(Await(net, net->GetPlayerInfo(other, [&](PlayerInfoData d) { handed = d; })));
  ASSERT_TRUE(handed);
  EXPECT_EQ(handed->Name_Public, "Player " + other);

  auto levels = std::make_shared<LevelMap>();
  (*levels)["stale"] = {};
  ASSERT_TRUE(Await(net, net->GetLevelInfo(levels, nullptr)));
  EXPECT_FALSE(levels->contains("stale"));
  ASSERT_TRUE(levels->contains("Silver"));
  EXPECT_EQ(levels->get("Silver")->Coins_Gift_Bonus, "0.1");

  // The page that asked closes before the answer: the task holds what it fills.
  bool ran = false;
  {
    auto page = std::make_shared<PlayerInfoResponse>();
    auto pageLevels = std::make_shared<LevelMap>();
    net->StartTask(net->GetPlayerInfo(other, page, nullptr));
    // When this block ends, the test's own pointers are gone and only the tasks still hold the two
    // objects. `ran` is declared outside the block because the callback writes it after that.
    net->StartTask(net->GetLevelInfo(pageLevels, [&ran] { ran = true; }));
  }
  ASSERT_TRUE(RunUntil([&] { return ran; }));

  ASSERT_TRUE(Await(net, net->GetInvitableFriendList(nullptr)));
  ASSERT_TRUE(HVNetworkPlayer::FriendsNotInGame);
  ASSERT_TRUE(HVNetworkPlayer::FriendsNotInGame->contains("fb-invite-1"));
  EXPECT_EQ(HVNetworkPlayer::FriendsNotInGame->get("fb-invite-1")->FB_Name, "Ada Friend");

  int sent = 0;
  // The first gift call is refused and the second is answered by the server itself, so the
  // callback is seen to run in both cases.
  Script("a/send_player_gifts.php", {{{"meta", {{"status", "error"}, {"status_reason", "no"}}}}});
  ASSERT_TRUE(Await(net, net->SendGiftCoins(other + ",1", [&] { ++sent; })));
  EXPECT_EQ(sent, 1) << "runs whatever the outcome";
  ASSERT_TRUE(Await(net, net->SendGiftCoins(other, [&] { ++sent; })));
  EXPECT_EQ(sent, 2);
  // Reads the last request, so it is the second call's single id and not the earlier pair.
  EXPECT_EQ(LastFields("a/send_player_gifts.php")["player_ids"], other);
  ASSERT_TRUE(Await(net, net->NewsletterOptIn()));
  EXPECT_EQ(Count("a/email_opt_in.php", "POST"), 1);
}

// ---- weekly race ------------------------------------------------------------------------------

TEST_F(PlayerNetworkTest, RaceEntryOpensBothDialogsAndSetsThePeriod) {
  TestNetwork* net = Ready();
  // The race data that login requests has to arrive first. If it came later, it could trigger the
  // listeners below or overwrite the period set by the scripted answers.
  ASSERT_TRUE(RunUntil([] { return HVSharedData::WeeklyRaceEnd.Value() > 0; }));
  // Drops whatever dialogs the login opened, leaving only those of the two entries below.
  player.shown.clear();
  // Two answers for two calls. The first reports both an entry and a win, so both dialogs open;
  // the second has no entry block and `winner` false, so neither does, although it carries a place
  // and coins.
  Script("a/enter_weekly_race.php",
         {{{"data",
            {{"weekly_race_entered", {{"entered", true}}},
             {"weekly_race_results", {{"winner", true}, {"player_place", 3}, {"coins", 1500.5}}},
             {"race_data", {{"time_start", 1000}, {"time_end", 2000}}}}}},
          {{"data",
            {{"weekly_race_results", {{"winner", false}, {"player_place", 9}, {"coins", 1}}},
             {"race_data", {{"time_start", 1000}, {"time_end", 3000}}}}}}});
  std::vector<std::string> order;
  // The listeners record the order of the updates. The end is set before the start, so a listener
  // on the start already finds the new end in place.
  HVSharedData::WeeklyRaceEnd.RegisterListener(net, [&](const std::int64_t&) { order.push_back("end"); });
  HVSharedData::WeeklyRaceStart.RegisterListener(net, [&](const std::int64_t&) { order.push_back("start"); });
  ASSERT_TRUE(Await(net, net->EnterWeeklyRace()));
  EXPECT_EQ(order, (std::vector<std::string>{"end", "start"}));
  EXPECT_EQ(player.shown, (std::vector<std::string>{"WeeklyRaceWon", "WeeklyRaceStart"}));
  EXPECT_EQ(player.wonRank, 3);
  EXPECT_DOUBLE_EQ(player.wonPrize, 1500.5);
  ASSERT_TRUE(Await(net, net->EnterWeeklyRace()));
  EXPECT_EQ(player.shown.size(), 2u) << "no winner: nothing more opens";
  EXPECT_EQ(player.wonRank, 3);
  // Without a dialog to open, the second answer still updates the period: its end moves from 2000
  // to 3000.
  EXPECT_EQ(HVSharedData::WeeklyRaceEnd.Value(), 3000);
}

TEST_F(PlayerNetworkTest, RaceCallsWithoutTheirBlockResetTheRace) {
  TestNetwork* net = Ready();
  // Two ways to get no race: the server refuses the call, or it accepts and leaves the expected
  // block out. Both must have the same effect on each of the three calls.
  const platform::Json failed = {{"meta", {{"status", "error"}, {"status_reason", "no"}}}};
  const platform::Json noBlock = {{"data", platform::Json::object()}};
  const struct {
    const char* name;
    platform::Json answer;
    int which;  ///< 0 enter, 1 rankings, 2 place
  } cases[] = {
      {"failed entry", failed, 0},    {"entry without race_data", noBlock, 0},
      {"failed rankings", failed, 1}, {"rankings without weekly_race", noBlock, 1},
      {"failed place", failed, 2},    {"place without weekly_race", noBlock, 2},
  };
  const char* paths[] = {"a/enter_weekly_race.php", "a/get_weekly_race.php", "a/get_weekly_race_player_place.php"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Three different non-zero values, so that each zero below proves a reset and not a value that
    // was never set.
    HVSharedData::WeeklyRaceStart.SetValue(5);
    HVSharedData::WeeklyRaceEnd.SetValue(6);
    HVSharedData::WeeklyRaceRank.SetValue(7);
    // A record is put in place beforehand, so that finding none afterwards shows it was taken away
    // by the call.
    player.rankings = WeeklyRaceResponse{};
    const int before = player.rankingsSet;
    int called = 0;
    std::vector<HVWeeklyRacePersonInfo> rows(2);
    Script(paths[c.which], {c.answer});
    // Picks the call that matches the scripted path. Entry takes no callback, so for it the check
    // that `called` stays 0 holds by itself; for the other two it shows that a missing race runs
    // no callback.
    platform::Task task = c.which == 0   ? net->EnterWeeklyRace()
                          : c.which == 1 ? net->GetWeeklyRaceRankings(&rows, [&] { ++called; })
                                         : net->RefreshWeeklyRaceStats([&] { ++called; });
    ASSERT_TRUE(Await(net, std::move(task)));
    EXPECT_EQ(HVSharedData::WeeklyRaceStart.Value(), 0);
    EXPECT_EQ(HVSharedData::WeeklyRaceEnd.Value(), 0);
    EXPECT_EQ(HVSharedData::WeeklyRaceRank.Value(), 0);
    EXPECT_EQ(called, 0);
    if (c.which == 1) {
      // The dialog is told exactly once even on failure, with an empty record, while the caller's
      // rows stay as they were.
      EXPECT_EQ(player.rankingsSet, before + 1);
      EXPECT_FALSE(player.rankings) << "the rankings dialog gets no record";
      EXPECT_EQ(rows.size(), 2u);
    }
  }
}

TEST_F(PlayerNetworkTest, RankingsFillRowsAndValues) {
  TestNetwork* net = Ready();
  const struct {
    const char* name;
    platform::Json rows;
    std::size_t count;
  } cases[] = {
      {"two rows",
       {{"1", {{"Player_ID", "5"}, {"Previous_Place", "4"}, {"Name", "Five"}, {"Coins", "9"}}},
        {"2", {{"Player_ID", "6"}}}},
       2},
      {"empty rows", platform::Json::object(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Script("a/get_weekly_race.php",
           {{{"data",
              {{"weekly_race",
                {{"time_started", 11}, {"time_end", 22}, {"player_place", 2}, {"player_rows", c.rows}}}}}}});
    // Three blank rows to begin with: two sent rows must leave 2, and an empty `player_rows` must
    // leave 0. An empty set is a valid answer, so the callback runs and the dates are stored,
    // unlike when the whole block is missing.
    std::vector<HVWeeklyRacePersonInfo> rows(3);
    int called = 0;
    ASSERT_TRUE(Await(net, net->GetWeeklyRaceRankings(&rows, [&] { ++called; })));
    EXPECT_EQ(called, 1);
    EXPECT_EQ(HVSharedData::WeeklyRaceStart.Value(), 11);
    EXPECT_EQ(HVSharedData::WeeklyRaceEnd.Value(), 22);
    EXPECT_EQ(HVSharedData::WeeklyRaceRank.Value(), 2);
    ASSERT_EQ(rows.size(), c.count);
    if (c.count) {
      // Player id "5", name "Five", coins "9" and previous place "4" in one comparison. Coins come
      // before the place, so mixing up the two would read "5Five49".
      EXPECT_EQ(rows[0].PlayerId() + rows[0].Name() + rows[0].Coins() + rows[0].prevPlace, "5Five94");
    }
    EXPECT_TRUE(player.rankings);
  }
  // This call names the rank `place`, where the rankings call uses `player_place`, and its answer
  // has no start time.
  Script("a/get_weekly_race_player_place.php", {{{"data", {{"weekly_race", {{"place", 8}, {"time_end", 33}}}}}}});
  ASSERT_TRUE(Await(net, net->RefreshWeeklyRaceStats(nullptr)));
  EXPECT_EQ(HVSharedData::WeeklyRaceRank.Value(), 8);
  EXPECT_EQ(HVSharedData::WeeklyRaceEnd.Value(), 33);
  EXPECT_EQ(HVSharedData::WeeklyRaceStart.Value(), 11) << "the start is not touched";
}

// ---- bonus claims --------------------------------------------------------------------------------

TEST_F(PlayerNetworkTest, PotAndBoxCallbacksAlwaysRun) {
  TestNetwork* net = Ready();
  const platform::Json failed = {{"meta", {{"status", "error"}, {"status_reason", "no"}}}};
  // The order of the cases matters, because mysteryBoxBonus is static and carries over. The 5000
  // won in the first case is what the failed claim after it must clear.
  const struct {
    const char* name;
    platform::Json answer;
    double coins;  ///< mysteryBoxBonus.coins seen by the callback
    const char* type;
  } cases[] = {
      {"coins", {{"data", {{"bonus", {{"bonus_type", "coins"}, {"coins", 5000}}}}}}, 5000, "coins"},
      // The last claim's prize is not shown again for a claim that won nothing.
      {"failed claim shows no prize", failed, 0, ""},
      {"no bonus block shows no prize", {{"data", {{"other", 1}}}}, 0, ""},
      {"gems", {{"data", {{"bonus", {{"bonus_type", "gems"}, {"coins", 0}}}}}}, 0, "gems"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Script("a/claim_mystery_box_bonus.php", {c.answer});
    std::vector<std::string> seen;
    // Reads the static bonus at the moment the callback runs, so the claim has to store or clear
    // it before calling back.
    HVNetworkPlayer::onMysteryBoxRetrieved = [&] {
      seen.push_back(HVNetworkPlayer::mysteryBoxBonus.bonus_type + " " +
                     std::to_string(static_cast<int>(HVNetworkPlayer::mysteryBoxBonus.coins)));
    };
    ASSERT_TRUE(Await(net, net->RetrieveMysteryBox()));
    // A single entry means the callback ran once per claim. A failed claim is expected as " 0": an
    // empty type, the space, and no coins.
    EXPECT_EQ(seen, (std::vector<std::string>{std::string(c.type) + " " + std::to_string(static_cast<int>(c.coins))}));
  }
  // One request per case, so a failed claim is not sent again.
  EXPECT_EQ(Count("a/claim_mystery_box_bonus.php"), 4);

  int potDone = 0;
  HVNetworkPlayer::onBonusPotRetrieved = [&] { ++potDone; };
  // No script here: the server pays the pot of 3000 on the first claim and refuses the second.
  ASSERT_TRUE(Await(net, net->RetrieveBonusPot()));
  EXPECT_EQ(HVNetworkPlayer::bonusPot.coins, 3000);
  ASSERT_TRUE(Await(net, net->RetrieveBonusPot()));
  EXPECT_EQ(potDone, 2) << "the empty pot's refusal still ends the claim";
  // The pot keeps its last figure after a refusal, unlike the mystery box, which is cleared.
  EXPECT_EQ(HVNetworkPlayer::bonusPot.coins, 3000);
  ASSERT_TRUE(RunUntil([] { return HVSharedData::playerBalance.Value() == 53000; }));
}

TEST_F(PlayerNetworkTest, ClaimCallbacksGetTheirOwnFigures) {
  TestNetwork* net = Ready();
  std::vector<std::string> trace;
  // Builds a callback that labels its figure, so that one trace shows which claims reported, with
  // what number and in what order. It refers to the local trace and must not be run after the test
  // ends.
  auto record = [&](const char* what) {
    return [&trace, what](std::int32_t v) { trace.push_back(what + std::to_string(v)); };
  };
  // The first answer has different values for multiplier, outcome and total, so the trace shows
  // which is passed on: 40, not 2 or 80. The second has no `res`, so the second claim adds nothing
  // to the trace.
  Script("a/claim_mini_bonus.php", {{{"data", {{"res", {{"multiplier", 2}, {"outcome", 40}, {"total", 80}}}}}},
                                    {{"data", platform::Json::object()}}});
  ASSERT_TRUE(Await(net, net->ClaimMiniGameBonus("wheel", record("mini "))));
  ASSERT_TRUE(Await(net, net->ClaimMiniGameBonus("wheel", record("mini "))));
  EXPECT_EQ(LastFields("a/claim_mini_bonus.php")["game"], "wheel");
  ASSERT_TRUE(Await(net, net->ClaimIncrementalBonus(record("incremental "))));
  EXPECT_EQ(trace, (std::vector<std::string>{"mini 40", "incremental 500"}))
      << "outcome, not total; no res: no callback";

  // Success depends on the presence of `res` alone: {} and [] both count although they hold
  // nothing. A refusal and an answer without `res` both end in the failure callback.
  const struct {
    const char* name;
    std::string campaign, bundle;
    platform::Json answer;
    const char* outcome;
  } cases[] = {
      {"paid", "spring", "b1", {{"data", {{"res", platform::Json::object()}}}}, "success"},
      {"empty fields still sent", "", "", {{"data", {{"res", platform::Json::array()}}}}, "success"},
      {"refused", "spring", "b1", {{"meta", {{"status", "error"}, {"status_reason", "no"}}}}, "fail"},
      {"no res block", "x", "y", {{"data", platform::Json::object()}}, "fail"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Script("a/claim_campaign_bonus.php", {c.answer});
    // The callbacks append instead of assigning, so running both, or one of them twice, would give
    // a text that matches no case.
    std::string outcome;
    ASSERT_TRUE(Await(net, net->ClaimGenericBonus(
                               c.campaign, c.bundle, [&](GenericBonusResponseData) { outcome += "success"; },
                               [&] { outcome += "fail"; })));
    EXPECT_EQ(outcome, c.outcome);
    auto fields = LastFields("a/claim_campaign_bonus.php");
    // Checked before reading, because [] would add a missing field as an empty string, and the
    // case with empty values would pass without anything having been sent.
    ASSERT_TRUE(fields.contains("campaign") && fields.contains("bundle_name"));
    EXPECT_EQ(fields["campaign"] + "|" + fields["bundle_name"], c.campaign + "|" + c.bundle);
  }
}

TEST_F(PlayerNetworkTest, UrlsJoinWithExactlyOneSlash) {
  // The four combinations of a slash on the base, the path, both or neither all have to give the
  // same address.
  const struct {
    const char* base;
    const char* path;
  } cases[] = {
      {"http://h:1/", "a/x.php"}, {"http://h:1/", "/a/x.php"}, {"http://h:1", "a/x.php"}, {"http://h:1", "/a/x.php"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " + " + c.path);
    HVNetworkSettings settings;
    settings.baseURL = c.base;
    HVNetworkCore::ApplySettings(settings);
    EXPECT_EQ(HVNetworkCore::BuildURL(c.path).url, "http://h:1/a/x.php");
  }
  // The path starts with a slash, which the join above accepts with either form of base address.
  EXPECT_EQ(HVNetworkPlayer::GetMysteryBoxURL(), "/a/claim_mystery_box_bonus.php");
}

}  // namespace
}  // namespace logintest
