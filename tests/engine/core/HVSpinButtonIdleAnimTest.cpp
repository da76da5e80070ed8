/*
 * Checks that HVSpinButtonIdleAnim switches the Animator on its own object on or off to match
 * another object, myObject. Each case builds a small scene, puts the watched object in one state,
 * runs two frames and reads the animator's enabled flag.
 */
#include "engine/core/HVSpinButtonIdleAnim.h"

#include <gtest/gtest.h>

#include "CoreTestFixture.h"
#include "platform/media/Animator.h"

namespace {

using platform::GameObject;

class SpinButtonIdleAnimTest : public HVEngine::testing::CoreTest {};

TEST_F(SpinButtonIdleAnimTest, TheAnimatorRunsExactlyWhileTheWatchedObjectIsOn) {
  enum class Watched { On, OffItself, OffByParent, Destroyed, None };
  struct Case {
    Watched watched;
    bool animating;
  } cases[] = {{Watched::On, true},
               {Watched::OffItself, false},
               {Watched::OffByParent, true},
               {Watched::Destroyed, false},
               {Watched::None, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.watched));
    ResetAll();
    GameObject* parent = GameObject::Create("Idle");
    GameObject* watched = GameObject::Create("Spinning", parent);
    GameObject* button = GameObject::Create("SpinButton");
    auto* animator = button->AddComponent<platform::Animator>();
    // The animator starts in the opposite of the expected state, so a component that did nothing
    // would fail in each case.
    animator->SetEnabled(!c.animating);
    auto* idle = button->AddComponent<HVSpinButtonIdleAnim>();
    if (c.watched != Watched::None) idle->myObject = watched;
    if (c.watched == Watched::OffItself) watched->SetActive(false);
    if (c.watched == Watched::OffByParent) parent->SetActive(false);  // its own flag is what counts
    // A destroyed target must count as off, just like one that was never assigned.
    if (c.watched == Watched::Destroyed) HVEngine::HVComponent::SafeDestroy(watched);
    Frame();
    Frame();
    EXPECT_EQ(animator->Enabled(), c.animating);
  }
}

}  // namespace
