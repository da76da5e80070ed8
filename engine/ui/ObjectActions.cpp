/*
 * The actions work through handles to scene objects and skip those that are gone.
 * InstantiatePrefab records each copy in its pair, and that record stops RunTasks from placing a
 * second one while the first lives. SetState switches at once or leaves the switch to a task on
 * HVSingleton, while ToggleState flips a single object.
 */
#include "engine/ui/ObjectActions.h"

#include "engine/core/HVSingleton.h"
#include "platform/ui/ImmediateGui.h"

namespace HVEngine::Actions {

// ---- InstantiatePrefab ----------------------------------------------------------------------------

void InstantiatePrefab::Start() {
  HVComponent::Start();
  if (onStart) StartTask(DelayedStart(), "DelayedStart");
}

platform::Task InstantiatePrefab::DelayedStart() {
  co_await platform::Seconds(kStartDelay);
  // The call may run long after this point, once modals are closed, so it holds a handle and does
  // nothing if the component is gone by then.
  ExecutePendingModal([self = platform::Handle<InstantiatePrefab>(this)] {
    if (InstantiatePrefab* p = self.Get()) p->RunTasks();
  });
}

void InstantiatePrefab::OnClick() {
  if (onClick) RunTasks();
}

void InstantiatePrefab::RunTasks() {
  for (ObjectPair& pair : TaskList) {
    platform::GameObject* prefab = pair.prefab.Get();
    // Once a copy has been destroyed, the next run places a new one.
    if (!prefab || HVComponentExtensions::isValid(pair.instance.Get())) continue;
    platform::GameObject* parent = pair.container.Get();
    // The fallback parent is not stored in the pair, so it is searched again for the next copy.
    if (!parent) parent = platform::GameObject::FindWithTag("RuntimeUI");
    if (!parent) {
      platform::LogWarning("InstantiatePrefab on '" + GetGameObject().Name() +
                           "': no object tagged \"RuntimeUI\" for " + prefab->Name());
      continue;
    }
    pair.instance = HVComponent::InstantiatePrefab(prefab, parent);
  }
}

void InstantiatePrefab::OnEnable() {
  HVComponent::OnEnable();
  // A nonzero `guiPass_` means the menu is registered. OnDisable removes it and resets the number,
  // so that the next enable can add it again.
  if (!onGUI || guiPass_) return;
  guiPass_ = platform::ImmediateGui::AddPass(this, [self = platform::Handle<InstantiatePrefab>(this)] {
    if (InstantiatePrefab* p = self.Get()) p->DebugMenu();
  });
}

void InstantiatePrefab::OnDisable() {
  if (guiPass_) platform::ImmediateGui::RemovePass(guiPass_);
  guiPass_ = 0;
}

void InstantiatePrefab::DebugMenu() {
  for (const ObjectPair& pair : TaskList) {
    platform::GameObject* prefab = pair.prefab.Get();
    platform::GameObject* container = pair.container.Get();
    // Unlike RunTasks, the menu has no fallback parent: a pair without a container gets no button.
    if (!prefab || !container) continue;
    // A development aid: every press makes another copy, not recorded.
    if (platform::ImmediateGui::Button("Create prefab " + prefab->Name()))
      HVComponent::InstantiatePrefab(prefab, container);
  }
}

// ---- SetState ---------------------------------------------------------------------------------------

void SetState::Apply() {
  for (const StatePair& pair : targets) {
    platform::GameObject* target = pair.target.Get();
    if (HVComponentExtensions::isNull(target)) continue;
    // Pairs without a delay are switched before Apply returns, so for a target listed twice the
    // later pair wins. Delayed ones each follow their own time.
    if (pair.delay == 0)
      target->SetActive(pair.newState);
    else
      HVSingleton::DoCoroutine(SetLater(target, pair.newState, pair.delay));
  }
}

platform::Task SetState::SetLater(platform::Handle<platform::GameObject> target, bool state, float delay) {
  co_await platform::Seconds(delay);
  // The target can be destroyed during the wait, hence the second check.
  if (platform::GameObject* t = target.Get(); HVComponentExtensions::isValid(t)) t->SetActive(state);
}

// ---- ToggleState --------------------------------------------------------------------------------------

void ToggleState::Toggle() {
  // Flips the object's own flag, which can be on while an inactive parent hides it.
  if (platform::GameObject* t = target.Get()) t->SetActive(!t->ActiveSelf());
}

}  // namespace HVEngine::Actions
