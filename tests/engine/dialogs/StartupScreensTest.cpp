#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/HVPlayerPrefs.h"
#include "engine/dialogs/HVEULAScreen.h"
#include "engine/dialogs/HVExitDialog.h"
#include "engine/dialogs/HVFBConnect.h"
#include "engine/dialogs/HVShopScreen.h"
#include "engine/dialogs/HVTutorial.h"
#include "engine/dialogs/HVUnirate.h"
#include "engine/network/StartupScreensPort.h"
#include "platform/core/Core.h"
#include "platform/data/PrefsStore.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"

namespace HVEngine::Dialogs {
namespace {

using Network::startupScreens;

class StartupScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = startupScreens;
    Reset();
    platform::Resources::SetRoot(std::string(HV_SOURCE_DIR) + "/data");
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
  }
  void TearDown() override {
    Reset();
    startupScreens = saved;  // the network's own slots come back
    HVPlayerPrefs::instance.reset();
  }
  Network::StartupScreensPort saved;
  static void Reset() { platform::Engine::Reset(); }
  static void Frames(int n = 3) {
    for (int i = 0; i < n; ++i) platform::Engine::Tick(1.0 / 60);
  }
};

TEST_F(StartupScreensTest, ScreensOpenThroughThePortAndStoreTheirKeys) {
  struct Case {
    const char* name;
    std::function<void()> show;
    std::function<bool()> exists;
    std::function<void()> press;  ///< the screen's closing button
    std::string storedKey;        ///< empty: stores nothing
    bool modal;
  };
  const Case cases[] = {
      {"agreement", startupScreens.ShowEULA, startupScreens.EULAExists,
       [] { HVComponent::GetInstance<HVEULAScreen>(false)->Accept(); }, "EULA-1.08", true},
      {"tutorial", startupScreens.ShowTutorial, startupScreens.TutorialExists,
       [] { HVComponent::GetInstance<HVTutorial>(false)->Close(); }, "TUTORIAL-1.0", true},
      {"invitation", startupScreens.ShowFBConnect, [] { return HVComponent::InstanceExists<HVFBConnect>(); },
       [] { HVComponent::GetInstance<HVFBConnect>(false)->Close(); }, "", true},
      {"exit dialog", startupScreens.ShowExitDialog, [] { return HVComponent::InstanceExists<HVExitDialog>(); },
       [] { HVComponent::GetInstance<HVExitDialog>(false)->Stay(); }, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.show && c.exists) << "the dialog filled its slots";
    EXPECT_FALSE(c.exists());
    c.show();
    c.show();  // getting it again opens no second one
    Frames();
    EXPECT_TRUE(c.exists());
    EXPECT_EQ(HVComponent::ModalExists(), c.modal);
    c.press();
    Frames();
    EXPECT_FALSE(c.exists());
    if (!c.storedKey.empty()) {
      EXPECT_TRUE(HVPlayerPrefs::HasKey(c.storedKey));
    }
  }
  EXPECT_EQ(HVEULAScreen::version, "EULA-1.08");
  EXPECT_EQ(HVTutorial::version, "TUTORIAL-1.0");
}

TEST_F(StartupScreensTest, InvitationCountsAsShownAndItsButtonLogsIn) {
  std::vector<bool> logins;
  startupScreens.FBLogin = [&](bool newsletter) { logins.push_back(newsletter); };
  EXPECT_FALSE(startupScreens.FBConnectAlreadyShowed());
  startupScreens.ShowFBConnect();
  Frames();
  EXPECT_TRUE(startupScreens.FBConnectAlreadyShowed());
  HVComponent::GetInstance<HVFBConnect>(false)->Connect(true);
  Frames();
  EXPECT_EQ(logins, std::vector<bool>{true});
  EXPECT_FALSE(HVComponent::InstanceExists<HVFBConnect>());
}

TEST_F(StartupScreensTest, ShopOpenedAutomaticallyFetchesProductsAndDropsItsCallbackOnClose) {
  std::function<void()> productsUpdated;
  int closed = 0;
  startupScreens.OpenShopProducts = [&](std::function<void()> cb) { productsUpdated = std::move(cb); };
  startupScreens.CloseShopProducts = [&] { ++closed; };
  HVShopScreen::userRequest = true;
  startupScreens.OpenShopAutomatically();
  EXPECT_FALSE(HVShopScreen::userRequest);
  platform::GameObject* dialogs = platform::GameObject::Create("Dialogs");
  dialogs->SetTag("RuntimeUIDialogs");
  ASSERT_TRUE(platform::Engine::RunUntil([] { return HVComponent::InstanceExists<HVShopScreen>(); }, 600));
  Frames();
  EXPECT_FALSE(HVComponent::ModalExists()) << "the shop is a dialog, not modal";
  EXPECT_EQ(HVComponent::GetInstance<HVShopScreen>(false)->GetGameObject().Parent(), dialogs);
  ASSERT_TRUE(productsUpdated);
  productsUpdated();
  productsUpdated();
  auto* shop = HVComponent::GetInstance<HVShopScreen>(false);
  EXPECT_EQ(shop->productUpdates, 2);
  EXPECT_TRUE(startupScreens.ShopScreenExists());
  shop->Close();
  Frames();
  EXPECT_EQ(closed, 1);
  productsUpdated();  // a late update reaches no closed shop
  EXPECT_FALSE(startupScreens.ShopScreenExists());
}

TEST_F(StartupScreensTest, RatingPromptRaisesItsEventsAndDetectsANewVersionOnce) {
  std::vector<std::string> heard;
  auto record = [&](const char* what) { return [&heard, what] { heard.emplace_back(what); }; };
  startupScreens.InitUniRate({record("attempt"), record("declined"), record("reminder"), record("updated")});
  EXPECT_EQ(heard, std::vector<std::string>{"updated"});
  HVUnirate::Initialize();
  EXPECT_EQ(heard.size(), 1u) << "the same version again";
  HVUnirate::appVersion = "2.0";
  HVUnirate::Initialize();
  HVUnirate::appVersion = "1.0";
  EXPECT_EQ(heard.size(), 2u);

  const struct {
    void (HVUnirate::*button)();
    const char* expected;
  } cases[] = {
      {&HVUnirate::RateNow, "attempt"}, {&HVUnirate::Decline, "declined"}, {&HVUnirate::RemindLater, "reminder"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    auto* prompt = HVComponent::GetInstance<HVUnirate>();
    Frames();
    ASSERT_NE(prompt, nullptr);
    (prompt->*c.button)();
    Frames();
    EXPECT_EQ(heard.back(), c.expected);
    EXPECT_FALSE(HVComponent::InstanceExists<HVUnirate>());
  }
}

}  // namespace
}  // namespace HVEngine::Dialogs
