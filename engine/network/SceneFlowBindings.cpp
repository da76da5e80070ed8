// Plugs the network into the scene flow of the framework core, which sits
// below it: the wait for posts in flight, the online test and what the level
// loader asks of the session.
#include "engine/core/HVLevelLoader.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/network/GameInfo.h"
#include "engine/network/HVNetwork.h"

namespace HVEngine::Network {
namespace {

platform::TaskHandle StartSession(const std::string& gameKey, std::function<void()> onSuccess,
                                  std::function<void(std::string)> onFailure) {
  HVNetwork* net = HVNetwork::Instance();
  const GameData* row = GameInfo::Data ? GameInfo::Data->get(gameKey) : nullptr;
  if (!net || !row || !row->GameSessionSS) return {};
  // A scene played without a server has no session to start.
  if (!net->online) {
    if (onSuccess) onSuccess();
    return {};
  }
  return net->StartTask(net->StartGameSession(gameKey, std::move(onSuccess), std::move(onFailure)), "StartGameSession");
}

platform::TaskHandle FetchReels(const std::string& ids, std::function<void(std::string)> onFailure) {
  HVNetwork* net = HVNetwork::Instance();
  if (!net) return {};
  return net->StartTask(net->GetReelsData(ids, true, nullptr, std::move(onFailure)), "GetReelsData");
}

[[maybe_unused]] const bool kBound = [] {
  HVSharedMethods::sceneFlow.waitForRequests = &HVNetworkCore::WaitForRequests;
  HVSharedMethods::sceneFlow.onlineGame = [] {
    const HVNetworkCore* net = HVNetworkCore::Current();
    return net && net->online;
  };
  HVLevelLoader::port.startGameSession = &StartSession;
  HVLevelLoader::port.getReelsData = &FetchReels;
  HVLevelLoader::port.unfinishedFeature = []() -> const platform::OrderedMap<platform::Json>* {
    return HVNetworkGame::unfinishedFeature ? &*HVNetworkGame::unfinishedFeature : nullptr;
  };
  return true;
}();

}  // namespace
}  // namespace HVEngine::Network
