/*
 * Checks that labels, sliders and the UI root react only to values that are new and valid. Labels
 * are judged by their change count, sliders by what their listeners hear, and the root by writing
 * JSON through its reflected field. The engine is reset around each test, so no objects carry
 * over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIRoot.h"

using namespace platform;

namespace {
class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
};
}  // namespace

TEST_F(WidgetTest, LabelTextAndAlphaAskForARedrawOnlyWhenTheyChange) {
  auto* label = GameObject::Create("Value")->AddComponent<Label>();
  label->SetText("1,000");
  label->SetText("1,000");
  label->SetAlpha(0.3f);
  label->SetAlpha(7);  // clamped
  EXPECT_EQ(label->Text(), "1,000");
  EXPECT_FLOAT_EQ(label->Alpha(), 1);
  // One change for the text and two for alpha, to 0.3 and then to 1; the repeated text adds none.
  EXPECT_EQ(label->ChangeCount(), 3u);
  EXPECT_TRUE(label->GetType().IsA(Widget::StaticType()));
}

TEST_F(WidgetTest, SliderClampsAndTellsListenersOfRealChanges) {
  auto* slider = GameObject::Create("Volume")->AddComponent<Slider>();
  std::vector<float> heard;
  // Declared ahead of the first listener, which captures it by reference and needs the id that is
  // assigned only later.
  std::uint64_t second = 0;
  slider->AddChangeListener([&](float v) {
    heard.push_back(v);
    slider->RemoveChangeListener(second);  // removed during the call: not called
  });
  second = slider->AddChangeListener([&](float v) { heard.push_back(-v); });
  slider->SetValue(0.4f);
  slider->SetValue(0.4f);
  slider->SetValue(-2);
  EXPECT_EQ(heard, (std::vector<float>{0.4f, 0.0f}));
  EXPECT_FLOAT_EQ(slider->Value(), 0);
}

TEST_F(WidgetTest, RootScalingComesFromSceneData) {
  auto* root = GameObject::Create("UI")->AddComponent<UIRoot>();
  const FieldInfo* field = UIRoot::StaticType().FindField("scalingStyle");
  ASSERT_NE(field, nullptr);
  struct Case {
    const char* json;
    bool ok;
    UIScaling style;
  } cases[] = {{R"("Flexible")", true, UIScaling::Flexible},
               {R"("ConstrainedOnMobiles")", true, UIScaling::ConstrainedOnMobiles},
               {R"("Stretched")", false, UIScaling::ConstrainedOnMobiles},
               {"3", false, UIScaling::ConstrainedOnMobiles}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    JsonError err;
    EXPECT_EQ(field->read(*root, Json::parse(c.json), err), c.ok);
    EXPECT_EQ(root->scalingStyle, c.style);
  }
}
