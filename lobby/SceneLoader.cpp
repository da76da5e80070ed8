/*
 * The logo's two halves share one operation through `async`: a task starts the load with
 * activation held back, and a later tap only lifts that hold.
 */
#include "lobby/SceneLoader.h"

#include "platform/core/GameObject.h"

namespace HVGS {

void SceneLoader::Start() {
  if (onStart) LoadScene(sceneName);
}

void SceneLoader::OnClick() {
  if (Enabled()) LoadScene(sceneName);
}

void HVLogo::Start() {
  async.reset();
  if (!usingTransition) TransitionCompleted();
}

void HVLogo::TransitionCompleted() { StartTask(LoadSceneBackground(), "LoadSceneBackground"); }

platform::Task HVLogo::LoadSceneBackground() {
  for (const std::string& name : firstSceneNames) {
    // With candidates {A, B} of which only B can be loaded, A is skipped and the co_return after B
    // ends the search.
    if (!platform::SceneManager::CanLoad(name)) continue;
    async = platform::SceneManager::LoadSceneAsync(name);
    async->allowSceneActivation = false;
    const std::shared_ptr<platform::AsyncOperation> op = async;
    while (!op->IsDone()) co_await platform::NextFrame();
    co_return;
  }
  co_await platform::NextFrame();
}

void HVLogo::LoadNextScene() {
  if (async) async->allowSceneActivation = true;
}

void HVLogoClick::OnClick() {
  platform::GameObject* parent = GetGameObject().Parent();
  if (HVLogo* logo = parent ? parent->GetComponent<HVLogo>() : nullptr) logo->LoadNextScene();
}

}  // namespace HVGS
