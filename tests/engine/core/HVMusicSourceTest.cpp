/*
 * Plays sounds through HVMusicSource and checks which of its four channels run, and at what
 * volume. Music takes turns on channels 0 and 1, effects use channel 2 and one-shots use channel
 * 3, so most tests compare the four playing flags at once. The fixture puts an in-memory
 * preferences store in place before a source is made, since the source takes its volumes from
 * there. Tests step time themselves through Frame and RunFor, which lets fades, delays and stop
 * objects be checked at chosen moments.
 */
#include "engine/core/HVMusicSource.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "CoreTestFixture.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/LobbyMusic.h"

namespace HVEngine {
namespace {

using platform::AudioSource;
using platform::GameObject;
using platform::MakeAudioClip;

class MusicSourceTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // With empty preferences a new source gets 0.6 for both music and sound volume, the base of
    // the numbers expected below.
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    // The log is static, so one-shots of an earlier test would otherwise be counted by the test
    // that expects exactly two.
    platform::AudioLog::Clear();
  }
  void TearDown() override {
    // The base teardown runs while the preferences still exist; the store goes last.
    CoreTest::TearDown();
    HVPlayerPrefs::instance.reset();
  }
  HVMusicSource* Make() { return GameObject::Create("Audio")->AddComponent<HVMusicSource>(); }
  static AudioSource* Channel(HVMusicSource* m, int i) { return m->audioSources[static_cast<std::size_t>(i)].Get(); }
  // Reading the four flags together also shows that no other channel was started or stopped by
  // accident.
  static std::array<bool, 4> Playing(HVMusicSource* m) {
    return {m->IsPlaying(0), m->IsPlaying(1), m->IsPlaying(2), m->IsPlaying(3)};
  }
  platform::AudioClipPtr song = MakeAudioClip("Song", 60), other = MakeAudioClip("Other", 60),
                         fx = MakeAudioClip("Fx", 30), coin = MakeAudioClip("Coin", 30);
};

TEST_F(MusicSourceTest, MusicAlternatesBetweenTheTwoMusicChannels) {
  HVMusicSource* m = Make();
  // Each step builds on the state the one before it left, so the order of the rows matters.
  struct Step {
    platform::AudioClipPtr clip;
    std::array<bool, 4> playing;
    // Expected lastSourceIndex. A null clip does not advance it, so the last row still expects 0.
    int current;
  } steps[] = {
      {song, {true, false, false, false}, 0},
      {other, {false, true, false, false}, 1},
      {song, {true, false, false, false}, 0},
      {nullptr, {false, false, false, false}, 0},  // stops the current track, plays nothing
  };
  for (const auto& s : steps) {
    m->PlaySound(s.clip);
    EXPECT_EQ(Playing(m), s.playing) << (s.clip ? s.clip->name : "none");
    EXPECT_EQ(m->lastSourceIndex, s.current);
  }
  // 5 and -1 are not channel indexes: both answer for the music, whichever of its two channels is
  // in use.
  EXPECT_FALSE(m->IsPlaying(5));
  // The index stayed at 0 through the null clip, so this play lands on channel 1, the one read
  // below.
  m->PlaySound(other, true);
  EXPECT_TRUE(m->IsPlaying(5));
  EXPECT_TRUE(m->IsPlaying(-1));
  EXPECT_TRUE(Channel(m, 1)->Loop());
}

TEST_F(MusicSourceTest, EffectsAndOneShotsHaveTheirOwnChannels) {
  HVMusicSource* m = Make();
  // After the clip come loop, play as effect, stop object and a factor on the volume.
  m->PlaySound(fx, false, true, nullptr, 0.5f);
  EXPECT_EQ(Playing(m), (std::array<bool, 4>{false, false, true, false}));
  EXPECT_FLOAT_EQ(Channel(m, 2)->Volume(), 0.3f);  // sound volume 0.6 x 0.5
  m->PlayOneShot(coin);
  m->PlayOneShot(coin, 0.5f);
  // A null clip must leave no entry in the log, which is why the count below is 2 and not 3.
  m->PlayOneShot(nullptr);
  const auto shots = platform::AudioLog::OfKind(platform::AudioEventKind::OneShot);
  ASSERT_EQ(shots.size(), 2u);  // two in the same frame, both heard
  EXPECT_EQ(shots[0].channel, HVMusicSource::EFFECT_ONE_SHOT);
  EXPECT_FLOAT_EQ(shots[1].volume, 0.3f);
  EXPECT_TRUE(m->IsPlaying(3));
  EXPECT_EQ(m->GetEffectSource(), Channel(m, 2));
}

TEST_F(MusicSourceTest, StopSoundStopsItsChannels) {
  // With the music on 0, stopping -1, 5 or 0 has the same result, and stopping the idle channel 1
  // changes nothing. Stopping 2 ends the one-shot on 3 as well, while stopping 3 leaves the effect
  // on 2 running.
  struct Case {
    int channel;
    std::array<bool, 4> playing;  // after the stop; music plays on 0
  } cases[] = {
      {-1, {false, false, true, true}}, {5, {false, false, true, true}},  {0, {false, false, true, true}},
      {1, {true, false, true, true}},   {2, {true, false, false, false}}, {3, {true, false, true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel);
    // Without a reset the next Make would yield a second source, which destroys itself and has no
    // channels.
    ResetAll();
    HVMusicSource* m = Make();
    m->PlaySound(song);
    m->PlaySound(fx, false, true);
    m->PlayOneShot(coin);
    m->StopSound(c.channel);
    EXPECT_EQ(Playing(m), c.playing);
  }
}

TEST_F(MusicSourceTest, CrossfadeTiming) {
  // Both volumes move in a straight line over delta seconds. After 1.5 of 2 seconds the old track
  // is at 0.6 x 0.25 = 0.15 and the new one at 0.6 x 0.75 = 0.45.
  struct Case {
    float delta;
    double after;    // seconds of frames
    float outgoing;  // volume of the old track; -1: stopped
    float incoming;
  } cases[] = {
      {0.005f, 1.0 / 60, -1, 0.6f},  // ends in the first frame
      {2, 1, 0.3f, 0.3f},            // half way: both at half
      {2, 1.5, 0.15f, 0.45f},
      {2, 2.05, -1, 0.6f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.delta << " s after " << c.after);
    ResetAll();
    HVMusicSource* m = Make();
    m->PlaySound(song, true);
    m->PlayCrossfadeSound(other, c.delta, true);
    // The index names the incoming track as soon as the fade begins, not when it ends.
    EXPECT_EQ(m->lastSourceIndex, 1);
    // crossVolume1 is the level the old track fades from, crossVolume2 the level the new one fades
    // to.
    EXPECT_FLOAT_EQ(m->crossVolume1, 0.6f);
    EXPECT_FLOAT_EQ(m->crossVolume2, 0.6f);
    platform::Engine::RunFor(c.after);
    if (c.outgoing < 0) {
      EXPECT_FALSE(m->IsPlaying(0));
      EXPECT_LE(m->volumeTransition, 0);
    } else {
      EXPECT_TRUE(m->IsPlaying(0));
      EXPECT_NEAR(Channel(m, 0)->Volume(), c.outgoing, 0.01f);
    }
    // At 60 frames a second the 2 second fade moves 0.6 / 120 = 0.005 a frame, so the tolerance
    // covers about two frames.
    EXPECT_NEAR(Channel(m, 1)->Volume(), c.incoming, 0.01f);
  }
}

TEST_F(MusicSourceTest, CrossfadeToSilenceAndVolumeChangesDuringAFade) {
  HVMusicSource* m = Make();
  m->PlaySound(song, true);
  m->PlayCrossfadeSound(nullptr, 1);
  // -1 stands for a fade that has no incoming track.
  EXPECT_FLOAT_EQ(m->crossVolume2, -1);
  m->SetVolume(0.2f, true);  // no target: nothing to change
  EXPECT_FLOAT_EQ(m->crossVolume2, -1);
  platform::Engine::RunFor(1.1);
  EXPECT_FALSE(m->IsPlaying(5));

  m->PlaySound(song, true);
  m->PlayCrossfadeSound(other, 1);
  // A change of the music volume during a fade moves the level the fade is heading for.
  m->SetVolume(0.4f, true);
  EXPECT_FLOAT_EQ(m->crossVolume2, 0.4f);
  m->PlayCrossfadeSound(song, 1);  // a second fade cuts the first's old track at once
  EXPECT_EQ(Playing(m), (std::array<bool, 4>{true, true, false, false}));
  // The second fade starts from the level channel 1 had at that moment.
  EXPECT_FLOAT_EQ(m->crossVolume1, Channel(m, 1)->Volume());
  m->StopSound(2);  // ends the fade: the old track stops, the new one is at its target
  EXPECT_EQ(Playing(m), (std::array<bool, 4>{true, false, false, false}));
  EXPECT_FLOAT_EQ(Channel(m, 0)->Volume(), 0.4f);

  m->PlayCrossfadeSound(other, 1);
  m->PlaySound(nullptr);  // during a fade: silence, not the old track at part volume
  EXPECT_FALSE(m->IsPlaying(5));
  EXPECT_LE(m->volumeTransition, 0);
}

TEST_F(MusicSourceTest, StopObjectsEndTheirSoundsWithinAFrame) {
  struct Case {
    bool asEffect;
    bool destroy;  // else deactivate
    std::array<bool, 4> playing;
  } cases[] = {
      {false, false, {false, false, true, false}},
      {false, true, {false, false, true, false}},
      {true, false, {true, false, false, false}},
      {true, true, {true, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.asEffect << c.destroy);
    ResetAll();
    HVMusicSource* m = Make();
    GameObject* owner = GameObject::Create("Owner");
    m->PlaySound(song, true, false, c.asEffect ? nullptr : owner);
    // Exactly one of the two sounds is tied to the owner; the other gets null and must outlive it.
    m->PlaySound(fx, true, true, c.asEffect ? owner : nullptr);
    // A frame with the owner still active shows that having a stop object does not end a sound by
    // itself.
    Frame();
    EXPECT_EQ(Playing(m), (std::array<bool, 4>{true, false, true, false}));
    if (c.destroy)
      HVComponent::SafeDestroy(owner);
    else
      owner->SetActive(false);
    Frame();
    EXPECT_EQ(Playing(m), c.playing);
  }
}

TEST_F(MusicSourceTest, VolumesComeFromThePreferencesAndNegativeOnesAreIgnored) {
  // Only the music key is stored, so music starts at 0.3 while sound falls back to 0.6.
  HVPlayerPrefs::SetFloat("MusicVolume", 0.3f);
  HVMusicSource* m = Make();
  EXPECT_FLOAT_EQ(m->GetMusicVolume(), 0.3f);
  EXPECT_FLOAT_EQ(m->GetSoundVolume(), 0.6f);
  EXPECT_FLOAT_EQ(Channel(m, 3)->Volume(), 0.6f);
  m->PlaySound(song, true, false, nullptr, 0.5f);
  // 0.3 x 0.5 = 0.15: the factor scales the stored music volume.
  EXPECT_FLOAT_EQ(Channel(m, 0)->Volume(), 0.15f);
  // The flag selects music when true and sound when false.
  m->SetVolume(-0.1f, true);
  m->SetVolume(-0.1f, false);
  EXPECT_FLOAT_EQ(m->MusicVolume(), 0.3f);
  EXPECT_FLOAT_EQ(m->SoundVolume(), 0.6f);
  m->SetMusicVolume(0.8f);  // the per-play factor is not kept
  EXPECT_FLOAT_EQ(Channel(m, 0)->Volume(), 0.8f);
  // One sound volume reaches both the effect channel and the one-shot channel.
  m->SetSoundVolume(0.1f);
  EXPECT_FLOAT_EQ(Channel(m, 2)->Volume(), 0.1f);
  EXPECT_FLOAT_EQ(Channel(m, 3)->Volume(), 0.1f);
}

TEST_F(MusicSourceTest, PauseAndResumeKeepASilentChannelSilent) {
  HVMusicSource* m = Make();
  m->PlaySound(song, true);
  // Moves the track away from its start, so that a resume which restarted it would miss the saved
  // position.
  platform::Engine::RunFor(1);
  m->Pause();
  EXPECT_FALSE(m->IsPlaying(0));
  EXPECT_FLOAT_EQ(Channel(m, 1)->Volume(), 0);
  const double at = Channel(m, 0)->Position();
  platform::Engine::RunFor(1);
  m->Resume();
  EXPECT_TRUE(m->IsPlaying(0));
  EXPECT_FALSE(m->IsPlaying(1));
  EXPECT_DOUBLE_EQ(Channel(m, 0)->Position(), at);  // continues where it was
}

TEST_F(MusicSourceTest, ALaterCopyDestroysItselfAndTheFirstLivesOn) {
  HVMusicSource* first = Make();
  HVMusicSource* copy = Make();
  EXPECT_EQ(HVMusicSource::instance.Get(), first);
  // The engine already counts the copy as null, although its pointer can still be used until the
  // next frame.
  EXPECT_TRUE(HVComponentExtensions::isNull(copy));
  copy->PlaySound(song);  // a copy on its way out has no channels and plays nothing
  EXPECT_FALSE(first->IsPlaying(5));
  Frame();
  EXPECT_EQ(platform::Engine::PersistentScene().roots.size(), 1u);
}

TEST_F(MusicSourceTest, DelayedSoundsWaitAndAGoneStopObjectCancelsThem) {
  HVMusicSource* m = Make();
  GameObject* owner = GameObject::Create("Owner");
  m->PlayDelayedSound(song, 0.5f);
  m->PlayDelayedSound(fx, 0.5f, false, true, owner);
  // The owner goes inactive during the wait, so the effect must not start when its delay ends.
  owner->SetActive(false);
  // 0.45 s falls short of the 0.5 s delay; the 0.1 s added below brings it to 0.55 s, past it.
  platform::Engine::RunFor(0.45);
  EXPECT_FALSE(m->IsPlaying(5));
  platform::Engine::RunFor(0.1);
  EXPECT_TRUE(m->IsPlaying(0));
  EXPECT_FALSE(m->IsPlaying(2));
}

TEST_F(MusicSourceTest, LobbyMusicPlaysARandomTrackTiedToItsObject) {
  HVMusicSource* m = Make();
  GameObject* lobby = GameObject::Create("LobbyMusic");
  // Kept inactive while it is set up, so the clips are in place when activation starts the music.
  lobby->SetActive(false);
  auto* music = lobby->AddComponent<HVGS::Lobby::LobbyMusic>();
  music->musicClips = {song, other};
  music->loopSound = true;
  lobby->SetActive(true);
  ASSERT_TRUE(m->IsPlaying(0));
  // The choice is random, so the test accepts either clip as long as it is the one musicClip
  // points to.
  EXPECT_EQ(Channel(m, 0)->Clip(), music->musicClips[static_cast<std::size_t>(music->musicClip)]);
  EXPECT_TRUE(Channel(m, 0)->Loop());
  lobby->SetActive(false);
  Frame();
  EXPECT_FALSE(m->IsPlaying(5));

  music->musicClips.clear();
  // An old index of 1 would point past the emptied list, so activation has to set it back to 0.
  music->musicClip = 1;
  lobby->SetActive(true);
  EXPECT_EQ(music->musicClip, 0);
  EXPECT_FALSE(m->IsPlaying(5));
}

}  // namespace
}  // namespace HVEngine
