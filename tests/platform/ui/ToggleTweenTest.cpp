// Checkboxes with their groups and bound change events; alpha tweens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/SceneData.h"
#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Tween.h"

using namespace platform;

namespace {
/// Records what its bound methods receive.
class Receiver : public Component {
  HV_COMPONENT(Receiver, Component)
 public:
  static void Describe(TypeBuilder<Receiver>& t) {
    // Bindings name their method by string, as "OnActivate" in the scene data below, so each
    // method must be registered here under that name.
    t.Message("OnActivate", &Receiver::OnActivate).Message("Faded", &Receiver::Faded).Message("Buy", &Receiver::Buy);
  }
  void OnActivate(bool check) {
    // Adds the name of the toggle that is current during the call, giving "off Check". Outside a
    // toggle's notification the name is left out.
    heard.push_back(std::string(check ? "on" : "off") +
                    (Toggle::current ? " " + Toggle::current->GetGameObject().Name() : ""));
  }
  void Buy() { heard.push_back("buy"); }
  void Faded() { heard.push_back(Tweener::current ? "faded " + Tweener::current->GetGameObject().Name() : "faded"); }
  std::vector<std::string> heard;
};

class ToggleTweenTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
};
}  // namespace

TEST_F(ToggleTweenTest, TapsFlipACheckboxAndItsBoundMethodHearsTheValue) {
  // A ref is a path that begins with the root's own name, "Dialog/Check/Tick", while FindChild
  // below starts under the root, "Check/Tick".
  const Json data = Json::parse(R"({"name": "Dialog", "children": [
      {"name": "Join", "components": [{"type": "Receiver"}]},
      {"name": "Check", "components": [{"type": "Collider"},
        {"type": "Toggle", "fields": {"value": true, "activeSprite": {"ref": "Dialog/Check/Tick", "component": "Sprite"},
          "onChange": [{"target": {"ref": "Dialog/Join"}, "method": "OnActivate"}]}}],
       "children": [{"name": "Tick", "components": [{"type": "Sprite"}]}]}]})");
  GameObject* templ = SceneData::BuildTemplate(data);
  ASSERT_NE(templ, nullptr);
  // A copy's binding points into the copy.
  GameObject* dialog = GameObject::Instantiate(*templ);
  Engine::Tick(0.02);
  auto* check = dialog->FindChild("Check")->GetComponent<Toggle>();
  auto* join = dialog->FindChild("Join")->GetComponent<Receiver>();
  auto* tick = dialog->FindChild("Check/Tick")->GetComponent<Sprite>();
  EXPECT_TRUE(check->Value());
  EXPECT_FLOAT_EQ(tick->Alpha(), 1);
  // The toggle starts on, so this first tap turns it off and the second turns it on again.
  ASSERT_TRUE(Input::Tap(check->GetGameObject()));
  EXPECT_FALSE(check->Value());
  EXPECT_FLOAT_EQ(tick->Alpha(), 0) << "the toggle draws its own face";
  check->SetValue(false);  // no change, nothing told
  Input::Tap(check->GetGameObject());
  // Two entries for two taps: neither the starting value of true nor the SetValue(false) on an
  // unchecked box was told.
  EXPECT_EQ(join->heard, (std::vector<std::string>{"off Check", "on Check"}));
  EXPECT_EQ(Toggle::current, nullptr);
  // The template's own receiver heard nothing, which shows that the copy's binding was moved to
  // the copy's "Join".
  EXPECT_TRUE(templ->FindChild("Join")->GetComponent<Receiver>()->heard.empty());
}

TEST_F(ToggleTweenTest, AButtonsTapSendsItsBoundMethodsIntoItsOwnCopy) {
  // The binding points upward here, from the button to the root that holds it, and must still land
  // in the copy.
  const Json data = Json::parse(R"({"name": "Offer", "components": [{"type": "Receiver"}], "children": [
      {"name": "BuyNow", "components": [{"type": "Collider"},
        {"type": "Button", "fields": {"onClick": [{"target": {"ref": "Offer"}, "method": "Buy"}]}}]}]})");
  GameObject* templ = SceneData::BuildTemplate(data);
  ASSERT_NE(templ, nullptr);
  GameObject* offer = GameObject::Instantiate(*templ);
  Engine::Tick(0.02);
  GameObject* buy = offer->FindChild("BuyNow");
  ASSERT_TRUE(Input::Tap(*buy));
  EXPECT_EQ(offer->GetComponent<Receiver>()->heard, (std::vector<std::string>{"buy"}));
  buy->GetComponent<Button>()->SetIsEnabled(false);
  EXPECT_FALSE(Input::Tap(*buy)) << "an inactive button takes no taps";
  EXPECT_TRUE(templ->GetComponent<Receiver>()->heard.empty());
}

TEST_F(ToggleTweenTest, GroupKeepsOneOnAndTheOneOnCannotBeTappedOff) {
  std::vector<Toggle*> items;
  std::vector<std::string> heard;
  for (int i = 0; i < 3; ++i) {
    GameObject* g = GameObject::Create("Item" + std::to_string(i));
    g->AddComponent<Collider>();
    auto* t = g->AddComponent<Toggle>();
    // Sharing a group number is all that ties the three toggles together; there is no parent
    // object.
    t->group = 4;
    // The index is captured by value because the loop variable is gone by the time a toggle calls
    // back.
    t->AddChangeListener([&heard, i](bool v) { heard.push_back(std::to_string(i) + (v ? "+" : "-")); });
    items.push_back(t);
  }
  items[0]->SetValue(true);
  Input::Tap(items[2]->GetGameObject());
  EXPECT_EQ(Toggle::GetActiveToggle(4), items[2]);
  // A tap on the item already on is refused while optionCanBeNone is false, and adds nothing to
  // the record.
  Input::Tap(items[2]->GetGameObject());
  EXPECT_TRUE(items[2]->Value()) << "one stays on";
  items[2]->optionCanBeNone = true;
  Input::Tap(items[2]->GetGameObject());
  EXPECT_EQ(Toggle::GetActiveToggle(4), nullptr);
  // The item losing its place is told before the one taking it: "0-" comes ahead of "2+". The
  // final "2-" is the tap allowed by optionCanBeNone.
  EXPECT_EQ(heard, (std::vector<std::string>{"0+", "0-", "2+", "2-"}));
}

TEST_F(ToggleTweenTest, AlphaTweenFadesOnTheUnscaledClockAndTellsItsEndOnce) {
  GameObject* g = GameObject::Create("Glow");
  auto* w = g->AddComponent<Widget>();
  auto* receiver = g->AddComponent<Receiver>();
  auto* tween = g->AddComponent<TweenAlpha>();
  tween->from = 0;
  tween->to = 1;
  tween->duration = 0.5f;
  tween->onFinished.push_back({g, "Faded"});
  Time::SetTimeScale(0);  // paused: the fade goes on
  Engine::Tick(0.1);      // the first frame is where it stands
  EXPECT_FLOAT_EQ(w->Alpha(), 0);
  Engine::Tick(0.1);
  // The first tick only set the start, so 0.1 s of 0.5 s has run: a factor of 0.2.
  EXPECT_NEAR(w->Alpha(), 0.2f, 1e-5);
  // The method shapes the value, not the progress, so it can change mid-way. The factor moves on
  // to 0.4 and the eased alpha is sin(pi / 2 * 0.4), about 0.59.
  tween->method = Tweener::Method::EaseOut;
  Engine::Tick(0.1);
  EXPECT_NEAR(w->Alpha(), std::sin(0.5 * 3.14159265 * 0.4), 1e-5);
  for (int i = 0; i < 5; ++i) Engine::Tick(0.1);
  EXPECT_FLOAT_EQ(w->Alpha(), 1);
  EXPECT_FALSE(tween->Enabled()) << "a tween played once stops at its end";
  EXPECT_EQ(receiver->heard, (std::vector<std::string>{"faded Glow"}));

  // Turned half-way: from where it is back to the other end.
  tween->method = Tweener::Method::Linear;
  tween->from = 1;
  tween->to = 0;
  // The tween has stopped at its end, so it needs both the rewind and PlayForward to run again.
  // Its first tick again counts for nothing, and the next 0.25 s is half the duration.
  tween->ResetToBeginning();
  tween->PlayForward();
  Engine::Tick(0.1);
  Engine::Tick(0.25);
  EXPECT_NEAR(w->Alpha(), 0.5f, 1e-5);
  tween->to = 1;
  // The value must be read before the rewind, while the tween still stands half-way at 0.5.
  // Starting there keeps the alpha from jumping, as the check before the next tick shows.
  tween->from = tween->Value();
  tween->ResetToBeginning();
  tween->PlayForward();
  EXPECT_FLOAT_EQ(w->Alpha(), 0.5f);
  Engine::Tick(0.1);
  Engine::Tick(0.25);
  // Half of the way from 0.5 to 1: 0.5 + 0.5 * 0.5 = 0.75.
  EXPECT_NEAR(w->Alpha(), 0.75f, 1e-5);
}

TEST_F(ToggleTweenTest, LoopingAndPingPongTweensWrapAndTurn) {
  const struct {
    Tweener::Style style;
    float factor;
    bool forward;
  } cases[] = {{Tweener::Style::Loop, 0.25f, true}, {Tweener::Style::PingPong, 0.75f, false}};
  for (const auto& c : cases) {
    Engine::Reset();
    auto* tween = GameObject::Create("Pulse")->AddComponent<TweenAlpha>();
    tween->style = c.style;
    Engine::Tick(0.1);
    Engine::Tick(1.25);
    EXPECT_NEAR(tween->TweenFactor(), c.factor, 1e-5);
    EXPECT_EQ(tween->PlaysForward(), c.forward);
    // Neither style stops at an end, unlike the tween played once.
    EXPECT_TRUE(tween->Enabled());
  }
}
