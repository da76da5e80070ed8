// Scroll views over a list 2,500 units long in a window 1,000 wide: bounds,
// drag amounts both ways with the bar, drags with and without the spring
// back, the spring mover against its own per-millisecond rule, and a card's
// drag-scroll fed by touches.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/media/Camera.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SpringPanel.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/Widget.h"

using namespace platform;

namespace {
// Counts clicks. OnClick has to be registered in Describe under that name for the touch code's
// message to reach it.
class Taps : public Component {
  HV_COMPONENT(Taps, Component)
 public:
  static void Describe(TypeBuilder<Taps>& t) { t.Message("OnClick", &Taps::OnClick); }
  void OnClick() { ++count; }
  int count = 0;
};

// Lays five cards, each 500 wide, side by side below a clipped panel, and links the scroll view to
// a bar outside the moving list. The bar must not be a child of the list, or it would scroll along
// with the content.
class ScrollViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    GameObject* ui = GameObject::Create("UI");
    ui->AddComponent<Camera>();
    ui->AddComponent<UICamera>();
    list = GameObject::Create("List", ui);
    panel = list->AddComponent<Panel>();
    panel->clipping = Clipping::SoftClip;
    panel->baseClipRegion = {0, 0, 1000, 200};
    panel->clipSoftness = {0, 0};
    view = list->AddComponent<ScrollView>();
    bar = GameObject::Create("Bar", ui)->AddComponent<ScrollBar>();
    view->horizontalScrollBar = bar;
    for (int i = 0; i < 5; ++i) {  // content from x 0 to 2,500
      GameObject* card = GameObject::Create("Card" + std::to_string(i), list);
      // A card's position is its centre: the first sits at 250 and covers 0 to 500, the last at
      // 2250 and ends at 2500.
      card->GetTransform().SetLocalPosition({250.0f + 500.0f * static_cast<float>(i), 0, 0});
      auto* w = card->AddComponent<Widget>();
      w->width = 500;
      cards[i] = card;
    }
    Engine::Tick(0.02);  // starts: the view watches its bar
  }
  void TearDown() override { Engine::Reset(); }
  // The list moves against the window: its x is -500 minus the window's left edge, since the
  // window is centred on the origin and 1,000 wide.
  float X() const { return list->GetTransform().LocalPosition().x; }
  /// The window's left edge in the content's space.
  float WindowLeft() const { return view->GetViewBounds().min.x; }

  GameObject* list = nullptr;
  Panel* panel = nullptr;
  ScrollView* view = nullptr;
  ScrollBar* bar = nullptr;
  GameObject* cards[5] = {};
};
}  // namespace

TEST_F(ScrollViewTest, BoundsAreTheContentsWidgetsInTheViewsSpace) {
  const Bounds b = view->GetBounds();
  EXPECT_FLOAT_EQ(b.min.x, 0);
  EXPECT_FLOAT_EQ(b.max.x, 2500);
  // Extents are half the size: 2500 / 2 = 1250.
  EXPECT_FLOAT_EQ(b.Extents().x, 1250);
  EXPECT_FLOAT_EQ(b.min.y, -50);
  // Content 2,500 wide exceeds the window of 1,000, while the lower edge at -50 lies within the
  // window's -100.
  EXPECT_TRUE(view->ShouldMoveHorizontally());
  EXPECT_FALSE(view->ShouldMoveVertically());
  cards[4]->SetActive(false);
  EXPECT_FLOAT_EQ(view->GetBounds().max.x, 2000) << "hidden items take no room";
}

TEST_F(ScrollViewTest, DragAmountAndBarFollowEachOtherWhileTheWindowStaysOnScreen) {
  const struct {
    // An amount from 0 to 1 covers the 2500 - 1000 = 1500 units the window can travel, so 0.5 puts
    // its left edge at 750 and the list at -500 - 750 = -1250. An amount of -3 acts as 0.
    float amount, windowLeft, x;
  } cases[] = {{0, 0, -500}, {1, 1500, -2000}, {0.5f, 750, -1250}, {-3, 0, -500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    view->SetDragAmount(c.amount, 0);
    EXPECT_FLOAT_EQ(WindowLeft(), c.windowLeft);
    EXPECT_FLOAT_EQ(X(), c.x);
    // Where the window sits on screen: the panel's origin plus its clip centre.
    EXPECT_FLOAT_EQ(X() + panel->FinalClipRegion().x, 0);
    EXPECT_FLOAT_EQ(bar->Value(), std::clamp(c.amount, 0.0f, 1.0f));
  }
  // The bar's size is the visible share of the content, 1000 / 2500.
  EXPECT_FLOAT_EQ(bar->barSize, 0.4f);
  // The link works the other way too: 0.25 of 1500 gives 375, and the view's answer must not
  // change the bar's value again.
  bar->SetValue(0.25f);  // the player moves the bar
  EXPECT_FLOAT_EQ(WindowLeft(), 375);
  EXPECT_FLOAT_EQ(bar->Value(), 0.25f);
  view->ResetPosition();
  EXPECT_FLOAT_EQ(WindowLeft(), 0);
}

TEST_F(ScrollViewTest, ReleasedPastTheEndTheContentSpringsBackOrIsHeldWithoutASpring) {
  view->ResetPosition();
  view->Press(true);
  // Without a limit during the drag, the list goes from -500 to -200, showing 300 units of empty
  // space before the first card.
  view->Drag({300, 40});  // right and up; the view moves along x only
  EXPECT_FLOAT_EQ(X(), -200);
  EXPECT_FLOAT_EQ(list->GetTransform().LocalPosition().y, 0);
  view->Press(false);
  // The spring is a component on the list itself, and it switches itself off on arrival, which is
  // what the wait below looks for.
  auto* spring = list->GetComponent<SpringPanel>();
  ASSERT_NE(spring, nullptr);
  EXPECT_TRUE(spring->Enabled());
  EXPECT_TRUE(Engine::RunUntil([&] { return !spring->Enabled(); }, 600));
  EXPECT_FLOAT_EQ(X(), -500);
  EXPECT_FLOAT_EQ(WindowLeft(), 0);

  view->dragEffect = ScrollView::DragEffect::None;
  view->Press(true);
  view->Drag({300, 0});
  EXPECT_FLOAT_EQ(X(), -500) << "held within bounds all along";
  // The list ends at -500 - 700 = -1200, which puts the window's left edge at 700, well inside the
  // range of 0 to 1500, so nothing is held back.
  view->Drag({-700, 0});
  EXPECT_FLOAT_EQ(X(), -1200);
  view->Press(false);
  view->Drag({-5000, 0});
  EXPECT_FLOAT_EQ(X(), -1200) << "no drag without a press";
}

TEST_F(ScrollViewTest, SpringCoversItsShareOfTheWayPerMillisecondAndStopsOnArrival) {
  GameObject* g = GameObject::Create("Mover");
  int finished = 0;
  SpringPanel& spring = SpringPanel::Begin(*g, {100, 0, 0}, 8);
  // Set after Begin, which is early enough because the mover does not arrive before a frame has
  // run.
  spring.onFinished = [&] { ++finished; };
  // Oracle: each millisecond covers 8/1000 of what is left.
  double expected = 0;
  for (int frame = 0; frame < 3; ++frame) {
    Engine::Tick(1.0 / 60.0);
    // A frame of 1/60 second counts as 17 whole milliseconds. The first one covers 0.8 of the 100
    // units, the second 0.008 of the remaining 99.2, and a whole frame about 12.76.
    for (int ms = 0; ms < 17; ++ms) expected += (100 - expected) * 0.008;
    EXPECT_NEAR(g->GetTransform().LocalPosition().x, expected, 1e-3);
  }
  EXPECT_TRUE(Engine::RunUntil([&] { return !spring.Enabled(); }, 1000));
  EXPECT_EQ(g->GetTransform().LocalPosition(), (Vec3{100, 0, 0}));
  // One more frame after arrival shows that the callback is not repeated.
  Engine::Tick(1.0 / 60.0);
  EXPECT_EQ(finished, 1);
}

TEST_F(ScrollViewTest, CardDragsTheListAndADragIsNoTap) {
  view->ResetPosition();
  GameObject* card = cards[0];
  card->AddComponent<Collider>()->size = {500, 100, 1};
  card->AddComponent<DragScrollView>();
  auto* taps = card->AddComponent<Taps>();
  // With the list at -500, the first card covers -500 to 0 on screen, so -300 hits it. The press
  // alone already counts as dragging.
  ASSERT_EQ(UICamera::TouchDown({-300, 0}), card);
  EXPECT_TRUE(view->IsDragging());
  UICamera::TouchMove({-400, 0});
  UICamera::TouchMove({-500, 0});
  // Two moves of -100 take the list from -500 to -700.
  EXPECT_FLOAT_EQ(X(), -700);
  EXPECT_EQ(UICamera::TouchUp(), card);
  // The release still names the card, but the distance dragged has turned the touch into a scroll,
  // so no click is sent.
  EXPECT_EQ(taps->count, 0);
  EXPECT_FALSE(view->IsDragging());
  // The card's centre is now at -700 + 250 = -450, and a touch that does not move there counts as
  // a click again.
  ASSERT_EQ(UICamera::TapAt({-450, 0}), card) << "the card moved with the list";
  EXPECT_EQ(taps->count, 1);
}
