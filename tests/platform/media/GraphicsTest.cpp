/*
 * Sends a mesh through Graphics::DrawMesh once a frame and looks at what the current renderer
 * received. By default that is the recorder, which keeps a list of the frame's draws together with
 * a copy of the material's values. A test can put its own renderer in place and hand the draws
 * back to the recorder by setting null. Mesh, texture and material belong to the fixture and are
 * passed by address, so they must outlive the frames that draw them.
 */
#include "platform/media/Graphics.h"

#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/media/Camera.h"
#include "platform/media/Material.h"
#include "platform/media/Mesh.h"
#include "platform/media/Texture.h"

using namespace platform;

namespace {
/// Draws its mesh once in every frame while `draws` is set.
class Drawer : public Component {
  HV_COMPONENT(Drawer, Component)
 public:
  Mesh* mesh = nullptr;
  Material* material = nullptr;
  bool draws = true;

 protected:
  // Both pointers are used unchecked, so they must be set before the first tick, as SetUp does.
  // The context names reel 2 and row 1, which the tests search for.
  void Update() override {
    if (draws) Graphics::DrawMesh(*mesh, Mat4::Translation({1, 2, 3}), *material, 7, {DrawKind::Cell, 2, 1});
  }
};

// Stands in for the recorder and keeps nothing but a count, enough to tell who got the draw.
class CountingRenderer : public Renderer {
 public:
  int calls = 0;
  void DrawMesh(const Mesh&, const Mat4&, const Material&, int, const DrawContext&) override { ++calls; }
};

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    material.SetColor({1, 0, 0, 0.5f});
    material.SetMainTexture(&texture);
    material.SetMainTextureOffset({0.25f, 0.5f});
    material.SetMainTextureScale({0.25f, 0.25f});
    material.SetRenderQueue(3001);
    drawer = GameObject::Create("drawer")->AddComponent<Drawer>();
    drawer->mesh = &mesh;
    drawer->material = &material;
  }
  void TearDown() override {
    // Null puts the recorder back, so no pointer to a test's local renderer stays in use.
    Graphics::SetRenderer(nullptr);
    Engine::Reset();
  }
  Mesh mesh;
  Texture texture{"symbols", 256, 256};
  Material material{"Sprite"};
  Drawer* drawer = nullptr;
};

TEST_F(GraphicsTest, AFrameListsItsDrawsWithTheMaterialAsItWasDrawn) {
  Engine::Tick(0.02);
  const auto& calls = Graphics::Recorder().Calls();
  ASSERT_EQ(calls.size(), 1u);
  // Refers into the recorder's list, which the next frame empties, so no tick may come while it is
  // used.
  const DrawCall& c = calls[0];
  EXPECT_EQ(c.mesh, &mesh);
  EXPECT_EQ(c.matrix.GetPosition(), (Vec3{1, 2, 3}));
  EXPECT_EQ(c.layer, 7);
  EXPECT_EQ(c.context.kind, DrawKind::Cell);
  EXPECT_EQ(c.context.reel, 2);
  EXPECT_EQ(c.context.row, 1);
  material.SetRenderQueue(1);  // changed after the draw: the record keeps what was drawn
  material.SetColor({0, 1, 0, 1});
  EXPECT_EQ(c.material.material, &material);
  EXPECT_EQ(c.material.renderQueue, 3001);
  EXPECT_EQ(c.material.color, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(c.material.texture, &texture);
  EXPECT_EQ(c.material.textureOffset, (Vec2{0.25f, 0.5f}));
  EXPECT_EQ(c.material.textureScale, (Vec2{0.25f, 0.25f}));
  EXPECT_EQ(ToString(c.context.kind), "cell");
}

TEST_F(GraphicsTest, EachFrameStartsAnEmptyList) {
  Engine::Tick(0.02);
  Engine::Tick(0.02);
  EXPECT_EQ(Graphics::Recorder().Calls().size(), 1u) << "only this frame's draw";
  // With no draw in the frame, the list must be empty rather than still hold the last frame's
  // call.
  drawer->draws = false;
  Engine::Tick(0.02);
  EXPECT_TRUE(Graphics::Recorder().Calls().empty());
  EXPECT_TRUE(Graphics::Recorder().Find(DrawKind::Cell).empty());
}

TEST_F(GraphicsTest, AnotherRendererTakesTheDrawsUntilTheRecorderIsPutBack) {
  CountingRenderer counting;
  Graphics::SetRenderer(&counting);
  Engine::Tick(0.02);
  EXPECT_EQ(counting.calls, 1);
  EXPECT_TRUE(Graphics::Recorder().Calls().empty());
  Graphics::SetRenderer(nullptr);
  Engine::Tick(0.02);
  // Still 1: the second frame's draw went to the recorder instead.
  EXPECT_EQ(counting.calls, 1);
  // The second argument narrows the search to a reel; the drawer used reel 2, so reel 3 finds
  // nothing.
  EXPECT_EQ(Graphics::Recorder().Find(DrawKind::Cell, 2).size(), 1u);
  EXPECT_TRUE(Graphics::Recorder().Find(DrawKind::Cell, 3).empty());
}

TEST_F(GraphicsTest, AnEngineResetForgetsTheDrawsTheRendererAndTheScreenSize) {
  Engine::Tick(0.02);
  CountingRenderer counting;
  Graphics::SetRenderer(&counting);
  Screen::SetSize(640, 480);
  Engine::Reset();
  EXPECT_TRUE(Graphics::Recorder().Calls().empty());
  // Compared by address, because the recorder itself must be current again, not just some other
  // renderer.
  EXPECT_EQ(&Graphics::Current(), &Graphics::Recorder());
  EXPECT_EQ(Screen::Width(), 1024);
  EXPECT_EQ(Screen::Height(), 768);
}

}  // namespace
