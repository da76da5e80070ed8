/*
 * Checks how a reelset works with its event listeners: what an untouched handler answers, how the
 * reels run with no listener, and what happens when a listener stops them from inside a hook. The
 * spinning tests build the machine first, then start each reel and advance by fixed steps. A last
 * test looks up component types by name.
 */
#include "engine/reelsets/ReelsetEventHandler.h"

#include "tests/engine/reelsets/ReelsetFixture.h"

namespace HVEngine::Reelsets::testing {
namespace {

class ReelsetEventHandlerTest : public ReelsetTestBase {};

TEST_F(ReelsetEventHandlerTest, DefaultsChangeNothing) {
  ReelsetEventHandler* h = platform::GameObject::Create("L")->AddComponent<ReelsetEventHandler>();
  for (double amount : {-1.0, 0.0, 0.5}) {
    double a = amount;
    EXPECT_EQ(h->SymbolPaylineCallback(nullptr, 0, 3, a), amount > 0);
    EXPECT_EQ(h->SymbolFeatureCallback(nullptr, 0, 3, a), amount > 0);
    EXPECT_EQ(a, amount);
  }
  EXPECT_TRUE(h->ProcessPaylineSymbol(nullptr, 0, 5));
  EXPECT_TRUE(h->ReadyToProcess());
  EXPECT_EQ(h->bigWinLimit, 10);
  EXPECT_FALSE(h->fiveOfAKind);
}

TEST_F(ReelsetEventHandlerTest, ReelsetWithoutListenersSpinsAndWarns) {
  // Capture starts before Build because the expected warnings are logged during it.
  platform::LogCapture log;
  ASSERT_TRUE(Build([](platform::Json& scene) {
    auto& components = scene["objects"][0]["components"];
    // Erasing at index 0 wraps the unsigned i, and ++i brings it back to 0, so the component that
    // moved into the gap is examined too.
    for (std::size_t i = 0; i < components.size(); ++i)
      if (components[i]["type"] == "RecordingHandler" || components[i]["type"] == "PayoutManager")
        components.erase(i--);
  }));
  EXPECT_TRUE(log.Contains("No Event Handler"));
  EXPECT_TRUE(log.Contains("Payout Manager Missing"));
  EXPECT_FALSE(log.Contains("Symbol Manager Missing"));
  for (int r = 0; r < 5; ++r) reelset->Spin(r, 6, true, false);
  // The step limit makes a reel that keeps spinning fail the check below instead of hanging the
  // test.
  for (int i = 0; i < 100 && reelset->Spinning(); ++i) Step();
  EXPECT_FALSE(reelset->Spinning());
}

TEST_F(ReelsetEventHandlerTest, ListenerMayStopTheReelsetFromItsLandHook) {
  ASSERT_TRUE(Build());
  handler->onLand = [](Reelset* r, int reel) {
    if (reel == 0) r->Terminate(false);
  };
  for (int r = 0; r < 5; ++r) reelset->Spin(r, static_cast<float>(3 + 2 * r), true, false);
  for (int i = 0; i < 200 && handler->Count("spinend") == 0; ++i) Step();
  // Twenty further steps would expose a second spinend after the early stop.
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_FALSE(reelset->Spinning());
  EXPECT_EQ(handler->Count("spinend"), 1);
}

}  // namespace
}  // namespace HVEngine::Reelsets::testing

// Scene data names components; those declared in headers alone must be known
// by name as well as those with sources of their own.
TEST(ComponentNames, HeaderOnlyComponentsAreKnownByName) {
  for (const char* name : {"Label", "UICamera", "UIRoot", "Animator", "FBLikeButton", "HVFadeTransition",
                           "PaylineBuilder", "ReelsetHelper", "PayoutManager", "PaylineManager", "OverlayManager"})
    EXPECT_NE(platform::TypeInfo::Find(name), nullptr) << name;
}
