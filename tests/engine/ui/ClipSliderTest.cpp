// The clip slider's values, foregrounds, thumb, touch and keys; the compound
// button's states.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/ui/UIClipSlider.h"
#include "engine/ui/UICompoundButton.h"
#include "platform/core/Core.h"
#include "platform/media/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UICamera.h"

namespace HVEngine::UI {
namespace {

using platform::GameObject;
using platform::Vec3;
using platform::Vec4;

// Values received by BarWatcher in sending order. All receivers in this file share the one list,
// so it has to be cleared before sends are counted.
std::vector<float> messages;

/// Receives the slider's change message.
class BarWatcher : public platform::Component {
  HV_COMPONENT(BarWatcher, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<BarWatcher>& t) {
    t.Message("OnSliderChange", &BarWatcher::OnSliderChange);
  }
  void OnSliderChange(float v) {
    // The message carries only the value, so current is how a receiver learns which slider sent
    // it. It is set during the send and null again afterwards.
    EXPECT_NE(UIClipSlider::current, nullptr);
    messages.push_back(v);
  }
};

class ClipSlider : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Engine::Reset();
    messages.clear();
    ui = GameObject::Create("UI");
    ui->AddComponent<platform::Camera>();
    ui->AddComponent<platform::UICamera>();
  }
  void TearDown() override { platform::Engine::Reset(); }
  /// A slider whose foreground carries `kind`: "sprite", "panel" or "plain".
  UIClipSlider* Make(const std::string& kind, platform::Vec2 full = {200, 20}) {
    GameObject* go = GameObject::Create("Progress Bar", ui);
    GameObject* fg = GameObject::Create("Fill", go);
    if (kind == "sprite") fg->AddComponent<platform::Sprite>()->fillDirection = platform::FillDirection::Horizontal;
    if (kind == "panel") fg->AddComponent<platform::Panel>();
    if (kind == "plain") fg->AddComponent<platform::Widget>();
    auto* s = go->AddComponent<UIClipSlider>();
    s->foreground = fg;
    s->fullSize = full;
    s->eventReceiver = GameObject::Create("Receiver");
    s->eventReceiver->AddComponent<BarWatcher>();
    return s;
  }
  GameObject* ui = nullptr;
};

// Each row leads from a written value to rawValue, which is clamped and floored but not stepped,
// and on to value(), which is also rounded to the steps.
TEST_F(ClipSlider, SetClampsFloorsStepsAndSendsOnlyChanges) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    // N steps are N positions from 0 to 1, so 5 steps lie 0.25 apart: 0.3 * 4 = 1.2 rounds to 1
    // and shows 0.25. Ties go to the even step: 0.125 * 4 = 0.5 gives 0, while 1.5 and 2.5 both
    // give 2, which shows 0.5. With 0 or 1 steps nothing is rounded; 1 step would otherwise divide
    // by zero.
    int steps;
    float in, raw, shown;
  } cases[] = {
      {0, 0.37f, 0.37f, 0.37f},
      {0, 1.7f, 1, 1},
      {0, -0.2f, 0, 0},
      {0, 0.0005f, 0, 0},
      {0, nan, 0, 0},
      {5, 0.3f, 0.3f, 0.25f},
      {5, 0.125f, 0.125f, 0},
      {5, 0.375f, 0.375f, 0.5f},
      {5, 0.625f, 0.625f, 0.5f},
      {1, 0.37f, 0.37f, 0.37f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.steps << " " << c.in);
    // The reset takes the fixture's objects with it, so ui has to be created again before Make
    // uses it as a parent.
    platform::Engine::Reset();
    messages.clear();
    ui = GameObject::Create("UI");
    UIClipSlider* s = Make("sprite");
    s->numberOfSteps = c.steps;
    s->Setvalue(c.in);
    EXPECT_FLOAT_EQ(s->rawValue, c.raw);
    EXPECT_FLOAT_EQ(s->value(), c.shown);
  }
  messages.clear();
  UIClipSlider* s = Make("sprite");
  int calls = 0;
  s->onValueChange = [&](float) { ++calls; };
  s->Setvalue(0.5f);
  s->Setvalue(0.5f);
  s->Setvalue(nan);
  s->Setvalue(nan);  // NaN is 0: sent once, not at every set
  // Two of the four sets are sent: 0.5, and 0 for the first NaN. The repeats equal the stored
  // value and stay silent. ForceUpdate below sends without a change, which makes the third call.
  EXPECT_EQ(messages, (std::vector<float>{0.5f, 0}));
  s->ForceUpdate();
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(UIClipSlider::current, nullptr);
}

TEST_F(ClipSlider, EachForegroundShowsTheValue) {
  UIClipSlider* sprite = Make("sprite");
  sprite->Setvalue(0.25f);
  EXPECT_FLOAT_EQ(sprite->foreground->GetComponent<platform::Sprite>()->FillAmount(), 0.25f);

  UIClipSlider* panel = Make("panel");
  auto* p = panel->foreground->GetComponent<platform::Panel>();
  panel->Setvalue(0.5f);
  // The region is a centre and a size, and its centre stays at 0, so only the positive half lies
  // over the bar. The width is therefore twice the shown part: 200 * 0.5 * 2 = 200. The vertical
  // case gives 20 * 0.25 * 2 = 10.
  EXPECT_EQ(p->baseClipRegion, (Vec4{0, 0, 200, 20}));
  EXPECT_EQ(p->clipping, platform::Clipping::SoftClip);
  EXPECT_TRUE(p->Enabled());
  panel->direction = UIClipSlider::Direction::Vertical;
  panel->Setvalue(0.25f);
  EXPECT_EQ(p->baseClipRegion, (Vec4{0, 0, 200, 10}));
  panel->Setvalue(0.0005f);
  EXPECT_FALSE(p->Enabled()) << "nothing to show";

  UIClipSlider* plain = Make("plain");
  auto* w = plain->foreground->GetComponent<platform::Widget>();
  plain->Setvalue(0.5f);
  // A plain widget is stretched instead of clipped: 200 * 0.5 = 100 wide at the full height of 20,
  // with its z scale written as 0.
  EXPECT_EQ(plain->foreground->GetTransform().LocalScale(), (Vec3{100, 20, 0}));
  EXPECT_TRUE(w->Enabled());
  plain->Setvalue(0);
  EXPECT_FALSE(w->Enabled());
}

TEST_F(ClipSlider, FullSizeComesFromTheForegroundOrTheColliderAndAThumbFollows) {
  // A full size of zero makes Init measure the foreground by its local scale. The next slider has
  // no foreground, so its collider's size is taken.
  UIClipSlider* s = Make("plain", {0, 0});
  s->foreground->GetTransform().SetLocalScale({400, 30, 1});
  s->Init();
  EXPECT_EQ(s->fullSize, (platform::Vec2{400, 30}));

  GameObject* bare = GameObject::Create("Bare", ui);
  bare->AddComponent<platform::Collider>()->size = {250, 16, 1};
  auto* fromCollider = bare->AddComponent<UIClipSlider>();
  fromCollider->Init();
  EXPECT_EQ(fromCollider->fullSize, (platform::Vec2{250, 16}));

  platform::LogCapture log;
  auto* lost = GameObject::Create("Lost")->AddComponent<UIClipSlider>();
  // Neither source exists here, and no Init call or frame came first, so Setvalue itself has to do
  // the lookup that logs the message.
  lost->Setvalue(0.3f);
  EXPECT_TRUE(log.Contains("UIClipSlider expected to find a foreground object or a box collider to work with"));
  EXPECT_FLOAT_EQ(lost->value(), 0.3f) << "values are still kept";

  UIClipSlider* filled = Make("sprite");
  filled->thumb = GameObject::Create("Thumb", &filled->GetGameObject());
  filled->thumb->GetTransform().SetLocalPosition({0, 7, 0});
  auto* sprite = filled->foreground->GetComponent<platform::Sprite>();
  filled->Setvalue(0.25f);
  EXPECT_EQ(filled->thumb->GetTransform().LocalPosition(), (Vec3{50, 7, 0}));
  sprite->invert = true;
  filled->Setvalue(0.5f);
  EXPECT_EQ(filled->thumb->GetTransform().LocalPosition(), (Vec3{100, 7, 0}));
  // Inverted, the thumb stands at 200 * (1 - 0.75) = 50. The 0.5 before it gives 100 with or
  // without inversion; this value tells the two apart.
  filled->Setvalue(0.75f);
  EXPECT_EQ(filled->thumb->GetTransform().LocalPosition(), (Vec3{50, 7, 0}));
  sprite->fillDirection = platform::FillDirection::Radial360;
  // A radial fill gives the thumb no straight axis, so it stays at 50. Two different values are
  // set to show that the warning is logged once, not at every update.
  filled->Setvalue(0.1f);
  filled->Setvalue(0.2f);
  EXPECT_EQ(filled->thumb->GetTransform().LocalPosition(), (Vec3{50, 7, 0}));
  EXPECT_EQ(log.Count("Slider thumb is only supported with Horizontal or Vertical fill direction"), 1);
}

TEST_F(ClipSlider, TouchSetsTheValueAlongTheColliderAndIsNoTap) {
  UIClipSlider* s = Make("sprite");
  GameObject& go = s->GetGameObject();
  go.GetTransform().SetLocalPosition({100, 50, 0});
  auto* col = go.AddComponent<platform::Collider>();
  // Centred on x = 100, the collider spans 0 to 200, so a touch at x reads x / 200: 50 gives 0.25
  // and 180 gives 0.9. The y of the touch plays no part.
  col->size = {200, 20, 1};
  platform::Engine::Tick(0.02);  // first frame: drawn at its start value
  ASSERT_EQ(platform::UICamera::TouchDown({50, 50}), &go);
  EXPECT_FLOAT_EQ(s->value(), 0.25f);
  platform::UICamera::TouchMove({180, 55});
  EXPECT_FLOAT_EQ(s->value(), 0.9f);
  EXPECT_EQ(platform::UICamera::TouchUp(), &go);

  s->UpdateDrag();  // outside a touch: nothing
  EXPECT_FLOAT_EQ(s->value(), 0.9f);
  col->size = {0, 20, 1};
  // The object is passed in, so the press does not depend on hitting a collider of no width. The
  // value has to stay, not come from a division by 0.
  platform::UICamera::TouchDown(go, {50, 50});
  platform::UICamera::TouchUp();
  EXPECT_FLOAT_EQ(s->value(), 0.9f) << "a collider of no width measures nothing";
}

TEST_F(ClipSlider, ArrowKeysStepAlongTheSlidersAxis) {
  UIClipSlider* s = Make("sprite");
  s->Setvalue(0.5f);
  s->OnKey(platform::keys::RightArrow);
  EXPECT_FLOAT_EQ(s->value(), 0.625f);
  s->OnKey(platform::keys::UpArrow);
  EXPECT_FLOAT_EQ(s->value(), 0.625f) << "not this axis";
  // Three steps lie 1 / (3 - 1) = 0.5 apart, and a key now moves by that much instead of the 0.125
  // used without steps.
  s->numberOfSteps = 3;
  s->OnKey(platform::keys::LeftArrow);
  EXPECT_FLOAT_EQ(s->value(), 0);  // 0.625 - 0.5 steps down to 0
  s->direction = UIClipSlider::Direction::Vertical;
  s->OnKey(platform::keys::UpArrow);
  EXPECT_FLOAT_EQ(s->value(), 0.5f);
}

class CompoundButton : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Engine::Reset();
    go = GameObject::Create("Collect");
    collider = go->AddComponent<platform::Collider>();
    for (const char* name : {"Normal", "Hover", "Pressed", "Inactive"}) GameObject::Create(name, go);
    button = go->AddComponent<UICompoundButton>();
    button->normalState = go->FindChild("Normal");
    button->hoverState = go->FindChild("Hover");
    button->pressedState = go->FindChild("Pressed");
    button->inactiveState = go->FindChild("Inactive");
  }
  void TearDown() override { platform::Engine::Reset(); }
  // Joins the names of the visible states with a plus sign. Two states shown at once read
  // Normal+Hover, so comparing with a single name also proves the other three hidden.
  std::string Shown() const {
    std::string out;
    for (const char* name : {"Normal", "Hover", "Pressed", "Inactive"})
      if (go->FindChild(name)->ActiveSelf()) out += out.empty() ? name : std::string("+") + name;
    return out;
  }
  GameObject* go = nullptr;
  platform::Collider* collider = nullptr;
  UICompoundButton* button = nullptr;
};

// Whether the button is inactive is read from its collider. The state objects are redrawn only at
// certain moments, here on enabling, a press, SetIsInactive and a read of isEnabled.
TEST_F(CompoundButton, StatesFollowTheColliderAndPressesShowOnlyWhileEnabled) {
  button->SetEnabled(false);
  button->SetEnabled(true);  // enabling redraws
  EXPECT_EQ(Shown(), "Normal");
  platform::Input::Press(*go, true);
  EXPECT_EQ(Shown(), "Pressed");
  platform::Input::Press(*go, false);
  EXPECT_EQ(Shown(), "Normal");
  button->SetIsInactive(true);
  EXPECT_FALSE(collider->Enabled());
  EXPECT_TRUE(button->IsInactive());
  EXPECT_EQ(Shown(), "Inactive");
  go->SendMessage("OnPress", true);  // even a press that reached it shows nothing
  EXPECT_EQ(Shown(), "Inactive");

  collider->SetEnabled(true);  // changed from outside: drawn at the next read
  EXPECT_EQ(Shown(), "Inactive");
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(Shown(), "Normal");

  // While disabled the button leaves the collider alone. Enabling it again draws whatever state
  // the collider has by then, here switched off by hand.
  button->SetEnabled(false);
  button->SetIsInactive(true);
  EXPECT_TRUE(collider->Enabled()) << "a disabled button ignores the write";
  collider->SetEnabled(false);
  button->SetEnabled(true);
  EXPECT_EQ(Shown(), "Inactive");
}

TEST_F(CompoundButton, FollowsItsSourceButtonWithinOneFixedStepAndNeverShowsHover) {
  GameObject* source = GameObject::Create("Source");
  source->AddComponent<platform::Collider>();
  auto* sourceButton = source->AddComponent<platform::Button>();
  button->stateSource = sourceButton;
  platform::Engine::Tick(0.02);
  sourceButton->SetIsEnabled(false);
  platform::Engine::Tick(0.02);
  EXPECT_FALSE(collider->Enabled());
  EXPECT_EQ(Shown(), "Inactive");
  sourceButton->SetIsEnabled(true);
  platform::Engine::Tick(0.02);
  EXPECT_EQ(Shown(), "Normal");

  GameObject* fresh = GameObject::Create("Fresh");
  fresh->AddComponent<platform::Collider>();
  GameObject::Create("Hover", fresh);
  auto* hovering = fresh->AddComponent<UICompoundButton>();
  hovering->hoverState = fresh->FindChild("Hover");
  // Only hoverState is assigned, so this redraw also has to cope with the three states left unset.
  hovering->SetEnabled(false);
  hovering->SetEnabled(true);  // drawn: normal state, hover hidden
  EXPECT_TRUE(hovering->ignoreHover) << "set at creation";
  platform::Input::Hover(*fresh, true);
  EXPECT_FALSE(fresh->FindChild("Hover")->ActiveSelf());
}

}  // namespace
}  // namespace HVEngine::UI
