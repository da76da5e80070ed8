// Activation, creation hooks and destruction of objects and components.
#include <algorithm>

#include "platform/core/EngineState.h"
#include "platform/core/Log.h"

namespace platform {

// Awake runs once in a component's life, while enabling can repeat. The flag and the list entries
// are set before Awake, so a nested call from the hook does not register the component twice. Both
// lists grow together, which keeps behaviourIndex_ valid for either.
void EngineAccess::AwakeAndEnable(Component& c) {
  if (c.destroyed_) return;
  if (!c.awakened_) {
    c.awakened_ = true;
    // A subclass that does not declare its own type (no HV_COMPONENT) may
    // override hooks its descriptor does not know of: it gets every hook.
    const TypeInfo& type = c.GetType();
    const unsigned frameHooks = type.CppType() && *type.CppType() == typeid(c) ? type.FrameHooks() : kAllFrameHooks;
    c.behaviourIndex_ = behaviours.size();
    behaviours.push_back(&c);
    behaviourHooks.push_back(static_cast<unsigned char>(frameHooks));
    c.Awake();
  }
  EnableComponent(c);
}

// enabledCalled_ pairs the hooks: OnDisable runs only after an OnEnable. startQueued_ keeps a
// component that is switched off and on before its start from being queued twice.
void EngineAccess::EnableComponent(Component& c) {
  if (c.destroyed_ || c.enabledCalled_ || !c.enabled_ || !c.gameObject_->activeInHierarchy_) return;
  c.enabledCalled_ = true;
  c.OnEnable();
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue.push_back(Handle<Component>(&c));
  }
}

void EngineAccess::DisableComponent(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  c.OnDisable();
}

void EngineAccess::RecomputeActive(GameObject& g, bool parentActive) {
  const bool now = parentActive && g.activeSelf_ && !g.IsTemplate();
  if (now != g.activeInHierarchy_) {
    g.activeInHierarchy_ = now;
    if (now) {
      // Hooks may add components, so the size is read anew on each pass. The loop stops if a hook
      // deactivates the object again.
      for (std::size_t i = 0; i < g.components_.size() && g.activeInHierarchy_; ++i) AwakeAndEnable(*g.components_[i]);
    } else {
      for (std::size_t i = 0; i < g.components_.size(); ++i) DisableComponent(*g.components_[i]);
      // Tasks end after every OnDisable has run, so those started by these hooks are included.
      for (auto& c : g.components_) KillTasksOf(*c);
    }
  }
  // Works on a copy because hooks may change the child list during the walk.
  auto children = g.transform_.children_;
  for (auto* child : children) RecomputeActive(child->GetGameObject(), g.activeInHierarchy_);
}

void EngineAccess::Activate(GameObject& root) {
  GameObject* parent = root.Parent();
  // A root counts as having an active parent, unless it is a template.
  RecomputeActive(root, parent ? parent->activeInHierarchy_ : !root.IsTemplate());
}

void EngineAccess::Deactivate(GameObject& root) { Activate(root); }

void EngineAccess::DestroyComponentNow(Component& c) {
  GameObject& g = *c.gameObject_;
  DisableComponent(c);
  KillTasksOf(c);
  if (c.awakened_ && !c.destroyed_) {
    c.destroyed_ = true;
    c.OnDestroy();
  }
  c.destroyed_ = true;
  // Second pass, for tasks that OnDestroy started.
  KillTasksOf(c);
  if (c.awakened_ && c.behaviourIndex_ < behaviours.size() && behaviours[c.behaviourIndex_] == &c)
    behaviours[c.behaviourIndex_] = nullptr;
  auto it = std::find_if(g.components_.begin(), g.components_.end(),
                         [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
  if (it != g.components_.end()) g.components_.erase(it);
}

void EngineAccess::DestroyNow(GameObject& root) {
  std::vector<GameObject*> subtree;
  std::function<void(GameObject&)> collect = [&](GameObject& g) {
    subtree.push_back(&g);
    for (auto* child : g.transform_.children_) collect(child->GetGameObject());
  };
  collect(root);
  // The whole subtree is marked before any hook runs, so each hook sees all of it as pending.
  // Every OnDisable then comes before the first OnDestroy.
  for (auto* g : subtree) {
    g->destroyPending_ = true;
    for (auto& c : g->components_) c->destroyPending_ = true;
  }
  for (auto* g : subtree) {
    if (g->activeInHierarchy_) {
      g->activeInHierarchy_ = false;
      for (std::size_t i = 0; i < g->components_.size(); ++i) DisableComponent(*g->components_[i]);
    }
  }
  KillTasksUnder(root);
  for (auto* g : subtree)
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
      Component& c = *g->components_[i];
      if (c.awakened_ && !c.destroyed_) {
        c.destroyed_ = true;
        c.OnDestroy();
      }
      c.destroyed_ = true;
    }
  KillTasksUnder(root);
  for (auto* g : subtree)
    for (auto& c : g->components_)
      if (c->awakened_ && c->behaviourIndex_ < behaviours.size() && behaviours[c->behaviourIndex_] == c.get())
        behaviours[c->behaviourIndex_] = nullptr;
  // Detach the root, then free children before parents.
  if (Transform* parent = root.transform_.parent_) {
    std::erase(parent->children_, &root.transform_);
    root.transform_.parent_ = nullptr;
  } else if (root.scene_) {
    std::erase(root.scene_->roots, &root);
    root.scene_ = nullptr;
  }
  // Parents were collected first, so root, A, A1, B is freed as B, A1, A, root.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) RemoveObject(**it);
}

void EngineAccess::RemoveObject(GameObject& g) {
  const std::size_t i = g.engineIndex_;
  if (i >= objects.size() || objects[i].get() != &g) return;
  std::unique_ptr<GameObject> owned = std::move(objects[i]);
  // The last object fills the gap: with five objects and i = 1, the one in slot 4 moves to slot 1
  // and its index becomes 1. The removed object is freed only once the list is consistent again.
  if (i + 1 != objects.size()) {
    objects[i] = std::move(objects.back());
    objects[i]->engineIndex_ = i;
  }
  objects.pop_back();
  owned.reset();
}

}  // namespace platform
