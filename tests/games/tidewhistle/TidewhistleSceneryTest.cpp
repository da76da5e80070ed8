// Tidewhistle's scenery and HUD variants on virtual time: the parrot's
// random loop and its sleep while a screen is open, taps on the scenery, the
// help tabs and page turn, the level bar's eyes and held texts, the big-win
// overlay's timing, the shop button's particles, the award close and the
// part-screen camera.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/HVPlayerPrefs.h"
#include "engine/gameplay/HVAward.h"
#include "games/tidewhistle/TWScenery.h"
#include "platform/core/Core.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/data/PrefsStore.h"
#include "platform/media/Camera.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "engine/core/HVSharedData.h"
#include "engine/ui/UIClipSlider.h"

namespace tidewhistletest {
namespace {

using HVEngine::HVComponent;
using HVGS::Tidewhistle::AnimateObjects;
using HVGS::Tidewhistle::TWElementsClick;
using HVGS::Tidewhistle::TWMoveHelpButtons;
using platform::GameObject;

// Each test gets a freshly reset engine, an empty in-memory preferences store and the same random
// seed, so the clock starts anew and the parrot's random choices repeat from run to run.
class TidewhistleScenery : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Engine::Reset();
    HVEngine::HVPlayerPrefs::instance =
        std::make_unique<HVEngine::HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    platform::Random::Seed(99);
  }
  // The engine is reset while the preferences still exist, so whatever runs during that reset can
  // still reach them. Swapping the two lines would take the instance away first.
  void TearDown() override {
    platform::Engine::Reset();
    HVEngine::HVPlayerPrefs::instance.reset();
  }
  // Steps the virtual clock in whole ticks and stops at the first tick that reaches the end, so a
  // duration that is no multiple of dt overshoots: 0.05 s at 0.02 takes three ticks, 0.06 s. The
  // 1e-9 absorbs rounding in the summed time; without it 0.1 s could take a sixth tick.
  static void RunFor(double seconds, double dt = 0.02) {
    const double end = platform::Time::GameTime() + seconds;
    while (platform::Time::GameTime() < end - 1e-9) platform::Engine::Tick(dt);
  }
  /// The scenery with a parrot of idle 2 s, sleep 1.5 s, wake-up 1 s.
  AnimateObjects* Scenery() {
    GameObject* parrot = GameObject::Create("Parrot");
    animator = parrot->AddComponent<platform::Animator>();
    animator->SetAnimationClips({platform::MakeAnimationClip("Parrot_idle", 2),
                                 platform::MakeAnimationClip("Parrot_sleep", 1.5f),
                                 platform::MakeAnimationClip("Parrot_wakeup_player", 1)});
    GameObject* go = GameObject::Create("Scenery");
    // The object stays inactive until its animator is assigned, so the component comes to life
    // with the parrot already in place. The zero-length tick afterwards lets start-up work run
    // without moving the clock.
    go->SetActive(false);
    auto* scenery = go->AddComponent<AnimateObjects>();
    scenery->anim = animator;
    go->SetActive(true);
    platform::Engine::Tick(0);
    return scenery;
  }
  /// Which of the three triggers is set now.
  std::string Parrot() const {
    // The order decides if more than one trigger is set: the first match is returned. An empty
    // string means that none is.
    for (const char* t : {"Idle", "Sleep", "Wakeup_player"})
      if (animator->GetTrigger(t)) return t;
    return "";
  }
  platform::Animator* animator = nullptr;
};

TEST_F(TidewhistleScenery, TheParrotIdlesDozesAndWakesInPassesOfItsClips) {
  AnimateObjects* scenery = Scenery();
  // The three times are the lengths of the idle, sleep and wake-up clips set in Scenery(). All
  // three are exact in binary, so plain equality is enough.
  EXPECT_EQ(scenery->time1, 2);
  EXPECT_EQ(scenery->time2, 1.5f);
  EXPECT_EQ(scenery->time3, 1);
  EXPECT_TRUE(scenery->parrotIdle);
  EXPECT_EQ(Parrot(), "Idle");
  // Over a long while it dozes (six passes of the sleep clip) and wakes, and every doze ends awake.
  int dozes = 0;
  std::string last = Parrot();
  // A poll is three ticks, 0.06 s, so the loop covers about 180 s. That is far finer than the
  // shortest clip of 1 s, so no state slips by between two polls. A doze with its wake-up and one
  // idle pass takes 12 s, which leaves ample room for the more than five dozes expected below.
  for (int i = 0; i < 3000; ++i) {
    RunFor(0.05);
    const std::string now = Parrot();
    // Counts the change into sleep, not the polls spent in it; a doze of 9 s would otherwise count
    // about 150 times.
    if (now == "Sleep" && last != "Sleep") ++dozes;
    if (last == "Sleep" && now != "Sleep") {
      EXPECT_EQ(now, "Wakeup_player") << "a doze ends with the wake-up";
    }
    last = now;
  }
  EXPECT_GT(dozes, 5);
}

TEST_F(TidewhistleScenery, ASleepRequestDuringADozeWaitsForTheNextIdlePassToEnd) {
  AnimateObjects* scenery = Scenery();
  // The first doze comes at random, so the loop waits for it, but for no more than 400 s of
  // virtual time. The assertion after it tells a doze from a timeout.
  for (int i = 0; i < 20000 && Parrot() != "Sleep"; ++i) platform::Engine::Tick(0.02);
  ASSERT_EQ(Parrot(), "Sleep");
  const double dozing = platform::Time::GameTime();
  // The trigger stays set for the whole doze and cannot show a second one, so the test compares
  // the number of times it was set.
  const int sleeps = animator->TriggerCount("Sleep");
  // The help screen asks for the sleep as it opens.
  GameObject::Create("Help")->AddComponent<HVGS::Tidewhistle::TWHelpScreen>();
  // Zero time passes here, so the request lands within the doze and the measurement from its start
  // is not shifted.
  platform::Engine::Tick(0);
  EXPECT_TRUE(scenery->parrotSleeping);
  for (int i = 0; i < 2000 && animator->TriggerCount("Sleep") == sleeps; ++i) platform::Engine::Tick(0.02);
  // Six passes of the 1.5 s sleep clip, the 1 s wake-up, then one 2 s idle pass.
  EXPECT_NEAR(platform::Time::GameTime() - dozing, 1.5 * 6 + 1 + 2, 0.1);
  // No gamble or help screen of the registry holds it: the random loop runs again, dozing included.
  platform::Engine::Tick(0.02);
  EXPECT_FALSE(scenery->parrotSleeping);
  EXPECT_TRUE(scenery->parrotIdle);
}

TEST_F(TidewhistleScenery, TappingTheSeagullNeverTouchesTheParrotAndTappingTheParrotWakesIt) {
  AnimateObjects* scenery = Scenery();
  (void)scenery;
  GameObject* seagull = GameObject::Create("Seagull");
  seagull->AddComponent<platform::Collider>();
  seagull->AddComponent<TWElementsClick>()->seagullSound = platform::MakeAudioClip("Call", 1);
  // The tap target is the parrot's parent if it has one and otherwise the parrot itself; Scenery()
  // creates it without a parent.
  GameObject* parrot = animator->GetGameObject().Parent() ? animator->GetGameObject().Parent() : &animator->GetGameObject();
  parrot->AddComponent<platform::Collider>();
  auto* click = parrot->AddComponent<TWElementsClick>();
  click->parrotSounds = {platform::MakeAudioClip("A", 1), platform::MakeAudioClip("B", 1)};
  platform::Engine::Tick(0);
  // Read after the start-up tick, so a wake-up set by then is not mistaken for the effect of a
  // tap.
  const int wakes = animator->TriggerCount("Wakeup_player");
  ASSERT_TRUE(platform::Input::Tap(*seagull));
  EXPECT_EQ(animator->TriggerCount("Wakeup_player"), wakes);
  ASSERT_TRUE(platform::Input::Tap(*parrot));
  EXPECT_EQ(animator->TriggerCount("Wakeup_player"), wakes + 1);
  EXPECT_FALSE(animator->GetTrigger("Sleep"));
}

TEST_F(TidewhistleScenery, AHelpTabTapLowersItAndRaisesAllOthers) {
  GameObject* tabs = GameObject::Create("Tabs");
  std::vector<GameObject*> tab;
  for (int i = 0; i < 3; ++i) {
    GameObject* t = GameObject::Create("Tab" + std::to_string(i));
    t->GetTransform().SetParent(&tabs->GetTransform(), false);
    t->GetTransform().SetLocalPosition({10.0f * static_cast<float>(i), 0, 5});
    t->AddComponent<platform::Collider>();
    t->AddComponent<TWMoveHelpButtons>();
    tab.push_back(t);
  }
  platform::Engine::Tick(0);
  // The second pass taps the tab that is already lowered: it must stay down, so a tap sets the
  // heights and does not toggle them.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(platform::Input::Tap(*tab[1]));
    for (int i = 0; i < 3; ++i) {
      const platform::Vec3 p = tab[static_cast<std::size_t>(i)]->GetTransform().LocalPosition();
      EXPECT_FLOAT_EQ(p.y, i == 1 ? TWMoveHelpButtons::kLowered : TWMoveHelpButtons::kRaised) << pass << " " << i;
      // The tabs start at different x and a z of 5, which shows that a tap changes the height
      // alone.
      EXPECT_FLOAT_EQ(p.x, 10.0f * static_cast<float>(i));
      EXPECT_FLOAT_EQ(p.z, 5);
    }
  }
}

TEST_F(TidewhistleScenery, APageTurnShowsTheOtherPageAndHidesItsOwn) {
  GameObject* page1 = GameObject::Create("Page1");
  GameObject* page2 = GameObject::Create("Page2");
  page2->SetActive(false);
  // Builds a turn button on the given page. Both buttons are wired to the same page1 and page2, so
  // the wiring itself does not say which way a button turns.
  auto make = [](GameObject* page, GameObject* p1, GameObject* p2) {
    GameObject* b = GameObject::Create("Next");
    b->GetTransform().SetParent(&page->GetTransform(), false);
    b->AddComponent<platform::Collider>();
    auto* nav = b->AddComponent<HVGS::Tidewhistle::TWHelpScreenNav>();
    nav->page1 = p1;
    nav->page2 = p2;
    return b;
  };
  GameObject* next = make(page1, page1, page2);
  GameObject* back = make(page2, page1, page2);
  platform::Engine::Tick(0);
  ASSERT_TRUE(platform::Input::Tap(*next));
  // No tick runs between a tap and its checks, so the pages must change within the tap itself. The
  // back button sits on page two and comes into view with it.
  EXPECT_FALSE(page1->ActiveSelf());
  EXPECT_TRUE(page2->ActiveSelf());
  ASSERT_TRUE(platform::Input::Tap(*back));
  EXPECT_TRUE(page1->ActiveSelf());
  EXPECT_FALSE(page2->ActiveSelf());
}

TEST_F(TidewhistleScenery, TheBarsEyesCloseAtRestAndHeldTextsWaitForTheirTurn) {
  GameObject* go = GameObject::Create("Level");
  auto* bar = go->AddComponent<HVGS::Tidewhistle::TWPlayerProgres>();
  // The eyes start open here, so finding them closed shows that the bar closed them.
  GameObject* eyes = GameObject::Create("Eyes");
  bar->eyes = eyes;
  GameObject* text = GameObject::Create("Text");
  auto* label = text->AddComponent<platform::Label>();
  bar->progressText = label;
  platform::Engine::Tick(0);
  RunFor(0.1);
  EXPECT_FALSE(eyes->ActiveSelf()) << "no bar moves";
  bar->SetProgressText("LEVEL 2");
  EXPECT_EQ(label->Text(), "LEVEL 2") << "applied at once by default";
  bar->canUpdateText = false;
  bar->SetProgressText("LEVEL 3");
  RunFor(0.5);
  EXPECT_EQ(label->Text(), "LEVEL 2");
  // The held text appears without a second call to SetProgressText(): the bar has to keep it and
  // apply it in a later update.
  bar->canUpdateText = true;
  RunFor(0.1);
  EXPECT_EQ(label->Text(), "LEVEL 3");
}

TEST_F(TidewhistleScenery, TheEyesOpenWhileTheClipSliderRunsAndAMovingPlainBarLeavesThem) {
  HVEngine::HVSharedData::nextLevelID = 2;
  HVEngine::HVSharedData::pointsNeeded.SetValue(100);
  // 50 of 100 points give the target of 0.5 checked below.
  HVEngine::HVSharedData::currentPoints.SetValue(50);
  for (const bool clip : {true, false}) {
    GameObject* go = GameObject::Create("Level");
    go->SetActive(false);
    GameObject* barObject = GameObject::Create("Progress Bar", go);
    if (clip)
      barObject->AddComponent<HVEngine::UI::UIClipSlider>();
    else
      barObject->AddComponent<platform::Slider>()->SetValue(0);
    auto* bar = go->AddComponent<HVGS::Tidewhistle::TWPlayerProgres>();
    GameObject* eyes = GameObject::Create("Eyes");
    // They start closed, the reverse of the previous test, so open eyes can only come from the
    // bar.
    eyes->SetActive(false);
    bar->eyes = eyes;
    go->SetActive(true);
    platform::Engine::Tick(0);
    bar->UpdateProgressValue();
    ASSERT_FLOAT_EQ(bar->TargetValue(), 0.5f);
    // A single fixed step takes the bar off 0 but leaves it short of 0.5, so the eyes are checked
    // in mid-movement.
    platform::Engine::Tick(platform::Time::kFixedDeltaTime);
    EXPECT_GT(bar->BarValue(), 0.0f);
    EXPECT_EQ(eyes->ActiveSelf(), clip) << (clip ? "the clip slider runs" : "a moving plain bar leaves them");
    // At rest they close, whichever bar it is.
    RunFor(3);
    EXPECT_FLOAT_EQ(bar->BarValue(), 0.5f);
    EXPECT_FALSE(eyes->ActiveSelf());
    platform::Engine::Destroy(go);
  }
}

TEST_F(TidewhistleScenery, ThePartScreenCameraTakesItsRectAtCreationAndAChangedHeightAtTheNextFixedStep) {
  GameObject* go = GameObject::Create("Camera");
  go->SetActive(false);
  auto* camera = go->AddComponent<platform::Camera>();
  // Taken before the view rectangle is applied, as the measure for the scaled matrices below.
  const platform::Mat4 full = camera->ProjectionMatrix();
  auto* view = go->AddComponent<HVGS::Tidewhistle::TWViewRect>();
  view->viewRect = {0.25f, 0, 0.5f, 1};
  go->SetActive(true);
  EXPECT_EQ(camera->rect, (platform::Rect{0.25f, 0, 0.5f, 1}));
  // Half the width: the picture is drawn twice as wide, so what stays in view stays in place.
  EXPECT_FLOAT_EQ(camera->ProjectionMatrix().m[0][0], 2 * full.m[0][0]);
  EXPECT_FLOAT_EQ(camera->ProjectionMatrix().m[1][1], full.m[1][1]);
  // An unchanged rectangle is not applied again: another part's change of the camera stays.
  camera->rect = {0, 0, 1, 1};
  // A fixed step must pass here, or the check would hold merely because the component had no
  // chance to run.
  platform::Engine::Tick(platform::Time::kFixedDeltaTime);
  EXPECT_EQ(camera->rect, (platform::Rect{0, 0, 1, 1}));
  view->viewRect.h = 0.5f;
  platform::Engine::Tick(platform::Time::kFixedDeltaTime);
  // The changed height applies the whole rectangle again, so x and width return as well, replacing
  // the full-screen one set from outside. The vertical scale becomes 1 / 0.5 = 2 times the full
  // one.
  EXPECT_EQ(camera->rect, (platform::Rect{0.25f, 0, 0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(camera->ProjectionMatrix().m[1][1], 2 * full.m[1][1]);
}

TEST_F(TidewhistleScenery, TheShopButtonHidesBothParticlesUntilTheShopIsGoneAndRestoresTheirStates) {
  GameObject* gamble = GameObject::Create("GambleParticles");
  GameObject* spin = GameObject::Create("SpinParticles");
  // The two start in different states, one hidden and one shown, so showing both at the end would
  // fail the test.
  gamble->SetActive(false);
  GameObject* button = GameObject::Create("Shop");
  button->AddComponent<platform::Collider>();
  auto* shop = button->AddComponent<HVGS::Tidewhistle::TWShopScreen>();
  shop->gambleParticles = gamble;
  shop->spinParticles = spin;
  platform::Engine::Tick(0);
  ASSERT_TRUE(platform::Input::Tap(*button));
  EXPECT_FALSE(spin->ActiveSelf());
  RunFor(0.3);
  EXPECT_FALSE(spin->ActiveSelf()) << "half a second before it looks for the shop";
  RunFor(0.3);
  EXPECT_TRUE(spin->ActiveSelf()) << "no shop opened: back as they were";
  EXPECT_FALSE(gamble->ActiveSelf());
}

TEST_F(TidewhistleScenery, TheAwardCloseReleasesTheAwardTwoLevelsUp) {
  GameObject* dialog = GameObject::Create("Award");
  auto* award = dialog->AddComponent<HVEngine::Gameplay::HVAward>();
  GameObject* frame = GameObject::Create("Frame");
  frame->GetTransform().SetParent(&dialog->GetTransform(), false);
  GameObject* close = GameObject::Create("Close");
  close->GetTransform().SetParent(&frame->GetTransform(), false);
  close->AddComponent<platform::Collider>();
  close->AddComponent<HVGS::Tidewhistle::TWAwardClose>();
  platform::Engine::Tick(0);
  // The tap destroys the award, so a handle is used: it turns empty, where the raw pointer would
  // dangle.
  const platform::Handle<HVEngine::Gameplay::HVAward> h(award);
  ASSERT_TRUE(platform::Input::Tap(*close));
  platform::Engine::Tick(0.02);
  EXPECT_FALSE(h.Get()) << "released";
}

TEST_F(TidewhistleScenery, ABigWinHidesItsChildrenAfter2_5sWaitsForTheMeterAndWithoutAControllerGoesOn) {
  GameObject* go = GameObject::Create("BigWin");
  go->SetActive(false);
  auto* effect = go->AddComponent<HVGS::Tidewhistle::TWBigWinEffect>();
  GameObject* child = GameObject::Create("Glow");
  child->GetTransform().SetParent(&go->GetTransform(), false);
  go->SetActive(true);
  platform::Engine::Tick(0);
  const platform::Handle<HVGS::Tidewhistle::TWBigWinEffect> h(effect);
  EXPECT_TRUE(effect->BlockingSpin());
  RunFor(2.4);
  EXPECT_TRUE(child->ActiveSelf());
  // Hidden after 2.5 s; with no controller there is no counter to wait for, so the hold ends at once.
  const platform::Handle<GameObject> glow(child);
  while (h.Get() && glow.Get() && glow.Get()->ActiveSelf()) platform::Engine::Tick(0.02);
  // The clock started at zero with the reset, so the game time is the overlay's age.
  EXPECT_NEAR(platform::Time::GameTime(), 2.5, 0.05);
  // The overlay may already have been released by now; if it still exists, it must no longer hold
  // the spin.
  if (h.Get()) {
    EXPECT_FALSE(h.Get()->BlockingSpin());
  }
  RunFor(0.5);
  EXPECT_FALSE(h.Get()) << "faded out and released";
}

}  // namespace
}  // namespace tidewhistletest
