// The click-action base's double tap on real time, and the object, state,
// sound and animation actions.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/HVMusicSource.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedData.h"
#include "engine/ui/AnimationActions.h"
#include "engine/ui/HVClaimBonus.h"
#include "engine/ui/UICompoundButton.h"
#include "engine/ui/HVClickAction.h"
#include "engine/ui/ObjectActions.h"
#include "engine/ui/SoundActions.h"
#include "platform/core/Core.h"
#include "platform/data/PrefsStore.h"
#include "platform/media/Animation.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Tween.h"

namespace HVEngine::Actions {
namespace {

using platform::GameObject;

// Counts how often the base class lets a tap through to Action(). A direct call adds to the same
// counter, so a test can tell filtered taps from unfiltered calls.
class CountingAction : public HVClickAction {
  HV_COMPONENT(CountingAction, HVClickAction)
 public:
  int runs = 0;
  void Action() override { ++runs; }
};

// Each test gets a reset engine and preferences kept in memory, so neither the clock nor a saved
// volume carries over from one test to the next.
class ClickActions : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Engine::Reset();
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
  }
  void TearDown() override {
    platform::Engine::Reset();
    HVPlayerPrefs::instance.reset();
  }
  // Every object these tests tap or press is made here, so that it has a collider before input is
  // sent to it. Pass a parent when the button must share the active state of another object.
  static GameObject* Tappable(const std::string& name, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<platform::Collider>();
    return go;
  }
  // Names of the one-shot clips in the order they were logged. The log accumulates, so a test
  // clears it before the part it wants to measure.
  static std::vector<std::string> OneShots() {
    std::vector<std::string> out;
    for (const auto& e : platform::AudioLog::OfKind(platform::AudioEventKind::OneShot)) out.push_back(e.clip);
    return out;
  }
};

TEST_F(ClickActions, ADoubleTapCountsOnRealTimeWithinHalfASecondInclusive) {
  const struct {
    const char* name;
    // The start matters because the first tap is compared with a time that acts like zero: at 0.25
    // s it already falls inside the half second and runs alone, while at 1 s it only opens a pair.
    double startAt;            ///< seconds since the app started at the first tap
    // A completed pair is used up. With gaps 0.2, 0.2, 0.2 the taps fall at 1.0, 1.2, 1.4 and 1.6
    // s: the second runs the action, the third opens a new pair although it is only 0.2 s later,
    // and the fourth runs it again, giving 2.
    std::vector<double> gaps;  ///< seconds before each further tap
    int runs;
  } cases[] = {
      {"0.3 s apart: the second runs it", 1, {0.3}, 1},
      {"0.6 s apart: neither does", 1, {0.6}, 0},
      {"exactly 0.5 s runs it", 1, {0.5}, 1},
      {"three quick taps: the third starts a new pair", 1, {0.2, 0.2}, 1},
      {"a fourth quick one completes that pair", 1, {0.2, 0.2, 0.2}, 2},
      {"in the first half second the first tap runs it", 0.25, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Restarts the clock for each case. Without it startAt would add to the time of the previous
    // cases, and the 0.25 s case would no longer lie in the first half second.
    platform::Engine::Reset();
    GameObject* button = Tappable("Button");
    auto* action = button->AddComponent<CountingAction>();
    action->onDoubleClick = true;
    platform::Engine::Tick(c.startAt);
    platform::Input::Tap(*button);
    for (double gap : c.gaps) {
      platform::Engine::Tick(gap);
      platform::Input::Tap(*button);
    }
    EXPECT_EQ(action->runs, c.runs);
  }
}

TEST_F(ClickActions, APausedGameDoesNotStretchTheDoubleTapWindow) {
  GameObject* button = Tappable("Button");
  auto* action = button->AddComponent<CountingAction>();
  action->onDoubleClick = true;
  // Moves past the first half second, in which a single tap would already count as a double one.
  platform::Engine::Tick(2);
  // Scaled time now stands still. If the gap were measured on it, it would read 0 instead of 0.7 s
  // and the second tap would run the action.
  platform::Time::SetTimeScale(0);
  platform::Input::Tap(*button);
  platform::Engine::Tick(0.7);
  platform::Input::Tap(*button);
  EXPECT_EQ(action->runs, 0) << "0.7 s of real time passed";
  platform::Time::SetTimeScale(1);
  // Without the option every tap runs, and a direct call skips the rule.
  action->onDoubleClick = false;
  // The counter is still 0 here, so this tap and the direct call bring it to 2.
  platform::Input::Tap(*button);
  action->Action();
  EXPECT_EQ(action->runs, 2);
}

TEST_F(ClickActions, TheClaimCycleKeepsToTheEnginesClockWhateverTheWallClockDoes) {
  GameObject* button = Tappable("Collect");
  button->AddComponent<UI::UICompoundButton>();
  auto* claim = button->AddComponent<HVClaimBonus>();
  HVSharedData::playerBonusData.SetValue(nullptr);  // no coins to fly
  platform::Input::Tap(*button);
  EXPECT_FALSE(claim->canEnable);
  EXPECT_TRUE(button->GetComponent<UI::UICompoundButton>()->IsInactive());
  // The device's clock is set back two hours during the claim.
  auto* clock = platform::Engine::GetVirtualClock();
  // A wait measured by comparing UTC times would now last two hours longer. The runs of 2.9 s and
  // 0.2 s lie on either side of the three-second mark.
  clock->SetUtc(clock->UtcNow() - std::chrono::hours(2));
  platform::Engine::RunFor(2.9);
  EXPECT_FALSE(claim->canEnable);
  platform::Engine::RunFor(0.2);
  EXPECT_TRUE(claim->canEnable) << "3 s after the request, not hours";
  EXPECT_FALSE(claim->showBling);
}

TEST_F(ClickActions, APrefabIsPlacedOnceWhileItsCopyLivesAndAgainAfterIt) {
  // The copy is expected as a child of the object with this tag, so the object is created before
  // the first tap.
  GameObject::Create("UI")->SetTag("RuntimeUI");
  GameObject* prefab = GameObject::CreateTemplate("Sparkle");
  GameObject* button = Tappable("Button");
  auto* place = button->AddComponent<InstantiatePrefab>();
  place->onClick = true;
  place->TaskList.push_back({prefab, nullptr, nullptr});
  platform::Input::Tap(*button);
  platform::Input::Tap(*button);
  GameObject* ui = GameObject::Find("UI");
  ASSERT_EQ(ui->GetTransform().ChildCount(), 1);
  GameObject* copy = place->TaskList[0].instance.Get();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->ActiveSelf());
  HVComponent::SafeDestroy(copy);
  platform::Input::Tap(*button);  // the copy counts as gone at once
  // Lets the destroyed copy leave the child list, so that the one child counted next is the new
  // copy.
  platform::Engine::Tick(0.02);
  EXPECT_EQ(ui->GetTransform().ChildCount(), 1);
  EXPECT_NE(place->TaskList[0].instance.Get(), nullptr);
  place->onClick = false;
  // The living copy has to go first: while it exists a tap places nothing anyway, and the check of
  // onClick would prove nothing.
  HVComponent::SafeDestroy(place->TaskList[0].instance.Get());
  platform::Input::Tap(*button);
  platform::Engine::Tick(0.02);
  EXPECT_EQ(ui->GetTransform().ChildCount(), 0) << "taps place nothing without onClick";
}

TEST_F(ClickActions, ADelayedStateHappensEvenAfterTheSetStateObjectSwitchedItselfOff) {
  GameObject* panel = GameObject::Create("Panel");
  // The button is a child of the panel, so the first target switches off the button and its
  // SetState too. The second target's two-second wait must therefore not depend on that object
  // staying active.
  GameObject* button = Tappable("Button", panel);
  GameObject* later = GameObject::Create("Later");
  later->SetActive(false);
  auto* set = button->AddComponent<SetState>();
  set->targets = {{panel, false, 0}, {later, true, 2}};
  platform::Input::Tap(*button);
  EXPECT_FALSE(panel->ActiveSelf());
  platform::Engine::RunFor(1.9);
  EXPECT_FALSE(later->ActiveSelf());
  platform::Engine::RunFor(0.2);
  EXPECT_TRUE(later->ActiveSelf());
}

TEST_F(ClickActions, ToggleStateFlipsItsTargetOnTheChosenEvents) {
  GameObject* target = GameObject::Create("Target");
  GameObject* button = Tappable("Button");
  auto* toggle = button->AddComponent<ToggleState>();
  toggle->target = target;
  // The target starts active and onClick is on by default, so this tap switches it off.
  platform::Input::Tap(*button);
  EXPECT_FALSE(target->ActiveSelf());
  toggle->onClick = false;
  toggle->onMouseDown = true;
  platform::Input::Press(*button, true);
  EXPECT_TRUE(target->ActiveSelf());
  // A flip on the release as well would switch the target off again and undo the press.
  platform::Input::Press(*button, false);
  EXPECT_TRUE(target->ActiveSelf()) << "not on the release";
}

TEST_F(ClickActions, ToggleSoundMutesAFreshInstallationAndGivesBackSixTenths) {
  auto* audio = GameObject::Create("Audio")->AddComponent<HVMusicSource>();
  GameObject* button = Tappable("Mute");
  auto* toggle = button->AddComponent<ToggleSound>();
  platform::Input::Tap(*button);
  // The fallback of -1 tells a stored 0 from a volume that was never written. With nothing saved
  // the toggle treats the sound as on, so the first tap mutes.
  EXPECT_FLOAT_EQ(HVPlayerPrefs::GetFloat("MusicVolume", -1), 0);
  EXPECT_FLOAT_EQ(HVPlayerPrefs::GetFloat("SoundVolume", -1), 0);
  EXPECT_FLOAT_EQ(audio->MusicVolume(), 0);
  EXPECT_FLOAT_EQ(audio->SoundVolume(), 0);
  platform::Input::Tap(*button);
  EXPECT_FLOAT_EQ(HVPlayerPrefs::GetFloat("MusicVolume", -1), 0.6f);
  EXPECT_FLOAT_EQ(audio->SoundVolume(), 0.6f);

  toggle->sound = false;  // music only
  HVPlayerPrefs::SetFloat("SoundVolume", 0.3f);
  // Music goes from 0.6 back to 0, while the 0.3 written just before shows that the sound volume
  // is left untouched.
  platform::Input::Tap(*button);
  EXPECT_FLOAT_EQ(HVPlayerPrefs::GetFloat("MusicVolume", -1), 0);
  EXPECT_FLOAT_EQ(HVPlayerPrefs::GetFloat("SoundVolume", -1), 0.3f);

  auto* set = Tappable("Set")->AddComponent<SetVolume>();
  // Two different values, so that exchanging music and sound would be noticed.
  set->musicVolume = 0.25f;
  set->soundVolume = 0.75f;
  platform::Input::Tap(set->GetGameObject());
  EXPECT_FLOAT_EQ(audio->MusicVolume(), 0.25f);
  EXPECT_FLOAT_EQ(HVPlayerPrefs::GetFloat("SoundVolume", -1), 0.75f);
}

TEST_F(ClickActions, ADelayedSoundDiesWithItsObject) {
  GameObject::Create("Audio")->AddComponent<HVMusicSource>();
  platform::AudioLog::Clear();
  GameObject* source = GameObject::Create("Source");
  auto* play = source->AddComponent<HVPlaySound>();
  // Only the explicit calls below may play the clip.
  play->onStart = false;
  play->clip = platform::MakeAudioClip("Chime", 1);
  play->delay = 0.5f;
  play->PlaySound();
  platform::Engine::RunFor(0.2);
  // Switched off at 0.2 s of a 0.5 s delay. The run then goes on to 0.7 s, past the moment the
  // sound was due, and switching the object on again does not bring it back.
  source->SetActive(false);
  platform::Engine::RunFor(0.5);
  EXPECT_TRUE(OneShots().empty());
  source->SetActive(true);
  // Without a delay the clip is logged within the call itself, so no frame is run before the
  // check.
  play->delay = 0;
  play->PlaySound();
  EXPECT_EQ(OneShots(), (std::vector<std::string>{"Chime"}));
}

TEST_F(ClickActions, ASoundNamedByItsPathIsLoadedFromTheResourcesWithoutItsExtension) {
  GameObject::Create("Audio")->AddComponent<HVMusicSource>();
  // Registered without an extension, while soundName below ends in .wav. The lookup succeeds only
  // if the ending is removed first.
  platform::Resources::RegisterText("Sounds/Coin", R"({"name": "Coin", "length": 0.3})");
  platform::AudioLog::Clear();
  GameObject* go = GameObject::Create("Coin");
  auto* ref = go->AddComponent<HVPlaySoundRef>();
  ref->soundName = "Sounds/Coin.wav";
  ASSERT_NE(ref->GetSound(), nullptr);
  EXPECT_EQ(ref->GetSound()->name, "Coin");
  platform::Engine::Tick(0.02);  // plays at the first frame
  EXPECT_EQ(OneShots(), (std::vector<std::string>{"Coin"}));
  ref->soundName = "Sounds/Missing.wav";
  // Capturing starts before the failing lookup so that its message is caught. The null result also
  // shows that a changed soundName is looked up anew instead of returning the earlier clip.
  platform::LogCapture log;
  EXPECT_EQ(ref->GetSound(), nullptr);
  EXPECT_TRUE(log.Contains("Sounds/Missing"));
}

TEST_F(ClickActions, AFadeOutLeavesATweenAlreadyFadingToZeroAlone) {
  GameObject* a = GameObject::Create("A");
  a->AddComponent<platform::Sprite>();
  auto* fading = a->AddComponent<platform::TweenAlpha>();
  fading->from = 1;
  fading->to = 0;
  GameObject* b = GameObject::Create("B");
  // An alpha between the tween's two ends shows where the fade starts: from must become the
  // sprite's current 0.8, because starting at 1 would make it flash brighter.
  b->AddComponent<platform::Sprite>()->SetAlpha(0.8f);
  auto* shown = b->AddComponent<platform::TweenAlpha>();
  shown->SetEnabled(false);
  shown->from = 0;
  shown->to = 1;
  GameObject* button = Tappable("Close");
  auto* fade = button->AddComponent<FadeOutTween>();
  fade->targets = {fading, shown};
  // Moves the running tween away from its start, so that a restart would show as a changed factor.
  platform::Engine::RunFor(0.3);
  const float fadingFactor = fading->TweenFactor();
  platform::Input::Press(*button, true);
  EXPECT_FLOAT_EQ(fading->TweenFactor(), fadingFactor) << "not restarted";
  EXPECT_FLOAT_EQ(shown->to, 0);
  EXPECT_FLOAT_EQ(shown->from, 0.8f);
  EXPECT_TRUE(shown->Enabled());
}

TEST_F(ClickActions, ADelayedAnimationPlaysOnThePersistentHostIfItsTargetStillExists) {
  GameObject* target = GameObject::Create("Target");
  auto* animation = target->AddComponent<platform::Animation>();
  animation->AddClip(platform::MakeAnimationClip("Pop", 1), "Pop");
  GameObject* button = Tappable("Button");
  auto* play = button->AddComponent<PlayAnimationOnClick>();
  play->target = target;
  play->clipName = "Pop";
  play->delay = 0.5f;
  platform::Input::Tap(*button);
  // The button goes while the 0.5 s delay is pending, so the wait cannot live on it. The two runs
  // of 0.3 s check the animation before and after the play is due.
  platform::Engine::Destroy(button);
  platform::Engine::RunFor(0.3);
  EXPECT_FALSE(animation->IsPlaying("Pop"));
  platform::Engine::RunFor(0.3);
  EXPECT_TRUE(animation->IsPlaying("Pop")) << "the tapped control is gone; the play is not";
}

}  // namespace
}  // namespace HVEngine::Actions
