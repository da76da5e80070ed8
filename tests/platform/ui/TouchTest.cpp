// Touches through the UI camera: what is current while an event is
// delivered, clicks cancelled by a control or by moving, and the run-time
// event listener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/media/Camera.h"
#include "platform/ui/EventListener.h"
#include "platform/ui/UICamera.h"

using namespace platform;

namespace {
/// Cancels the click of the touch that presses it, as a slider does.
class Grabber : public Component {
  HV_COMPONENT(Grabber, Component)
 public:
  static void Describe(TypeBuilder<Grabber>& t) { t.Message("OnPress", &Grabber::OnPress); }
  // Runs for both press and release. It copies the current camera and touch position because both
  // are cleared once delivery is over, when the test makes its checks.
  void OnPress(bool down) {
    if (down && cancel) UICamera::CancelClick();
    seenCamera = UICamera::Current();
    if (const Touch* t = UICamera::CurrentTouch()) seenAt = t->pos;
  }
  bool cancel = false;
  UICamera* seenCamera = nullptr;
  Vec2 seenAt;
};

class TouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    ui = GameObject::Create("UI");
    ui->AddComponent<Camera>();
    camera = ui->AddComponent<UICamera>();
    button = GameObject::Create("Button", ui);
    // The box is centred on the object, so it reaches from -50 to 50 in x: a touch at 10 hits, one
    // at 60 is off it.
    button->AddComponent<Collider>()->size = {100, 40, 1};
    grabber = button->AddComponent<Grabber>();
    auto& listener = EventListener::Get(*button);
    listener.onClick = [this](GameObject& g) { events.push_back("click " + g.Name()); };
    listener.onPress = [this](GameObject&, bool down) { events.push_back(down ? "down" : "up"); };
    listener.onDrag = [this](GameObject&, Vec2 d) {
      // The delta is cut to a whole number to keep the expected strings short.
      events.push_back("drag " + std::to_string(static_cast<int>(d.x)));
    };
  }
  void TearDown() override { Engine::Reset(); }
  GameObject* ui = nullptr;
  UICamera* camera = nullptr;
  GameObject* button = nullptr;
  Grabber* grabber = nullptr;
  std::vector<std::string> events;
};
}  // namespace

TEST_F(TouchTest, WhileAnEventIsDeliveredItsTouchAndCameraAreCurrent) {
  EXPECT_EQ(UICamera::TapAt({10, 5}), button);
  EXPECT_EQ(grabber->seenCamera, camera);
  EXPECT_EQ(grabber->seenAt, (Vec2{10, 5}));
  EXPECT_EQ(UICamera::Current(), nullptr);
  EXPECT_EQ(UICamera::CurrentTouch(), nullptr);
  // A tap is a whole touch, and the click comes only after the release has been delivered.
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "click Button"}));
  EXPECT_EQ(UICamera::TapAt({300, 0}), nullptr) << "nothing there";
}

TEST_F(TouchTest, ClickIsLostWhenCancelledOrWhenTheTouchMovedTooFar) {
  // The rows at 9 and 11 fence in the distance at which a moved touch stops being a click; the
  // exact limit is not pinned.
  const struct {
    bool cancel;
    float move;
    bool clicked;
  } cases[] = {{false, 0, true}, {true, 0, false}, {false, 9, true}, {false, 11, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.move);
    events.clear();
    grabber->cancel = c.cancel;
    ASSERT_EQ(UICamera::TouchDown({0, 0}), button);
    EXPECT_TRUE(UICamera::IsTouching());
    // The rows with no distance send no move at all, so they test a touch that stays still.
    if (c.move > 0) UICamera::TouchMove({c.move, 0});
    // The release still goes to the pressed object when its click is lost; only the click event is
    // missing, so the last entry is then "up".
    EXPECT_EQ(UICamera::TouchUp(), button);
    EXPECT_EQ(!events.empty() && events.back() == "click Button", c.clicked);
  }
  EXPECT_EQ(UICamera::TouchUp(), nullptr) << "no touch is down";
}

TEST_F(TouchTest, DragsGoToThePressedObjectAndCopiesHaveNoListenerCallbacks) {
  UICamera::TouchDown({0, 0});
  UICamera::TouchMove({60, 0});  // off the button: still its drag
  // Each drag carries the step since the previous position, not the distance from the press: 40 -
  // 60 = -20. No click follows, as the touch moved too far.
  UICamera::TouchMove({40, 0});
  UICamera::TouchUp();
  EXPECT_EQ(events, (std::vector<std::string>{"down", "drag 60", "drag -20", "up"}));
  // Instantiate copies the listener component but not its callbacks, so a tap on the copy must not
  // write into this test's events.
  GameObject* copy = GameObject::Instantiate(*button, ui);
  events.clear();
  Input::Tap(*copy);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(static_cast<bool>(copy->GetComponent<EventListener>()->onClick));
}
