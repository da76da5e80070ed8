#pragma once
// The base of nearly every component of the app. It gives each of them:
// - a registry of live instances keyed by type, which is how services and
//   singletons are found (GetInstance<T>), with creation from the class's
//   attributes (HVAttributes.h) when a lookup finds none;
// - the modal flag, up while a modal dialog exists, and ExecutePendingModal
//   to hold an action back until it falls;
// - one busy-cursor request per component;
// - safe destruction: an object passed to SafeDestroy counts as gone for
//   every lookup and null test at once, though the engine removes it only at
//   the end of the frame.
// Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVSharedMethods.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"

namespace HVEngine {

/// Makes a frame task; what ExecutePending waits on.
using BasicCoroutine = std::function<platform::Task()>;

/// Null tests that also treat objects passed to SafeDestroy in this frame as gone.
class HVComponentExtensions {
 public:
  /// Objects destroyed through SafeDestroy, by instance id, until pruned.
  static inline std::unordered_map<std::uint64_t, platform::Handle<platform::Object>> deadObjects;

  /// Null, destroyed by the engine, or passed to SafeDestroy (itself or, for a
  /// component, its object or an object above it). A raw pointer must not be
  /// dangling: keep a Handle across frames and test that.
  static bool isNull(const platform::Object* object);
  template <class T>
  static bool isNull(const platform::Handle<T>& object) {
    return isNull(object.Get());
  }
  static bool isValid(const platform::Object* object) { return !isNull(object); }
  template <class T>
  static bool isValid(const platform::Handle<T>& object) {
    return !isNull(object.Get());
  }
  /// Asks the engine to destroy `object` at the end of the frame; it counts as gone now.
  static void SafeDestroy(platform::Object* object);
};

class HVComponent : public HVSharedMethods {
  HV_COMPONENT(HVComponent, HVSharedMethods)

 public:
  static void Describe(platform::TypeBuilder<HVComponent>& t) { t.Attribute(HV2DAttribute{true}); }

  HVComponent() = default;
  /// A clone holds no busy-cursor request, no pending call and no modal block.
  HVComponent(const HVComponent& other);

  /// Set by the transition that shows this instance; it then calls TransitionCompleted.
  bool usingTransition = false;

  // ---- registry ------------------------------------------------------------

  /// The first registered T (with `inactive` false: the first whose object is
  /// active, else null). With none registered: a new one from T's attributes
  /// when `instantiate`, which is null while an asynchronous creation runs.
  template <class T>
  static T* GetInstance(bool instantiate = true, bool inactive = true);
  /// The first registered instance of the prefab's class, else a copy of the prefab.
  template <class T>
  requires std::is_base_of_v<HVComponent, T>
  static T* GetInstance(T* prefab);
  static HVComponent* GetInstance(const platform::TypeInfo* type, bool instantiate = false);
  /// By class name; a generic class's plain name ("DefaultGameplay") finds its instances.
  static HVComponent* GetInstance(std::string_view typeName, bool instantiate = false);
  /// Every registered T in registration order; nullopt when T has no entry.
  template <class T>
  static std::optional<std::vector<T*>> GetInstances();
  template <class T>
  static bool InstanceExists() {
    return InstanceExists(&T::StaticType());
  }
  static bool InstanceExists(const platform::TypeInfo* type);
  static bool InstanceExists(std::string_view typeName);
  /// Releases the first registered T; false when there is none.
  template <class T>
  static bool ReleaseInstance();
  template <class T>
  static void EnableInstance() {
    SetInstanceActive(T::StaticType(), true);
  }
  template <class T>
  static void DisableInstance() {
    SetInstanceActive(T::StaticType(), false);
  }
  /// Registered components whose class carries A, once per registry key.
  template <class A>
  static std::vector<HVComponent*> GetInstancesWithAttribute();
  /// Empties the registry (scene switch); the modal flag stays as it is.
  static void ClearAll();
  /// Drops instances that count as gone, for one type or (nullptr) for all.
  static void Cleanup(const platform::TypeInfo* type = nullptr);

  // ---- creation -------------------------------------------------------------

  /// Always creates, from `prefab` when given, else from T's attributes.
  template <class T>
  static T* NewInstance(T* prefab = nullptr) {
    return NewInstance<T>(prefab, prefab ? &prefab->GetType() : nullptr);
  }
  template <class T>
  static T* NewInstance(T* prefab, const platform::TypeInfo* type);
  /// `type` from its attributes, or a copy of `prefab`'s object; null when
  /// nothing was created now (scene loads and bundle templates come later).
  static HVComponent* NewInstance(const platform::TypeInfo& type, platform::GameObject* prefab = nullptr);
  /// Clones `prefab` at the scene root, moves the clone under `parent` with
  /// the prefab's own local position, rotation and scale, and activates it.
  static platform::GameObject* InstantiatePrefab(platform::GameObject* prefab, platform::GameObject* parent);
  static void SafeDestroy(platform::Object* object) { HVComponentExtensions::SafeDestroy(object); }

  /// Keys of asynchronous creations under way: bundle name + template name, or scene name.
  static inline std::unordered_map<std::string, bool> pendingInstances;

  // ---- modal flag -----------------------------------------------------------

  static bool ModalExists() { return modalExists; }
  bool BlockModal() const { return blockingModal; }
  /// While true this instance counts as modal whatever its class.
  void SetBlockModal(bool block);
  bool CheckBlockModal() const { return blockingModal; }
  bool CheckModalExists() const { return modalExists; }
  /// Raises the flag when the class is modal; never lowers it.
  static void CheckModal(const platform::TypeInfo& type);
  /// Recomputes the flag from the registry.
  static void UpdateModal(bool verbose = false);
  /// Ends in the first frame, the current one included, in which the flag is down.
  static platform::Task WaitModal();
  /// Runs `waitOn` to its end, then `doAction`; PendingCalls counts it meanwhile.
  platform::Task ExecutePending(BasicCoroutine waitOn, std::function<void()> doAction);
  /// Now when no modal dialog exists; else once the flag falls. Dropped when
  /// this object is inactive, and never run when it is destroyed first.
  void ExecutePendingModal(std::function<void()> doAction);
  int PendingCalls() const { return pendingCalls; }
  /// Over every registry entry: a component under several keys counts once per key.
  static int AllPendingCalls();

  // ---- busy cursor ----------------------------------------------------------

  /// Holds one busy-cursor request until SetDone or destruction.
  void SetBusy();
  void SetDone();

  // ---- life ------------------------------------------------------------------

  /// Called once the transition showing this instance ends (or at start without one).
  virtual void TransitionCompleted() {}
  /// False while the component is still preparing itself.
  virtual bool Ready() { return true; }
  /// Destroys the component's object; dialogs clean up first, then call this.
  virtual void Release();
  /// Release after `delay` seconds (one frame when 0 or less).
  platform::Task ReleaseLater(float delay = 0);
  void DelayedRelease(float delay);
  /// Release in the next frame.
  void SafeRelease();

  void RegisterInstance();
  void UnregisterInstance();

  /// The registry, pending creations, dead objects and the modal flag.
  HV_STATICS(HVComponent);

 protected:
  /// Registers; overrides call this first.
  void Awake() override;
  void OnEnable() override {}
  /// Gives back the busy-cursor request and unregisters.
  void OnDestroy() override;

  bool blockingModal = false;
  bool isBusy = false;
  int pendingCalls = 0;

 private:
  struct Entry {
    std::uint64_t order = 0;  ///< when the key was first used, for ordered walks
    std::vector<platform::Handle<HVComponent>> list;
  };
  static inline std::unordered_map<const platform::TypeInfo*, Entry> instances;
  static inline std::uint64_t nextOrder = 1;
  static inline bool modalExists = false;

  static const platform::TypeInfo* ResolveType(std::string_view typeName);
  static std::vector<std::pair<const platform::TypeInfo*, const Entry*>> OrderedEntries();
  static HVComponent* First(const platform::TypeInfo& type, bool activeOnly);
  static void SetInstanceActive(const platform::TypeInfo& type, bool active);
  static bool IsGone(const platform::Handle<HVComponent>& h);

  /// A copy of `source` under the parent the attributes choose; the new
  /// instance registered under `type`, or null.
  static HVComponent* GetInstance(platform::GameObject& source, const platform::TypeInfo& type);
  static HVComponent* AsyncNewInstance(const std::string& bundleName, const std::string& templateName,
                                       const platform::TypeInfo& type);
  static platform::Task AsyncNewInstance(std::string sceneName);
  /// `referenced`: the bundle reference is held (false while it was not catalogued).
  static platform::Task GetInstanceLater(std::string bundleName, std::string key, std::string templateName,
                                         const platform::TypeInfo* type, bool referenced);
  static HVComponent* CreateFromBundle(const std::string& bundleName, const std::string& templateName,
                                       const platform::TypeInfo& type);
};

// ---- templates ----------------------------------------------------------------

template <class T>
T* HVComponent::GetInstance(bool instantiate, bool inactive) {
  const platform::TypeInfo& type = T::StaticType();
  Cleanup(&type);
  if (instances.contains(&type)) return static_cast<T*>(First(type, !inactive));
  return instantiate ? NewInstance<T>() : nullptr;
}

template <class T>
requires std::is_base_of_v<HVComponent, T> T* HVComponent::GetInstance(T* prefab) {
  if (HVComponentExtensions::isNull(prefab)) return nullptr;
  const platform::TypeInfo& type = prefab->GetType();
  Cleanup(&type);
  if (instances.contains(&type)) return dynamic_cast<T*>(First(type, false));
  return NewInstance<T>(prefab, &type);
}

template <class T>
T* HVComponent::NewInstance(T* prefab, const platform::TypeInfo* type) {
  const platform::TypeInfo& t = type ? *type : (prefab ? prefab->GetType() : T::StaticType());
  return dynamic_cast<T*>(NewInstance(t, prefab ? &prefab->GetGameObject() : nullptr));
}

template <class T>
std::optional<std::vector<T*>> HVComponent::GetInstances() {
  const platform::TypeInfo& type = T::StaticType();
  Cleanup(&type);
  auto it = instances.find(&type);
  if (it == instances.end()) return std::nullopt;
  std::vector<T*> out;
  out.reserve(it->second.list.size());
  for (const auto& h : it->second.list) out.push_back(static_cast<T*>(h.Get()));
  return out;
}

template <class T>
bool HVComponent::ReleaseInstance() {
  const platform::TypeInfo& type = T::StaticType();
  Cleanup(&type);
  HVComponent* first = instances.contains(&type) ? First(type, false) : nullptr;
  if (!first) return false;
  first->Release();
  Cleanup(&type);
  return true;
}

template <class A>
std::vector<HVComponent*> HVComponent::GetInstancesWithAttribute() {
  std::vector<HVComponent*> out;
  for (const auto& [key, entry] : OrderedEntries())
    for (const auto& h : entry->list)
      if (!IsGone(h) && h->GetType().template FindAttribute<A>()) out.push_back(h.Get());
  return out;
}

}  // namespace HVEngine
