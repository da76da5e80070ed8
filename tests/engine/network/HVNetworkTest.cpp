// The network component chain: how the scene's component is found and what
// its creation does.
#include "engine/network/HVNetwork.h"

#include <gtest/gtest.h>

#include "engine/core/HVComponent.h"
#include "engine/core/HVSharedValue.h"
#include "engine/network/PlayerServicesPort.h"
#include "platform/core/Core.h"

namespace HVEngine::Network {
namespace {

class ChainTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    platform::Engine::Reset(std::make_unique<platform::VirtualClock>());
    playerServices = PlayerServicesPort{};
  }
  /// A scene's component without a server, so its start-up talks to nobody.
  template <class T>
  static T* Make() {
    auto* net = platform::GameObject::Create("Network")->AddComponent<T>();
    net->online = false;
    return net;
  }
};

TEST_F(ChainTest, TheSceneComponentIsFoundUnderEveryName) {
  EXPECT_EQ(HVNetwork::Instance(), nullptr);
  int registered = 0;
  playerServices.RegisterHandlers = [&] { ++registered; };
  auto* net = Make<HVNetwork>();
  EXPECT_EQ(HVNetwork::Instance(), net);
  EXPECT_EQ(HVNetworkCore::Instance(), net);
  EXPECT_EQ(HVComponent::GetInstance<HVNetwork>(false), net);
  EXPECT_EQ(HVComponent::GetInstance<HVNetworkCore>(false), net) << "registered under its bases too";
  EXPECT_EQ(registered, 1);

  // A lower level of the chain is the current component but no HVNetwork.
  auto* core = Make<HVNetworkCore>();
  EXPECT_EQ(HVNetworkCore::Instance(), core);
  EXPECT_EQ(HVNetwork::Instance(), nullptr);
  EXPECT_EQ(registered, 2);
  HVComponent::SafeDestroy(&core->GetGameObject());
  EXPECT_EQ(HVNetworkCore::Instance(), nullptr) << "gone in the same frame";
}

TEST_F(ChainTest, ANewSceneComponentClearsAPostLeftInFlight) {
  Make<HVNetwork>();
  HVNetworkCore::pendingRequest = true;
  Make<HVNetwork>();
  EXPECT_FALSE(HVNetworkCore::pendingRequest);
}

TEST_F(ChainTest, ItsParsingThreadEndsWithIt) {
  auto* net = Make<HVNetworkCore>();
  EXPECT_TRUE(net->sideThread.joinable());
  platform::Engine::Destroy(&net->GetGameObject());
  platform::Engine::Tick(1.0 / 60);  // destruction joins the thread; a hang or a crash fails here
  EXPECT_EQ(HVNetworkCore::Instance(), nullptr);
}

}  // namespace
}  // namespace HVEngine::Network
