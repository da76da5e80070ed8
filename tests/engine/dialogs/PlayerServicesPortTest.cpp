// The dialogs the network opens through its port, as the network sees them.
#include "engine/network/PlayerServicesPort.h"

#include "DialogsTestFixture.h"
#include "engine/dialogs/HVAccountError.h"
#include "engine/dialogs/HVExpiredSessionDialog.h"
#include "engine/dialogs/HVGiftScreen.h"
#include "engine/dialogs/HVLoadingIndicator.h"
#include "engine/iap/HVLowFundsDialog.h"
#include "engine/dialogs/HVNetworkIndicator.h"
#include "engine/dialogs/HVNoConnection.h"
#include "engine/dialogs/HVUpdateScreen.h"
#include "engine/network/HVNetworkCore.h"
#include "platform/media/Camera.h"

namespace HVEngine::Dialogs {
using IAP::HVLowFundsDialog;
namespace {

using Network::playerServices;

platform::Task WaitFor(const bool* flag) {
  std::function<bool()> raised = [flag] { return *flag; };  // a named closure: GCC 12 destroys operand ones twice
  co_await platform::Until(std::move(raised));
}

class PortTest : public testing::DialogsTest {
 protected:
  // The hooks and the low funds flag are static, so they are put back here even when a test stops
  // early at an ASSERT.
  void TearDown() override {
    HVLowFundsDialog::showedLowFunds = false;
    HVLoadingIndicator::slotsVersion = savedVersion;
    HVExpiredSessionDialog::ForceKeyLogin = savedLogin;
    DialogsTest::TearDown();
  }
  // These are filled when the fixture object is built, before the test body can replace a hook.
  // Each test gets a new fixture and so saves the values afresh.
  decltype(HVLoadingIndicator::slotsVersion) savedVersion = HVLoadingIndicator::slotsVersion;
  decltype(HVExpiredSessionDialog::ForceKeyLogin) savedLogin = HVExpiredSessionDialog::ForceKeyLogin;
};

TEST_F(PortTest, WiredToTheNetworkCoreByDefault) {
  ASSERT_TRUE(HVLoadingIndicator::slotsVersion && HVExpiredSessionDialog::ForceKeyLogin);
  Network::HVNetworkCore::slotsVersion = "1.2.3";
  // The hook reads the core's version when it is called, so a value set after the wiring is still
  // seen.
  EXPECT_EQ(HVLoadingIndicator::slotsVersion(), "1.2.3");
  Network::HVNetworkCore::slotsVersion.reset();
  auto* host = platform::GameObject::Create("Host")->AddComponent<HVNetworkIndicator>();
  const platform::TaskHandle login = host->StartTask(HVExpiredSessionDialog::ForceKeyLogin(), "login");
  EXPECT_TRUE(login.Valid());
  EXPECT_FALSE(host->IsTaskRunning("login"));  // no network component: ends at once
}

TEST_F(PortTest, IndicatorsAndNoConnectionComeAndGo) {
  struct Case {
    const char* name;
    std::function<void()> show, release;
    std::function<bool()> exists;
  };
  const Case cases[] = {
      {"network indicator", playerServices.ShowNetworkIndicator, playerServices.ReleaseNetworkIndicator,
       [] { return HVComponent::InstanceExists<HVNetworkIndicator>(); }},
      {"loading indicator", playerServices.ShowLoadingIndicator, playerServices.ReleaseLoadingIndicator,
       playerServices.LoadingIndicatorExists},
      {"no connection", playerServices.ShowNoConnection, [] { HVComponent::ReleaseInstance<HVNoConnection>(); },
       playerServices.NoConnectionExists},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Calling an empty std::function throws, so a port entry that was not wired is reported here
    // under the case's name instead.
    ASSERT_TRUE(c.show && c.release && c.exists);
    EXPECT_FALSE(c.exists());
    c.show();
    // Showing twice and releasing once must leave nothing, so the second call has to find the
    // first instance and not open another.
    c.show();
    EXPECT_TRUE(c.exists());
    c.release();
    EXPECT_FALSE(c.exists());
  }
}

TEST_F(PortTest, NoConnectionHidesTheLoadingScreenWhileItIsUp) {
  // The hook is replaced before the screen opens, so the label can only get its text from here.
  HVLoadingIndicator::slotsVersion = [] { return std::optional<std::string>("3.2.1"); };
  playerServices.ShowLoadingIndicator();
  auto* loading = HVComponent::GetInstance<HVLoadingIndicator>(false);
  ASSERT_TRUE(loading && loading->version);
  EXPECT_TRUE(HVComponent::ModalExists());
  Seconds(0.05);
  EXPECT_EQ(loading->version->Text(), "3.2.1");

  playerServices.ShowNoConnection();
  // The loading screen is hidden and not released, so the pointer taken earlier stays usable and
  // the same object comes back after Retry.
  EXPECT_FALSE(loading->GetGameObject().ActiveSelf());
  HVComponent::GetInstance<HVNoConnection>(false)->Retry();
  Frame();
  EXPECT_FALSE(playerServices.NoConnectionExists());
  EXPECT_TRUE(loading->GetGameObject().ActiveSelf());
}

TEST_F(PortTest, AccountUpdateAndExpiredSessionScreens) {
  HVSharedData::currentPlayerID.SetValue(std::string("P77"));
  playerServices.ShowAccountError();
  Frame();
  auto* account = HVComponent::GetInstance<HVAccountError>(false);
  ASSERT_TRUE(account && account->playerID);
  EXPECT_EQ(account->playerID->Text(), "and quote PlayerID: P77");

  playerServices.ShowUpdateScreen("https://example.test/update");
  playerServices.ShowUpdateScreen("https://example.test/other");  // one screen, the first page
  EXPECT_EQ(HVComponent::GetInstances<HVUpdateScreen>()->size(), 1u);
  EXPECT_EQ(HVComponent::GetInstance<HVUpdateScreen>(false)->updateURL, "https://example.test/update");

  // Both reasons for the dialog are run in turn: label1 is for a failed login and label2 for the
  // other case, never both. The second pass needs the first dialog to be gone.
  for (bool loginFail : {true, false}) {
    SCOPED_TRACE(loginFail);
    playerServices.ShowExpiredSession(loginFail);
    Frame();
    auto* expired = HVComponent::GetInstance<HVExpiredSessionDialog>(false);
    ASSERT_TRUE(expired && expired->label1 && expired->label2);
    EXPECT_EQ(expired->loginFail, loginFail);
    EXPECT_EQ(expired->label1->ActiveSelf(), loginFail);
    EXPECT_EQ(expired->label2->ActiveSelf(), !loginFail);
    EXPECT_TRUE(HVComponent::ModalExists());

    int logins = 0;
    bool loggedIn = false;
    // The lambda holds references to locals of this pass, so the dialog's login must be over
    // before the pass ends.
    HVExpiredSessionDialog::ForceKeyLogin = [&logins, &loggedIn] {
      ++logins;
      return WaitFor(&loggedIn);
    };
    expired->StartTask(expired->LoginAndRemoveSelf());
    // The camera is checked without a frame in between, so LoginAndRemoveSelf must switch it off
    // before it first waits.
    EXPECT_FALSE(expired->GetGameObject().FindChild("Camera")->GetComponent<platform::Camera>()->Enabled());
    Frame();
    EXPECT_TRUE(HVComponent::InstanceExists<HVExpiredSessionDialog>());  // still logging in
    loggedIn = true;
    // One frame lets the waiting login see the flag and another lets the dialog remove itself.
    Frame();
    Frame();
    EXPECT_EQ(logins, 1);
    EXPECT_FALSE(HVComponent::InstanceExists<HVExpiredSessionDialog>());
  }
}

TEST_F(PortTest, GiftScreenTakesCoinsAndLowFundsShowsOncePerRun) {
  playerServices.ShowGiftScreen(2500);
  playerServices.ShowGiftScreen(300);  // found, not opened twice
  EXPECT_EQ(HVComponent::GetInstances<HVGiftScreen>()->size(), 1u);
  // The second call keeps the open screen but replaces its amount, so 300 is shown and not 2500 or
  // the sum.
  EXPECT_EQ(HVComponent::GetInstance<HVGiftScreen>(false)->bonusValue, 300);

  EXPECT_FALSE(playerServices.ShowedLowFunds());
  playerServices.ShowLowFundsDialog();
  // Showing the dialog raises a static flag that outlasts it; TearDown lowers it so that later
  // tests start as a new run.
  EXPECT_TRUE(playerServices.ShowedLowFunds());
  EXPECT_TRUE(HVComponent::InstanceExists<HVLowFundsDialog>());
}

}  // namespace
}  // namespace HVEngine::Dialogs
