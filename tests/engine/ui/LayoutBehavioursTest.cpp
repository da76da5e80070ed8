// Layout, clipping and rendering behaviours with their worked numbers, and
// the cases whose numbers give no answer (left as they were).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/ui/FitBehaviours.h"
#include "engine/ui/RenderBehaviours.h"
#include "platform/core/Core.h"
#include "platform/media/Camera.h"
#include "platform/media/MeshRenderer.h"
#include "platform/media/ParticleSystem.h"
#include "platform/ui/Grid.h"
#include "platform/ui/UIAnchor.h"

namespace HVEngine::UI::Misc {
namespace {

using platform::GameObject;
using platform::Vec3;
using platform::Vec4;

class LayoutBehaviours : public ::testing::Test {
 protected:
  void SetUp() override { platform::Engine::Reset(); }
  void TearDown() override { platform::Engine::Reset(); }
  static void Frame() { platform::Engine::Tick(1.0 / 60.0); }
};

TEST_F(LayoutBehaviours, AdjustClipSizeClipsTheVirtualScreensWidthFromZero) {
  const struct {
    // The virtual screen is 768 units high, so its width is 768 * 1920 / 1080 = 1365.33. The
    // region's centre lies at half of that, which puts its left edge at 0. The panel's own y of 7
    // and height of 50 are kept.
    int w, h;
    float rectHeight;
    Vec4 clip;
  } cases[] = {
      {1920, 1080, 1, {682.6667f, 7, 1365.3334f, 50}},
      {1024, 768, 1, {512, 7, 1024, 50}},
      {1920, 1080, 0, {1, 7, 2, 50}},  // a camera 0 pixels high: as it was
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.w);
    platform::Engine::Reset();
    platform::Screen::SetSize(c.w, c.h);
    GameObject* ui = GameObject::Create("UI");
    ui->AddComponent<platform::Camera>()->rect = {0, 0, 1, c.rectHeight};
    GameObject* strip = GameObject::Create("Strip", ui);
    auto* panel = strip->AddComponent<platform::Panel>();
    panel->baseClipRegion = {1, 7, 2, 50};
    strip->AddComponent<AdjustClipSize>()->camera = ui->AddComponent<platform::UICamera>();
    Frame();
    EXPECT_NEAR(panel->baseClipRegion.x, c.clip.x, 1e-3);
    EXPECT_FLOAT_EQ(panel->baseClipRegion.y, c.clip.y);
    EXPECT_NEAR(panel->baseClipRegion.z, c.clip.z, 1e-3);
    EXPECT_FLOAT_EQ(panel->baseClipRegion.w, c.clip.w);
  }
}

TEST_F(LayoutBehaviours, AnchorsPlaceByScaleAndByTheCamerasView) {
  GameObject* parent = GameObject::Create("Corner");
  GameObject* art = GameObject::Create("Art", parent);
  art->GetTransform().SetLocalScale({4, 3, 1});
  // Only z outlives the anchoring; both 9s are overwritten.
  art->GetTransform().SetLocalPosition({9, 9, 5});
  art->AddComponent<HVAdjustAnchor>();
  Frame();
  // Its bottom-right corner on the origin: two-thirds of its height left, half of it up.
  EXPECT_NEAR(art->GetTransform().LocalPosition().x, -2, 1e-5);
  EXPECT_NEAR(art->GetTransform().LocalPosition().y, 1.5f, 1e-6);
  EXPECT_FLOAT_EQ(art->GetTransform().LocalPosition().z, 5);

  GameObject* camObject = GameObject::Create("Cam");
  auto* cam = camObject->AddComponent<platform::Camera>();
  cam->fieldOfView = 90;
  GameObject* depth = GameObject::Create("Depth");
  depth->GetTransform().SetLocalScale({1, 0.5f, 1});
  depth->GetTransform().SetLocalPosition({3, 4, 0});
  // HVAnchorDepth is given no camera here; it works with the one of the UIAnchor beside it.
  depth->AddComponent<platform::UIAnchor>()->uiCamera = cam;
  depth->AddComponent<HVAnchorDepth>();
  Frame();
  // 1 / (0.5 * tan(45 degrees)) = 2
  EXPECT_NEAR(depth->GetTransform().LocalPosition().z, 2, 1e-5);
  EXPECT_FLOAT_EQ(depth->GetTransform().LocalPosition().x, 3);
  depth->GetTransform().SetLocalScale({1, 0, 1});
  Frame();
  EXPECT_NEAR(depth->GetTransform().LocalPosition().z, 2, 1e-5) << "a world scale of 0: as it was";
  // The scale is put back first, so that the angle of 0, whose tangent is 0, is the only reason
  // left to keep the old depth.
  depth->GetTransform().SetLocalScale({1, 0.5f, 1});
  cam->fieldOfView = 0;
  Frame();
  EXPECT_NEAR(depth->GetTransform().LocalPosition().z, 2, 1e-5) << "a field of view of 0: as it was";
}

TEST_F(LayoutBehaviours, FollowersApplyInTheFirstFrameOnlyWhenRunOnlyOnce) {
  GameObject* target = GameObject::Create("Target");
  target->GetTransform().SetLocalPosition({10, 20, 0});
  target->GetTransform().SetLocalScale({100, 50, 1});
  GameObject* once = GameObject::Create("Once");
  once->GetTransform().SetLocalPosition({4, 5, 0});
  // The new scale is the target's scale plus the distance between the two positions: 100 + (10 -
  // 4) = 106 and 50 + (20 - 5) = 65. With onZ off, z keeps its 1.
  auto* fill = once->AddComponent<HVFill>();
  fill->target = target;
  fill->runOnlyOnce = true;
  fill->onZ = false;
  GameObject* follower = GameObject::Create("Follower");
  // HVOffset writes the position, 10 + 1, 20 + 2 and 0 + 3, and HVResize the scale, 100 - 10, 50 +
  // 0 and 1 + 1. They touch different parts of the transform, so one object can carry both.
  auto* offset = follower->AddComponent<HVOffset>();
  offset->target = target;
  offset->offset = {1, 2, 3};
  auto* resize = follower->AddComponent<HVResize>();
  resize->target = target;
  resize->resize = {-10, 0, 1};
  Frame();
  EXPECT_EQ(once->GetTransform().LocalScale(), (Vec3{106, 65, 1}));
  EXPECT_EQ(follower->GetTransform().LocalPosition(), (Vec3{11, 22, 3}));
  EXPECT_EQ(follower->GetTransform().LocalScale(), (Vec3{90, 50, 2}));
  // A fill that still followed would now be 100 + (30 - 4) = 126 wide.
  target->GetTransform().SetLocalPosition({30, 20, 0});
  Frame();
  EXPECT_EQ(once->GetTransform().LocalScale(), (Vec3{106, 65, 1})) << "no longer follows";
  EXPECT_EQ(follower->GetTransform().LocalPosition(), (Vec3{31, 22, 3}));
}

TEST_F(LayoutBehaviours, FillClipCutsThePanelToTheBarsFilledPart) {
  GameObject* bar = GameObject::Create("Bar");
  auto* sprite = bar->AddComponent<platform::Sprite>();
  sprite->width = 400;
  sprite->height = 30;
  GameObject* glow = GameObject::Create("Glow");
  glow->GetTransform().SetLocalPosition({20, 6, 0});
  auto* panel = glow->AddComponent<platform::Panel>();
  auto* clip = glow->AddComponent<HVFillClip>();
  clip->target = sprite;
  clip->offset = {5, 2};
  const struct {
    // A quarter of 400 is 100 wide with its centre at 50. The offset of 5 is added and the glow's
    // own x of 20 taken off, as the region is local to the glow: 35. In y, half the height goes in
    // the same way, downwards: -(2 + 15 - 6) = -11. Resize widens the region before the centre is
    // taken: (200 + 10) / 2 = 105.
    float fill, resize;
    Vec4 region;
  } cases[] = {
      {0.25f, 0, {50 + 5 - 20, -(2 + 15 - 6), 100, 30}},
      {0, 0, {0.5f + 5 - 20, -(2 + 15 - 6), 1, 30}},  // never narrower than one unit
      {0.5f, 10, {105 + 5 - 20, -(2 + 15 - 6), 210, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fill);
    sprite->SetFillAmount(c.fill);
    clip->resize.x = c.resize;
    Frame();
    EXPECT_EQ(panel->baseClipRegion, c.region);
  }
}

TEST_F(LayoutBehaviours, FullScreenCoversTheViewOfAnOrthographicCameraOfSizeOne) {
  platform::Screen::SetSize(1600, 800);
  GameObject* cam = GameObject::Create("Cam");
  cam->GetTransform().SetLocalScale({2, 2, 1});
  cam->AddComponent<platform::Camera>();
  GameObject* back = GameObject::Create("Back", cam);
  back->GetTransform().SetLocalScale({3, 5, 7});
  back->AddComponent<HVFullScreen>();
  Frame();
  // World 2 x w / h by 2, that is 4 by 2: local 2 by 1 under a parent of scale 2.
  const Vec3 s = back->GetTransform().LocalScale();
  EXPECT_NEAR(s.x, 2, 1e-5);
  EXPECT_NEAR(s.y, 1, 1e-5);
  EXPECT_FLOAT_EQ(s.z, 7);
  // Under a parent of no width no local scale gives the wanted world size. Both axes then stay as
  // they were, not only x.
  cam->GetTransform().SetLocalScale({0, 2, 1});
  Frame();
  EXPECT_EQ(back->GetTransform().LocalScale(), s) << "a world scale of 0: as it was";
}

TEST_F(LayoutBehaviours, GridRepositionLaysOutTheGrandparentsGrid) {
  GameObject* bar = GameObject::Create("Bar");
  auto* grid = bar->AddComponent<platform::Grid>();
  int laidOut = 0;
  // Counts over both frames. The first holds the grid alone; in the second, Art sits two levels
  // below the bar and has the grid there laid out again.
  grid->onReposition = [&] { ++laidOut; };
  Frame();
  GameObject* tile = GameObject::Create("Tile", bar);
  GameObject::Create("Art", tile)->AddComponent<HVGridReposition>();
  Frame();
  EXPECT_EQ(laidOut, 2);
}

TEST_F(LayoutBehaviours, ScissorCutsTheViewportAndKeepsThePicture) {
  GameObject* g = GameObject::Create("Minimap");
  auto* cam = g->AddComponent<platform::Camera>();
  cam->orthographic = true;
  auto* scissor = g->AddComponent<Scissor>();
  // The rectangle is cut to the view: x from -0.1 to 0.4 becomes 0 to 0.4, and y from 0.2 to 1.1
  // becomes 0.2 to 1, which is 0.8 high.
  scissor->scissorRect = {-0.1f, 0.2f, 0.5f, 0.9f};
  Frame();
  EXPECT_NEAR(cam->rect.x, 0, 1e-6);
  EXPECT_NEAR(cam->rect.y, 0.2f, 1e-6);
  EXPECT_NEAR(cam->rect.w, 0.4f, 1e-6);
  EXPECT_NEAR(cam->rect.h, 0.8f, 1e-6);
  // Oracle: clip space of the full view squeezed into the viewport: x' = (x + 1) / w - 1 - 2 rx / w.
  const platform::Mat4 p =
      platform::Mat4::Orthographic(cam->orthographicSize, cam->aspect, cam->nearClipPlane, cam->farClipPlane);
  const Vec3 world{0.3f, -0.2f, 5};
  const Vec3 full = p.MultiplyPoint(world), cut = cam->ProjectionMatrix().MultiplyPoint(world);
  // The cut rectangle starts at x = 0, so the shift falls away here; in y it is 2 * 0.2 / 0.8 =
  // 0.5.
  EXPECT_NEAR(cut.x, (full.x + 1) / 0.4f - 1, 1e-4);
  EXPECT_NEAR(cut.y, (full.y + 1) / 0.8f - 1 - 2 * 0.2f / 0.8f, 1e-4);

  // It starts beyond the view's right edge at 1, so the cut leaves no width, and the camera keeps
  // its last rectangle.
  scissor->scissorRect = {1.2f, 0, 0.5f, 1};  // nothing left of the view
  const platform::Rect before = cam->rect;
  Frame();
  EXPECT_EQ(cam->rect, before);
}

TEST_F(LayoutBehaviours, RelativeRenderQueueSortsItsOwnMaterialCopyByTheWidgetsDrawCall) {
  GameObject* ui = GameObject::Create("UI");
  auto* panel = ui->AddComponent<platform::Panel>();
  auto* widget = GameObject::Create("Button", ui)->AddComponent<platform::Widget>();
  GameObject* sparks = GameObject::Create("Sparks", ui);
  auto* renderer = sparks->AddComponent<platform::ParticleSystemRenderer>();
  // Writing a queue into a shared material would move each renderer that uses it. The component
  // therefore works on a copy, and this one keeps the geometry queue.
  auto shared = std::make_shared<platform::Material>("Particles/Additive", "Sparks");
  renderer->SetSharedMaterial(shared);
  auto* rrq = sparks->AddComponent<RelativeRenderQueue>();
  rrq->target = widget;
  rrq->offset = 2;
  Frame();
  platform::Material* copy = renderer->SharedMaterial();
  ASSERT_NE(copy, shared.get());
  EXPECT_EQ(copy->Name(), "Sparks (CLONE)");
  // The queue is the widget's draw call plus the offset, 3000 + 2. It is worked out anew in later
  // frames: 3005 + 2 = 3007, then 3005 - 1 = 3004.
  EXPECT_EQ(copy->RenderQueue(), 3002);
  EXPECT_EQ(shared->RenderQueue(), platform::Material::kGeometryQueue);
  panel->startingRenderQueue = 3005;
  Frame();
  EXPECT_EQ(renderer->SharedMaterial(), copy) << "copied once";
  EXPECT_EQ(copy->RenderQueue(), 3007);
  rrq->offset = -1;
  Frame();
  EXPECT_EQ(copy->RenderQueue(), 3004);

  auto swapped = std::make_shared<platform::Material>("Particles/Additive", "Smoke");
  renderer->SetSharedMaterial(swapped);  // from outside: a new copy of that one
  Frame();
  EXPECT_EQ(renderer->SharedMaterial()->Name(), "Smoke (CLONE)");
  // The renderer gets this material back when the component is destroyed, so it has to follow the
  // swap; otherwise Sparks would return in place of Smoke.
  EXPECT_EQ(rrq->originalMaterial, swapped);
  platform::Engine::Destroy(rrq);
  Frame();
  EXPECT_EQ(renderer->SharedMaterial(), swapped.get()) << "the copy goes with the component";
}

TEST_F(LayoutBehaviours, ForcingComponentsRedrawAndReclipEachTime) {
  GameObject* g = GameObject::Create("Glow");
  auto* own = g->AddComponent<platform::Widget>();
  auto* child = GameObject::Create("Child", g)->AddComponent<platform::Widget>();
  g->AddComponent<ForceUpdateColor>();
  auto* panel = g->AddComponent<platform::Panel>();
  g->AddComponent<ForceUpdatePanel>();
  // The ticks are one fixed step long, so frames and fixed steps can be compared. The colour
  // component acts in all three ticks, on its own widget and on the child's; the panel component
  // misses the tick it starts in.
  for (int i = 0; i < 3; ++i) platform::Engine::Tick(platform::Time::kFixedDeltaTime);
  EXPECT_EQ(own->ChangeCount(), 3u) << "each frame, its first included";
  EXPECT_EQ(child->ChangeCount(), 3u);
  EXPECT_EQ(panel->RefreshCount(), 2u) << "each fixed step after its start";

  auto* probes = GameObject::CreateTemplate("Probes")->AddComponent<platform::LightProbes>();
  auto* before = GameObject::CreateTemplate("Before")->AddComponent<platform::LightProbes>();
  // Installed before the room exists, so that there are earlier probes for HVLightProbes to
  // replace and, once the room is destroyed, to put back.
  platform::LightProbes::Install(before);
  GameObject* room = GameObject::Create("Room");
  room->AddComponent<HVLightProbes>()->lightProbes = probes;
  Frame();
  EXPECT_EQ(platform::LightProbes::Installed(), probes);
  platform::Engine::Destroy(room);
  Frame();
  EXPECT_EQ(platform::LightProbes::Installed(), before);
}

}  // namespace
}  // namespace HVEngine::UI::Misc
