/*
 * Checks that one busy cursor serves all the requests made at a time and goes away with the last
 * of them. Static notifications, component requests and shared-method requests feed the same
 * busyCount, and the cursor is gone as soon as that count falls to zero. Both tests start from a
 * reset engine that has the resource root set and a tagged UI object in the scene.
 */
#include "engine/dialogs/HVBusyCursor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/Core.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"

namespace HVEngine::Dialogs {
namespace {

using platform::GameObject;

class Worker : public HVComponent {
  HV_COMPONENT(Worker, HVComponent)
};

class BusyCursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    // The shipped template, as the app finds it.
    platform::Resources::SetRoot(std::string(HV_SOURCE_DIR) + "/data");
    GameObject::Create("UI")->SetTag("RuntimeUI");
  }
  void TearDown() override { Reset(); }
  static void Reset() { platform::Engine::Reset(); }
  static HVBusyCursor* Cursor() { return HVComponent::GetInstance<HVBusyCursor>(false); }
  static void Frame() { platform::Engine::Tick(1.0 / 60); }
};

TEST_F(BusyCursorTest, CountsRequestsAndGoesAwayWithTheLast) {
  HVBusyCursor::NotifyBusy();
  HVBusyCursor::NotifyBusy();
  HVBusyCursor* cursor = Cursor();
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->busyCount, 2);
  EXPECT_EQ(cursor->GetGameObject().Parent(), nullptr);  // not 2D: at the scene root
  EXPECT_EQ(HVComponent::GetInstances<HVBusyCursor>()->size(), 1u);

  HVBusyCursor::NotifyDone();
  EXPECT_EQ(Cursor(), cursor);
  HVBusyCursor::NotifyDone();
  EXPECT_EQ(Cursor(), nullptr);  // gone in the same frame
  HVBusyCursor::NotifyBusy();    // a new request gets a new cursor
  ASSERT_NE(Cursor(), nullptr);
  EXPECT_NE(Cursor(), cursor);
  EXPECT_EQ(Cursor()->busyCount, 1);
}

TEST_F(BusyCursorTest, ComponentRequestsReachTheCursorAndEndWithTheirComponent) {
  Worker* a = GameObject::Create("A")->AddComponent<Worker>();
  Worker* b = GameObject::Create("B")->AddComponent<Worker>();
  a->SetBusy();
  b->SetBusy();
  HVSharedMethods::SetBusy();
  ASSERT_NE(Cursor(), nullptr);
  EXPECT_EQ(Cursor()->busyCount, 3);
  // No SetDone is called for a: destroying its object has to end its request. With b done as well,
  // the count goes from 3 to 1, leaving the shared-method request.
  platform::Engine::Destroy(&a->GetGameObject());
  b->SetDone();
  Frame();
  ASSERT_NE(Cursor(), nullptr);
  EXPECT_EQ(Cursor()->busyCount, 1);
  HVSharedMethods::SetDone();
  EXPECT_EQ(Cursor(), nullptr);
  // The component lookup is already empty; one frame later the object must be gone by name too.
  Frame();
  EXPECT_EQ(GameObject::Find("BusyCursor"), nullptr);
}

}  // namespace
}  // namespace HVEngine::Dialogs
