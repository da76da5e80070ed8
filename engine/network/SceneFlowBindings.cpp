// Plugs the network into the scene flow of the framework core, which sits
// below it: the wait for posts in flight, the online test and what the level
// loader asks of the session.
#include "engine/core/HVLevelLoader.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/network/HVNetworkGame.h"

namespace HVEngine::Network {
namespace {

[[maybe_unused]] const bool kBound = [] {
  HVSharedMethods::sceneFlow.waitForRequests = &HVNetworkCore::WaitForRequests;
  HVSharedMethods::sceneFlow.onlineGame = [] {
    const HVNetworkCore* net = HVNetworkCore::Current();
    return net && net->online;
  };
  HVLevelLoader::port.unfinishedFeature = []() -> const platform::OrderedMap<platform::Json>* {
    return HVNetworkGame::unfinishedFeature ? &*HVNetworkGame::unfinishedFeature : nullptr;
  };
  return true;
}();

}  // namespace
}  // namespace HVEngine::Network
