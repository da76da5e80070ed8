// The jackpot toast's winner picture, fetched from the social network's
// picture address (here the local server's static folder): it lands on the
// toast when the answer is a picture, the template's stays otherwise, and a
// toast that is gone takes no picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DialogsTestFixture.h"
#include "engine/network/HVNetworkSettings.h"
#include "platform/core/Log.h"
#include "platform/media/RenderTexture.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/TextureWidget.h"
#include "tests/engine/network/GameServer.h"

namespace HVEngine::Dialogs {
namespace {

namespace fs = std::filesystem;

/// The static folder: one winner with a picture.
fs::path StaticFolder() {
  const fs::path dir = fs::temp_directory_path() / ("hv-toast-" + std::to_string(::getpid()));
  fs::create_directories(dir / "P77");
  platform::Texture2D picture(2, 2);
  const std::vector<std::uint8_t> png = picture.EncodeToPNG();
  std::ofstream(dir / "P77" / "picture", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return dir;
}

class JackpotToastPictureTest : public testing::DialogsTest {
 protected:
  static void SetUpTestSuite() {
    folder = StaticFolder();
    server = std::make_unique<gametest::GameServer>(gametest::GameServer::Options{false, {"--static", folder.string()}});
  }
  static void TearDownTestSuite() {
    server.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  void SetUp() override {
    DialogsTest::SetUp();
    ASSERT_TRUE(server->Running());
    saved = Network::HVNetworkSettings::Current().socialPictureURL;
    Network::HVNetworkSettings::Current().socialPictureURL = server->BaseURL() + "static/";
    HVSharedData::currentPlayerID.SetValue(std::string("P1"));
    EnterGame("thornvale", "Thornvale");
  }

  /// Another player's jackpot in this game, by `fbID`; the toast it opens.
  HVJackpotWonSmall* Toast(const std::string& fbID) {
    const std::string text = R"({"name":"Major","game_name":"thornvale","player_id":"P2","player_name":"Bo",)"
                             R"("fb_id":")" + fbID + R"(","coins":1500})";
    EXPECT_TRUE(HVJackpotWonSmall::HandleMessage(Message(Now() - 1, "Jackpot Notify", false, text)));
    Frame();
    return HVComponent::GetInstance<HVJackpotWonSmall>(false);
  }
  void TearDown() override {
    Network::HVNetworkSettings::Current().socialPictureURL = saved;
    DialogsTest::TearDown();
  }
  std::string saved;

  static platform::Texture* Shown(HVJackpotWonSmall* toast) {
    platform::TextureWidget* widget = toast ? toast->playerPhoto.Get() : nullptr;
    return widget ? widget->MainTexture() : nullptr;
  }
  static bool Settled() { return platform::HttpClient::Instance().InFlight() == 0; }
  static void Pump(double seconds = 2) {
    gametest::RunFramesUntil([] { return false; }, seconds);
  }

  static inline std::unique_ptr<gametest::GameServer> server;
  static inline fs::path folder;
};

TEST_F(JackpotToastPictureTest, TheWinnersPictureLandsOnlyWhenItIsOneAndOnlyOnALiveToast) {
  const struct {
    const char* what;
    const char* fbID;
    bool lands;
    const char* logged;
  } cases[] = {
      {"a picture", "P77", true, nullptr},
      {"no picture at the address", "P404", false, "no picture of the winner (status 404)"},
      {"no social id", "", false, nullptr},
      {"an id that would change the path", "../P77", false, "no plain id"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::LogCapture log;
    HVJackpotWonSmall* toast = Toast(c.fbID);
    ASSERT_NE(toast, nullptr);
    platform::Texture* before = Shown(toast);
    ASSERT_TRUE(gametest::RunFramesUntil(&Settled));
    Frame();
    platform::Texture* after = Shown(toast);
    if (c.lands) {
      ASSERT_NE(after, nullptr);
      EXPECT_NE(after, before);
      EXPECT_EQ(after->Name(), "jackpot winner");
    } else {
      EXPECT_EQ(after, before) << "the template's picture stays";
    }
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged));
    }
    toast->Release();
    Frame();
    Frame();
    ASSERT_EQ(HVComponent::GetInstance<HVJackpotWonSmall>(false), nullptr);
  }
  // Gone before the answer: the download is dropped with it and the next toast starts from the template.
  HVJackpotWonSmall* toast = Toast("P77");
  ASSERT_NE(toast, nullptr);
  platform::Texture* templatePicture = Shown(toast);
  toast->Release();
  Pump(1);
  toast = Toast("");
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(Shown(toast), templatePicture);
}

}  // namespace
}  // namespace HVEngine::Dialogs
