// The start-up and session screens and the small dialogs: the first-run
// chain and its waits for the loading screen, the exit, no-connection and
// busy details, the rating prompt, the be-a-fan prompt, the gift screen, the
// share-win panel and the opaque panel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/HVMusicSource.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedData.h"
#include "engine/dialogs/HVBeAFanDialog.h"
#include "engine/dialogs/HVBusyCursor.h"
#include "engine/dialogs/HVEULAScreen.h"
#include "engine/dialogs/HVExitDialog.h"
#include "engine/dialogs/HVFBConnect.h"
#include "engine/dialogs/HVGiftScreen.h"
#include "engine/dialogs/HVInviteFriends.h"
#include "engine/dialogs/HVJackpotWon.h"
#include "engine/dialogs/HVLoadingIndicator.h"
#include "engine/dialogs/HVNoConnection.h"
#include "engine/dialogs/HVOptionsScreen.h"
#include "engine/dialogs/HVPanel.h"
#include "engine/dialogs/HVPopupGate.h"
#include "engine/dialogs/HVShareWinDialog.h"
#include "engine/iap/HVShopScreen.h"
#include "engine/dialogs/HVTutorial.h"
#include "engine/dialogs/HVUnirate.h"
#include "engine/network/PlayerServicesPort.h"
#include "engine/network/StartupScreensPort.h"
#include "platform/core/Application.h"
#include "platform/core/Core.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/data/PrefsStore.h"
#include "platform/media/Animation.h"
#include "platform/media/Camera.h"
#include "platform/core/Application.h"
#include "platform/ui/Panel.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"

namespace HVEngine::Dialogs {
using IAP::HVShopScreen;

/// Stands in for the gameplay's big-win overlay, which the rating prompt finds by its class name.
class HVWinEffect : public HVComponent {
  // Adds no behaviour: the existence of an instance is all the rating prompt test needs.
  HV_COMPONENT(HVWinEffect, HVComponent)
};

namespace {

using Network::startupScreens;

// An empty component that lets a test raise and lower the modal block by hand.
class ModalHolder : public HVComponent {
  HV_COMPONENT(ModalHolder, HVComponent)
};

/// Stands in for the player panel, which the invite dialog finds by its class name.
class PanelStandIn : public HVComponent {
  HV_COMPONENT(PanelStandIn, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<PanelStandIn>& t) {
    // Names the same path as the template the invite test registers, which lets a panel be built
    // when none exists.
    t.Attribute(HVPrefabAttribute{"Test/PanelStandIn"});
  }
};

// Several table-driven tests call TearDown and SetUp again for each case, so the pair has to work
// repeatedly within one test.
class StartupScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The slots are copied before a test can replace them with its own lambdas; TearDown puts the
    // copy back.
    saved = startupScreens;
    Reset();
    platform::Resources::SetRoot(std::string(HV_SOURCE_DIR) + "/data");
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    platform::GameObject::Create("Dialogs")->SetTag("RuntimeUIDialogs");
    platform::GameObject::Create("UI")->SetTag("RuntimeUI");
  }
  void TearDown() override {
    // The scene goes before the slots and preferences are put back or dropped, so components being
    // destroyed still meet the ones the test used.
    Reset();
    startupScreens = saved;  // the network's own slots come back
    HVPlayerPrefs::instance.reset();
  }
  Network::StartupScreensPort saved;
  static void Reset() { platform::Engine::Reset(); }
  // The default of three frames is 0.05 s of engine time, well below the half-second and
  // one-second waits tested further down.
  static void Frames(int n = 3) {
    for (int i = 0; i < n; ++i) platform::Engine::Tick(1.0 / 60);
  }
  static void Seconds(double s) { platform::Engine::RunFor(s); }
  // Tells whether a dialog's content is visible while the dialog object itself stays alive. A
  // dialog without children counts as not visible.
  static bool FirstChildActive(HVComponent* c) {
    platform::Transform& t = c->GetGameObject().GetTransform();
    return t.ChildCount() > 0 && t.GetChild(0)->GetGameObject().ActiveSelf();
  }
};

TEST_F(StartupScreensTest, TheFirstRunChainWaitsForTheLoadingScreenAndEndsWithTheInvitation) {
  // The loading screen must be up before the agreement opens, or there would be nothing for it to
  // wait for.
  auto* loading = HVComponent::GetInstance<HVLoadingIndicator>();
  ASSERT_TRUE(startupScreens.ShowEULA && startupScreens.EULAExists) << "the agreement filled its slots";
  startupScreens.ShowEULA();
  startupScreens.ShowEULA();  // getting it again opens no second one
  Frames();
  auto* eula = HVComponent::GetInstance<HVEULAScreen>(false);
  ASSERT_NE(eula, nullptr);
  EXPECT_EQ(HVComponent::GetInstances<HVEULAScreen>()->size(), 1u);
  EXPECT_TRUE(HVComponent::ModalExists());
  ASSERT_NE(eula->renderCamera.Get(), nullptr);
  EXPECT_FALSE(eula->renderCamera->GetGameObject().ActiveSelf()) << "hidden while the loading screen is up";
  loading->Release();
  Frames();
  EXPECT_TRUE(eula->renderCamera->GetGameObject().ActiveSelf());

  eula->Accept();
  // No frame runs between Accept and this check, so the key has to be stored by the call itself
  // and not at the end of the fade.
  EXPECT_TRUE(HVPlayerPrefs::HasKey("EULA-1.08"));
  EXPECT_TRUE(startupScreens.TutorialExists()) << "opened at once, the agreement fades out";
  Frames();
  EXPECT_TRUE(HVPlayerPrefs::HasKey("TUTORIAL-1.0")) << "seeing the tutorial counts";
  // Agreement and tutorial overlap for a while; the test waits for the agreement to go so that
  // only the tutorial is left to close.
  ASSERT_TRUE(platform::Engine::RunUntil([] { return !HVComponent::InstanceExists<HVEULAScreen>(); }, 600));

  HVFBConnect::alreadyShowed = true;  // the login's chain showed it already: the tutorial's end opens it anyway
  HVComponent::GetInstance<HVTutorial>(false)->Close();
  Frames();
  EXPECT_FALSE(startupScreens.TutorialExists());
  auto* invitation = HVComponent::GetInstance<HVFBConnect>(false);
  ASSERT_NE(invitation, nullptr);
  EXPECT_TRUE(invitation->Shown());
  EXPECT_TRUE(FirstChildActive(invitation));
  invitation->Close();
  ASSERT_TRUE(platform::Engine::RunUntil([] { return !HVComponent::InstanceExists<HVFBConnect>(); }, 600));
  // Checked after the last screen of the chain has gone: a modal block left behind would keep
  // later pop-ups waiting.
  EXPECT_FALSE(HVComponent::ModalExists());
}

TEST_F(StartupScreensTest, ConnectedPlayersAreNotInvitedByTheTutorialsEnd) {
  // The expected value is !(apple || (fb && fbLoggedIn)). In the second row fb is true but
  // fbLoggedIn is false, so the player is still invited; the Apple link alone is enough to prevent
  // it.
  const struct {
    const char* name;
    bool fb, fbLoggedIn, apple, invited;
  } cases[] = {{"not connected", false, false, false, true},
               {"linked but logged out of the social network", true, false, false, true},
               {"linked and logged in", true, true, false, false},
               {"connected through Apple only", false, false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh engine for each case keeps an invitation opened by one row from being found in the
    // next.
    TearDown();
    SetUp();
    // All three flags are written in each case, so none carries over from the row before.
    HVSharedData::connectedToFB = c.fb;
    HVSharedData::loggedInToFB = c.fbLoggedIn;
    HVSharedData::connectedToApple = c.apple;
    startupScreens.ShowTutorial();
    Frames();
    HVComponent::GetInstance<HVTutorial>(false)->Close();
    Frames();
    EXPECT_EQ(HVComponent::InstanceExists<HVFBConnect>(), c.invited);
  }
}

TEST_F(StartupScreensTest, TheInvitationWaitsForTheLoadingScreenAndItsConnectButtonLogsInAndCloses) {
  std::vector<bool> logins;
  startupScreens.FBLogin = [&](bool newsletter) { logins.push_back(newsletter); };
  auto* loading = HVComponent::GetInstance<HVLoadingIndicator>();
  EXPECT_FALSE(startupScreens.FBConnectAlreadyShowed());
  startupScreens.ShowFBConnect();
  Frames();
  // The invitation counts as shown from the moment it is opened, even though its content is still
  // hidden behind the loading screen.
  EXPECT_TRUE(startupScreens.FBConnectAlreadyShowed());
  auto* invitation = HVComponent::GetInstance<HVFBConnect>(false);
  EXPECT_FALSE(FirstChildActive(invitation));
  loading->Release();
  Frames();
  EXPECT_TRUE(FirstChildActive(invitation));
  invitation->Connect(true);
  // Comparing the whole vector checks two things at once: the login was called exactly once, and
  // the newsletter choice was passed through.
  EXPECT_EQ(logins, std::vector<bool>{true});
  // Stops just short of the one-second delay, so a dialog that closed at once would be caught
  // here.
  Seconds(0.9);
  EXPECT_TRUE(HVComponent::InstanceExists<HVFBConnect>()) << "closes a second after the connect";
  ASSERT_TRUE(platform::Engine::RunUntil([] { return !HVComponent::InstanceExists<HVFBConnect>(); }, 600));
}

TEST_F(StartupScreensTest, TheExitDialogsLobbyButtonIsOffInTheLobbyOnly) {
  // In the lobby a button with a collider stays visible and has the collider disabled, while one
  // without a collider is hidden. In another scene the button keeps both. The second row's
  // colliderEnabled is not read, because there is no collider to ask.
  const struct {
    const char* scene;
    bool collider;
    bool buttonActive, colliderEnabled;
  } cases[] = {{"Lobby", true, true, false}, {"Lobby", false, false, true}, {"Thornvale", true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.scene << (c.collider ? " with a collider" : " without"));
    TearDown();
    SetUp();
    // The scene is registered empty, since the dialog's choice depends on the scene's name and not
    // on its objects.
    platform::SceneManager::RegisterScene(c.scene, platform::Json::parse(R"({"objects": []})"));
    platform::SceneManager::LoadScene(c.scene);
    Frames(1);
    startupScreens.ShowExitDialog();
    auto* dialog = HVComponent::GetInstance<HVExitDialog>(false);
    ASSERT_NE(dialog, nullptr);
    platform::GameObject* button = dialog->lobbyButton.Get();
    ASSERT_NE(button, nullptr);
    // The collider is removed before the dialog gets its first frame, so the dialog finds the
    // button already without one.
    if (!c.collider) HVComponent::SafeDestroy(button->GetComponent<platform::Collider>());
    Frames();
    EXPECT_EQ(button->ActiveSelf(), c.buttonActive);
    if (c.collider) {
      EXPECT_EQ(button->GetComponent<platform::Collider>()->Enabled(), c.colliderEnabled);
    }
    EXPECT_FALSE(HVComponent::ModalExists());
    dialog->Stay();
    Frames();
    EXPECT_FALSE(HVComponent::InstanceExists<HVExitDialog>());
  }
}

TEST_F(StartupScreensTest, TheNoConnectionDialogKeepsEveryLoadingScreenHiddenWhileItIsUp) {
  // The capture has to exist before the dialog opens, or the message logged on opening would be
  // missed.
  platform::LogCapture log;
  auto* first = HVComponent::GetInstance<HVLoadingIndicator>();
  Network::playerServices.ShowNoConnection();
  Frames();
  EXPECT_TRUE(log.Contains("no connection"));
  EXPECT_FALSE(first->GetGameObject().ActiveSelf());
  // Replacing the loading screen while the dialog is up shows that the dialog hides whichever one
  // exists at the time, not just the one it found on opening.
  first->Release();
  Frames();
  auto* second = HVComponent::GetInstance<HVLoadingIndicator>();  // the login made one again meanwhile
  Frames();
  EXPECT_FALSE(second->GetGameObject().ActiveSelf());
  HVComponent::GetInstance<HVNoConnection>(false)->Retry();
  Frames();
  // The screen that comes back is the second one, which did not exist when the dialog opened.
  EXPECT_TRUE(second->GetGameObject().ActiveSelf());
}

TEST_F(StartupScreensTest, TheBusyCursorsCameraIsOffWhileALoadingScreenExists) {
  HVBusyCursor::NotifyBusy();
  auto* cursor = HVComponent::GetInstance<HVBusyCursor>(false);
  ASSERT_NE(cursor, nullptr);
  // The test hands the cursor its own camera so that it can watch the enabled state directly.
  auto* camera = platform::GameObject::Create("BusyCamera")->AddComponent<platform::Camera>();
  cursor->busyCamera = camera;
  auto* loading = HVComponent::GetInstance<HVLoadingIndicator>();
  Frames();
  EXPECT_FALSE(camera->Enabled());
  loading->Release();
  Frames();
  EXPECT_TRUE(camera->Enabled());
}

TEST_F(StartupScreensTest, ShopOpenedAutomaticallyFetchesProductsAndDropsItsCallbackOnClose) {
  // Holds the callback as the product service would, so the test can still call it after the shop
  // has closed.
  std::function<void()> productsUpdated;
  int closed = 0;
  startupScreens.OpenShopProducts = [&](std::function<void()> cb) { productsUpdated = std::move(cb); };
  startupScreens.CloseShopProducts = [&] { ++closed; };
  // Starts as true so that the later false can only come from the automatic opening.
  HVShopScreen::userRequest = true;
  startupScreens.OpenShopAutomatically();
  EXPECT_FALSE(HVShopScreen::userRequest);
  platform::GameObject* dialogs = platform::GameObject::Find("Dialogs");
  // The shop does not have to exist when the call returns, so the test runs the engine until it
  // appears.
  ASSERT_TRUE(platform::Engine::RunUntil([] { return HVComponent::InstanceExists<HVShopScreen>(); }, 600));
  Frames();
  EXPECT_FALSE(HVComponent::ModalExists()) << "the shop is a dialog, not modal";
  EXPECT_EQ(HVComponent::GetInstance<HVShopScreen>(false)->GetGameObject().Parent(), dialogs);
  ASSERT_TRUE(productsUpdated);
  // Two calls must give a count of 2: the callback stays valid after its first use.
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

// ---- the rating prompt and the small dialogs ----------------------------------------------------

TEST_F(StartupScreensTest, RatingPromptRaisesItsEventsAndDetectsANewVersionOnce) {
  std::vector<std::string> heard;
  // The inner lambda copies the what pointer, since the parameter ends when record returns, and
  // refers to heard, which outlives the calls made in this test.
  auto record = [&](const char* what) { return [&heard, what] { heard.emplace_back(what); }; };
  startupScreens.InitUniRate({record("attempt"), record("declined"), record("reminder"), record("updated")});
  // The preferences start empty, so the installed version counts as new and the update event fires
  // during initialisation.
  EXPECT_EQ(heard, std::vector<std::string>{"updated"});
  HVUnirate::Initialize();
  EXPECT_EQ(heard.size(), 1u) << "the same version again";
  const std::string installed = platform::Application::Version();
  // Any difference from the stored version is enough. The original is put back after Initialize
  // has compared them, and setting it raises no event by itself, so the count stays at 2.
  platform::Application::SetVersion(installed + ".1");  // the app updated
  HVUnirate::Initialize();
  platform::Application::SetVersion(installed);
  EXPECT_EQ(heard.size(), 2u);

  // The order matters: the first two buttons leave the prompt open for the next row, and the
  // rating button closes it, so it has to come last.
  const struct {
    void (HVUnirate::*button)();
    const char* expected;
    bool closes;
  } cases[] = {{&HVUnirate::DeclineToRate, "declined", false},
               {&HVUnirate::WantReminder, "reminder", false},
               {&HVUnirate::AttemptToRate, "attempt", true}};
  HVUnirate::PromptIfNetworkAvailable();
  Frames();
  auto* prompt = HVComponent::GetInstance<HVUnirate>(false);
  ASSERT_NE(prompt, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    (prompt->*c.button)();
    Frames();
    EXPECT_EQ(heard.back(), c.expected);
    EXPECT_EQ(HVComponent::InstanceExists<HVUnirate>(), !c.closes);
    // The list of opened addresses accumulates over the rows, so its expected sizes are 0, 0 and
    // then 1.
    EXPECT_EQ(platform::Application::OpenedURLs().size(), c.closes ? 1u : 0u) << "only rating opens the store";
  }
  EXPECT_EQ(platform::Application::OpenedURLs().back(), "market://details?id=app.slotclient");
}

TEST_F(StartupScreensTest, TheRatingPromptWaitsForOverlaysJackpotsAndTheFanPrompt) {
  // Each opener returns the component it made, so the loop can destroy its object later without
  // knowing the type.
  const struct {
    const char* name;
    std::function<HVComponent*()> open;
  } cases[] = {
      {"a big-win overlay", [] { return platform::GameObject::Create("BigWin")->AddComponent<HVWinEffect>(); }},
      {"a jackpot-won dialog", [] { return HVComponent::GetInstance<HVJackpotWonMinor>(); }},
      {"a be-a-fan prompt", [] { return HVComponent::GetInstance<HVBeAFanDialog>(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // Asking without a network must create nothing, not even a hidden prompt. The flag is static,
    // so it is switched back on before the real attempt.
    HVUnirate::networkAvailable = false;
    HVUnirate::PromptIfNetworkAvailable();
    Frames();
    EXPECT_FALSE(HVComponent::InstanceExists<HVUnirate>()) << "no network, no prompt";
    HVUnirate::networkAvailable = true;
    HVComponent* holder = c.open();
    ASSERT_NE(holder, nullptr);
    // The prompt object is created straight away but stays hidden while the holder exists; that is
    // why the test asks for Shown() and not for existence.
    HVUnirate::PromptIfNetworkAvailable();
    Frames(5);
    auto* prompt = HVComponent::GetInstance<HVUnirate>(false);
    ASSERT_NE(prompt, nullptr);
    EXPECT_FALSE(prompt->Shown());
    // Destroying the object outright skips any closing animation, so two frames are enough for the
    // prompt to appear.
    HVComponent::SafeDestroy(&holder->GetGameObject());
    Frames(2);
    EXPECT_TRUE(prompt->Shown());
  }
}

TEST_F(StartupScreensTest, TheFanPromptClosesAtOnceForAFanAndItsButtonMakesOne) {
  auto* prompt = HVComponent::GetInstance<HVBeAFanDialog>();
  Frames(1);
  EXPECT_TRUE(FirstChildActive(prompt));
  prompt->BecomeFan();
  Frames(1);
  EXPECT_FALSE(HVComponent::InstanceExists<HVBeAFanDialog>());
  EXPECT_TRUE(HVPlayerPrefs::HasKey("IsFan"));
  // The fan key is now stored, so a second prompt has to remove itself in its first frame.
  HVComponent::GetInstance<HVBeAFanDialog>();
  Frames(1);
  EXPECT_FALSE(HVComponent::InstanceExists<HVBeAFanDialog>()) << "gone in the frame it opened";
}

TEST_F(StartupScreensTest, TheGiftScreenShowsItsCoinsAndWaitsForTheGateBeforeItBlocks) {
  // The block is raised before the gift screen opens, so the screen has to start out waiting.
  auto* holder = platform::GameObject::Create("Modal")->AddComponent<ModalHolder>();
  holder->SetBlockModal(true);
  Network::playerServices.ShowGiftScreen(2500);
  auto* gift = HVComponent::GetInstance<HVGiftScreen>(false);
  ASSERT_NE(gift, nullptr);
  Frames();
  EXPECT_EQ(gift->bonusLabel->Text(), "2,500");
  EXPECT_FALSE(gift->Shown());
  holder->SetBlockModal(false);
  // While waiting, the gift screen must not count as modal itself, or it would hold shut the gate
  // it is waiting for.
  EXPECT_FALSE(HVComponent::ModalExists());
  // Five frames are about 0.08 s, too short to reach the next half-second check. The 0.55 s that
  // follow are longer than a full interval, so a check must fall within them.
  Frames(5);
  EXPECT_FALSE(gift->Shown()) << "checked every half second";
  Seconds(0.55);
  EXPECT_TRUE(gift->Shown());
  EXPECT_TRUE(FirstChildActive(gift));
  EXPECT_TRUE(HVComponent::ModalExists()) << "it holds the other pop-ups back while it is up";
  EXPECT_TRUE(gift->GetGameObject().GetComponent<platform::Panel>()->Enabled());
}

TEST_F(StartupScreensTest, TheShareWinPanelClosesOnceThroughItsAnimation) {
  platform::GameObject* panel = platform::GameObject::Create("ShareWin");
  auto* dialog = panel->AddComponent<HVShareWinDialog>();
  platform::GameObject* inner = platform::GameObject::Create("Panels", panel);
  auto* animation = inner->AddComponent<platform::Animation>();
  // The clip is attached before the dialog's first frame, so it is in place when Release asks for
  // it.
  animation->AddClip(platform::MakeAnimationClip(HVShareWinDialog::kCloseAnimation, 0.5), "SharePanelsCloseAnim");
  Frames(1);
  dialog->Release();
  EXPECT_TRUE(animation->IsPlaying(HVShareWinDialog::kCloseAnimation));
  // Counted from the first Release, the dialog still exists at 0.9 s and is gone by 1.1 s. If the
  // second Release at 0.5 s restarted the wait, the dialog would last until about 1.5 s and the
  // final check would fail.
  Seconds(0.5);
  dialog->Release();  // a second close during the animation does nothing
  Seconds(0.4);
  EXPECT_TRUE(HVComponent::InstanceExists<HVShareWinDialog>());
  Seconds(0.2);
  EXPECT_FALSE(HVComponent::InstanceExists<HVShareWinDialog>());
}

TEST_F(StartupScreensTest, AnOpaquePanelHidesTheOthersWhileItIsEnabled) {
  auto* withCamera = platform::GameObject::Create("Lobby")->AddComponent<HVPanel>();
  auto* camera = withCamera->GetGameObject().AddComponent<platform::Camera>();
  withCamera->justCamera = true;
  auto* cameraless = platform::GameObject::Create("Side")->AddComponent<HVPanel>();
  cameraless->justCamera = true;  // no camera to switch: its object goes instead
  platform::GameObject* shopObject = platform::GameObject::Create("Shop");
  // The object is inactive while the opaque panel is added, so the panel takes effect only when it
  // is activated below.
  shopObject->SetActive(false);
  shopObject->AddComponent<HVPanel>()->opaque = true;
  Frames(1);
  // No frame runs between a switch and its checks, so the other panels must react within SetActive
  // itself.
  shopObject->SetActive(true);
  EXPECT_FALSE(camera->Enabled());
  EXPECT_TRUE(withCamera->GetGameObject().ActiveSelf());
  EXPECT_FALSE(cameraless->GetGameObject().ActiveSelf());
  // Both ways of hiding have to be undone: the camera is enabled again and the object without a
  // camera becomes active again.
  shopObject->SetActive(false);
  EXPECT_TRUE(camera->Enabled());
  EXPECT_TRUE(cameraless->GetGameObject().ActiveSelf());
}

TEST_F(StartupScreensTest, TheOptionsScreensShowTheStoredVolumesAndStoreApplyAndSaveAMove) {
  // The music source must exist before a slider moves, because the test reads the applied volume
  // back from it.
  auto* music = platform::GameObject::Create("Music")->AddComponent<HVMusicSource>();
  HVSharedData::currentPlayerID.SetValue(std::string("1042"));
  platform::Application::SetVersion("2.7.1");
  const struct {
    const char* what;
    bool game;
    std::optional<float> storedSound;
  } cases[] = {{"lobby, nothing stored", false, std::nullopt}, {"game, a stored sound volume", true, 0.25f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case leaves a music volume of 0.9 in the preferences; without this the second case
    // would not start from the default of 0.6.
    HVPlayerPrefs::DeleteAll();
    if (c.storedSound) HVPlayerPrefs::SetFloat("SoundVolume", *c.storedSound);
    HVOptionsScreen* screen = c.game ? HVComponent::GetInstance<HVOptionsScreenGame>(true)
                                     : HVComponent::GetInstance<HVOptionsScreen>(true);
    ASSERT_NE(screen, nullptr);
    // The pointer has the base type in both cases, so the type name is what proves which screen
    // was actually made.
    EXPECT_EQ(screen->GetType().Name(), c.game ? "HVOptionsScreenGame" : "HVOptionsScreen");
    Frames(2);
    ASSERT_NE(screen->soundVolume, nullptr);
    // Without a stored value the slider shows 0.6; with 0.25 stored it shows 0.25, while the music
    // slider keeps its default.
    EXPECT_FLOAT_EQ(screen->soundVolume->Value(), c.storedSound.value_or(0.6f));
    EXPECT_FLOAT_EQ(screen->musicVolume->Value(), 0.6f);
    EXPECT_EQ(screen->playerIDLabel->Text(), "1042");
    EXPECT_EQ(screen->versionLabel->Text(), "2.7.1");
    // Showing the stored values stores nothing.
    EXPECT_EQ(HVPlayerPrefs::HasKey("MusicVolume"), false);

    // Setting the slider stands for a player's move. The value must be in the preferences and in
    // the music source when the call returns, without a frame in between.
    screen->musicVolume->SetValue(0.9f);
    EXPECT_FLOAT_EQ(HVPlayerPrefs::GetFloat("MusicVolume"), 0.9f);
    EXPECT_FLOAT_EQ(music->MusicVolume(), 0.9f);
    screen->soundVolume->SetValue(0.1f);
    EXPECT_FLOAT_EQ(HVPlayerPrefs::GetFloat("SoundVolume"), 0.1f);
    EXPECT_FLOAT_EQ(music->SoundVolume(), 0.1f);
    screen->Release();
    Frames(2);
  }
}

TEST_F(StartupScreensTest, InvitingFriendsHidesThePlayerPanelUntilTheDialogCloses) {
  // The panel type is static, so the original name is kept and put back after the last case.
  const std::string savedType = HVInviteFriends::panelType;
  HVInviteFriends::panelType = "PanelStandIn";
  const struct {
    const char* what;
    bool panelBefore;      ///< a panel stands when the dialog opens
    bool panelGoneMeanwhile;
  } cases[] = {{"no panel yet", false, false}, {"a panel up", true, false}, {"the panel went meanwhile", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    SetUp();
    HVInviteFriends::panelType = "PanelStandIn";
    // The invite dialog needs this template when it has to make a panel itself: on opening in the
    // first case, and on closing in the third.
    platform::Resources::RegisterTemplateData(
        "Test/PanelStandIn", platform::Json::parse(R"({"name":"Panel","components":[{"type":"PanelStandIn"}]})"));
    if (c.panelBefore) platform::GameObject::Create("Panel")->AddComponent<PanelStandIn>();
    platform::LogCapture log;
    auto* invite = HVComponent::GetInstance<HVInviteFriends>(true);
    ASSERT_NE(invite, nullptr);
    // The panel is already hidden here, so this lookup passes true as its second argument to find
    // it. The one after closing passes false, and so needs an active panel.
    auto* panel = HVComponent::GetInstance<PanelStandIn>(false, true);
    ASSERT_NE(panel, nullptr) << "made when there was none";
    EXPECT_FALSE(panel->GetGameObject().ActiveSelf());
    Frames(2);
    EXPECT_TRUE(log.Contains("no network to ask for the invitable friends"));
    if (c.panelGoneMeanwhile) {
      // Destroys the panel while the dialog is hiding it, so closing has to make a new one instead
      // of showing the old one.
      HVComponent::SafeDestroy(&panel->GetGameObject());
      Frames(1);
    }
    // The second Release must change nothing; the count of one panel below would catch a panel
    // made twice.
    invite->Release();
    invite->Release();
    Frames(2);
    EXPECT_EQ(HVComponent::GetInstance<HVInviteFriends>(false), nullptr);
    auto* after = HVComponent::GetInstance<PanelStandIn>(false, false);
    ASSERT_NE(after, nullptr) << "shown again, made again when it went";
    EXPECT_TRUE(after->GetGameObject().ActiveSelf());
    EXPECT_EQ(HVComponent::GetInstances<PanelStandIn>()->size(), 1u);
  }
  HVInviteFriends::panelType = savedType;
}

}  // namespace
}  // namespace HVEngine::Dialogs
