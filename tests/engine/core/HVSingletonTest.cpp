/*
 * Tests the shared host object on which HVSingleton runs coroutines. Instance creates the host on
 * demand and DoCoroutine starts a task on it; the host and its tasks must survive a scene load,
 * while destroying the host ends its tasks and the next request gets a new one.
 */
#include "engine/core/HVSingleton.h"

#include "CoreTestFixture.h"

namespace HVEngine {
namespace {

int ticks = 0;

// Never finishes by itself, so a task seen as stopped was stopped with its host.
platform::Task Count() {
  while (true) {
    co_await platform::NextFrame();
    ++ticks;
  }
}

class SingletonTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ticks = 0;
  }
};

TEST_F(SingletonTest, HostOutlivesSceneLoadsAndIsMadeAgainAfterDestruction) {
  platform::SceneManager::AddToBuild("Next", platform::Json::parse(R"({"objects": [{"name": "X"}]})"));
  HVSingleton& host = HVSingleton::Instance();
  EXPECT_EQ(&HVSingleton::Instance(), &host);
  EXPECT_EQ(host.GetGameObject().Name(), "HVSingleton");
  const platform::TaskHandle task = HVSingleton::DoCoroutine(Count());
  platform::SceneManager::LoadScene("Next");
  Frame();
  Frame();
  EXPECT_TRUE(platform::Engine::IsTaskRunning(task));
  EXPECT_EQ(&HVSingleton::Instance(), &host);
  EXPECT_GE(ticks, 2);

  // A host being destroyed would take new tasks with it: a fresh one serves at once.
  platform::Engine::Destroy(&host.GetGameObject());
  const platform::TaskHandle later = HVSingleton::DoCoroutine(Count());
  Frame();
  EXPECT_FALSE(platform::Engine::IsTaskRunning(task));
  EXPECT_TRUE(platform::Engine::IsTaskRunning(later));
  EXPECT_TRUE(HVSingleton::instance);
}

}  // namespace
}  // namespace HVEngine
