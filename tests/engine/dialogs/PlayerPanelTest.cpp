// The player panel's frame: avatar prefetch through a replaced texture
// downloader (five at once, cache keys, failures), the bounded opening wait,
// the tabs, and the five data sets preloaded from the local game server.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DialogsTestFixture.h"
#include "engine/core/HVAvatarCache.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/dialogs/HVAvatarDownload.h"
#include "engine/dialogs/HVInbox.h"
#include "engine/dialogs/HVPersonLists.h"
#include "engine/dialogs/HVPlayerGifts.h"
#include "engine/dialogs/HVPlayerInfo.h"
#include "engine/dialogs/HVPlayerPanel.h"
#include "engine/dialogs/HVWeeklyRaceInbox.h"
#include "engine/network/HVNetwork.h"
#include "platform/data/PrefsStore.h"
#include "platform/net/TextureDownload.h"
#include "tests/engine/network/GameServer.h"

namespace HVEngine::Dialogs::PlayerPanel {
namespace {

using Actions::ShowPlayerPanel;

/// Downloads that end only when the test says so.
class HeldDownloader : public platform::TextureDownloader {
 public:
  // Keeps one reference in started and gives the other to the caller, so the test can later finish
  // the very object the caller is waiting on. The index into started is therefore the order in
  // which the downloads were asked for.
  std::shared_ptr<platform::TextureDownload> Get(std::string_view url, platform::TextureCallback onDone) override {
    auto d = std::make_shared<platform::TextureDownload>(std::string(url));
    d->onDone = std::move(onDone);
    started.push_back(d);
    return d;
  }
  // Ends request i as HTTP 200 with a size by size texture named by its URL. The index must
  // already be in started; nothing here checks it, so the tests assert the list's size first.
  void Succeed(std::size_t i, int size) {
    started[i]->Finish(platform::TextureDownloadState::Done, 200,
                       std::make_unique<platform::Texture>(started[i]->Url(), size, size));
  }
  // Ends request i with the given HTTP status and no texture, so the caller sees an answer that
  // holds nothing to cache.
  void Fail(std::size_t i, int status) {
    started[i]->Finish(platform::TextureDownloadState::HttpError, status, nullptr, "status");
  }
  std::vector<std::shared_ptr<platform::TextureDownload>> started;
};

class PlayerPanelTest : public testing::DialogsTest {
 protected:
  // The downloader is installed after the base setup and before any thumbnail is asked for. The
  // host has no part in the avatars: RetrieveThumbnail is static and gives back a task, which
  // needs some component to run it.
  void SetUp() override {
    DialogsTest::SetUp();
    platform::TextureDownloader::SetInstance(&downloader);
    HVAvatarDownload::pictureBaseUrl = "https://pictures.test/";
    host = platform::GameObject::Create("Host")->AddComponent<HVInbox>();
  }
  void TearDown() override {
    // SetInstance holds a plain pointer to a member of this fixture, so it must be cleared before
    // the fixture is destroyed.
    platform::TextureDownloader::SetInstance(nullptr);
    DialogsTest::TearDown();
  }
  HeldDownloader downloader;
  HVInbox* host = nullptr;
};

TEST(PngSize, HeaderIsReadOrRefused) {
  const std::string sig("\x89PNG\r\n\x1a\n", 8);
  // Builds only the first 24 bytes of a PNG: the 8-byte signature, a 4-byte chunk length of 13,
  // the 4-byte chunk type, then width and height with the highest byte first. A width of 200
  // becomes 00 00 00 c8. ReadPngSize has to manage with these, as no further header fields or
  // checksum follow.
  const auto png = [&](std::uint32_t w, std::uint32_t h, const char* chunk = "IHDR") {
    // The explicit length 4 is needed because the text begins with zero bytes; without it the
    // string would end up empty and every later field would move forward by four.
    std::string b = sig + std::string("\0\0\0\x0d", 4) + chunk;
    for (std::uint32_t v : {w, h})
      for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<char>((v >> s) & 0xff));
    return b;
  };
  struct Case {
    std::string bytes;
    bool ok;
    int w, h;
  };
  // The refused inputs each break one rule: a zero side, a first chunk that is not IHDR, bytes
  // that are no PNG, a signature with nothing behind it, and a width of 0x80000000, which is one
  // more than a 32-bit signed int can hold.
  const Case cases[] = {
      {png(74, 74), true, 74, 74},        {png(200, 120), true, 200, 120},   {png(0, 5), false, 0, 0},
      {png(5, 5, "IDAT"), false, 0, 0},   {"<html>404</html>", false, 0, 0}, {sig, false, 0, 0},
      {png(0x80000000u, 1), false, 0, 0},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(platform::ReadPngSize(c.bytes, w, h), c.ok);
    // The sizes are compared only on success; what a refused header leaves in w and h is not fixed
    // by this test.
    if (c.ok) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    }
  }
}

TEST_F(PlayerPanelTest, AtMostFiveAvatarsDownloadAtOnce) {
  // All six tasks start before the first frame, in order, so started[i] belongs to "fb" plus i for
  // the first five and the sixth is the one held back.
  for (int i = 0; i < 6; ++i) host->StartTask(HVPlayerPanel::RetrieveThumbnail("fb" + std::to_string(i), false));
  Frame();
  ASSERT_EQ(downloader.started.size(), 5u);
  EXPECT_EQ(HVPlayerPanel::activeRequests, 5);
  EXPECT_EQ(downloader.started[0]->Url(), "https://pictures.test/fb0/picture?type=square&width=74&height=74");
  Frame();
  EXPECT_EQ(downloader.started.size(), 5u);  // the sixth waits
  downloader.Fail(2, 404);                   // a failure frees its place as well
  // Two frames give the failed task time to lower the count and the waiting sixth task time to
  // notice the free place and start its download.
  Frame();
  Frame();
  ASSERT_EQ(downloader.started.size(), 6u);
  // Index 2 is left out because it has already ended with the 404; index 5 is the sixth avatar,
  // fb5, which took its place.
  for (std::size_t i : {0u, 1u, 3u, 4u, 5u}) downloader.Succeed(i, 74);
  Frame();
  EXPECT_EQ(HVPlayerPanel::activeRequests, 0);
  EXPECT_TRUE(HVAvatarCache::Contains("fb0"));
  // A failed download leaves no entry behind, so the cache does not claim to have the picture.
  EXPECT_FALSE(HVAvatarCache::Contains("fb2"));
  EXPECT_TRUE(HVAvatarCache::Contains("fb5"));
}

TEST_F(PlayerPanelTest, CachedAvatarsAreNotFetchedAndTheBigOneHasItsOwnKey) {
  host->StartTask(HVPlayerPanel::RetrieveThumbnail("me", false));
  Frame();
  downloader.Succeed(0, 74);
  Frame();
  host->StartTask(HVPlayerPanel::RetrieveThumbnail("me", false));  // cached: nothing asked
  host->StartTask(HVPlayerPanel::RetrieveThumbnail("me", true));
  Frame();
  // Three requests were made for "me" but only two downloads exist, since the second small one was
  // answered by the cache. That makes index 1 the big picture.
  ASSERT_EQ(downloader.started.size(), 2u);
  EXPECT_EQ(downloader.started[1]->Url(), "https://pictures.test/me/picture?type=square&width=200&height=200");
  downloader.Succeed(1, 200);
  Frame();
  // The small picture is kept under the plain id and the big one under the id plus "_big". Sharing
  // a key would let one size replace the other, which the two widths below would show.
  ASSERT_NE(HVAvatarCache::GetAvatar("me_big"), nullptr);
  EXPECT_EQ(HVAvatarCache::GetAvatar("me_big")->Width(), 200);
  EXPECT_EQ(HVAvatarCache::GetAvatar("me")->Width(), 74);
}

TEST_F(PlayerPanelTest, ADownloadDroppedWithItsHostLowersTheCount) {
  auto* other = platform::GameObject::Create("Network")->AddComponent<HVInbox>();
  // This download is never finished, so the count can fall only through the end of the task itself
  // when its host is destroyed. The count is static: if it stayed raised, each lost host would
  // take one of the five places away from later downloads.
  other->StartTask(HVPlayerPanel::RetrieveThumbnail("gone", false));
  Frame();
  EXPECT_EQ(HVPlayerPanel::activeRequests, 1);
  platform::Engine::Destroy(&other->GetGameObject());
  Frame();
  Frame();
  EXPECT_EQ(HVPlayerPanel::activeRequests, 0);
}

// These sit at namespace scope so that the cursor lambdas can reach them without a capture. They
// outlive a single run of the test, which is why it sets them to zero first.
int busyCalls = 0, doneCalls = 0;

TEST_F(PlayerPanelTest, AnOpeningWithoutDataEndsAfterTheWaitAndFreesTheButtons) {
  // The port is static and is put back at the end. The checks in between are all EXPECT, so a
  // failed one still reaches the restoring lines.
  const HVBusyCursorPort saved = HVSharedMethods::busyCursor;
  busyCalls = doneCalls = 0;
  HVSharedMethods::busyCursor = {[] { ++busyCalls; }, [] { ++doneCalls; }};
  HVPlayerPanel::dataWaitSeconds = 2;
  auto* button = platform::GameObject::Create("PanelButton")->AddComponent<ShowPlayerPanel>();
  Frame();
  button->OnClick();
  button->OnClick();  // one opening at a time
  // No data arrives in this test, so only the wait can end the opening. After 1 second of the 2 it
  // is still pending; the next 1.5 seconds bring the total to 2.5, past the limit.
  Seconds(1);
  EXPECT_EQ(busyCalls, 1);
  EXPECT_EQ(doneCalls, 0);
  EXPECT_TRUE(ShowPlayerPanel::clicked);
  Seconds(1.5);
  EXPECT_EQ(doneCalls, 1);
  EXPECT_FALSE(ShowPlayerPanel::clicked);
  EXPECT_FALSE(HVComponent::InstanceExists<HVPlayerPanel>());
  // The wait is static as well, so the shortened value would otherwise carry over into later
  // tests.
  HVPlayerPanel::dataWaitSeconds = 30;
  HVSharedMethods::busyCursor = saved;
}

TEST_F(PlayerPanelTest, TabsShowOnePageAndTheRankSwitchNeedsFriends) {
  // A bare panel with three empty pages in place of the template. The number given to
  // ButtonClicked is the position in dialogs.
  auto* panel = platform::GameObject::Create("Panel")->AddComponent<HVPlayerPanel>();
  std::vector<platform::GameObject*> pages;
  for (int i = 0; i < 3; ++i) {
    pages.push_back(platform::GameObject::Create("Page" + std::to_string(i)));
    panel->dialogs.emplace_back(pages.back());
  }
  panel->ButtonClicked(1);
  EXPECT_FALSE(pages[0]->ActiveSelf());
  EXPECT_TRUE(pages[1]->ActiveSelf());
  EXPECT_FALSE(pages[2]->ActiveSelf());
  // Pages 0 and 2 are both hidden after ButtonClicked(1). With no friends the switch must leave
  // them hidden; with two friends both must become active.
  panel->rankObjs = {pages[0], pages[2]};
  HVFriendsList::Count = 0;
  panel->SwitchRanksDialogs();
  EXPECT_FALSE(pages[0]->ActiveSelf());
  HVFriendsList::Count = 2;
  panel->SwitchRanksDialogs();
  EXPECT_TRUE(pages[0]->ActiveSelf());
  EXPECT_TRUE(pages[2]->ActiveSelf());
  platform::Engine::Destroy(&panel->GetGameObject());
  // The flag is raised after Destroy but before the frame in which the panel really goes, so it
  // stands for a panel that was open. Only the panel's own end can lower it again.
  ShowPlayerPanel::clicked = true;
  Frame();
  EXPECT_FALSE(ShowPlayerPanel::clicked);  // a panel gone without its Release frees the buttons
}

TEST(InboxCount, StartsUnknown) {
  // The reset gives the count its starting value whatever ran before. -1 means that nothing has
  // been loaded yet, while 0 after ClearData means a known, empty inbox.
  platform::Engine::Reset();
  EXPECT_EQ(HVInbox::count.Value(), -1);
  HVInbox::ClearData();
  EXPECT_EQ(HVInbox::count.Value(), 0);
  platform::Engine::Reset();
}

}  // namespace
}  // namespace HVEngine::Dialogs::PlayerPanel

namespace HVEngine::Dialogs::PlayerPanel {
namespace {

// Wraps a task so that a test can poll for its end. The task is taken by value and so lives inside
// the coroutine, but done is a plain pointer and must stay valid until the task finishes.
platform::Task Then(platform::Task task, bool* done) {
  co_await std::move(task);
  *done = true;
}

class PlayerPanelServerTest : public testing::DialogsTest {
 protected:
  // One server serves a whole suite, and SetUp resets its state before each test. A derived
  // fixture inherits these functions, so its suite starts and stops a server of its own in the
  // same static pointer.
  static void SetUpTestSuite() { server = std::make_unique<gametest::GameServer>(); }
  static void TearDownTestSuite() { server.reset(); }

  /// Friends the server seeds before the player's login (the first gifts the player).
  virtual int Friends() const { return 0; }

  void SetUp() override {
    ASSERT_TRUE(server->Running());
    ASSERT_TRUE(server->Control("reset"));
    ASSERT_TRUE(server->Control("friends", {{"count", Friends()}}));
    DialogsTest::SetUp();
    // The engine is reset onto a virtual clock and the preferences are kept in memory, so waits
    // follow the frames run and no player is remembered from an earlier test. Both come before the
    // login, which depends on them.
    platform::Engine::Reset(std::make_unique<platform::VirtualClock>());
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    // The config address and the server list both point at the local server. Its base URL is
    // joined directly to the paths, so it must end in a slash.
    Network::HVNetworkCore::serverConfigURL = {server->BaseURL() + "o/server_config.php", std::nullopt};
    Network::HVNetworkCore::serverList = {{server->BaseURL(), std::nullopt}};
    EnterGame("thornvale", "Thornvale");
    net = platform::GameObject::Create("Network")->AddComponent<Network::HVNetworkPlayer>();
    Frame();
    bool done = false;
    // The login runs as a task on the network component while the test drives frames. Each test
    // body thus starts with a player who is already authenticated.
    net->StartTask(Then(net->CheckPlayer(), &done));
    ASSERT_TRUE(gametest::RunFramesUntil([&] { return done; }));
    ASSERT_TRUE(Network::HVNetworkCore::playerAuthed);
    HVAvatarDownload::pictureBaseUrl = server->BaseURL() + "pictures";
  }
  void TearDown() override {
    DialogsTest::TearDown();
    HVPlayerPrefs::instance.reset();
  }
  static inline std::unique_ptr<gametest::GameServer> server;
  Network::HVNetworkPlayer* net = nullptr;
};

TEST_F(PlayerPanelServerTest, PreloadFillsTheFiveSetsAndAClearEmptiesThem) {
  EXPECT_EQ(HVInbox::count.Value(), -1);
  HVPlayerPanel::PreloadData();
  ASSERT_TRUE(gametest::RunFramesUntil([] { return HVPlayerPanel::DataIsLoaded(); }));
  ASSERT_TRUE(HVPlayerInfo::PlayerInfo.has_value());
  // The "?" fallback makes a missing player id fail the comparison instead of matching an empty
  // one.
  EXPECT_EQ(HVPlayerInfo::PlayerInfo->PlayerId(), HVSharedData::currentPlayerID.Value().value_or("?"));
  EXPECT_FALSE(HVPlayerInfo::levelBenefits->empty());
  EXPECT_EQ(HVInbox::count.Value(), static_cast<std::int32_t>(HVInbox::messages.size()));
  EXPECT_EQ(HVTopPlayersList::Count, static_cast<std::int32_t>(HVTopPlayersList::personList.size()));
  EXPECT_GE(HVTopPlayersList::Count, 1);  // the player is on the leaderboard
  HVPlayerPanel::ClearData();
  // The joined condition is false only when all five flags are down, so one set left loaded fails
  // the check.
  EXPECT_FALSE(HVPlayerInfo::DataIsLoaded || HVInbox::DataIsLoaded() || HVPlayerGifts::DataIsLoaded ||
               HVTopPlayersList::DataIsLoaded || HVFriendsList::DataIsLoaded);
  EXPECT_EQ(HVInbox::count.Value(), 0);
  EXPECT_TRUE(HVTopPlayersList::personList.empty());
}

}  // namespace
}  // namespace HVEngine::Dialogs::PlayerPanel

namespace HVEngine::Dialogs::PlayerPanel {
namespace {

/// The panel from its shipped template against a server with six friends.
class PanelOpeningTest : public PlayerPanelServerTest {
 protected:
  // The base SetUp passes this number to the server before the login. The first friend's gift is
  // what the inbox tests later find as a coin message.
  int Friends() const override { return 6; }
  void SetUp() override {
    PlayerPanelServerTest::SetUp();
    // A fatal ASSERT in the base SetUp returns only from that function, so without this check the
    // setup would go on with no logged-in player.
    if (HasFatalFailure()) return;
    // Naming the active scene as the lobby makes the panel open as it does outside a game; a test
    // changes the name to get the in-game case.
    HVSharedData::LobbyScene = HVSharedMethods::ActiveSceneName();
    button = platform::GameObject::Create("PanelButton")->AddComponent<Actions::ShowPlayerPanel>();
    Frame();
  }
  /// Opens the panel on `page` (-1: the template's) and waits for it.
  HVPlayerPanel* Open(int page) {
    button->showDialog = page;
    button->OnClick();
    // This is an EXPECT because ASSERT cannot be used in a function that returns a value. Callers
    // therefore check the returned pointer before using it.
    EXPECT_TRUE(gametest::RunFramesUntil([] { return HVComponent::InstanceExists<HVPlayerPanel>(); }));
    Seconds(1.5);  // the fade
    return HVComponent::GetInstance<HVPlayerPanel>(false, true);
  }
  static std::size_t Posts(const std::string& path) { return server->Log(path).size(); }
  /// The server's balance of a player.
  static std::optional<double> Balance(const std::string& id) {
    const auto view = server->ControlGet("ledger?player_id=" + id);
    if (!view || !view->contains("ledger")) return std::nullopt;
    return (*view)["ledger"]["balance"].get<double>();
  }
  Actions::ShowPlayerPanel* button = nullptr;
};

TEST_F(PanelOpeningTest, WithoutAPageTheTemplatesPageShowsAndTheNextTapOpensAgain) {
  HVPlayerPanel* panel = Open(-1);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->dialogs[0]->ActiveSelf());  // the inbox, as the template has it
  EXPECT_FALSE(panel->dialogs[2]->ActiveSelf());
  EXPECT_TRUE(ShowPlayerPanel::clicked);
  button->OnClick();  // open: nothing
  Frame();
  EXPECT_EQ(HVComponent::GetInstances<HVPlayerPanel>()->size(), 1u);
  panel->Release();
  Frame();
  EXPECT_FALSE(ShowPlayerPanel::clicked);
  HVPlayerPanel* again = Open(2);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->dialogs[2]->ActiveSelf());
  EXPECT_FALSE(again->dialogs[0]->ActiveSelf());
  EXPECT_TRUE(again->topButtons[2]->IsInactive());
  EXPECT_FALSE(again->topButtons[0]->IsInactive());
  // The profile from the server: the player's own card and the friends count.
  auto* profile = HVComponent::GetInstance<HVPlayerInfo>(false, true);
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->player->Info().PlayerId(), HVSharedData::currentPlayerID.Value().value_or("?"));
  EXPECT_EQ(profile->friendsNoLabel->Text(), std::to_string(HVFriendsList::Count));
  EXPECT_EQ(HVFriendsList::Count, 6);
}

TEST_F(PanelOpeningTest, InsideAGameTheProfileAndInboxAreFetchedAgain) {
  HVPlayerPanel::PreloadData();
  ASSERT_TRUE(gametest::RunFramesUntil([] { return HVPlayerPanel::DataIsLoaded(); }));
  // The counts are taken after the preload has finished, so the differences below come from the
  // opening alone.
  const std::size_t info = Posts("a/get_player_info.php"), inbox = Posts("a/get_player_inbox_messages.php"),
                    top = Posts("a/get_totalwins_leaderboard.php");
  HVSharedData::LobbyScene = "Lobby";  // the panel now opens inside a game
  ASSERT_NE(Open(-1), nullptr);
  EXPECT_EQ(Posts("a/get_player_info.php"), info + 1);
  EXPECT_EQ(Posts("a/get_player_inbox_messages.php"), inbox + 1);
  EXPECT_EQ(Posts("a/get_totalwins_leaderboard.php"), top);  // still loaded
}

TEST_F(PanelOpeningTest, ASetWithoutAnAnswerEndsTheOpeningAndFreesTheButtons) {
  // One of the five sets never arrives, so the panel's data cannot become complete and the opening
  // has to end through the shortened wait.
  ASSERT_TRUE(server->Fault({{"kind", "drop"}, {"path", "a/get_player_gift_recipients.php"}, {"times", -1}}));
  HVPlayerPanel::dataWaitSeconds = 3;
  button->OnClick();
  ASSERT_TRUE(gametest::RunFramesUntil([] { return !ShowPlayerPanel::clicked; }, 60));
  EXPECT_FALSE(HVComponent::InstanceExists<HVPlayerPanel>());
  EXPECT_FALSE(HVPlayerGifts::DataIsLoaded);
  HVPlayerPanel::dataWaitSeconds = 30;
}

TEST_F(PanelOpeningTest, SixAvatarsArePrefetchedFiveAtATime) {
  HVPlayerPanel::PreloadData();
  ASSERT_TRUE(gametest::RunFramesUntil([] { return HVPlayerPanel::DataIsLoaded(); }));
  int most = 0;
  ASSERT_TRUE(gametest::RunFramesUntil([&] {
    // The wait condition also serves as a probe: each time it is evaluated it records the highest
    // number of running requests seen so far.
    most = std::max(most, HVPlayerPanel::activeRequests);
    for (int i = 1; i <= 6; ++i)
      if (!HVAvatarCache::Contains("fb-friend-" + std::to_string(i))) return false;
    return true;
  }));
  EXPECT_LE(most, 5);
  EXPECT_EQ(HVAvatarCache::GetAvatar("fb-friend-3")->Width(), 74);
  // A filled cache does not say that the count is already back at zero, so that is waited for
  // separately.
  EXPECT_TRUE(gametest::RunFramesUntil([] { return HVPlayerPanel::activeRequests == 0; }));
}

TEST_F(PanelOpeningTest, TheFriendsGiftIsPaidOnceHoweverItIsClaimed) {
  const std::string me = HVSharedData::currentPlayerID.Value().value_or("");
  const std::optional<double> before = Balance(me);
  // Both the wait and the final sum compare with this balance, so the test stops here if the
  // server gave none.
  ASSERT_TRUE(before);
  ASSERT_NE(Open(-1), nullptr);
  auto* inbox = HVComponent::GetInstance<HVInbox>(false, true);
  ASSERT_NE(inbox, nullptr);
  ASSERT_EQ(inbox->coinsMessages.Size(), 1u);
  HVInboxItem* row = inbox->coinsMessages.Items()[0].Get();
  EXPECT_EQ(row->GetGameObject().FindChild("Name")->GetComponent<platform::Label>()->Text(), "Ada Lovell");
  EXPECT_EQ(row->GetGameObject().FindChild("Coins")->GetComponent<platform::Label>()->Text(), "1,000");
  // Three claims are made on the same message, two from its row and one from the inbox, before any
  // frame can bring an answer.
  row->Collect();
  row->Collect();
  inbox->CollectAllCoins();
  ASSERT_TRUE(gametest::RunFramesUntil([&] { return Balance(me) != before; }));
  // The wait above ends at the first change of the balance. The extra second gives a second
  // payment time to show up before the exact sum is checked.
  Seconds(1);
  EXPECT_EQ(Balance(me), *before + 1000);
  std::size_t deletions = 0;
  // The same address serves both reading and deleting messages, so deletions are told apart by
  // their player_inbox_messages_read field. Each field is a pair, with the name at index 0.
  for (const platform::Json& e : server->Log("a/get_player_inbox_messages.php"))
    for (const auto& f : e["fields"])
      if (f[0] == "player_inbox_messages_read") ++deletions;
  EXPECT_EQ(deletions, 1u);
  EXPECT_EQ(HVInbox::count.Value(), 0);
}

TEST_F(PanelOpeningTest, ARaceThatClosedLeavesItsNoticeAsARaceRowWithItsCountdown) {
  net->EnterRace();
  ASSERT_TRUE(gametest::RunFramesUntil([] { return HVSharedData::WeeklyRaceEnd.Value() > 0; }));
  // The end moves to one second after the start on the server only. The client still holds the old
  // end, so a different value after the next EnterRace shows that a new race has replaced this
  // one.
  ASSERT_TRUE(server->Control("race", {{"time_end", HVSharedData::WeeklyRaceStart.Value() + 1}}));
  const std::int64_t closed = HVSharedData::WeeklyRaceEnd.Value();
  net->EnterRace();  // the race closes at the next race call and the next one starts
  ASSERT_TRUE(gametest::RunFramesUntil([closed] { return HVSharedData::WeeklyRaceEnd.Value() != closed; }));
  const std::int64_t end = HVSharedData::WeeklyRaceEnd.Value();
  ASSERT_NE(Open(-1), nullptr);
  auto* inbox = HVComponent::GetInstance<HVInbox>(false, true);
  ASSERT_NE(inbox, nullptr);
  std::vector<HVWeeklyRaceInbox*> races;
  for (const auto& h : inbox->allMessages)
    if (auto* row = dynamic_cast<HVWeeklyRaceInbox*>(h.Get())) races.push_back(row);
  ASSERT_EQ(races.size(), 1u);
  HVWeeklyRaceInbox& row = *races[0];
  EXPECT_EQ(row.GetGameObject().Name(), "Item0") << "race notices come first";
  EXPECT_EQ(row.info.time_end, end) << "the new race's end";
  EXPECT_FALSE(row.notificationLabel->Text().empty());
  EXPECT_FALSE(row.NotificationLabel2->Text().empty());
  // The new race runs a week from its start, which is moments ago.
  EXPECT_EQ(row.TimerLabel->Text(), "06d:23h:59m");
  // Just under seven days are left and the label drops the seconds. With 604,797 seconds left it
  // shows 06d:23h:59m; 61 seconds later 604,736 remain, which is 06d:23h:58m.
  Seconds(61);
  EXPECT_EQ(row.TimerLabel->Text(), "06d:23h:58m") << "redrawn each minute";
}

TEST_F(PanelOpeningTest, SentGiftsPostTheChosenIdsInCardOrder) {
  HVPlayerPanel* panel = Open(1);
  ASSERT_NE(panel, nullptr);
  auto* gifts = HVComponent::GetInstance<HVPlayerGifts>(false, true);
  ASSERT_NE(gifts, nullptr);
  ASSERT_EQ(gifts->itemList.size(), 6u);
  EXPECT_EQ(gifts->rowList.size(), 2u);
  std::vector<std::string> chosen;
  // The ids are noted while the cards still exist, because a successful send removes the chosen
  // ones.
  for (std::size_t i : {0u, 2u, 5u}) {
    gifts->itemList[i]->Click();
    chosen.push_back(gifts->itemList[i]->PlayerId());
  }
  gifts->SendCoins();
  ASSERT_TRUE(gametest::RunFramesUntil([&] { return gifts->Selected() == 0; }));
  const auto posts = server->Log("a/send_player_gifts.php");
  ASSERT_EQ(posts.size(), 1u);
  std::string ids;
  for (const auto& f : posts[0]["fields"])
    if (f[0] == "player_ids") ids = f[1].get<std::string>();
  EXPECT_EQ(ids, chosen[0] + "," + chosen[1] + "," + chosen[2]);
  // Three of six friends were sent a gift, so three remain, both in the static list of recipients
  // and among the cards on screen.
  EXPECT_EQ(HVPlayerGifts::personList.size(), 3u);
  EXPECT_EQ(gifts->itemList.size(), 3u);
  EXPECT_EQ(gifts->Selected(), 0);
}

}  // namespace
}  // namespace HVEngine::Dialogs::PlayerPanel
