#include "engine/core/HVSingleton.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace HVEngine {

HVSingleton& HVSingleton::Instance() {
  HVSingleton* host = instance.Get();
  // A host whose destruction is pending would take every task started now with it.
  if (!host || host->DestroyPending() || host->GetGameObject().DestroyPending()) {
    platform::GameObject* object = platform::GameObject::Create("HVSingleton");
    host = object->AddComponent<HVSingleton>();
    platform::Engine::DontDestroyOnLoad(object);
    instance = host;
  }
  return *host;
}

platform::TaskHandle HVSingleton::DoCoroutine(platform::Task routine) {
  return Instance().StartTask(std::move(routine));
}

void HVSingleton::ResetStatics() { instance.Reset(); }

}  // namespace HVEngine
