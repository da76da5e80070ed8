// The player panel's frame: avatar prefetch through a replaced texture
// downloader (five at once, cache keys, failures), the bounded opening wait,
// the tabs, and the five data sets preloaded from the local game server.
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
  std::shared_ptr<platform::TextureDownload> Get(std::string_view url, platform::TextureCallback onDone) override {
    auto d = std::make_shared<platform::TextureDownload>(std::string(url));
    d->onDone = std::move(onDone);
    started.push_back(d);
    return d;
  }
  void Succeed(std::size_t i, int size) {
    started[i]->Finish(platform::TextureDownloadState::Done, 200,
                       std::make_unique<platform::Texture>(started[i]->Url(), size, size));
  }
  void Fail(std::size_t i, int status) {
    started[i]->Finish(platform::TextureDownloadState::HttpError, status, nullptr, "status");
  }
  std::vector<std::shared_ptr<platform::TextureDownload>> started;
};

class PlayerPanelTest : public testing::DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    platform::TextureDownloader::SetInstance(&downloader);
    HVAvatarDownload::pictureBaseUrl = "https://pictures.test/";
    host = platform::GameObject::Create("Host")->AddComponent<HVInbox>();
  }
  void TearDown() override {
    platform::TextureDownloader::SetInstance(nullptr);
    DialogsTest::TearDown();
  }
  HeldDownloader downloader;
  HVInbox* host = nullptr;
};

TEST(PngSize, HeaderIsReadOrRefused) {
  const std::string sig("\x89PNG\r\n\x1a\n", 8);
  const auto png = [&](std::uint32_t w, std::uint32_t h, const char* chunk = "IHDR") {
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
  const Case cases[] = {
      {png(74, 74), true, 74, 74},        {png(200, 120), true, 200, 120},   {png(0, 5), false, 0, 0},
      {png(5, 5, "IDAT"), false, 0, 0},   {"<html>404</html>", false, 0, 0}, {sig, false, 0, 0},
      {png(0x80000000u, 1), false, 0, 0},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(platform::ReadPngSize(c.bytes, w, h), c.ok);
    if (c.ok) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    }
  }
}

TEST_F(PlayerPanelTest, AtMostFiveAvatarsDownloadAtOnce) {
  for (int i = 0; i < 6; ++i) host->StartTask(HVPlayerPanel::RetrieveThumbnail("fb" + std::to_string(i), false));
  Frame();
  ASSERT_EQ(downloader.started.size(), 5u);
  EXPECT_EQ(HVPlayerPanel::activeRequests, 5);
  EXPECT_EQ(downloader.started[0]->Url(), "https://pictures.test/fb0/picture?type=square&width=74&height=74");
  Frame();
  EXPECT_EQ(downloader.started.size(), 5u);  // the sixth waits
  downloader.Fail(2, 404);                   // a failure frees its place as well
  Frame();
  Frame();
  ASSERT_EQ(downloader.started.size(), 6u);
  for (std::size_t i : {0u, 1u, 3u, 4u, 5u}) downloader.Succeed(i, 74);
  Frame();
  EXPECT_EQ(HVPlayerPanel::activeRequests, 0);
  EXPECT_TRUE(HVAvatarCache::Contains("fb0"));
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
  ASSERT_EQ(downloader.started.size(), 2u);
  EXPECT_EQ(downloader.started[1]->Url(), "https://pictures.test/me/picture?type=square&width=200&height=200");
  downloader.Succeed(1, 200);
  Frame();
  ASSERT_NE(HVAvatarCache::GetAvatar("me_big"), nullptr);
  EXPECT_EQ(HVAvatarCache::GetAvatar("me_big")->Width(), 200);
  EXPECT_EQ(HVAvatarCache::GetAvatar("me")->Width(), 74);
}

TEST_F(PlayerPanelTest, ADownloadDroppedWithItsHostLowersTheCount) {
  auto* other = platform::GameObject::Create("Network")->AddComponent<HVInbox>();
  other->StartTask(HVPlayerPanel::RetrieveThumbnail("gone", false));
  Frame();
  EXPECT_EQ(HVPlayerPanel::activeRequests, 1);
  platform::Engine::Destroy(&other->GetGameObject());
  Frame();
  Frame();
  EXPECT_EQ(HVPlayerPanel::activeRequests, 0);
}

int busyCalls = 0, doneCalls = 0;

TEST_F(PlayerPanelTest, AnOpeningWithoutDataEndsAfterTheWaitAndFreesTheButtons) {
  const HVBusyCursorPort saved = HVSharedMethods::busyCursor;
  busyCalls = doneCalls = 0;
  HVSharedMethods::busyCursor = {[] { ++busyCalls; }, [] { ++doneCalls; }};
  HVPlayerPanel::dataWaitSeconds = 2;
  auto* button = platform::GameObject::Create("PanelButton")->AddComponent<ShowPlayerPanel>();
  Frame();
  button->OnClick();
  button->OnClick();  // one opening at a time
  Seconds(1);
  EXPECT_EQ(busyCalls, 1);
  EXPECT_EQ(doneCalls, 0);
  EXPECT_TRUE(ShowPlayerPanel::clicked);
  Seconds(1.5);
  EXPECT_EQ(doneCalls, 1);
  EXPECT_FALSE(ShowPlayerPanel::clicked);
  EXPECT_FALSE(HVComponent::InstanceExists<HVPlayerPanel>());
  HVPlayerPanel::dataWaitSeconds = 30;
  HVSharedMethods::busyCursor = saved;
}

TEST_F(PlayerPanelTest, TabsShowOnePageAndTheRankSwitchNeedsFriends) {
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
  panel->rankObjs = {pages[0], pages[2]};
  HVFriendsList::Count = 0;
  panel->SwitchRanksDialogs();
  EXPECT_FALSE(pages[0]->ActiveSelf());
  HVFriendsList::Count = 2;
  panel->SwitchRanksDialogs();
  EXPECT_TRUE(pages[0]->ActiveSelf());
  EXPECT_TRUE(pages[2]->ActiveSelf());
  platform::Engine::Destroy(&panel->GetGameObject());
  ShowPlayerPanel::clicked = true;
  Frame();
  EXPECT_FALSE(ShowPlayerPanel::clicked);  // a panel gone without its Release frees the buttons
}

TEST(InboxCount, StartsUnknown) {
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

platform::Task Then(platform::Task task, bool* done) {
  co_await std::move(task);
  *done = true;
}

class PlayerPanelServerTest : public testing::DialogsTest {
 protected:
  static void SetUpTestSuite() { server = std::make_unique<gametest::GameServer>(); }
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    ASSERT_TRUE(server->Running());
    ASSERT_TRUE(server->Control("reset"));
    DialogsTest::SetUp();
    platform::Engine::Reset(std::make_unique<platform::VirtualClock>());
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    Network::HVNetworkCore::serverConfigURL = {server->BaseURL() + "o/server_config.php", std::nullopt};
    Network::HVNetworkCore::serverList = {{server->BaseURL(), std::nullopt}};
    EnterGame("thornvale", "Thornvale");
    net = platform::GameObject::Create("Network")->AddComponent<Network::HVNetworkPlayer>();
    Frame();
    bool done = false;
    net->StartTask(Then(net->CheckPlayer(), &done));
    ASSERT_TRUE(gametest::RunFramesUntil([&] { return done; }));
    ASSERT_TRUE(Network::HVNetworkCore::playerAuthed);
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
  EXPECT_EQ(HVPlayerInfo::PlayerInfo->PlayerId(), HVSharedData::currentPlayerID.Value().value_or("?"));
  EXPECT_FALSE(HVPlayerInfo::levelBenefits.empty());
  EXPECT_EQ(HVInbox::count.Value(), static_cast<std::int32_t>(HVInbox::messages.size()));
  EXPECT_EQ(HVTopPlayersList::Count, static_cast<std::int32_t>(HVTopPlayersList::personList.size()));
  EXPECT_GE(HVTopPlayersList::Count, 1);  // the player is on the leaderboard
  HVPlayerPanel::ClearData();
  EXPECT_FALSE(HVPlayerInfo::DataIsLoaded || HVInbox::DataIsLoaded() || HVPlayerGifts::DataIsLoaded ||
               HVTopPlayersList::DataIsLoaded || HVFriendsList::DataIsLoaded);
  EXPECT_EQ(HVInbox::count.Value(), 0);
  EXPECT_TRUE(HVTopPlayersList::personList.empty());
}

}  // namespace
}  // namespace HVEngine::Dialogs::PlayerPanel
