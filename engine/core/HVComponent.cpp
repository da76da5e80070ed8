/*
 * Keeps a type-keyed registry of live components and creates an instance from a class's scene,
 * template or bundle attributes when one is asked for. Awake registers and OnDestroy unregisters,
 * walking the same base classes; lookups run Cleanup first, so a key that remains has a usable
 * instance. NewInstance either clones now and returns the instance, or starts a task and returns
 * null, with pendingInstances holding back a second request meanwhile. The modal flag is raised
 * early for such tasks and recomputed from the registry when an instance goes or a creation fails.
 */
#include "engine/core/HVComponent.h"

#include <algorithm>

#include "engine/core/HVBundleLoader.h"
#include "engine/core/HVSingleton.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"

namespace HVEngine {

using platform::GameObject;
using platform::Handle;
using platform::TypeInfo;

// ---- null tests ------------------------------------------------------------------

bool HVComponentExtensions::isNull(const platform::Object* object) {
  if (!object) return true;
  if (!Handle<platform::Object>(const_cast<platform::Object*>(object)).Get()) return true;
  // Nothing was passed to SafeDestroy, so the casts and the walk up the parents below are skipped.
  if (deadObjects.empty()) return false;
  if (deadObjects.contains(object->InstanceId())) return true;
  const GameObject* g = dynamic_cast<const GameObject*>(object);
  if (!g)
    if (const auto* c = dynamic_cast<const platform::Component*>(object)) g = &c->GetGameObject();
  // The engine destroys children with their parent, so one dead ancestor is enough: a button under
  // a dialog passed to SafeDestroy is gone as well.
  for (; g; g = g->Parent())
    if (deadObjects.contains(g->InstanceId())) return true;
  return false;
}

// A second call in the same frame stops at isNull, so an object is handed to the engine once.
void HVComponentExtensions::SafeDestroy(platform::Object* object) {
  if (isNull(object)) return;
  // Drops entries the engine has since removed. This is the only pruning apart from ResetStatics,
  // so the map stays small without a per-frame step.
  std::erase_if(deadObjects, [](const auto& entry) { return !entry.second.Get(); });
  platform::Engine::Destroy(object);
  deadObjects.emplace(object->InstanceId(), Handle<platform::Object>(object));
}

// ---- registry --------------------------------------------------------------------

HVComponent::HVComponent(const HVComponent& other) : HVSharedMethods(other), usingTransition(other.usingTransition) {}

bool HVComponent::IsGone(const Handle<HVComponent>& h) { return HVComponentExtensions::isNull(h); }

// Also erases a key whose list becomes empty. The lookups depend on this: after Cleanup(type),
// instances.contains(type) means that at least one usable instance exists.
void HVComponent::Cleanup(const TypeInfo* type) {
  if (type) {
    auto it = instances.find(type);
    if (it == instances.end()) return;
    std::erase_if(it->second.list, IsGone);
    if (it->second.list.empty()) instances.erase(it);
    return;
  }
  // Keys are collected first because erasing inside the range-for would invalidate its iterator.
  std::vector<const TypeInfo*> emptyLists;
  for (auto& [key, entry] : instances) {
    std::erase_if(entry.list, IsGone);
    if (entry.list.empty()) emptyLists.push_back(key);
  }
  for (const TypeInfo* key : emptyLists) instances.erase(key);
}

void HVComponent::ClearAll() { instances.clear(); }

// The map's iteration order is unspecified, so entries are sorted by when their key was first
// used. The pointers lead into the registry and hold only until the entry is erased.
std::vector<std::pair<const TypeInfo*, const HVComponent::Entry*>> HVComponent::OrderedEntries() {
  std::vector<std::pair<const TypeInfo*, const Entry*>> out;
  out.reserve(instances.size());
  for (const auto& [key, entry] : instances) out.emplace_back(key, &entry);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second->order < b.second->order; });
  return out;
}

// Returns the earliest registered instance, as lists are only appended to. It tests the handle
// alone, so callers run Cleanup first to exclude objects passed to SafeDestroy.
HVComponent* HVComponent::First(const TypeInfo& type, bool activeOnly) {
  auto it = instances.find(&type);
  if (it == instances.end()) return nullptr;
  for (const auto& h : it->second.list) {
    HVComponent* c = h.Get();
    if (!c) continue;
    if (activeOnly && !c->GetGameObject().ActiveInHierarchy()) continue;
    return c;
  }
  return nullptr;
}

// An exact type name wins. Otherwise the registry is searched, so a generic class is found by its
// plain name only while an instance is registered; with matching keys of order 3 and 7, the one of
// order 3 is returned.
const TypeInfo* HVComponent::ResolveType(std::string_view typeName) {
  if (const TypeInfo* t = TypeInfo::Find(typeName)) return t;
  // The earliest registered match, found without a sorted copy of the registry (asked every spin).
  const TypeInfo* found = nullptr;
  const Entry* first = nullptr;
  for (const auto& [key, entry] : instances)
    if ((key->Name() == typeName || (key->Arity() > 0 && key->GenericName() == typeName)) &&
        (!first || entry.order < first->order)) {
      found = key;
      first = &entry;
    }
  return found;
}

// An inactive instance counts as existing and is returned, so no second one is created beside it.
HVComponent* HVComponent::GetInstance(const TypeInfo* type, bool instantiate) {
  if (!type) return nullptr;
  Cleanup(type);
  if (instances.contains(type)) return First(*type, false);
  return instantiate ? NewInstance(*type) : nullptr;
}

HVComponent* HVComponent::GetInstance(std::string_view typeName, bool instantiate) {
  return GetInstance(ResolveType(typeName), instantiate);
}

bool HVComponent::InstanceExists(const TypeInfo* type) {
  if (!type) return false;
  Cleanup(type);
  return instances.contains(type);
}

bool HVComponent::InstanceExists(std::string_view typeName) { return InstanceExists(ResolveType(typeName)); }

// Acts on the first instance only and creates none. The search includes inactive objects;
// otherwise a disabled instance could not be enabled again.
void HVComponent::SetInstanceActive(const TypeInfo& type, bool active) {
  Cleanup(&type);
  if (HVComponent* first = First(type, false)) first->GetGameObject().SetActive(active);
}

// Adds this instance under its own class and, if ShouldRegisterBase allows, under each base below
// HVComponent. For C derived from B derived from HVComponent the keys are C and B, or just C
// without base registration. Registering twice is harmless, as a handle already listed is not
// added again.
void HVComponent::RegisterInstance() {
  const TypeInfo& type = GetType();
  CheckModal(type);
  const TypeInfo* root = &HVComponent::StaticType();
  if (&type != root) {
    const bool registerBase = ShouldRegisterBase(type);
    const Handle<HVComponent> self(this);
    for (const TypeInfo* t = &type; t && t != root; t = t->Base()) {
      auto [it, inserted] = instances.try_emplace(t);
      if (inserted) it->second.order = nextOrder++;
      auto& list = it->second.list;
      if (std::find(list.begin(), list.end(), self) == list.end()) list.push_back(self);
      if (!registerBase) break;
    }
  }
  if (blockingModal) modalExists = true;
}

// Must walk the same keys as RegisterInstance, or a stale handle would stay behind under a base
// class.
void HVComponent::UnregisterInstance() {
  const TypeInfo& type = GetType();
  const TypeInfo* root = &HVComponent::StaticType();
  if (&type != root) {
    const bool registerBase = ShouldRegisterBase(type);
    const Handle<HVComponent> self(this);
    for (const TypeInfo* t = &type; t && t != root; t = t->Base()) {
      if (auto it = instances.find(t); it != instances.end()) {
        std::erase(it->second.list, self);
        if (it->second.list.empty()) instances.erase(it);
      }
      if (!registerBase) break;
    }
  }
  if (IsModal(type) || blockingModal) {
    // Cleared, and the registry entries removed, before the recount, so this instance cannot hold
    // the flag up itself; another registered modal still does.
    blockingModal = false;
    UpdateModal();
  }
}

void HVComponent::ResetStatics() {
  instances.clear();
  nextOrder = 1;
  pendingInstances.clear();
  HVComponentExtensions::deadObjects.clear();
  modalExists = false;
}

// ---- modal flag ------------------------------------------------------------------

void HVComponent::SetBlockModal(bool block) {
  blockingModal = block;
  UpdateModal();
}

void HVComponent::CheckModal(const TypeInfo& type) {
  if (IsModal(type)) modalExists = true;
}

// Tests the handle, not deadObjects: a dialog passed to SafeDestroy keeps the flag up while it is
// still registered and its handle resolves. Modals still loading are not registered, so a recount
// does not see them.
void HVComponent::UpdateModal(bool) {
  for (const auto& [key, entry] : instances)
    for (const auto& h : entry.list)
      if (const HVComponent* c = h.Get(); c && (c->blockingModal || IsModal(c->GetType()))) {
        modalExists = true;
        return;
      }
  modalExists = false;
}

platform::Task HVComponent::WaitModal() {
  co_await platform::Until([] { return !modalExists; });
}

platform::Task HVComponent::ExecutePending(BasicCoroutine waitOn, std::function<void()> doAction) {
  // Lowers the count also when the task is stopped while it waits.
  struct PendingCallGuard {
    // A handle, because the component may be destroyed before the task's frame is; the count is
    // then left alone.
    Handle<HVComponent> owner;
    ~PendingCallGuard() {
      if (HVComponent* c = owner.Get()) --c->pendingCalls;
    }
  };
  ++pendingCalls;
  const PendingCallGuard guard{Handle<HVComponent>(this)};
  if (waitOn) co_await waitOn();
  if (doAction) doAction();
}

// With the flag down the action runs inside this call, even on an inactive object. The active test
// applies only when a task has to wait.
void HVComponent::ExecutePendingModal(std::function<void()> doAction) {
  if (!modalExists) {
    if (doAction) doAction();
    return;
  }
  if (!GetGameObject().ActiveInHierarchy()) return;
  StartTask(ExecutePending(&HVComponent::WaitModal, std::move(doAction)));
}

int HVComponent::AllPendingCalls() {
  int sum = 0;
  for (const auto& [key, entry] : instances)
    for (const auto& h : entry.list)
      if (const HVComponent* c = h.Get()) sum += c->pendingCalls;
  return sum;
}

// ---- busy cursor -----------------------------------------------------------------

void HVComponent::SetBusy() {
  if (isBusy) return;
  isBusy = true;
  HVSharedMethods::SetBusy();
}

void HVComponent::SetDone() {
  if (!isBusy) return;
  isBusy = false;
  HVSharedMethods::SetDone();
}

// ---- life ------------------------------------------------------------------------

void HVComponent::Awake() { RegisterInstance(); }

void HVComponent::OnDestroy() {
  // Without this a component destroyed while busy would leave its cursor request open; it does
  // nothing when none is held.
  SetDone();
  UnregisterInstance();
}

// Takes the whole game object, with its other components and children. Unregistering follows in
// OnDestroy, but lookups skip the instance from now on.
void HVComponent::Release() { SafeDestroy(&GetGameObject()); }

platform::Task HVComponent::ReleaseLater(float delay) {
  co_await platform::Seconds(delay > 0 ? delay : 0);
  Release();
}

void HVComponent::DelayedRelease(float delay) { StartTask(ReleaseLater(delay)); }

void HVComponent::SafeRelease() { StartTask(ReleaseLater(0)); }

// ---- creation --------------------------------------------------------------------

GameObject* HVComponent::InstantiatePrefab(GameObject* prefab, GameObject* parent) {
  if (!prefab) return nullptr;
  GameObject* clone = GameObject::Instantiate(*prefab, nullptr);
  const platform::Transform& from = prefab->GetTransform();
  platform::Transform& to = clone->GetTransform();
  clone->SetParent(parent, false);
  // Copied after SetParent so that the values are relative to the new parent and equal the
  // prefab's.
  to.SetLocalPosition(from.LocalPosition());
  to.SetLocalEulerAngles(from.LocalEulerAngles());
  to.SetLocalScale(from.LocalScale());
  clone->SetActive(true);
  return clone;
}

// Sources are tried in order: the given prefab, the scene, the template path, the bundle. A
// template that fails to load falls through to the bundle.
HVComponent* HVComponent::NewInstance(const TypeInfo& type, GameObject* prefab) {
  if (!prefab) {
    if (const std::string* scene = SceneName(type)) {
      if (SceneAdditive(type)) {
        // Raised before the load starts, so that ExecutePendingModal already holds actions back
        // while the dialog is on its way.
        CheckModal(type);
        HVSingleton::DoCoroutine(AsyncNewInstance(*scene));
      } else {
        LoadScene(*scene);
      }
      return nullptr;
    }
    if (const std::string* path = PrefabName(type); path && !path->empty())
      prefab = platform::Resources::LoadTemplate(*path);
    if (!prefab) {
      const HVBundleAttribute* bundle = BundleName(type);
      if (!bundle || bundle->BundleName.empty() || bundle->PrefabName.empty()) return nullptr;
      CheckModal(type);
      return AsyncNewInstance(bundle->BundleName, bundle->PrefabName, type);
    }
  }
  return GetInstance(*prefab, type);
}

// A live instance of the class's parent type takes precedence over the tagged roots. Among the
// tags dialog is tested before 3D and 3D before 2D, so a class marked as both dialog and 2D goes
// under "RuntimeUIDialogs".
HVComponent* HVComponent::GetInstance(GameObject& source, const TypeInfo& type) {
  GameObject* parent = nullptr;
  const TypeInfo* parentType = GetParent(type);
  if (parentType && InstanceExists(parentType)) {
    parent = &First(*parentType, false)->GetGameObject();
  } else {
    const char* tag = IsDialog(type) ? "RuntimeUIDialogs"
                      : Is3D(type)   ? "RuntimeUI3D"
                      : Is2D(type)   ? "RuntimeUI"
                                     : nullptr;
    if (tag) {
      parent = GameObject::FindWithTag(tag);
      if (!parent)
        platform::LogWarning("No object tagged \"" + std::string(tag) + "\" for " + type.Name() +
                             "; created at the scene root");
    }
  }
  GameObject* clone = InstantiatePrefab(&source, parent);
  // The new instance is the last one registered under `type` inside the clone.
  auto it = instances.find(&type);
  if (!clone || it == instances.end()) return nullptr;
  const auto& list = it->second.list;
  // The newest entry may belong to another object created meanwhile, hence the walk up to the
  // clone. With A, B, C listed and only B inside the clone, C is passed over and B returned. The
  // component may sit on a child of the clone.
  for (auto h = list.rbegin(); h != list.rend(); ++h) {
    HVComponent* c = h->Get();
    if (!c) continue;
    for (const GameObject* g = &c->GetGameObject(); g; g = g->Parent())
      if (g == clone) return c;
  }
  return nullptr;
}

HVComponent* HVComponent::CreateFromBundle(const std::string& bundleName, const std::string& templateName,
                                           const TypeInfo& type) {
  const auto bundle = HVBundleLoader::GetBundleData(bundleName);
  GameObject* prefab = bundle ? bundle->LoadTemplate(templateName) : nullptr;
  if (!prefab) {
    if (!bundle)
      platform::LogError("Bundle \"" + bundleName + "\" could not be loaded for " + type.Name() + ": " +
                         HVBundleLoader::BundleError(bundleName).value_or("no download"));
    else
      platform::LogError("Bundle \"" + bundleName + "\" has no template \"" + templateName + "\" for " + type.Name());
    UpdateModal();  // the flag raised for this creation must not stay up
    return nullptr;
  }
  return GetInstance(*prefab, type);
}

// Returns the instance at once when the bundle is already available, else null while
// GetInstanceLater waits. A repeated request for the same bundle and template during that wait
// creates nothing.
HVComponent* HVComponent::AsyncNewInstance(const std::string& bundleName, const std::string& templateName,
                                           const TypeInfo& type) {
  std::string key = bundleName + templateName;
  if (pendingInstances.contains(key)) return nullptr;
  pendingInstances[key] = true;
  // An uncatalogued bundle takes no reference yet; the wait takes it once the catalogue lists it.
  const bool referenced = HVBundleLoader::IsManaged(bundleName);
  HVBundleLoader::GetBundle(bundleName);
  if (HVBundleLoader::IsAvailable(bundleName)) {
    pendingInstances.erase(key);
    return CreateFromBundle(bundleName, templateName, type);
  }
  HVSingleton::DoCoroutine(GetInstanceLater(bundleName, std::move(key), templateName, &type, referenced));
  return nullptr;
}

namespace {
/// Unmarks a pending creation whose task is stopped before it completes, so
/// that a later request can start it again.
struct PendingKeyGuard {
  std::string key;
  bool done = false;
  ~PendingKeyGuard() {
    if (!done) HVComponent::pendingInstances.erase(key);
  }
};

/// Takes the bundle reference a request could not take while the bundle was
/// not catalogued; true once it is held.
bool ReferenceOnceManaged(const std::string& bundleName, bool referenced) {
  // Returns `referenced` unchanged once it is true, so calling this on every pass of a wait takes
  // one reference at most.
  if (referenced || !HVBundleLoader::IsManaged(bundleName)) return referenced;
  HVBundleLoader::GetBundle(bundleName);
  return true;
}
}  // namespace

// Parameters are taken by value because the task outlives the call that started it; `type` must
// stay valid until the end.
platform::Task HVComponent::GetInstanceLater(std::string bundleName, std::string key, std::string templateName,
                                             const TypeInfo* type, bool referenced) {
  PendingKeyGuard guard{key};
  while (true) {
    referenced = ReferenceOnceManaged(bundleName, referenced);
    if (HVBundleLoader::IsAvailable(bundleName)) break;
    co_await platform::NextFrame();
  }
  // Set before the erase so that the guard does not erase the key again at the end: by then a new
  // request, made while the instance is being created, may have marked it.
  guard.done = true;
  pendingInstances.erase(key);
  CreateFromBundle(bundleName, templateName, *type);
}

// A scene outside the build is taken from the bundle whose catalogue key is the scene name. The
// guard's `done` stays false here, so the key is unmarked on a normal end as well as when the task
// is stopped.
platform::Task HVComponent::AsyncNewInstance(std::string sceneName) {
  if (pendingInstances.contains(sceneName)) co_return;
  pendingInstances[sceneName] = true;
  PendingKeyGuard guard{sceneName};
  const bool fromBuild = platform::SceneManager::IsInBuild(sceneName);
  bool referenced = false;
  if (!fromBuild) {
    referenced = HVBundleLoader::IsManaged(sceneName);
    HVBundleLoader::GetBundle(sceneName);
    while (true) {
      referenced = ReferenceOnceManaged(sceneName, referenced);
      if (HVBundleLoader::IsAvailable(sceneName)) break;
      co_await platform::Seconds(1);
    }
    // Called for its effect: loading the content makes the bundle's scenes loadable, which
    // LoadSceneAsync needs.
    HVBundleLoader::GetBundleData(sceneName);
  }
  auto op = platform::SceneManager::LoadSceneAsync(sceneName, platform::LoadSceneMode::Additive);
  while (!op->IsDone()) co_await platform::NextFrame();
  // Held until the load has ended, as the scene is read from the bundle; skipped when no reference
  // was taken, as for a scene in the build.
  if (referenced) HVBundleLoader::ReleaseBundle(sceneName);
  if (op->failed) UpdateModal();  // nothing will register: the flag raised for it falls
}

}  // namespace HVEngine
