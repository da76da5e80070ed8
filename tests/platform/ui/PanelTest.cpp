// Panels: the clip region, the draw calls' render queues, and what a touch
// can hit through clipping and panel depth.
#include <gtest/gtest.h>

#include "platform/media/Camera.h"
#include "platform/scene/SceneData.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UIRoot.h"

using namespace platform;

namespace {
// Builds a UI root with a camera, touch handling and screen scaling; the tests hang their panels
// below it.
class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    ui = GameObject::Create("UI");
    ui->AddComponent<Camera>();
    ui->AddComponent<UICamera>();
    ui->AddComponent<UIRoot>();
  }
  void TearDown() override { Engine::Reset(); }
  // Makes an object with nothing but a collider, which is enough for a touch to hit it.
  static GameObject* Box(const char* name, GameObject* parent, Vec3 at, Vec3 size) {
    GameObject* g = GameObject::Create(name, parent);
    g->GetTransform().SetLocalPosition(at);
    g->AddComponent<Collider>()->size = size;
    return g;
  }
  GameObject* ui = nullptr;
};
}  // namespace

TEST_F(PanelTest, FinalClipRegionIsTheBaseMovedByTheOffsetOrTheWholeScreen) {
  auto* panel = GameObject::Create("List", ui)->AddComponent<Panel>();
  // The shape 1920 / 1080 times the height 768 gives a width of 1365.333.
  Screen::SetSize(1920, 1080);
  // Without clipping: the virtual screen, 768 high and as wide as the screen's shape makes it.
  Vec4 r = panel->FinalClipRegion();
  EXPECT_NEAR(r.z, 1365.333f, 1e-3);
  EXPECT_FLOAT_EQ(r.w, 768);
  panel->clipping = Clipping::SoftClip;
  panel->baseClipRegion = {10, 20, 400, 300};
  // The region's first two numbers are its centre, so the offset moves (10, 20) to (-40, 25) and
  // leaves the size alone.
  panel->clipOffset = {-50, 5};
  r = panel->FinalClipRegion();
  EXPECT_EQ(r, (Vec4{-40, 25, 400, 300}));
  // The region is 400 wide around x -40 and so reaches from -240 to 160: -230 lies inside and -250
  // outside.
  EXPECT_TRUE(panel->IsVisible({-230, 25, 0}));
  EXPECT_FALSE(panel->IsVisible({-250, 25, 0}));
  panel->clipping = Clipping::ConstrainButDontClip;
  EXPECT_TRUE(panel->IsVisible({-250, 25, 0})) << "bounds scrolling, cuts nothing";
}

TEST_F(PanelTest, DrawCallsTakeQueuesInDepthOrderFromThePanelsStart) {
  GameObject* list = GameObject::Create("List", ui);
  auto* panel = list->AddComponent<Panel>();
  auto make = [&](const char* name, int depth, GameObject* parent) {
    auto* s = GameObject::Create(name, parent)->AddComponent<Sprite>();
    s->depth = depth;
    return s;
  };
  // Depths 1, 5 and 9 take queues 3000, 3001 and 3002. A queue follows a depth's rank among those
  // in use, not its value, and the two sprites at depth 5 share one.
  Sprite* back = make("Back", 1, list);
  Sprite* glow = make("Glow", 5, list);
  Sprite* same = make("Frame", 5, list);
  Sprite* top = make("Top", 9, list);
  GameObject* nested = GameObject::Create("Nested", list);
  // Starts its own count at 4000, so the sprite inside does not take part in the outer panel's
  // numbering even though it lies below it in the hierarchy.
  nested->AddComponent<Panel>()->startingRenderQueue = 4000;
  Sprite* inner = make("Inner", 0, nested);
  EXPECT_EQ(back->DrawCallRenderQueue(), 3000);
  EXPECT_EQ(glow->DrawCallRenderQueue(), 3001);
  EXPECT_EQ(same->DrawCallRenderQueue(), 3001) << "one draw call per depth";
  EXPECT_EQ(top->DrawCallRenderQueue(), 3002);
  EXPECT_EQ(inner->DrawCallRenderQueue(), 4000) << "the nearest panel draws it";
  // With the only sprite of depth 1 gone, the later draw calls each move up one queue, so Top goes
  // from 3002 to 3001. Queues must be read afresh after such a change.
  back->SetEnabled(false);
  EXPECT_EQ(back->DrawCallRenderQueue(), -1);
  EXPECT_EQ(top->DrawCallRenderQueue(), 3001) << "a hidden widget holds no draw call";
  // Disabling the panel takes the queue from its sprites as well, though they are still enabled
  // themselves.
  panel->SetEnabled(false);
  EXPECT_EQ(top->DrawCallRenderQueue(), -1);
  auto* loose = GameObject::Create("Loose")->AddComponent<Sprite>();
  EXPECT_EQ(loose->DrawCallRenderQueue(), -1) << "no panel draws it";
}

TEST_F(PanelTest, TouchesHitThroughPanelDepthAndNeverOutsideAClipRegion) {
  GameObject* list = GameObject::Create("List", ui);
  auto* listPanel = list->AddComponent<Panel>();
  listPanel->clipping = Clipping::SoftClip;
  // The window reaches from -100 to 100 in x. The box at 300 spans 275 to 325 and lies wholly
  // outside it.
  listPanel->baseClipRegion = {0, 0, 200, 100};
  GameObject* inView = Box("InView", list, {0, 0, 0}, {50, 50, 1});
  Box("ClippedAway", list, {300, 0, 0}, {50, 50, 1});
  GameObject* dialog = GameObject::Create("Dialog", ui);
  dialog->AddComponent<Panel>()->depth = 5;
  GameObject* cover = Box("Cover", dialog, {0, 0, 5}, {10, 10, 1});  // behind in z, over in panel depth

  RaycastHit hit;
  ASSERT_TRUE(UICamera::Raycast({0, 0, 0}, hit));
  EXPECT_EQ(hit.object, cover);
  // The cover is 10 wide and ends at x 5, while the box below reaches 25. A touch at 20 therefore
  // passes the dialog and lands in the list, so a higher panel blocks just where it has colliders.
  ASSERT_TRUE(UICamera::Raycast({20, 0, 0}, hit));
  EXPECT_EQ(hit.object, inView);
  EXPECT_FALSE(UICamera::Raycast({300, 0, 0}, hit)) << "outside the list's window";
  // The same touch now hits, which shows that clipping alone had kept it away from the box.
  listPanel->clipping = Clipping::None;
  ASSERT_TRUE(UICamera::Raycast({300, 0, 0}, hit));
  EXPECT_EQ(hit.object->Name(), "ClippedAway");
}

TEST_F(PanelTest, EnumsComeFromSceneDataByNameOrNumber) {
  // Mixes the accepted forms: enum names, a number for the pivot, where 0 means TopLeft, and a
  // fill amount of 3 that must come out as 1.
  const Json data = Json::parse(R"({"name": "P", "components": [
      {"type": "Panel", "fields": {"clipping": "SoftClip", "baseClipRegion": [1, 2, 3, 4], "depth": 7}},
      {"type": "Sprite", "fields": {"pivot": 0, "type": "Filled", "fillDirection": "Vertical", "fillAmount": 3}}]})");
  GameObject* g = SceneData::BuildTemplate(data);
  ASSERT_NE(g, nullptr);
  const auto* panel = g->GetComponent<Panel>();
  EXPECT_EQ(panel->clipping, Clipping::SoftClip);
  EXPECT_EQ(panel->baseClipRegion, (Vec4{1, 2, 3, 4}));
  EXPECT_EQ(panel->depth, 7);
  const auto* sprite = g->GetComponent<Sprite>();
  EXPECT_EQ(sprite->pivot, Pivot::TopLeft);
  EXPECT_EQ(sprite->type, SpriteType::Filled);
  EXPECT_EQ(sprite->fillDirection, FillDirection::Vertical);
  EXPECT_FLOAT_EQ(sprite->FillAmount(), 1) << "read as the nearest end";
  JsonError err;
  Clipping c = Clipping::None;
  // An unknown name and a number without an enumerator are both refused, and the target keeps its
  // former value.
  EXPECT_FALSE(ReadJson(Json("Scissor"), c, err));
  EXPECT_FALSE(ReadJson(Json(3), c, err));
  EXPECT_EQ(c, Clipping::None);
}
