// Plugs the network into the scene flow of the framework core, which sits
// below it: the wait for posts in flight, the online test and what the level
// loader asks of the session.
#include "engine/core/HVLevelLoader.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/network/HVNetwork.h"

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
  HVLevelLoader::port.startGameSession = [](const std::string& gameKey, std::function<void()> onSuccess,
                                            std::function<void(std::string)> onFailure) -> platform::TaskHandle {
    HVNetwork* net = HVNetwork::Instance();
    if (!net) return {};
    return net->StartTask(net->StartGameSession(gameKey, std::move(onSuccess), std::move(onFailure)),
                          "StartGameSession");
  };
  HVLevelLoader::port.getReelsData = [](const std::string& ids,
                                        std::function<void(std::string)> onFailure) -> platform::TaskHandle {
    auto* net = dynamic_cast<HVNetworkGame*>(HVNetworkCore::Current());
    if (!net) return {};
    return net->StartTask(net->GetReelsData(ids, true, nullptr, std::move(onFailure)), "GetReelsData");
  };
  return true;
}();

}  // namespace
}  // namespace HVEngine::Network
