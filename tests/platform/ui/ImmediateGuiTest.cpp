/*
 * Tests buttons that are drawn by registered passes and pressed by name. A component adds a pass
 * while enabled; a tick runs the passes, lists their buttons and hands over clicks queued
 * beforehand.
 */
#include "platform/ui/ImmediateGui.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
class Tool : public Component {
  HV_COMPONENT(Tool, Component)
 public:
  int pressed = 0;
  std::uint64_t pass = 0;

 protected:
  void OnEnable() override {
    // The pass captures this, so the id is kept and the pass removed on disable; otherwise it
    // could run for a component that is gone.
    pass = ImmediateGui::AddPass(this, [this] {
      if (ImmediateGui::Button("Save")) ++pressed;
    });
  }
  void OnDisable() override { ImmediateGui::RemovePass(pass); }
};

class ImmediateGuiTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
};
}  // namespace

TEST_F(ImmediateGuiTest, AClickReachesItsButtonAtTheNextPassOnly) {
  auto* tool = GameObject::Create("Tool")->AddComponent<Tool>();
  Engine::Tick(0.02);
  EXPECT_EQ(ImmediateGui::Buttons(), (std::vector<std::string>{"Save"}));
  ImmediateGui::Click("Save");
  ImmediateGui::Click("Load");  // no such button: dropped with the pass
  Engine::Tick(0.02);
  // The second tick shows that a click is used up by one pass: pressed stays at 1.
  Engine::Tick(0.02);
  EXPECT_EQ(tool->pressed, 1);

  tool->GetGameObject().SetActive(false);
  ImmediateGui::Click("Save");
  Engine::Tick(0.02);
  EXPECT_TRUE(ImmediateGui::Buttons().empty());
  tool->GetGameObject().SetActive(true);
  Engine::Tick(0.02);
  EXPECT_EQ(tool->pressed, 1);  // the click went with the pass nobody drew
}

TEST_F(ImmediateGuiTest, PassesStartAgainAfterAnEngineReset) {
  GameObject::Create("A")->AddComponent<Tool>();
  Engine::Reset();
  auto* tool = GameObject::Create("B")->AddComponent<Tool>();
  // Queued before B's pass has ever run, and still delivered by its first one.
  ImmediateGui::Click("Save");
  Engine::Tick(0.02);
  EXPECT_EQ(tool->pressed, 1);
}
