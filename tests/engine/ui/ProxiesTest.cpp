// Proxies, indicators, toggles, animation triggers and platform filters.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/HVPlayerPrefs.h"
#include "engine/ui/AnimationTriggers.h"
#include "engine/ui/HVBlockModal.h"
#include "engine/ui/Indicators.h"
#include "engine/ui/PlatformFilters.h"
#include "engine/ui/Proxies.h"
#include "engine/ui/UIToggles.h"
#include "platform/core/Core.h"
#include "platform/data/PrefsStore.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/media/Camera.h"
#include "platform/media/MeshRenderer.h"
#include "platform/media/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Tween.h"

namespace HVEngine::UI::Misc {
namespace {

using platform::GameObject;

// Exercises small components that copy a field to a neighbour, mirror a setting or a button state,
// or react to a message or pointer event. Most tests build an object with the component and its
// target, change the source, advance a fixed step and read the target. Pointer and message
// reactions are checked right after the call, as they need no step. The fixture clears the engine
// around each test and installs an in-memory preference store, which the volume indicators read.
class Proxies : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Engine::Reset();
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
  }
  void TearDown() override {
    // The engine is emptied while the preferences still exist; only then is the store released.
    platform::Engine::Reset();
    HVPlayerPrefs::instance.reset();
  }
  static void Step() { platform::Engine::Tick(platform::Time::kFixedDeltaTime); }
};

TEST_F(Proxies, ColourAndSizeProxiesCopyTheirFieldEachTime) {
  GameObject* g = GameObject::Create("Glow");
  auto* widget = g->AddComponent<platform::Widget>();
  auto* colour = g->AddComponent<UIColorProxy>();
  colour->color = {1, 0.5f, 0, 0.3f};
  auto* renderer = g->AddComponent<platform::MeshRenderer>();
  // The material is held here as well as by the renderer, so the test can look at the original
  // after the renderer has its own copy.
  auto shared = std::make_shared<platform::Material>("Unlit", "Glow");
  renderer->SetSharedMaterial(shared);
  auto* tint = g->AddComponent<MaterialColorProxy>();
  tint->color = {0, 1, 0, 1};
  auto* particles = g->AddComponent<platform::ParticleSystem>();
  g->AddComponent<ParticleProxy>()->startSize = 2.5f;
  Step();
  Step();
  EXPECT_EQ(widget->color, colour->color);
  // Taken after two steps, when the colour has already been copied, so that the next step has
  // nothing new to write.
  const auto changes = widget->ChangeCount();
  Step();
  EXPECT_EQ(widget->ChangeCount(), changes) << "an unchanged colour asks for no redraw";
  EXPECT_FLOAT_EQ(particles->startSize, 2.5f);
  // The renderer's own instance takes the colour; the shared material stays white.
  EXPECT_TRUE(renderer->HasInstance());
  EXPECT_EQ(renderer->SharedMaterial()->GetColor(), (platform::Color{0, 1, 0, 1}));
  EXPECT_EQ(shared->GetColor(), (platform::Color{1, 1, 1, 1}));
  // In this mode the proxy writes to the renderer's current shared material. By now that is the
  // renderer's own instance, which is why blue is read back there.
  tint->sharedMaterial = true;
  tint->color = {0, 0, 1, 1};
  Step();
  EXPECT_EQ(renderer->SharedMaterial()->GetColor(), (platform::Color{0, 0, 1, 1}));
}

TEST_F(Proxies, SpriteProxyShowsTheTruncatedIndexAndWarnsOncePerBadIndex) {
  auto* atlas = GameObject::CreateTemplate("Atlas")->AddComponent<platform::Atlas>();
  // The three widths differ, so the sprite's width tells whether it was resized after a change.
  atlas->sprites = {{"gem_a", 0, 0, 10, 10}, {"gem_b", 0, 0, 20, 12}, {"gem_c", 0, 0, 32, 32}};
  GameObject* g = GameObject::Create("Gem");
  auto* sprite = g->AddComponent<platform::Sprite>();
  sprite->SetAtlas(atlas);
  sprite->spriteName = "gem_a";
  auto* proxy = g->AddComponent<UISpriteProxy>();
  proxy->spriteList = {"gem_a", "gem_b", "gem_c"};
  EXPECT_EQ(proxy->Widget(), sprite);
  // The index is a float and is truncated, not rounded: 2.9 picks entry 2, and rounding would run
  // past the end.
  proxy->spriteID = 2.9f;
  Step();
  EXPECT_EQ(sprite->spriteName, "gem_c");
  EXPECT_EQ(sprite->width, 32) << "resized to its pixel size";
  platform::LogCapture log;
  for (const float bad : {3.0f, 3.5f, -1.0f}) {
    proxy->spriteID = bad;
    Step();
    // The second step with the same bad index is what would reveal a warning repeated each frame.
    Step();
    // A bad index leaves the last good sprite in place.
    EXPECT_EQ(sprite->spriteName, "gem_c") << bad;
  }
  // 3 and 3.5 are one bad index, -1 another: each said once, not every frame.
  EXPECT_EQ(log.Count("Sprite ID incorrect: Gem"), 2);
  proxy->spriteID = -0.5f;  // truncates to 0
  Step();
  EXPECT_EQ(sprite->spriteName, "gem_a");
  EXPECT_EQ(sprite->width, 10);
  proxy->spriteID = 1;
  // Without pixel-perfect sizing the name changes but the width stays at 10, although gem_b is 20
  // wide.
  proxy->makePixelPerfect = false;
  Step();
  EXPECT_EQ(sprite->spriteName, "gem_b");
  EXPECT_EQ(sprite->width, 10);
}

// A volume that was never stored counts as audible, so a fresh install shows nothing as muted. The
// combined indicator reports mute only if both volumes are 0.
TEST_F(Proxies, MuteIndicatorsReadTheVolumesAsAFreshInstallWouldToo) {
  struct Rig {
    GameObject *on, *off;
  };
  // Generic because the three indicator types are wired alike through muteOn and muteOff. The
  // returned pair lets the checks treat them the same.
  auto rig = [](auto* component, const char* name) {
    GameObject* g = GameObject::Create(name);
    Rig r{GameObject::Create("On", g), GameObject::Create("Off", g)};
    component->muteOn = r.on;
    component->muteOff = r.off;
    return r;
  };
  auto* music = GameObject::Create("M")->AddComponent<MusicToggle>();
  auto* sound = GameObject::Create("S")->AddComponent<SoundToggle>();
  auto* both = GameObject::Create("B")->AddComponent<MuteIndicators>();
  const Rig rm = rig(music, "Music"), rs = rig(sound, "Sound"), rb = rig(both, "Both");
  const struct {
    float music, sound;  // -1: never set
    bool musicMuted, soundMuted, bothMuted;
  } cases[] = {{-1, -1, false, false, false},
               {0, 0.6f, true, false, false},
               {0, 0, true, true, true},
               {0.2f, 0, false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.music << " " << c.sound);
    // Clears the values of the previous row, so that -1 really means a missing key and not an old
    // volume.
    HVPlayerPrefs::DeleteAll();
    if (c.music >= 0) HVPlayerPrefs::SetFloat("MusicVolume", c.music);
    if (c.sound >= 0) HVPlayerPrefs::SetFloat("SoundVolume", c.sound);
    Step();
    Step();
    // Exactly one object of each pair may be active, so both are checked against the same flag.
    for (const auto& [r, muted] : {std::pair{rm, c.musicMuted}, {rs, c.soundMuted}, {rb, c.bothMuted}}) {
      EXPECT_EQ(r.on->ActiveSelf(), muted);
      EXPECT_EQ(r.off->ActiveSelf(), !muted);
    }
  }
}

TEST_F(Proxies, ButtonStateAndFullScreenIndicatorsFollowTheirSource) {
  GameObject* b = GameObject::Create("Spin");
  b->AddComponent<platform::Collider>();
  auto* button = b->AddComponent<platform::Button>();
  GameObject* glow = GameObject::Create("Glow");
  b->AddComponent<LinkToButtonState>()->target = glow;
  Step();
  Step();
  EXPECT_TRUE(glow->ActiveSelf());
  // The link is not one-off: the target has to follow the button after the first state was taken
  // over.
  button->SetIsEnabled(false);
  Step();
  EXPECT_FALSE(glow->ActiveSelf());

  GameObject* fs = GameObject::Create("FullScreen");
  fs->AddComponent<platform::Collider>();
  auto* toggle = fs->AddComponent<ToggleFS>();
  toggle->on = GameObject::Create("On", fs);
  toggle->off = GameObject::Create("Off", fs);
  auto* box = GameObject::Create("Check")->AddComponent<platform::Toggle>();
  toggle->checkbox = box;
  Step();
  Step();
  // After an engine reset the screen is in full-screen mode, and the checkbox picks that up
  // without any press.
  EXPECT_TRUE(box->Value());
  EXPECT_TRUE(toggle->on->ActiveSelf());
  platform::Input::Press(*fs, true);
  platform::Input::Press(*fs, false);
  EXPECT_FALSE(platform::Screen::FullScreen()) << "a press inverts it, the release does not";
  // The press changes the screen mode at once, but checkbox and indicators read it in their own
  // update and need a step.
  Step();
  EXPECT_FALSE(box->Value());
  EXPECT_FALSE(toggle->on->ActiveSelf());
  EXPECT_TRUE(toggle->off->ActiveSelf());

  GameObject* row = GameObject::Create("Options");
  GameObject* first = GameObject::Create("FSToggle", row);
  GameObject* second = GameObject::Create("Volume", row);
  row->AddComponent<ShowFSToggle>();
  Step();
  EXPECT_FALSE(first->ActiveSelf());
  // Only the full-screen entry is hidden; its sibling in the same row stays.
  EXPECT_TRUE(second->ActiveSelf());
}

TEST_F(Proxies, MouseStatesAndFadeTogglesSwitchOnUiEvents) {
  GameObject* g = GameObject::Create("Tile");
  g->AddComponent<platform::Collider>();
  auto* states = g->AddComponent<ToggleStateOnMouseEvents>();
  states->onMouseOver = GameObject::Create("Over");
  states->onMouseDown = GameObject::Create("Down");
  states->onMouseUp = GameObject::Create("Up");
  // The hover comes before the press, as with a real pointer, so the hover and pressed objects are
  // active together until the release.
  platform::Input::Hover(*g, true);
  platform::Input::Press(*g, true);
  EXPECT_TRUE(states->onMouseOver->ActiveSelf());
  EXPECT_TRUE(states->onMouseDown->ActiveSelf());
  EXPECT_FALSE(states->onMouseUp->ActiveSelf());
  platform::Input::Press(*g, false);
  platform::Input::Hover(*g, false);
  EXPECT_FALSE(states->onMouseOver->ActiveSelf());
  EXPECT_TRUE(states->onMouseUp->ActiveSelf());

  GameObject* panel = GameObject::Create("Info");
  auto* widget = panel->AddComponent<platform::Widget>();
  auto* fade = panel->AddComponent<platform::TweenAlpha>();
  fade->from = 0;
  fade->to = 1;
  fade->duration = 1;
  auto* toggle = g->AddComponent<ToggleTweenAlpha>();
  // The empty entry checks that a missing target is passed over and the remaining one is still
  // toggled.
  toggle->targets = {fade, nullptr};
  // The first tick only starts the tween. The 0.5 s after it are half of the 1 s duration and give
  // an alpha of 0.5.
  platform::Engine::Tick(0.1);
  platform::Engine::Tick(0.5);
  ASSERT_NEAR(widget->Alpha(), 0.5f, 1e-5);
  platform::Input::Tap(*g);  // half-way in: back to 0 from 0.5
  EXPECT_FLOAT_EQ(fade->to, 0);
  EXPECT_FLOAT_EQ(fade->from, 0.5f);
  platform::Engine::Tick(0.1);
  platform::Engine::Tick(0.5);
  // The reversed fade runs from 0.5 to 0, so half its duration leaves 0.25. Starting from the
  // current alpha avoids a jump when the user taps mid-fade.
  EXPECT_NEAR(widget->Alpha(), 0.25f, 1e-5);
  platform::Input::Tap(*g);
  EXPECT_FLOAT_EQ(fade->to, 1);
  EXPECT_NEAR(fade->from, 0.25f, 1e-5);
}

TEST_F(Proxies, DelayedLoopAndAnimationTriggers) {
  GameObject* smoke = GameObject::Create("Smoke");
  auto* particles = smoke->AddComponent<platform::ParticleSystem>();
  auto* delayed = smoke->AddComponent<DelayedLoopToggle>();
  delayed->delay = 1;
  delayed->loopState = false;
  // Stops 0.1 s short of the delay; the 0.2 s that follow pass it. Together they show that the
  // switch waits and then happens.
  platform::Engine::RunFor(0.9, 0.02);
  EXPECT_TRUE(particles->loop);
  platform::Engine::RunFor(0.2, 0.02);
  EXPECT_FALSE(particles->loop);

  GameObject* card = GameObject::Create("Card");
  auto* animation = card->AddComponent<platform::Animation>();
  card->AddComponent<DisableAnimation>();
  auto* play = card->AddComponent<PlayAnimation>();
  const auto flip = platform::MakeAnimationClip("flip", 0.5f);
  const auto glow = platform::MakeAnimationClip("glow", 0.5f);
  play->PlayNow(flip);
  EXPECT_TRUE(animation->IsPlaying("flip"));
  play->PlayQueued(glow);
  // Checking a clip that the animation already holds must not add it again, hence the count of
  // two.
  play->CheckClip(flip);
  EXPECT_EQ(animation->GetClipCount(), 2);
  // At 0.6 s the first clip of 0.5 s is over and the queued one has been running for about 0.1 s,
  // so it is caught while it plays.
  platform::Engine::RunFor(0.6, 0.02);
  EXPECT_TRUE(animation->IsPlaying("glow"));
  card->SendMessage("AllDone");
  EXPECT_FALSE(animation->Enabled());

  GameObject* burst = GameObject::Create("Burst");
  burst->AddComponent<DisableOnComplete>();
  burst->SendMessage("OnSpriteAnimationCompleted");
  EXPECT_FALSE(burst->ActiveSelf());
}

TEST_F(Proxies, AnimatorStartsWithASeededRandomTimeAndFiltersHideOtherPlatforms) {
  auto startTime = [](bool random, int seed) {
    GameObject* g = GameObject::Create("Crab");
    // The object stays inactive until all fields are set, so the component starts with the chosen
    // state, seed and random flag.
    g->SetActive(false);
    auto* animator = g->AddComponent<platform::Animator>();
    auto* play = g->AddComponent<PlayAnimator>();
    play->stateName = "crab_animation";
    play->randomStart = random;
    play->randomSeed = seed;
    g->SetActive(true);
    platform::Engine::Tick(0.02);
    EXPECT_EQ(animator->CurrentState(), "crab_animation");
    EXPECT_EQ(animator->CurrentLayer(), 0);
    return animator->NormalizedTime();
  };
  EXPECT_EQ(startTime(false, 0), 0);
  const float seeded = startTime(true, 77);
  // Moves the shared random sequence on between the two seeded starts. Equal results must then
  // come from the seed itself.
  platform::Random::Next();
  EXPECT_EQ(startTime(true, 77), seeded) << "the same seed, the same start";
  // A fixed seed makes the two unseeded starts the same in each run, so their inequality cannot
  // fail by chance.
  platform::Random::Seed(5);
  // A random seed of 0 means no seed of its own: the start time is drawn from the shared sequence.
  const float a = startTime(true, 0);
  const float b = startTime(true, 0);
  EXPECT_NE(a, b) << "unseeded: the shared sequence goes on";

  GameObject* ios = GameObject::Create("StoreBadge");
  ios->AddComponent<OnlyOnIOS>();
  GameObject* mac = GameObject::Create("MenuBar");
  mac->AddComponent<OnlyOnMac>();
  GameObject* keep = GameObject::Create("PlayBadge");
  keep->AddComponent<NotOnIOS>();
  keep->AddComponent<NotOnMac>();
  // No tick lies between adding the filters and these checks, so a filtered object is hidden
  // before it could appear for a frame.
  EXPECT_FALSE(ios->ActiveSelf());
  EXPECT_FALSE(mac->ActiveSelf());
  EXPECT_TRUE(keep->ActiveSelf());

  GameObject* modal = GameObject::Create("Blocker");
  modal->AddComponent<HVBlockModal>();
  EXPECT_TRUE(HVComponent::ModalExists());
  // The modal counts only while its object is active. Deactivating and reactivating it must change
  // the answer at once, without a tick.
  modal->SetActive(false);
  EXPECT_FALSE(HVComponent::ModalExists());
  modal->SetActive(true);
  EXPECT_TRUE(HVComponent::ModalExists());
}

}  // namespace
}  // namespace HVEngine::UI::Misc
