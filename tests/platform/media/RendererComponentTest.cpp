// A camera's pixel viewport, the full-screen flag, and a renderer's shared
// material beside its own instance.
#include <gtest/gtest.h>

#include <memory>

#include "platform/media/Camera.h"
#include "platform/media/MeshRenderer.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/RenderTexture.h"

using namespace platform;

namespace {
class RendererComponentTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
};
}  // namespace

TEST_F(RendererComponentTest, PixelRectIsTheViewportKeptOnItsTarget) {
  Screen::SetSize(1920, 1080);
  auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
  const struct {
    Rect viewport;
    Rect pixels;
  } cases[] = {
      {{0, 0, 1, 1}, {0, 0, 1920, 1080}},
      {{0.5f, 0.25f, 0.5f, 0.5f}, {960, 270, 960, 540}},
      {{-0.1f, 0.2f, 0.5f, 0.9f}, {0, 216, 768, 864}},  // cut at the left and top edges
      {{0, 0, 1, 0}, {0, 0, 1920, 0}},
  };
  // A viewport is given in fractions of the target: 0.5 * 1920 = 960 and 0.25 * 1080 = 270. The
  // third runs from -0.1 to 0.4 across and 0.2 to 1.1 up; cut to 0..1 this leaves 0.4 * 1920 = 768
  // wide and 0.8 * 1080 = 864 high.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.viewport.x);
    cam->rect = c.viewport;
    const Rect r = cam->PixelRect();
    EXPECT_FLOAT_EQ(r.x, c.pixels.x);
    EXPECT_FLOAT_EQ(r.y, c.pixels.y);
    // Cutting subtracts floats such as 0.4 and 0.1, so the sizes get a small tolerance.
    EXPECT_NEAR(r.w, c.pixels.w, 1e-3);
    EXPECT_NEAR(r.h, c.pixels.h, 1e-3);
  }
  RenderTexture target("Target", 256, 128);
  cam->targetTexture = &target;
  cam->rect = {0, 0, 1, 1};
  // With a target texture its size counts, not the 1920 x 1080 screen.
  EXPECT_FLOAT_EQ(cam->PixelWidth(), 256);
  EXPECT_FLOAT_EQ(cam->PixelHeight(), 128);
}

TEST_F(RendererComponentTest, FullScreenFlagStartsOnAndIsPutBackByTheReset) {
  EXPECT_TRUE(Screen::FullScreen());
  Screen::SetFullScreen(false);
  EXPECT_FALSE(Screen::FullScreen());
  Engine::Reset();
  EXPECT_TRUE(Screen::FullScreen());
}

TEST_F(RendererComponentTest, InstanceIsMadeOnceAndLeavesTheSharedMaterialAlone) {
  auto shared = std::make_shared<Material>("Unlit", "Glow");
  GameObject* a = GameObject::Create("A");
  auto* ra = a->AddComponent<MeshRenderer>();
  ra->SetSharedMaterial(shared);
  // Copied before A makes its own instance, so both start on the shared material and B can show
  // later that it was left alone.
  GameObject* b = GameObject::Instantiate(*a);
  auto* rb = b->GetComponent<MeshRenderer>();
  EXPECT_EQ(rb->SharedMaterial(), shared.get()) << "a copy shows the same material";

  // The first call copies the shared material, names the copy and puts it into the renderer, so
  // SharedMaterial returns the copy from then on.
  Material* own = ra->GetMaterial();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shared.get());
  EXPECT_EQ(own->Name(), "Glow (Instance)");
  EXPECT_EQ(ra->SharedMaterial(), own) << "the instance is what the renderer shows";
  EXPECT_EQ(ra->GetMaterial(), own) << "made once";
  own->SetColor({1, 0, 0, 1});
  // Still white: the red went into the copy.
  EXPECT_EQ(shared->GetColor(), (Color{1, 1, 1, 1}));
  EXPECT_EQ(rb->SharedMaterial(), shared.get());

  // A material given from outside is shared again: the next instance is a new copy of it.
  ra->SetSharedMaterial(shared);
  // Giving a material drops the earlier instance, even when it is the one that instance was copied
  // from.
  EXPECT_FALSE(ra->HasInstance());
  EXPECT_NE(ra->GetMaterial(), shared.get());

  auto* particles = GameObject::Create("Sparks")->AddComponent<ParticleSystemRenderer>();
  EXPECT_EQ(particles->GetMaterial(), nullptr) << "no material, no instance";
  // Being a RendererComponent too, it goes by the same material rules as MeshRenderer.
  EXPECT_TRUE(particles->GetType().IsA(RendererComponent::StaticType()));
}
