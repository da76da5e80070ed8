// A sound named by its resource path: the clip it loads and when it plays it.
#include "engine/ui/SoundActions.h"

#include <gtest/gtest.h>

#include "engine/core/HVMusicSource.h"
#include "platform/core/Core.h"
#include "platform/core/Log.h"
#include "platform/scene/Resources.h"

namespace HVEngine::Actions {
namespace {

class PlaySoundRefTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Engine::Reset();
    platform::Resources::RegisterText("Sounds/Fanfare", R"({"name": "Fanfare", "length": 2.5})");
    music = platform::GameObject::Create("Audio")->AddComponent<HVMusicSource>();
  }
  void TearDown() override { platform::Engine::Reset(); }

  // Builds the sound on an inactive object, so that set can write the flags before the component
  // is enabled for the first time. On an active object playOnEnable would be set too late for that
  // moment.
  HVPlaySoundRef* Make(bool active, const std::function<void(HVPlaySoundRef&)>& set) {
    platform::GameObject* go = platform::GameObject::Create("Sound");
    go->SetActive(false);
    HVPlaySoundRef* ref = go->AddComponent<HVPlaySoundRef>();
    ref->soundName = "Sounds/Fanfare.ogg";
    set(*ref);
    go->SetActive(active);
    return ref;
  }

  HVMusicSource* music = nullptr;
};

TEST_F(PlaySoundRefTest, GetSoundLoadsTheClipNamedByThePathBeforeItsExtension) {
  HVPlaySoundRef* ref = Make(true, [](HVPlaySoundRef& r) { r.playOnStart = false; });
  const platform::AudioClipPtr clip = ref->GetSound();
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "Fanfare");
  EXPECT_FLOAT_EQ(clip->length, 2.5f);
  platform::LogCapture log;
  // A clip that cannot be loaded gives an empty pointer and a log entry.
  ref->soundName = "Sounds/Missing.wav";
  EXPECT_FALSE(ref->GetSound());
  EXPECT_TRUE(log.Contains("Sounds/Missing"));
  ref->soundName = "Sounds/Fanfare";  // no extension: the whole name is the path
  EXPECT_TRUE(ref->GetSound());
}

TEST_F(PlaySoundRefTest, ItPlaysAtTheFirstFrameWhenEnabledOrOnTapAsItsFlagsSay) {
  const struct {
    const char* what;
    bool onStart, onEnable, onClick;
    // The counts are running totals, not plays per step. Enabling again takes the second row from
    // 1 to 2, while the first stays at 1 because a component starts only once.
    int atStart, afterReenable, afterTap;  ///< one-shot plays counted
  } cases[] = {
      {"at the first frame", true, false, false, 1, 1, 1},
      {"when enabled (also the first frame)", false, true, false, 1, 2, 2},
      {"on tap", false, false, true, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts each row on a fresh engine, so that no sound of the row before plays along, and gives
    // music a new object.
    SetUp();
    HVPlaySoundRef* ref = Make(true, [&](HVPlaySoundRef& r) {
      r.playOnStart = c.onStart;
      r.playOnEnable = c.onEnable;
      r.playOnClick = c.onClick;
    });
    auto count = [] { return static_cast<int>(platform::AudioLog::OfKind(platform::AudioEventKind::OneShot).size()); };
    platform::Engine::Tick(0.02);
    EXPECT_EQ(count(), c.atStart);
    ref->SetEnabled(false);
    ref->SetEnabled(true);
    EXPECT_EQ(count(), c.afterReenable);
    ref->GetGameObject().SendMessage("OnClick");
    EXPECT_EQ(count(), c.afterTap);
  }
}

TEST_F(PlaySoundRefTest, ALoopingSoundEndsWithItsOwner) {
  platform::GameObject* owner = platform::GameObject::Create("Owner");
  HVPlaySoundRef* ref = Make(true, [&](HVPlaySoundRef& r) {
    r.playOnStart = false;
    // Not a one-shot, so the sound holds the effect channel until something stops it, here the
    // loss of its owner.
    r.oneShot = false;
    r.asEffect = true;
    r.owner = owner;
  });
  ref->Play();
  ASSERT_TRUE(music->IsPlaying(HVMusicSource::EFFECT_CHANNEL));
  platform::Engine::Destroy(owner);
  // The sound has to notice the missing owner while running, so it gets two frames for it.
  platform::Engine::Tick(0.02);
  platform::Engine::Tick(0.02);
  EXPECT_FALSE(music->IsPlaying(HVMusicSource::EFFECT_CHANNEL)) << "its owner is gone";
}

TEST_F(PlaySoundRefTest, WithoutTheAudioSingletonNothingPlays) {
  platform::Engine::Destroy(&music->GetGameObject());
  // Lets the destruction finish before the sound is made, so that Play finds no music source.
  platform::Engine::Tick(0.02);
  HVPlaySoundRef* ref = Make(true, [](HVPlaySoundRef& r) { r.playOnStart = false; });
  ref->Play();  // no crash, nothing to play on
  // Loading does not need the music source, so the clip is still found.
  EXPECT_TRUE(ref->GetSound());
}

}  // namespace
}  // namespace HVEngine::Actions
