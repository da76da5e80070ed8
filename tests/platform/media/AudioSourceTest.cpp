/*
 * Plays sounds on a headless audio source and checks them through its playing state and the
 * entries in AudioLog. The fixture gives each test a fresh engine with one source on the object
 * "Music". Clips last as long as the engine is run, so the tests move time on with RunFor and
 * choose spans just before and just after a clip's end. The log is shared by all sources, which is
 * why entries carry object, channel and clip.
 */
#include <gtest/gtest.h>

#include "platform/media/AudioSource.h"

using namespace platform;

namespace {
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    object = GameObject::Create("Music");
    source = object->AddComponent<AudioSource>();
    // Turned off before any frame runs, so each sound and log entry comes from the test itself.
    source->SetPlayOnAwake(false);
  }
  void TearDown() override { Engine::Reset(); }
  GameObject* object = nullptr;
  AudioSource* source = nullptr;
};
}  // namespace

TEST_F(AudioSourceTest, ClipEndsAfterItsLengthUnlessLooping) {
  struct Case {
    bool loop;
    bool playingAfter;
  } cases[] = {{false, false}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loop);
    // Entries pile up across the cases, and the End count below must belong to this one.
    AudioLog::Clear();
    source->SetClip(MakeAudioClip("Intro", 0.5f));
    source->SetLoop(c.loop);
    source->Play();
    Engine::RunFor(0.45);
    EXPECT_TRUE(source->IsPlaying());
    // 0.45 + 0.1 = 0.55 s, just past the 0.5 s clip.
    Engine::RunFor(0.1);
    EXPECT_EQ(source->IsPlaying(), c.playingAfter);
    EXPECT_EQ(AudioLog::OfKind(AudioEventKind::End).size(), c.loop ? 0u : 1u);
    source->Stop();
  }
}

TEST_F(AudioSourceTest, OneShotsOverlapAtScaledVolumeAndStopEndsThem) {
  source->SetVolume(0.5f);
  auto coin = MakeAudioClip("Coin", 1);
  source->PlayOneShot(coin, 0.5f);
  source->PlayOneShot(coin, 1);
  // A null clip is skipped and leaves no log entry, so two shots are expected.
  source->PlayOneShot(nullptr);
  const auto shots = AudioLog::OfKind(AudioEventKind::OneShot);
  ASSERT_EQ(shots.size(), 2u);
  // Source volume times shot scale: 0.5 * 0.5 = 0.25, and 0.5 * 1 = 0.5.
  EXPECT_FLOAT_EQ(shots[0].volume, 0.25f);
  EXPECT_FLOAT_EQ(shots[1].volume, 0.5f);
  EXPECT_TRUE(source->IsPlaying());
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  // Well past the 1 s clips: a stopped shot must not log an End later.
  Engine::RunFor(2);
  EXPECT_TRUE(AudioLog::OfKind(AudioEventKind::End).empty());
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndPlayContinues) {
  source->SetClip(MakeAudioClip("Theme", 1));
  source->Play();
  Engine::RunFor(0.6);
  source->Pause();
  EXPECT_FALSE(source->IsPlaying());
  const double at = source->Position();
  Engine::RunFor(5);
  EXPECT_DOUBLE_EQ(source->Position(), at);
  source->Play();
  Engine::RunFor(0.3);
  EXPECT_TRUE(source->IsPlaying());
  Engine::RunFor(0.2);
  EXPECT_FALSE(source->IsPlaying());  // 0.6 + 0.3 + 0.2 > 1
}

TEST_F(AudioSourceTest, LogNamesTheChannelAndDeactivationStops) {
  auto* second = object->AddComponent<AudioSource>();
  second->SetPlayOnAwake(false);
  second->SetClip(MakeAudioClip("Fx", 3));
  second->SetVolume(0.7f);
  second->SetLoop(true);
  second->Play();
  object->SetActive(false);
  EXPECT_FALSE(second->IsPlaying());
  const auto& log = AudioLog::Entries();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].kind, AudioEventKind::Play);
  EXPECT_EQ(log[0].object, "Music");
  // Channels count the object's sources from 0, and this is the second one.
  EXPECT_EQ(log[0].channel, 1);
  EXPECT_EQ(log[0].clip, "Fx");
  EXPECT_FLOAT_EQ(log[0].volume, 0.7f);
  EXPECT_TRUE(log[0].loop);
  EXPECT_EQ(log[1].kind, AudioEventKind::Stop);
}

TEST_F(AudioSourceTest, ANewClipStopsThePlayingOne) {
  source->SetClip(MakeAudioClip("A", 5));
  source->Play();
  source->SetClip(MakeAudioClip("B", 5));
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(AudioLog::Entries().back().kind, AudioEventKind::Stop);
  // The Stop is logged under the old clip's name, not the new one's.
  EXPECT_EQ(AudioLog::Entries().back().clip, "A");
}
