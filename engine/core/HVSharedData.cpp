#include "engine/core/HVSharedData.h"

#include "platform/scene/SceneManager.h"

namespace HVEngine {

int HVSharedData::LobbySceneID() {
  if (_mLobbySceneID == -1) _mLobbySceneID = platform::SceneManager::BuildIndex(LobbyScene);
  return _mLobbySceneID;
}

}  // namespace HVEngine
