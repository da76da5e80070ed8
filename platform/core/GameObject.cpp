/*
 * Creates, parents, searches and clones the objects of the scene tree. A new object first goes
 * into the engine's object list, which owns it; parents, children and scene root lists hold plain
 * pointers. It is then linked under a parent or into a scene before Activate runs, because
 * activation reads the parent's state and may call component hooks. Clones are built as templates,
 * so nothing in them wakes until the whole tree is copied and its inner references are redirected.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <map>

#include "platform/core/EngineState.h"
#include "platform/core/Log.h"

namespace platform {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

// Stores the slot the object is about to take, which is the list size before the push.
// RemoveObject finds the object through this index, so it must match the slot at all times.
GameObject* EngineAccess::Adopt(std::unique_ptr<GameObject> g) {
  g->engineIndex_ = objects.size();
  objects.push_back(std::move(g));
  return objects.back().get();
}

namespace {
GameObject* Adopt(std::unique_ptr<GameObject> g) { return EngineAccess::Get().Adopt(std::move(g)); }
}  // namespace

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  auto& e = EngineAccess::Get();
  GameObject* g = Adopt(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
  if (parent) {
    g->transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&g->transform_);
  } else {
    // Only roots carry scene_; a child's stays null and GetScene climbs to the root to read it.
    g->scene_ = e.active;
    e.active->roots.push_back(g);
  }
  // The object has no components yet, so no hook runs. This sets activeInHierarchy_, which makes a
  // later AddComponent wake its component at once.
  e.Activate(*g);
  return g;
}

void GameObject::PlaceInScene(GameObject& g, Scene& scene) {
  // Takes template roots only: a live object or a child is left as it is. The flag must be cleared
  // before Activate, since RecomputeActive keeps anything under a template root inactive.
  if (!g.template_ || g.Parent()) return;
  g.template_ = false;
  g.scene_ = &scene;
  scene.roots.push_back(&g);
  EngineAccess::Get().Activate(g);
}

GameObject* GameObject::CreateTemplate(std::string name) {
  GameObject* g = Adopt(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
  g->template_ = true;
  return g;
}

// The flag of the topmost object decides for the whole tree, so children are templates without
// carrying the flag themselves.
bool GameObject::IsTemplate() const {
  const GameObject* g = this;
  while (g->transform_.parent_) g = &g->transform_.parent_->GetGameObject();
  return g->template_;
}

GameObject* GameObject::Parent() const { return transform_.parent_ ? &transform_.parent_->GetGameObject() : nullptr; }

Scene* GameObject::GetScene() const {
  const GameObject* g = this;
  while (g->transform_.parent_) g = &g->transform_.parent_->GetGameObject();
  return g->scene_;
}

// Activate serves both directions, as it recomputes the state from activeSelf_ and the parent.
// Under an inactive parent, switching on changes only activeSelf_. An object waiting for
// destruction records the flag but is not woken.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (destroyPending_ && active) return;
  EngineAccess::Get().Activate(*this);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  transform_.SetParent(parent ? &parent->transform_ : nullptr, worldPositionStays);
}

// For "Level/Card" the first pass finds "Level" and cuts the path to "Card"; the second finds no
// slash and ends there. Only the first child of a given name is followed: with two children
// "Level", a "Card" under the second is not found. An empty path gives this object.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto* child : cur->transform_.children_)
      if (child->GetGameObject().name_ == part) {
        next = &child->GetGameObject();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

// Tests a child, then that child's whole subtree, before the next sibling. This object itself is
// not tested, and inactive ones count.
GameObject* GameObject::FindDescendant(std::string_view name) const {
  for (auto* child : transform_.children_) {
    GameObject& c = child->GetGameObject();
    if (c.name_ == name) return &c;
    if (GameObject* d = c.FindDescendant(name)) return d;
  }
  return nullptr;
}

std::vector<Component*> GameObject::Components() const {
  std::vector<Component*> out;
  out.reserve(components_.size());
  for (auto& c : components_) out.push_back(c.get());
  return out;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  Component* c = type.Create();
  if (!c) {
    LogError("Cannot add a component of class " + type.Name());
    return nullptr;
  }
  // The back pointer and the owning list are set before the hooks run, so Awake can already use
  // its object and find its siblings. On an inactive object the component sleeps until
  // RecomputeActive wakes it.
  c->gameObject_ = this;
  components_.emplace_back(c);
  if (activeInHierarchy_) EngineAccess::Get().AwakeAndEnable(*c);
  return c;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
  for (auto& c : components_)
    if (c->GetType().IsA(type)) return c.get();
  return nullptr;
}

void GameObject::CollectInChildren(const TypeInfo& type, bool includeInactive,
                                   const std::function<void(Component*)>& out) const {
  // Returning here also skips the children, which cannot be active below an inactive object.
  // Templates are let through because they are never active and would otherwise yield nothing.
  if (!includeInactive && !activeInHierarchy_ && !IsTemplate()) return;
  for (auto& c : components_)
    if (c->GetType().IsA(type)) out(c.get());
  for (auto* child : transform_.children_) child->GetGameObject().CollectInChildren(type, includeInactive, out);
}

Component* GameObject::GetComponentInChildren(const TypeInfo& type, bool includeInactive) const {
  if (includeInactive || activeInHierarchy_ || IsTemplate())
    if (Component* c = GetComponent(type)) return c;
  for (auto* child : transform_.children_) {
    const GameObject& g = child->GetGameObject();
    if (!includeInactive && !g.activeInHierarchy_ && !g.IsTemplate()) continue;
    if (Component* c = g.GetComponentInChildren(type, includeInactive)) return c;
  }
  return nullptr;
}

Component* GameObject::GetComponentInParent(const TypeInfo& type) const {
  for (const GameObject* g = this; g; g = g->Parent())
    if (Component* c = g->GetComponent(type)) return c;
  return nullptr;
}

bool GameObject::SendMessage(std::string_view method, const Arg& arg, bool requireReceiver) {
  bool handled = false;
  // Handlers may add or destroy components, so the loop runs over handles taken beforehand. A
  // handle that no longer resolves is skipped, and a component added meanwhile does not get this
  // message.
  std::vector<Handle<Component>> targets;
  targets.reserve(components_.size());
  for (auto& c : components_) targets.emplace_back(c.get());
  for (auto& h : targets) {
    Component* c = h.Get();
    if (c && c->ReceiveMessage(method, arg)) handled = true;
  }
  if (!handled && requireReceiver)
    LogError("SendMessage " + std::string(method) + " has no receiver on '" + name_ + "'");
  return handled;
}

// Goes through the engine's list, not the hierarchy. RemoveObject moves the last object into a
// freed slot, so with several matches the one returned can change after a destruction.
GameObject* GameObject::FindWithTag(std::string_view tag) {
  for (auto& o : EngineAccess::Get().objects)
    if (o->activeInHierarchy_ && o->tag_ == tag && !o->destroyPending_) return o.get();
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (auto& o : EngineAccess::Get().objects)
    if (o->activeInHierarchy_ && o->tag_ == tag && !o->destroyPending_) out.push_back(o.get());
  return out;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  const auto slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    const auto rootName = nameOrPath.substr(0, slash);
    // "A/B/C" looks for "B/C" under each root named "A" until one leads to an active object, so an
    // inactive match does not end the search.
    for (auto* r : Engine::AllRoots())
      if (r->name_ == rootName)
        if (GameObject* g = r->FindChild(nameOrPath.substr(slash + 1)); g && g->activeInHierarchy_) return g;
    return nullptr;
  }
  for (auto* r : Engine::AllRoots()) {
    if (!r->activeInHierarchy_) continue;
    if (r->name_ == nameOrPath) return r;
    // All children of an object are tested before any grandchild, and the child pushed last is
    // expanded first. If children A and B each hold an X, B is popped first and its X is returned,
    // unlike in FindDescendant.
    std::vector<GameObject*> stack{r};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      for (auto* child : g->transform_.children_) {
        GameObject& c = child->GetGameObject();
        if (!c.activeInHierarchy_) continue;
        if (c.name_ == nameOrPath) return &c;
        stack.push_back(&c);
      }
    }
  }
  return nullptr;
}

// ---- cloning ----------------------------------------------------------------

namespace {
GameObject* CloneTree(const GameObject& src, std::map<const Object*, Object*>& map,
                      std::vector<std::pair<const Component*, Component*>>& comps);
}

struct CloneAccess {
  // Copies one object with its components, then calls itself for each child. The map gains an
  // entry from each original to its copy, and comps lists the component pairs whose references
  // CloneTree redirects later.
  static GameObject* Make(const GameObject& src, std::map<const Object*, Object*>& map,
                          std::vector<std::pair<const Component*, Component*>>& comps) {
    GameObject* g = Adopt(std::unique_ptr<GameObject>(new GameObject(src.name_)));
    g->template_ = true;  // stays out of the world until the whole tree is built
    map[&src] = g;
    g->tag_ = src.tag_;
    g->layer_ = src.layer_;
    g->activeSelf_ = src.activeSelf_;
    g->transform_.localPosition_ = src.transform_.localPosition_;
    g->transform_.localEuler_ = src.transform_.localEuler_;
    g->transform_.localScale_ = src.transform_.localScale_;
    for (auto& c : src.components_) {
      Component* copy = c->GetType().Clone(*c);
      if (!copy) {
        // A component left out here gets no map entry, so references to it from inside the clone
        // keep pointing at the original's component.
        LogError("Component " + c->GetType().Name() + " on '" + src.name_ + "' cannot be cloned");
        continue;
      }
      copy->gameObject_ = g;
      g->components_.emplace_back(copy);
      map[c.get()] = copy;
      comps.emplace_back(c.get(), copy);
    }
    for (auto* child : src.transform_.children_) {
      GameObject* cc = Make(child->GetGameObject(), map, comps);
      // Only the clone's root needs the flag. Left set, it would turn this child into a template
      // if it were ever detached to become a root.
      cc->template_ = false;
      cc->transform_.parent_ = &g->transform_;
      g->transform_.children_.push_back(&cc->transform_);
    }
    return g;
  }
};

namespace {
GameObject* CloneTree(const GameObject& src, std::map<const Object*, Object*>& map,
                      std::vector<std::pair<const Component*, Component*>>& comps) {
  GameObject* root = CloneAccess::Make(src, map, comps);
  // References that point inside the original now point inside the clone.
  const std::function<Object*(Object*)> remap = [&](Object* o) -> Object* {
    auto it = map.find(o);
    return it == map.end() ? o : it->second;
  };
  // Runs after the whole tree is copied, because a component may refer to an object copied after
  // it. Fields are taken class by class up through the bases. Null and objects outside the
  // original are not in the map and stay unchanged.
  for (auto& [from, to] : comps)
    for (const TypeInfo* t = &to->GetType(); t; t = t->Base())
      for (const auto& f : t->OwnFields())
        if (f.remap) f.remap(*to, remap);
  return root;
}
}  // namespace

GameObject* GameObject::Instantiate(const GameObject& original, GameObject* parent) {
  auto& e = EngineAccess::Get();
  std::map<const Object*, Object*> map;
  std::vector<std::pair<const Component*, Component*>> comps;
  GameObject* g = CloneTree(original, map, comps);
  g->template_ = false;
  if (parent) {
    g->transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&g->transform_);
  } else {
    g->scene_ = e.active;
    e.active->roots.push_back(g);
  }
  // Hooks run inside this call, so they see the clone already linked and remapped, but nothing the
  // caller sets on it after the return.
  e.Activate(*g);
  return g;
}

GameObject* GameObject::CloneAsTemplate(const GameObject& original) {
  std::map<const Object*, Object*> map;
  std::vector<std::pair<const Component*, Component*>> comps;
  return CloneTree(original, map, comps);  // the root stays a template
}

GameObject* GameObject::Instantiate(const GameObject& original, Vec3 position, Vec3 eulerAngles) {
  auto& e = EngineAccess::Get();
  std::map<const Object*, Object*> map;
  std::vector<std::pair<const Component*, Component*>> comps;
  GameObject* g = CloneTree(original, map, comps);
  g->template_ = false;
  // As the clone becomes a root, its local position and rotation are also its world ones. They are
  // set before Activate so that the hooks see them; the scale stays the original's.
  g->transform_.localPosition_ = position;
  g->transform_.localEuler_ = eulerAngles;
  g->scene_ = e.active;
  e.active->roots.push_back(g);
  e.Activate(*g);
  return g;
}

}  // namespace platform
