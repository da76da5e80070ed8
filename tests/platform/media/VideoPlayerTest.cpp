// The headless video player: preparing takes its set time or fails, frames
// follow unscaled engine time at the clip's rate, and the picture goes into
// the target renderer's property block.
#include <gtest/gtest.h>

#include "platform/media/MeshRenderer.h"
#include "platform/media/VideoPlayer.h"

using namespace platform;

namespace {
class VideoPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }

  // Autoplay is turned off before the first frame, so preparing starts when the test asks. The
  // clip may be null, for a player without a source.
  static VideoPlayer* Player(VideoClipPtr clip) {
    auto* p = GameObject::Create("Video")->AddComponent<VideoPlayer>();
    p->playOnAwake = false;
    p->clip = std::move(clip);
    return p;
  }
  // Rate is in frames per second. A frame count of 0 sets no last frame, and the player still
  // counts upward.
  static VideoClipPtr Clip(double rate, std::int64_t frames) {
    return std::make_shared<const VideoClip>(VideoClip{"Promo", rate, frames});
  }
};

TEST_F(VideoPlayerTest, PrepareEndsAfterTheSetTimeAndPlayStartsThen) {
  VideoPlayer::SetPrepareSeconds(0.5);
  VideoPlayer* p = Player(Clip(10, 0));
  // Play before the clip is ready is remembered: the player prepares first and starts by itself
  // afterwards.
  p->Play();
  Engine::RunFor(0.4, 0.1);
  EXPECT_FALSE(p->isPrepared());
  EXPECT_FALSE(p->isPlaying());
  ASSERT_TRUE(Engine::RunUntil([p] { return p->isPrepared(); }, 3, 0.1));
  // Readiness is seen at a tick, so it may be late by one step of 0.1 s.
  EXPECT_NEAR(Time::UnscaledTime(), 0.5, 0.11);
  EXPECT_TRUE(p->isPlaying());
  EXPECT_EQ(p->frame(), 0);
  Engine::RunFor(1.0, 0.1);  // ten frames a second
  EXPECT_NEAR(static_cast<double>(p->frame()), 10, 1);
}

TEST_F(VideoPlayerTest, FramesFollowUnscaledTimeAndWrapOnlyWhenLooping) {
  VideoPlayer::SetPrepareSeconds(0);
  for (const bool loop : {true, false}) {
    SCOPED_TRACE(loop);
    VideoPlayer* p = Player(Clip(10, 20));
    p->isLooping = loop;
    p->Play();
    Engine::Tick(0.01);  // prepared
    // Stops scaled time completely, so frames that still advance must come from unscaled time.
    Time::SetTimeScale(0);
    for (int i = 0; i < 50; ++i) Engine::Tick(0.05);  // 2.5 s with the game paused; the video is not
    Time::SetTimeScale(1);
    if (loop) {
      EXPECT_TRUE(p->isPlaying());
      EXPECT_LT(p->frame(), 20);
      // 2.5 s at 10 frames a second is 25 frames; wrapped at 20 that leaves about 5.
      EXPECT_NEAR(static_cast<double>(p->frame()), 5, 1);
    } else {
      EXPECT_FALSE(p->isPlaying());
      // Without a loop the player stops on the last frame, index 19 of 20, and does not go back to
      // 0.
      EXPECT_EQ(p->frame(), 19);
    }
  }
}

TEST_F(VideoPlayerTest, AFailedPrepareReportsOnceAndLeavesThePlayerUnprepared) {
  VideoPlayer::SetPrepareSeconds(0.1);
  // The test decides which sources fail by name: true makes the prepare fail.
  VideoPlayer::SetPrepareFailure([](const std::string& source) { return source == "Broken"; });
  VideoPlayer* p = Player(std::make_shared<const VideoClip>(VideoClip{"Broken", 30, 0}));
  int reports = 0;
  p->errorReceived = [&reports](const std::string&) { ++reports; };
  p->Play();
  // Ten times the prepare time, so a player that kept retrying would report more than once.
  Engine::RunFor(1, 0.05);
  EXPECT_EQ(reports, 1);
  ASSERT_TRUE(p->Error());
  EXPECT_NE(p->Error()->find("Broken"), std::string::npos);
  EXPECT_FALSE(p->isPrepared());
  EXPECT_FALSE(p->isPlaying());

  VideoPlayer* none = Player(nullptr);  // no source at all
  none->Prepare();
  Engine::RunFor(0.2, 0.05);
  // Having no clip is an error as well, although nothing matches the failure rule.
  EXPECT_TRUE(none->Error());
}

TEST_F(VideoPlayerTest, MaterialOverrideWritesItsPictureIntoTheTargetsPropertyBlock) {
  VideoPlayer::SetPrepareSeconds(0);
  auto* surface = GameObject::Create("Surface")->AddComponent<MeshRenderer>();
  VideoPlayer* p = Player(Clip(30, 0));
  p->targetMaterialRenderer = surface;
  p->Play();
  // With a prepare time of 0, one tick both prepares the clip and writes the picture.
  Engine::Tick(0.01);
  MaterialPropertyBlock block;
  surface->GetPropertyBlock(block);
  ASSERT_NE(p->Picture(), nullptr);
  EXPECT_EQ(block.GetTexture(Material::kMainTex), p->Picture());
  // Taken after the first write. Frames advance during the next second, but the picture stays the
  // same object, so the count must not move.
  const auto writes = surface->PropertyBlockWrites();
  Engine::RunFor(1, 0.02);
  EXPECT_EQ(surface->PropertyBlockWrites(), writes) << "the same picture is not written again";
  p->SetFrame(4);
  EXPECT_EQ(p->frame(), 4);
}

TEST_F(VideoPlayerTest, StopRewindsAndForgetsThePrepare) {
  VideoPlayer::SetPrepareSeconds(0);
  VideoPlayer* p = Player(Clip(30, 0));
  p->Play();
  Engine::RunFor(0.5, 0.05);
  EXPECT_GT(p->frame(), 0);
  p->Pause();
  const auto paused = p->frame();
  Engine::RunFor(0.5, 0.05);
  // Pausing holds the frame while time runs on; Stop below goes back to 0 and the clip must be
  // prepared again.
  EXPECT_EQ(p->frame(), paused);
  p->Stop();
  EXPECT_EQ(p->frame(), 0);
  EXPECT_FALSE(p->isPrepared());
}

}  // namespace
