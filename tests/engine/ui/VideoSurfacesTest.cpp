// Video surfaces and their pool: one player per address however many
// surfaces show it, the render texture shared, the material picture copied
// to the other surfaces at most 30 times a second, kept players, pauses that
// rewind, a failed prepare that ends the waits, and a target that goes.
#include <gtest/gtest.h>

#include "engine/ui/HVPlayVideo.h"
#include "platform/core/Core.h"
#include "platform/media/MeshRenderer.h"

namespace HVEngine::UI {
namespace {

using platform::GameObject;
using platform::VideoPlayer;

// Puts video surfaces on mesh renderers, lets virtual time pass and checks which player each got
// from HVPlayVideoManager and which picture its renderer shows. Surfaces with the same address
// meet in that pool, so creation order matters: the first one fixes the render mode and, for
// material players, is the one drawn into. Preparing takes a set 0.2 s, which the run times are
// chosen around: 0.05 s ends before it, 0.5 s well after.
class VideoSurfaces : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Engine::Reset();
    VideoPlayer::SetPrepareSeconds(0.2);
  }
  void TearDown() override { platform::Engine::Reset(); }

  // The fields are filled in after the component is added but before any frame runs, so a surface
  // must not read its address or mode until its first frame.
  static HVPlayVideo* Surface(const std::string& name, const std::string& url, bool renderTexture,
                              bool persistent = false, bool autoPlay = true) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<platform::MeshRenderer>();
    auto* v = go->AddComponent<HVPlayVideo>();
    v->url = url;
    v->useRenderTexture = renderTexture;
    v->width = v->height = 64;
    v->persistent = persistent;
    v->autoPlay = autoPlay;
    return v;
  }
  // Reads the texture from the renderer's property block, where a surface puts its picture, rather
  // than from the material.
  static platform::Texture* Shown(const HVPlayVideo& v) {
    platform::MaterialPropertyBlock block;
    v._r->GetPropertyBlock(block);
    return block.GetTexture(platform::Material::kMainTex);
  }
  static void Run(double seconds) { platform::Engine::RunFor(seconds, 1.0 / 60); }
};

TEST_F(VideoSurfaces, TwoSurfacesOfOneAddressShareOnePlayerAndItsTexture) {
  HVPlayVideo* a = Surface("A", "promo.mp4", true);
  HVPlayVideo* b = Surface("B", "promo.mp4", true);
  Run(0.5);
  ASSERT_TRUE(a->isPlaying);
  ASSERT_TRUE(b->isPlaying);
  EXPECT_EQ(a->player.Get(), b->player.Get());
  EXPECT_EQ(Shown(*a), Shown(*b));
  EXPECT_EQ(Shown(*a), a->player->Picture()) << "the render texture is the picture";
  EXPECT_TRUE(a->_r->visible);
  HVPlayVideoManager& pool = HVPlayVideoManager::Instance();
  EXPECT_EQ(pool.UserCount("promo.mp4"), 2u);
  EXPECT_EQ(pool.GetGameObject().GetTransform().LocalPosition().y, 1000);

  // Stopping hides this surface only; the shared player stops once no surface is using it.
  a->Stop(true);
  EXPECT_FALSE(a->_r->visible);
  EXPECT_TRUE(b->player->isPlaying()) << "the other surface goes on";
  // A handle reads as null once its object is destroyed, so it can be checked after the player has
  // gone, where a raw pointer would dangle.
  platform::Handle<VideoPlayer> player = b->player;
  platform::Engine::Destroy(&b->GetGameObject());
  platform::Engine::Destroy(&a->GetGameObject());
  Run(0.1);
  EXPECT_FALSE(player.Get()) << "the last surface took the player with it";
  EXPECT_FALSE(pool.Pooled("promo.mp4"));
}

// With autoPlay off, a kept player still plays briefly once prepared, to have a picture, then
// pauses at frame 0. Destroying its only surface leaves it in the pool, unlike a player that is
// not persistent.
TEST_F(VideoSurfaces, AKeptPlayerShowsItsFirstPictureAndOutlivesItsSurfaces) {
  HVPlayVideo* a = Surface("A", "kept.mp4", true, /*persistent=*/true, /*autoPlay=*/false);
  Run(0.05);
  VideoPlayer* player = a->player.Get();
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(platform::Engine::RunUntil([player] { return player->isPrepared(); }, 100));
  EXPECT_TRUE(player->isPlaying()) << "played for 0.1 s before any surface";
  // Longer than the 0.1 s of first play, so the player has already paused and rewound.
  Run(0.15);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->frame(), 0);
  platform::Engine::Destroy(&a->GetGameObject());
  Run(0.1);
  EXPECT_TRUE(HVPlayVideoManager::Instance().Pooled("kept.mp4"));
}

TEST_F(VideoSurfaces, PausingTheLastSurfaceRewindsThePlayerAndPlayResumesIt) {
  HVPlayVideo* a = Surface("A", "loop.mp4", true);
  Run(1.0);
  VideoPlayer* player = a->player.Get();
  ASSERT_TRUE(player && player->isPlaying());
  EXPECT_GT(player->frame(), 0);
  // No frame runs before the checks below: pausing the only playing surface has to pause and
  // rewind the player within the call.
  a->Pause();
  EXPECT_FALSE(a->isPlaying);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->frame(), 0);
  a->Play();
  Run(0.5);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_TRUE(a->isPlaying);
  // This player is not persistent, yet it stays in the pool, because only destroying its last
  // surface removes it.
  a->GetGameObject().SetActive(false);  // disabled: released, not destroyed
  EXPECT_TRUE(HVPlayVideoManager::Instance().Pooled("loop.mp4"));
}

TEST_F(VideoSurfaces, AMaterialPlayersPictureIsCopiedToTheOtherSurfacesThirtyTimesASecondAtMost) {
  HVPlayVideo* target = Surface("Target", "mat.mp4", false);
  HVPlayVideo* copy = Surface("Copy", "mat.mp4", false);
  Run(0.5);
  VideoPlayer* player = target->player.Get();
  ASSERT_TRUE(player && player->isPlaying());
  EXPECT_EQ(player->targetMaterialRenderer.Get(), target->_r.Get());
  EXPECT_EQ(Shown(*target), player->Picture());
  EXPECT_EQ(Shown(*copy), player->Picture());
  // Writes are counted on the copying surface, not on the one the player draws into.
  const auto before = copy->_r->PropertyBlockWrites();
  // Frames of 1/120 s are four times as frequent as the limit, so about every fourth should copy,
  // some 30 in all; copying on every frame would give 120. The range leaves room for where the
  // second starts between two copies.
  for (int i = 0; i < 120; ++i) platform::Engine::Tick(1.0 / 120);  // one second at 120 frames
  const auto copies = copy->_r->PropertyBlockWrites() - before;
  EXPECT_GE(copies, 25u);
  EXPECT_LE(copies, 31u);
}

// The player outlives the surface it was drawing into because another still uses it, so it must be
// given that one's renderer or its picture would have nowhere to go.
TEST_F(VideoSurfaces, WhenTheTargetSurfaceGoesTheMaterialPlayerDrawsIntoARemainingOne) {
  HVPlayVideo* target = Surface("Target", "mat.mp4", false);
  HVPlayVideo* other = Surface("Other", "mat.mp4", false);
  Run(0.5);
  VideoPlayer* player = other->player.Get();
  ASSERT_TRUE(player);
  platform::Engine::Destroy(&target->GetGameObject());
  Run(0.1);
  EXPECT_EQ(player->targetMaterialRenderer.Get(), other->_r.Get());
  EXPECT_EQ(Shown(*other), player->Picture());
  EXPECT_TRUE(player->isPlaying());
}

// The surface created first claims the address as a render texture. The second asks for a material
// player, gets none and switches itself off, while the first carries on.
TEST_F(VideoSurfaces, AnAddressTakenByTheOtherKindGivesNoPlayerAndTheSurfaceDisablesItself) {
  platform::LogCapture log;
  HVPlayVideo* texture = Surface("Texture", "both.mp4", true);
  HVPlayVideo* material = Surface("Material", "both.mp4", false);
  Run(0.3);
  EXPECT_TRUE(texture->Enabled());
  EXPECT_FALSE(material->Enabled());
  EXPECT_TRUE(log.Contains("Player already exists with different render mode"));
}

TEST_F(VideoSurfaces, AFailedPrepareEndsTheWaitsAndLeavesTheSurfaceHidden) {
  // Matching on the ending works whatever base the address is joined to before it reaches the
  // player.
  VideoPlayer::SetPrepareFailure([](const std::string& source) { return source.ends_with("gone.mp4"); });
  platform::LogCapture log;
  HVPlayVideo* a = Surface("A", "gone.mp4", true);
  Run(1.0);
  EXPECT_FALSE(a->Ready());
  EXPECT_FALSE(a->isPlaying);
  EXPECT_FALSE(a->_r->visible);
  // A surface waits for its player in a task, so a failure has to end that wait as well as leave
  // the surface hidden.
  EXPECT_EQ(platform::Engine::RunningTaskCount(), 0) << "nothing waits on a video that never comes";
  EXPECT_TRUE(log.Contains("could not be prepared"));
}

TEST_F(VideoSurfaces, AddressesJoinTheBaseAddressOrTheStreamingAssets) {
  // Set before the first frame, when the surface asks for its player and the address is joined.
  // The base ends with a slash and the surface's address starts with one; the result has a single
  // slash between them.
  HVPlayVideoManager::baseURL = "https://videos.example.invalid/";
  HVPlayVideo* hosted = Surface("Hosted", "/lobby/promo.mp4", true);
  Run(0.05);
  ASSERT_TRUE(hosted->player.Get());
  EXPECT_EQ(hosted->player->url, "https://videos.example.invalid/lobby/promo.mp4");
  HVPlayVideoManager::baseURL.clear();
}

}  // namespace
}  // namespace HVEngine::UI
