// The lobby's click actions against the local game server: the close
// actions (looked up, never created, closed once while fading), the dialog,
// account and link actions, the claims of the loyalty bonus and of a free
// offer, an inbox row that starts its game, and the small dialogs' tiles.
#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/HVBonusParticles.h"
#include "engine/core/HVTransition.h"
#include "engine/iap/HVBuyAnotherSpinDialog.h"
#include "engine/dialogs/HVEULAScreen.h"
#include "engine/dialogs/HVFBConnect.h"
#include "engine/dialogs/HVGameUnlocked.h"
#include "engine/dialogs/HVInbox.h"
#include "engine/dialogs/HVInboxItem.h"
#include "engine/dialogs/HVNewsletter.h"
#include "engine/dialogs/HVOptionsScreen.h"
#include "engine/dialogs/HVPlayerPanel.h"
#include "engine/dialogs/HVTutorial.h"
#include "engine/dialogs/HVUpdateScreen.h"
#include "engine/network/HVNetworkFB.h"
#include "engine/ui/HVClaimBonus.h"
#include "lobby/CloseActions.h"
#include "lobby/DialogActions.h"
#include "platform/core/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "tests/lobby/LobbyFixture.h"

namespace lobbytest {

/// Stands in for the games' help screen and their screens holder.
class TestHelpScreen : public HVComponent {
  HV_COMPONENT(TestHelpScreen, HVComponent)
 public:
  static void Describe(platform::TypeBuilder<TestHelpScreen>& t) {
    // This path has to match the one the test registers its template data under, or the screen
    // could not be made without a holder.
    t.Attribute(HVPrefabAttribute{"Test/HelpScreen"});
    t.Attribute(HV2DAttribute{false});
  }
  // Set on the holder's template alone, so an instance that carries it shows which of the two
  // sources it came from.
  bool fromHolder = false;
};
class TestScreens : public HVComponent {
  HV_COMPONENT(TestScreens, HVComponent)
 public:
  // The field is described under a text name because the test hands this class over by name, as a
  // string.
  static void Describe(platform::TypeBuilder<TestScreens>& t) { t.Field("helpScreen", &TestScreens::helpScreen); }
  platform::Handle<HVComponent> helpScreen;
};

namespace {

using namespace HVEngine::Actions;

// Each test starts inside the loaded lobby with a player logged in. EnterLobby is called with its
// defaults, so the daily wheel is marked as already shown and does not open over the buttons under
// test.
class LobbyActions : public LobbyFixture {
 protected:
  // The base goes first because it puts the lobby's rows into the game table before the scene with
  // the tiles is loaded. A fatal failure in EnterLobby fails the set-up, and the test framework
  // then skips the test's body.
  void SetUp() override {
    LobbyFixture::SetUp();
    EnterLobby();
  }
  // The collider is what lets simulated taps and presses reach the object; one test also reads it
  // to see whether the button still takes taps.
  static GameObject* Button(const std::string& name, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<platform::Collider>();
    return go;
  }
  // The returned component belongs to its new object, so the pointer is good for as long as that
  // object lives. Tests either tap the object or call the action's method directly.
  template <class A>
  static A* ActionOn(const std::string& name, GameObject* parent = nullptr) {
    return Button(name, parent)->AddComponent<A>();
  }
  // The instance list may be null, which counts as no fade.
  static int Fades() {
    const auto fades = HVComponent::GetInstances<Transitions::HVTransition>();
    return fades ? static_cast<int>(fades->size()) : 0;
  }
  // Real time, not the game time that RunFor and Tick advance; the loyalty test measures its waits
  // with it.
  static double Now() { return platform::Time::RealtimeSinceStartup(); }
};

// The close actions run first with no dialog open, where they must neither make a dialog nor start
// a fade, and then against an open one that is closed through one fade however often it is asked.
TEST_F(LobbyActions, CloseActionsLookTheirDialogUpWithoutMakingItAndCloseItOnceWhileItFades) {
  auto* close = ActionOn<HVCloseOptionsScreen>("CloseOptions");
  ASSERT_TRUE(platform::Input::Tap(close->GetGameObject()));
  RunFor(0.5);
  EXPECT_FALSE(HVComponent::InstanceExists<Dialogs::HVOptionsScreen>()) << "nothing was opened to be closed";
  EXPECT_EQ(Fades(), 0);
  ActionOn<HVCloseShop>("CloseShop")->Action();
  ActionOn<HVCloseExitScreen>("CloseExit")->Action();
  ActionOn<HVCloseNoConnection>("CloseNoConnection")->Action();
  ActionOn<HVCloseFriendsList>("CloseFriends")->Action();
  RunFor(0.2);
  EXPECT_FALSE(HVComponent::InstanceExists<IAP::HVShopScreen>());

  // The game's options screen is found as the options screen, and closed once.
  GameObject* screen = GameObject::Create("OptionsScreenGame");
  // Added as the game's class but looked up below as HVOptionsScreen, so the lookup has to accept
  // a derived class.
  screen->AddComponent<Dialogs::HVOptionsScreenGame>();
  ASSERT_TRUE(HVComponent::InstanceExists<Dialogs::HVOptionsScreen>());
  // Two taps and a direct call follow with no frame between them, so the first fade is still
  // running when the later ones arrive; a second transition would make the count 2.
  platform::Input::Tap(close->GetGameObject());
  platform::Input::Tap(close->GetGameObject());
  close->Action();
  EXPECT_EQ(Fades(), 1);
  ASSERT_TRUE(RunUntil([] { return !HVComponent::InstanceExists<Dialogs::HVOptionsScreen>(); }, 5));
}

// Three kinds of target are covered: a bare parent object, a parent that carries a dialog
// component, and a target that was destroyed before the close.
TEST_F(LobbyActions, TheCurrentDialogIsTheButtonsParentReleasedOrDestroyed) {
  GameObject* plain = GameObject::Create("PlainPanel");
  auto* closePlain = ActionOn<HVCloseCurrentDialog>("Close", plain);
  // No frames run between this tap and the check, so a parent without a dialog has to be gone at
  // once.
  platform::Input::Tap(closePlain->GetGameObject());
  EXPECT_TRUE(HVComponentExtensions::isNull(plain)) << "gone in the same frame";

  GameObject* dialog = GameObject::Create("Newsletter");
  dialog->AddComponent<Dialogs::HVNewsletter>();
  auto* closeDialog = ActionOn<HVCloseCurrentDialog>("Close", dialog);
  platform::Input::Tap(closeDialog->GetGameObject());
  // The dialog case gets a few frames before it is checked, unlike the bare panel above.
  RunFor(0.1);
  EXPECT_FALSE(HVComponent::InstanceExists<Dialogs::HVNewsletter>());

  auto* closeGone = ActionOn<HVCloseComponent>("CloseGone");
  GameObject* target = GameObject::Create("Target");
  closeGone->target = target->AddComponent<Dialogs::HVNewsletter>();
  platform::Engine::Destroy(target);
  // The frames let the destruction take effect, so the action below holds a target that no longer
  // exists. No expectation follows it: the call just has to return.
  RunFor(0.1);
  closeGone->Action();  // a destroyed target: nothing
}

// The help screen is known to the action by class name alone. The test first shows it with no
// holder in the scene, closes it, then adds a holder and checks that the holder's template is used
// instead.
TEST_F(LobbyActions, TheHelpScreenIsFoundAndShownByItsClassNameFromTheHoldersTemplate) {
  // Both names must be set before the first tap, since they are what leads the action to the
  // test's own classes.
  GameScreenClasses::helpScreen = "TestHelpScreen";
  GameScreenClasses::screensHolder = "TestScreens";
  platform::Resources::RegisterTemplateData("Test/HelpScreen",
                                            {{"name", "HelpScreen"}, {"components", {{{"type", "TestHelpScreen"}}}}});
  auto* show = ActionOn<HVHelpScreenShow>("Help");
  ASSERT_TRUE(platform::Input::Tap(show->GetGameObject()));
  ASSERT_TRUE(RunUntil([] { return HVComponent::InstanceExists<TestHelpScreen>(); }, 5))
      << "without a holder, from its class's own template";
  auto* close = ActionOn<HVCloseHelpScreen>("CloseHelp");
  close->Action();
  // Asked again while the first close may still be under way; the repeat must not keep the screen
  // from going.
  close->Action();
  ASSERT_TRUE(RunUntil([] { return !HVComponent::InstanceExists<TestHelpScreen>(); }, 5));

  GameObject* templ = GameObject::CreateTemplate("HolderHelp");
  templ->AddComponent<TestHelpScreen>()->fromHolder = true;
  // The holder is made only now, so the first tap above had none to find.
  GameObject::Create("Screens")->AddComponent<TestScreens>()->helpScreen = templ->GetComponent<TestHelpScreen>();
  platform::Input::Tap(show->GetGameObject());
  ASSERT_TRUE(RunUntil([] { return HVComponent::InstanceExists<TestHelpScreen>(); }, 5));
  // The flag was set on the template, so reading it from the shown screen proves that this
  // template was copied and not the one registered by path.
  EXPECT_TRUE(HVComponent::GetInstance<TestHelpScreen>(false, true)->fromHolder);
}

// Both templates are registered, so that a wrong choice would bring up the other screen instead of
// failing to load.
TEST_F(LobbyActions, TheOptionsButtonOpensTheLobbysScreenInTheLobbyAndTheGamesElsewhere) {
  platform::Resources::RegisterTemplateData(
      "CommonDialogs/OptionsScreenLobby", {{"name", "OptionsLobby"}, {"components", {{{"type", "HVOptionsScreen"}}}}});
  platform::Resources::RegisterTemplateData(
      "GameDialogs/OptionsScreenGame", {{"name", "OptionsGame"}, {"components", {{{"type", "HVOptionsScreenGame"}}}}});
  auto* show = ActionOn<ShowOptionsScreen>("Options");
  show->OnClick();
  ASSERT_TRUE(RunUntil([] { return HVComponent::InstanceExists<Dialogs::HVOptionsScreen>(); }, 5));
  auto* shown = HVComponent::GetInstance<Dialogs::HVOptionsScreen>(false, true);
  // The existence check above would also pass for the game's screen, which is found as an
  // HVOptionsScreen too, so the exact type name decides.
  EXPECT_EQ(shown->GetType().Name(), "HVOptionsScreen");
  EXPECT_TRUE(shown->GetGameObject().ActiveSelf());
}

// Runs the acceptance twice, first with the tutorial marked as seen and then without the mark, and
// expects the tutorial to be open in the second round alone.
TEST_F(LobbyActions, AcceptingTheTermsOpensTheTutorialOnlyWhenItWasNotSeen) {
  for (const bool seen : {true, false}) {
    SCOPED_TRACE(seen);
    // The version string serves as the preference key, and a stored 1 under it means seen.
    // Deleting the key gives the state of a new player.
    if (seen)
      HVPlayerPrefs::SetInt(Dialogs::HVTutorial::version, 1);
    else
      HVPlayerPrefs::DeleteKey(Dialogs::HVTutorial::version);
    // Drops the acceptance stored by the round before, so the 1 read below comes from this round's
    // click.
    HVPlayerPrefs::DeleteKey(Dialogs::HVEULAScreen::version);
    ASSERT_NE(HVComponent::GetInstance<Dialogs::HVEULAScreen>(true, true), nullptr);
    RunFor(0.1);
    ActionOn<AcceptEULA>("Accept")->OnClick();
    EXPECT_EQ(HVPlayerPrefs::GetInt(Dialogs::HVEULAScreen::version, 0), 1);
    ASSERT_TRUE(RunUntil([] { return !HVComponent::InstanceExists<Dialogs::HVEULAScreen>(); }, 5));
    EXPECT_EQ(HVComponent::InstanceExists<Dialogs::HVTutorial>(), !seen);
    // In the second round the tutorial is open here and must not outlive the test; in the first
    // there is none to release.
    HVComponent::ReleaseInstance<Dialogs::HVTutorial>();
    RunFor(0.1);
  }
  bool tracked = false;
  // The events of both rounds are searched together, so one match by name is enough.
  for (const auto& e : social->events) tracked = tracked || e.name == "EULA Accepted";
  EXPECT_TRUE(tracked);
}

// Two rounds with the same button set-up, differing in releaseDialog: without it the invitation
// stays open and the button usable, with it the button goes dead at the tap and the dialog follows
// later.
TEST_F(LobbyActions, TheSocialConnectCarriesTheNewsletterChoiceAndClosesTheInvitationWhenAsked) {
  // The newsletter choice is a field of the Facebook network class, so the current network must be
  // of that class for the test to read it.
  auto* net = dynamic_cast<Network::HVNetworkFB*>(Network::HVNetworkCore::Current());
  ASSERT_NE(net, nullptr);
  for (const bool release : {false, true}) {
    SCOPED_TRACE(release);
    GameObject* invitation = GameObject::Create("Invitation", GameObject::FindWithTag("RuntimeUIDialogs"));
    invitation->AddComponent<Dialogs::HVFBConnect>();
    GameObject* box = GameObject::Create("Box", invitation);
    auto* check = box->AddComponent<platform::Toggle>();
    // Ticked before the tap, because the action takes the choice from the checkbox when it runs.
    check->SetValue(true);
    auto* connect = ActionOn<HVConnectWithFB>("Connect", invitation);
    connect->releaseDialog = release;
    connect->newsletterCheckbox = check;
    // One made-up message, so that an empty list after the tap shows it was cleared.
    Dialogs::HVInbox::messages["m"] = {};
    platform::Input::Tap(connect->GetGameObject());
    EXPECT_TRUE(net->joinNewsletter);
    EXPECT_TRUE(Dialogs::HVInbox::messages.empty()) << "the panel's data is dropped";
    // Checked before any frame runs: when the dialog is to be released, the button stops taking
    // taps right away although the dialog is still there.
    EXPECT_EQ(connect->GetGameObject().GetComponent<platform::Collider>()->Enabled(), !release);
    RunFor(0.5);
    EXPECT_TRUE(HVComponent::InstanceExists<Dialogs::HVFBConnect>()) << "not before a second";
    // The checks fall 0.5 s and 1.5 s after the tap, on either side of the one-second delay.
    RunFor(1);
    EXPECT_EQ(HVComponent::InstanceExists<Dialogs::HVFBConnect>(), !release);
    // Removes the invitation that the first round leaves open, so the second round's existence
    // checks see its own.
    HVComponent::ReleaseInstance<Dialogs::HVFBConnect>();
    RunFor(0.1);
  }
}

// Covers what is put into addresses and shared texts: reserved characters must not change a link's
// structure, while plain texts keep their spaces.
TEST_F(LobbyActions, LinksCarryServerAndPlayerTextsPercentEncoded) {
  // The space, the ampersand and the equals sign would each alter a mail link if left as they are;
  // unencoded, the text after the ampersand would read as a cc field. Encoded, the id becomes
  // 10%2042%26cc%3Dx.
  HVSharedData::currentPlayerID.SetValue(std::string("10 42&cc=x"));
  Network::HVNetworkCore::slotsVersion = "2.1 beta";
  auto* contact = ActionOn<ContactButton>("Contact");
  // The second argument is the pressed state, so this is a release, which must open nothing.
  platform::Input::Press(contact->GetGameObject(), false);
  EXPECT_TRUE(platform::Application::OpenedURLs().empty()) << "on the press down only";
  platform::Input::Press(contact->GetGameObject(), true);
  ASSERT_EQ(platform::Application::OpenedURLs().size(), 1u);
  EXPECT_EQ(platform::Application::OpenedURLs()[0],
            "mailto:" + Network::HVNetworkSettings::Current().contactEmail +
                "?subject=Support%20PlayerID%2010%2042%26cc%3Dx%20v2.1%20beta%20" +
                platform::PercentEncode(platform::Application::Version()));

  HVSharedData::currentLevel.SetValue(std::string("Gold 12"));
  auto* share = ActionOn<HVShareLink>("Share");
  // The same placeholder is filled in two ways: the address gets Gold%2012, the description below
  // gets Gold 12.
  share->url = "https://example.invalid/brag?level=%LEVEL%";
  share->description = "I reached %LEVEL%!";
  share->OnClick();
  // The second share reuses the component with an address that is no link and with a title, the
  // reverse of the first.
  share->url = "not a link %LEVEL%";
  share->title = "My level";
  share->OnClick();
  ASSERT_EQ(social->shares.size(), 2u);
  EXPECT_EQ(social->shares[0].contentURL, "https://example.invalid/brag?level=Gold%2012");
  EXPECT_EQ(social->shares[0].title, std::nullopt) << "an empty title is not passed";
  EXPECT_EQ(social->shares[0].description, "I reached Gold 12!");
  // An address that does not form a link is left out, and the share still goes through with its
  // title.
  EXPECT_EQ(social->shares[1].contentURL, std::nullopt);
  EXPECT_EQ(social->shares[1].title, "My level");

  auto* open = ActionOn<OpenURL>("Open");
  // Both addresses are still empty here. The one opened address counted below is the contact mail
  // from above.
  open->OnPress(true);
  EXPECT_EQ(platform::Application::OpenedURLs().size(), 1u) << "an empty address opens nothing";
  open->android_URL = "https://example.invalid/help";
  platform::Input::Press(open->GetGameObject(), true);
  EXPECT_EQ(platform::Application::OpenedURLs().back(), "https://example.invalid/help");
}

// One screen and one button serve all the cases, so the address has to be read at the tap and
// judged afresh each time.
TEST_F(LobbyActions, TheUpdateButtonOpensOnlyASecurePageOrTheStore) {
  // An address opens when it is an https page with a host or a market link. The last row has the
  // right scheme but no host and is refused as well.
  const struct {
    const char* url;
    bool opens;
  } cases[] = {{"https://store.example.invalid/app", true},
               {"market://details?id=app", true},
               {"http://store.example.invalid/app", false},
               {"javascript:alert(1)", false},
               {"file:///etc/passwd", false},
               {"", false},
               {"https://", false}};
  GameObject* screenObject = GameObject::Create("Update");
  auto* screen = screenObject->AddComponent<Dialogs::HVUpdateScreen>();
  auto* update = ActionOn<DownloadUpdate>("Update");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // Opened addresses add up over the cases, so each case compares with the count just before its
    // own tap: one more for an address that opens, the same count for one that does not.
    const auto before = platform::Application::OpenedURLs().size();
    screen->updateURL = c.url;
    platform::Input::Tap(update->GetGameObject());
    EXPECT_EQ(platform::Application::OpenedURLs().size(), before + (c.opens ? 1 : 0));
  }
  // Quitting is recorded as a request that the test can read; the process goes on.
  ActionOn<ExitGame>("Exit")->OnClick();
  EXPECT_TRUE(platform::Application::QuitRequested());
}

// Unlinking, deleting the account and joining the newsletter run in turn in one lobby, each
// checked by the request it makes or by the change of player.
TEST_F(LobbyActions, AccountActionsDropThePanelsDataAndCallTheServer) {
  Dialogs::HVInbox::messages["m"] = {};
  // Opened so that the unlink has an options screen to close.
  GameObject::Create("Options")->AddComponent<Dialogs::HVOptionsScreen>();
  ActionOn<UnlinkFB>("Unlink")->OnClick();
  EXPECT_TRUE(Dialogs::HVInbox::messages.empty());
  RunFor(0.1);
  EXPECT_FALSE(HVComponent::InstanceExists<Dialogs::HVOptionsScreen>());
  ASSERT_TRUE(RunUntil([] { return Count("a/logoff_facebook.php") == 1; }));

  // The lobby's panel button preloads, so deleting the account fetches the panel's data again.
  ASSERT_TRUE(RunUntil([] { return platform::HttpClient::Instance().InFlight() == 0; }));
  // Read once no request is open, so that a later rise comes from the deletion and not from an
  // earlier read still on its way.
  const int inboxReads = Count("a/get_player_inbox_messages.php");
  const std::string before = HVSharedData::currentPlayerID.Value().value_or("");
  ActionOn<DeleteAccount>("Delete")->OnClick();
  // A changed id alone would not do, because an id that was merely cleared also differs from the
  // old one; the login shows that the new player is in place.
  ASSERT_TRUE(RunUntil([&] { return HVSharedData::currentPlayerID.Value().value_or("") != before && LoggedIn(); }, 30))
      << "a new player";
  ASSERT_TRUE(RunUntil([&] { return Count("a/get_player_inbox_messages.php") > inboxReads; }, 30));

  auto* join = ActionOn<HVJoinNewsletter>("Join");
  // The tap results below depend on OnActivate switching this button off and on.
  join->GetGameObject().AddComponent<platform::Button>();
  join->OnActivate(false);
  EXPECT_FALSE(platform::Input::Tap(join->GetGameObject())) << "inactive while the box is not ticked";
  join->OnActivate(true);
  ASSERT_TRUE(platform::Input::Tap(join->GetGameObject()));
  ASSERT_TRUE(RunUntil([] { return Count("a/email_opt_in.php") == 1; }));
}

TEST_F(LobbyActions, TheAwardsButtonDoesNothingInTheLobby) {
  auto* awards = ActionOn<ShowAwardsDialog>("Awards");
  awards->OnClick();
  // There is no event to wait for when nothing should happen, so the half second gives a wrongly
  // opened dialog time to appear.
  RunFor(0.5);
  EXPECT_FALSE(HVComponent::InstanceExists<Dialogs::HVAwardsDialog>());
  EXPECT_EQ(Fades(), 0) << "the lobby's own row of the game table is no game";
}

// The button returns at the later of two moments: 3 s after the request, or the answer's arrival.
// From the tap that gives 3 s for the first case, 3 + 3 = 6 s for the coins, whose request waits 3
// s, and 4 s for the slow answer.
TEST_F(LobbyActions, ALoyaltyClaimComesBackThreeSecondsAfterItsRequestOrRightAfterASlowAnswer) {
  const struct {
    const char* name;
    double answerDelay;  ///< seconds of real time, which the frames below follow
    bool coins;          ///< a coin effect flies first
  } cases[] = {
      {"a 1 s answer, no effect", 1.0, false},
      {"a 1 s answer after the coins' 3 s", 1.0, true},
      {"a 4 s answer", 4.0, false},  // within the server's 5 s of timestamp slack
  };
  // Frames of 1/30 s that take as long in real time, so that a slow answer takes game time too.
  const auto until = [](const std::function<bool()>& pred, double seconds) {
    // The limit is in real time, like the measured waits, so slow frames cannot stretch it.
    const double end = Now() + seconds;
    while (!pred()) {
      if (Now() > end) return false;
      platform::Engine::Tick(1.0 / 30);
      std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
    return true;
  };
  GameObject* widget = GameObject::Find("UI/LoyaltyBonus");
  auto* claim = widget->FindChild("CollectButton")->GetComponent<HVClaimBonus>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(server->Control("bonus", {{"loyalty_hours", 1}}));
    ASSERT_TRUE(RunUntil(
        [] { return HVSharedData::playerBonusData.Value() && HVSharedData::playerBonusData.Value()->balance > 1000; }));
    // With no request open, no late answer can put back the record that is cleared next.
    ASSERT_TRUE(RunUntil([] { return platform::HttpClient::Instance().InFlight() == 0; }));
    if (!c.coins) HVSharedData::playerBonusData.SetValue(nullptr);  // no record: no coin effect
    // The delay applies to one claim request, so it cannot leak into the next case.
    ASSERT_TRUE(server->Fault(
        {{"kind", "delay"}, {"path", "a/claim_player_bonus.php"}, {"delay", c.answerDelay}, {"times", 1}}));
    const double before = HVSharedData::playerBalance.Value();
    // Negative means that the payment has not been seen yet.
    double paidAt = -1;
    // Taken after the server has been set up, so the time of those control calls is not measured.
    const double tapped = Now();
    claim->OnClick();
    EXPECT_FALSE(claim->canEnable);
    EXPECT_TRUE(claim->showBling);
    EXPECT_EQ(HVComponent::InstanceExists<Effects::HVBonusParticles>(), c.coins);
    ASSERT_TRUE(until(
        [&] {
          // Noted before the button is looked at, so a payment and the button's return in the same
          // frame are both caught.
          if (paidAt < 0 && HVSharedData::playerBalance.Value() > before) paidAt = Now();
          return claim->canEnable;
        },
        20));
    const double back = Now() - tapped;
    EXPECT_FALSE(claim->showBling);
    ASSERT_GT(paidAt, 0) << "the accrued hour was paid";
    const double requested = c.coins ? 3.0 : 0.0;
    // The left side is the answer's time counted from the request. With the coins it is about 4 -
    // 0 - 3 = 1 s, so the 3 s rule applies; for the slow answer it is about 4 s, so the answer
    // decides.
    if (paidAt - tapped - requested < 3.0 - 0.1)
      EXPECT_NEAR(back, requested + 3.0, 0.1) << "3 s after the request";
    else
      EXPECT_NEAR(back, paidAt - tapped, 0.2) << "right after the answer";
    // A second check that does not use the payment's time: the returns at about 3 s, 6 s and 4 s
    // against limits of 3.3 s, 6.3 s and 3.3 s, so the slow answer alone is beyond its limit.
    EXPECT_EQ(c.answerDelay > 3, back > requested + 3.3);
    RunFor(8);  // the coin effect ends
  }
}

// The offer closes in both rounds. What tells a paid claim from a refused one is the sparkle and
// the state of instantBalance.
TEST_F(LobbyActions, AFreeOffersClaimClosesTheOfferWithAnEffectOnlyWhenItWentThrough) {
  for (const bool claimable : {true, false}) {
    SCOPED_TRACE(claimable);
    GameObject* offerObject = GameObject::Create("Offer", GameObject::FindWithTag("RuntimeUIDialogs"));
    auto* offer = offerObject->AddComponent<IAP::HVSpecialOffer>();
    offer->offerID = claimable ? "welcome" : "";  // the server pays no campaign without a name
    offer->bundleID = "client.purchase_specials.welcome";
    GameObject* effect = GameObject::CreateTemplate("Sparkle");
    auto* collect = ActionOn<HVCollectAnything>("Collect", offerObject);
    collect->specialOffer = offer;
    collect->effect2D = effect;
    // Counts by the start of the name, so a copy whose name has something added to the template's
    // is still found.
    const auto sparkles = [] {
      const platform::Transform& ui = GameObject::FindWithTag("RuntimeUI")->GetTransform();
      int n = 0;
      for (int i = 0; i < ui.ChildCount(); ++i) n += ui.GetChild(i)->GetGameObject().Name().starts_with("Sparkle");
      return n;
    };
    const int before = sparkles();
    platform::Input::Tap(collect->GetGameObject());
    EXPECT_FALSE(platform::Input::Tap(collect->GetGameObject())) << "one claim per button";
    // Cleared by the tap itself, before any answer could have come in.
    EXPECT_FALSE(HVSharedData::instantBalance);
    // The offer is about to be destroyed, so the wait goes through a handle, which then reads as
    // null, and not through the raw pointer.
    const platform::Handle<IAP::HVSpecialOffer> kept(offer);
    ASSERT_TRUE(RunUntil([kept] { return HVComponentExtensions::isNull(kept); }, 10));
    // After a refused claim the flag is back to true; after a paid one it is still false when the
    // offer has gone.
    EXPECT_EQ(HVSharedData::instantBalance, !claimable);
    RunFor(0.1);
    EXPECT_EQ(sparkles(), before + (claimable ? 1 : 0));
    // The paid round leaves the flag false, so it is put back for the round that follows.
    HVSharedData::instantBalance = true;
  }
}

// Follows one tap through the row: the message is reported as read to the server, the play button
// gets a game tile of its own, that tile launches the game, and the panel closes.
TEST_F(LobbyActions, AnInboxRowStartsItsGameAfterItsMessageIsDeleted) {
  GameObject::Create("Panel", GameObject::FindWithTag("RuntimeUIDialogs"))
      ->AddComponent<Dialogs::PlayerPanel::HVPlayerPanel>();
  GameObject* row = GameObject::Create("Item0", GameObject::FindWithTag("RuntimeUIDialogs"));
  auto* item = row->AddComponent<Dialogs::HVInboxItem>();
  item->GameName = "testslot";
  item->MsgId = "42";
  GameObject* play = Button("Play", row);
  auto* trigger = play->AddComponent<platform::Button>();
  // Wires the button to the row's method by name, as a tap on the row would reach it.
  trigger->onClick.push_back({row, "StartUnlockedGame"});
  HVSharedData::TargetGameShortName.reset();
  // Starts before the tap, so the launch's message cannot be missed.
  platform::LogCapture log;
  ASSERT_TRUE(platform::Input::Tap(*play));
  // Looks through the whole log, because inbox requests made earlier do not carry this message's
  // id.
  ASSERT_TRUE(RunUntil([] {
    for (const auto& e : server->Log("a/get_player_inbox_messages.php"))
      if (FieldOf(e, "player_inbox_messages_read") == "42") return true;
    return false;
  }));
  // The test has no loader scene for the game: its failed load shows the launch.
  ASSERT_TRUE(RunUntil([&log] { return log.Contains("\"TestSlotLoader\""); }, 3)) << "the tile launched the game";
  // The test put no game tile on this object, so finding one shows that the row added it and
  // passed on its own game name.
  auto* tile = play->GetComponent<HVStartGame>();
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->GameShortName, "testslot");
  EXPECT_TRUE(trigger->onClick.empty()) << "the row's own tap no longer starts it again";
  RunFor(0.1);
  EXPECT_FALSE(HVComponent::InstanceExists<Dialogs::PlayerPanel::HVPlayerPanel>());
}

// The template's tile carries no key of its own, so the one it ends up with must come from the
// dialog.
TEST_F(LobbyActions, TheGameUnlockedDialogsTileTakesTheUnlockedGameBeforeItsFirstFrame) {
  platform::Resources::RegisterTemplateData("GameDialogs/GameUnlocked", Json::parse(R"({"name": "GameUnlocked",
      "components": [{"type": "HVGameUnlocked"}],
      "children": [{"name": "Play", "components": [{"type": "Collider"}, {"type": "HVStartGame"}]}]})"));
  // Set before the dialog is made, so that it is there when the dialog fills its tile.
  Dialogs::HVGameUnlocked::unlockedGame = "thornvale";
  ASSERT_NE(HVComponent::GetInstance<Dialogs::HVGameUnlocked>(true, true), nullptr);
  RunFor(0.1);
  auto* unlocked = HVComponent::GetInstance<Dialogs::HVGameUnlocked>(false, true);
  ASSERT_NE(unlocked, nullptr);
  auto* tile = unlocked->GetGameObject().GetComponentInChildren<HVStartGame>();  // renamed by its priority
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->shortName, "thornvale");
  EXPECT_TRUE(HVComponent::ModalExists());
}

// The dialog is opened during one wait, and the wheel's record is replaced before the purchase
// reports success. The stored mark must still be the first record's ready time.
TEST_F(LobbyActions, ABoughtSpinMarksTheWaitTheOfferWasOpenedIn) {
  auto waiting = std::make_shared<DailyWheelData>();
  waiting->ready = false;
  waiting->ready_time = 1'900'000'000'000'000;
  // Must be in place before the dialog is created, since the dialog has to remember this wait.
  HVSharedData::dailyWheelData.SetValue(waiting);
  GameObject* dialog = GameObject::Create("BuyAnotherSpin", GameObject::FindWithTag("RuntimeUIDialogs"));
  auto* offer = dialog->AddComponent<IAP::HVBuyAnotherSpinDialog>();
  offer->productID = "wheel_spin";
  // The purchase's own answer reports the wheel ready with the bought spin.
  HVSharedData::dailyWheelData.SetValue(std::make_shared<DailyWheelData>());
  offer->OnPurchaseSuccess();
  // The value is the first record's ready_time written as decimal text; the replacing record was
  // never given that number.
  EXPECT_EQ(HVPlayerPrefs::GetString(IAP::HVBuyAnotherSpinDialog::kPurchasedKey), "1900000000000000");

  // Buying has to wait until the store side reports itself ready.
  ASSERT_TRUE(RunUntil([] { return Network::HVNetworkIAP::readyToPurchase; }));
  offer->Buy();
  ASSERT_TRUE(RunUntil([] { return Count("a/add_purchase_google.php") == 1; }));
  EXPECT_EQ(FieldOf(server->Log("a/add_purchase_google.php")[0], "purchase_type"), "wheel_spin");
}

}  // namespace
}  // namespace lobbytest
