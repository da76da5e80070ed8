#pragma once
// A scene object: name, tag, layer, active state, transform, components in
// order, children. Templates are objects outside every scene: they are never
// awake and serve only to be instantiated.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"

namespace platform {

struct Scene;

class GameObject final : public Object {
 public:
  /// A new active object at the root of the active scene, or under `parent`.
  static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
  /// A new template root (outside every scene), inactive until instantiated.
  static GameObject* CreateTemplate(std::string name);
  /// Clones `original` (its components, children and field references inside
  /// it) under `parent`, keeping the original's local position, rotation and
  /// scale. Creation hooks run during the clone when the original is active.
  static GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
  /// Clones into a new template root (outside the world, never awake).
  static GameObject* CloneAsTemplate(const GameObject& original);
  /// Clones at a world position and rotation, at the scene root.
  static GameObject* Instantiate(const GameObject& original, Vec3 position, Vec3 eulerAngles);

  /// Moves a template root (built, never awake) into `scene` and activates it:
  /// how scene data becomes live objects without a copy.
  static void PlaceInScene(GameObject& templateRoot, Scene& scene);

  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  /// The first active object of that name, or with a "/" path from a root.
  static GameObject* Find(std::string_view nameOrPath);

  ~GameObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool IsTemplate() const;

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  GameObject* Parent() const;
  void SetParent(GameObject* parent, bool worldPositionStays = false);
  Scene* GetScene() const;

  /// A child path from this object: "Level/Card". Inactive children count.
  GameObject* FindChild(std::string_view path) const;
  /// Depth-first search of the descendants by name.
  GameObject* FindDescendant(std::string_view name) const;

  std::vector<Component*> Components() const;
  Component* AddComponent(const TypeInfo& type);
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(T::StaticType()));
  }
  Component* GetComponent(const TypeInfo& type) const;
  template <class T>
  T* GetComponent() const {
    return static_cast<T*>(GetComponent(T::StaticType()));
  }
  template <class T>
  T* GetOrAddComponent() {
    if (T* c = GetComponent<T>()) return c;
    return AddComponent<T>();
  }
  /// Calls fn(T&) for each component of class T (or derived), in order,
  /// without copying the list (components added meanwhile are visited too).
  template <class T, class F>
  void ForEachComponent(F&& fn) const {
    for (std::size_t i = 0; i < components_.size(); ++i)
      if (Component* c = components_[i].get(); c && c->GetType().IsA(T::StaticType())) fn(*static_cast<T*>(c));
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto* c : Components())
      if (c->GetType().IsA(T::StaticType())) out.push_back(static_cast<T*>(c));
    return out;
  }
  Component* GetComponentInChildren(const TypeInfo& type, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return static_cast<T*>(GetComponentInChildren(T::StaticType(), includeInactive));
  }
  /// Depth first, hierarchy order, this object first.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(T::StaticType(), includeInactive, [&](Component* c) { out.push_back(static_cast<T*>(c)); });
    return out;
  }
  Component* GetComponentInParent(const TypeInfo& type) const;
  template <class T>
  T* GetComponentInParent() const {
    return static_cast<T*>(GetComponentInParent(T::StaticType()));
  }

  /// Calls the method named `method` on every component of this object that
  /// has it in its message map, in component order. With `requireReceiver`, a
  /// message nobody handles is logged as an error. True when someone handled it.
  bool SendMessage(std::string_view method, const Arg& arg = {}, bool requireReceiver = false);

 private:
  friend class Engine;
  friend class Component;
  friend class Transform;
  friend struct CloneAccess;
  friend struct EngineAccess;
  explicit GameObject(std::string name);
  void CollectInChildren(const TypeInfo& type, bool includeInactive, const std::function<void(Component*)>& out) const;

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool template_ = false;
  Scene* scene_ = nullptr;  // for roots
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
  std::size_t engineIndex_ = 0;
};

}  // namespace platform
