/*
 * Runs a transition from host creation to removal. Start launches ShowAndDestroy, which settles
 * the component and the direction, shows the component if needed and then starts
 * DestroyTransition. An initializer may deliver the component frames later through objectInstance,
 * which CreateInstance and its polling task fill.
 */
#include "engine/core/HVTransition.h"

#include "platform/ui/UIRoot.h"

namespace HVEngine::Transitions {

using platform::GameObject;

GameObject* HVTransition::MakeHost(const platform::TypeInfo& kind) {
  GameObject* root = GameObject::Create("Transition_" + kind.Name());
  auto* ui = root->AddComponent<platform::UIRoot>();
  ui->scalingStyle = platform::UIRoot::Scaling::Constrained;
  ui->manualHeight = 768;
  return GameObject::Create("Transition", root);
}

void HVTransition::CreateInstance(const platform::TypeInfo& objectType) {
  if (HVComponent* prefab = objectPrefab.Get(); HVComponentExtensions::isValid(prefab)) {
    objectInstance = HVComponent::GetInstance<HVComponent>(prefab);
    if (HVComponent* c = objectInstance.Get()) c->usingTransition = true;
  } else {
    StartTask(CreateInstanceAsync(&objectType));
  }
}

// The descriptor comes as a pointer because the coroutine's frame keeps only that pointer across
// frames, so the descriptor must outlive the wait.
platform::Task HVTransition::CreateInstanceAsync(const platform::TypeInfo* objectType) {
  while (true) {
    if (HVComponent* found = HVComponent::GetInstance(objectType, true)) {
      objectInstance = found;
      found->usingTransition = true;
      co_return;
    }
    co_await platform::NextFrame();
  }
}

void HVTransition::Start() { StartTask(ShowAndDestroy(), "ShowAndDestroy"); }

platform::Task HVTransition::ShowAndDestroy() {
  if (HVComponent* shown = objectInstance.Get(); HVComponentExtensions::isValid(shown)) {
    shown->usingTransition = true;
    // An already active component counts as going out, which makes the show step below skip it.
    direction = shown->GetGameObject().ActiveSelf() ? HVTransitionDirection::HV_TransitionOut
                                                    : HVTransitionDirection::HV_TransitionIn;
  } else if (objectInitializer) {
    auto init = objectInitializer;  // the initializer may replace itself
    init();
    direction = HVTransitionDirection::HV_TransitionIn;
    if (mustCreateInstance) {
      // An object that never comes (its bundle never loads) keeps the host here.
      while (!HVComponentExtensions::isValid(objectInstance.Get())) co_await platform::NextFrame();
      objectInstance->usingTransition = true;
    }
  }
  // Read from the handle again, since the initializer or the wait may have filled it after the
  // first look.
  if (HVComponent* shown = objectInstance.Get();
      HVComponentExtensions::isValid(shown) && direction == HVTransitionDirection::HV_TransitionIn) {
    shown->GetGameObject().SetActive(true);
    shown->TransitionCompleted();
  }
  StartTask(DestroyTransition(), "DestroyTransition");
}

platform::Task HVTransition::DestroyTransition() {
  if (isDestroying) co_return;
  // Set before the first suspension, so a second call ends at the test above and the callback runs
  // once.
  isDestroying = true;
  co_await platform::EndOfFrame();
  if (onTransitionCompleted) {
    // Called through a copy, so the callback may replace or clear onTransitionCompleted while it
    // runs. The host still exists at this point.
    auto done = onTransitionCompleted;
    done();
  }
  if (GameObject* root = GetGameObject().Parent()) {
    SafeDestroy(&GetGameObject());
    SafeDestroy(root);
  }
}

}  // namespace HVEngine::Transitions
