#pragma once
// A transition is a short-lived host that shows a component, or leaves one as
// it is, at a frame boundary and then runs a completion callback. The host is
// a root object "Transition_<kind>" with a UI root (constrained, 768 high) and
// a child "Transition" carrying the transition. It acts when it starts, never
// inside the call that made it, so callers set onTransitionCompleted right
// after creating it; at the end of that frame the callback runs and the host
// goes. A host whose scene is replaced first goes without the callback.
#include <functional>
#include <type_traits>

#include "engine/core/HVComponent.h"
#include "platform/core/Core.h"

namespace HVEngine::Transitions {

class HVTransition : public HVComponent {
  HV_COMPONENT(HVTransition, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVTransition>& t) { t.Attribute(HVRegisterBaseAttribute{true}); }

  enum class HVTransitionDirection { HV_TransitionIn = 0, HV_TransitionOut = 1 };

  std::function<void()> onTransitionCompleted;
  /// The component shown (it was inactive) or left as it is (it was active).
  platform::Handle<HVComponent> objectInstance;
  HVTransitionDirection direction = HVTransitionDirection::HV_TransitionIn;
  /// Runs when the transition starts, before anything is shown.
  std::function<void()> objectInitializer;
  /// Template the initializer creates the component from; may be none.
  platform::Handle<HVComponent> objectPrefab;
  /// The initializer produces objectInstance: wait for it.
  bool mustCreateInstance = false;

  bool IsDestroying() const { return isDestroying; }

  /// A new host; returns its transition.
  template <class TransitionType>
  static TransitionType* New();
  /// A host that shows `objectInstance` (or leaves it when it is active).
  template <class TransitionType>
  static TransitionType* CreateTransition(HVComponent* objectInstance);
  /// A host that runs `initializer` when it starts.
  template <class TransitionType>
  static TransitionType* CreateTransition(std::function<void()> initializer);
  /// A host that creates an ObjectType (from `prefab`, or from the class's
  /// attributes without one) and shows it. Raises the modal flag for its
  /// class at once, so a modal dialog counts as open before it exists.
  template <class TransitionType, class ObjectType>
  static TransitionType* CreateTransition(std::type_identity_t<ObjectType>* prefab = nullptr);

  /// As the one above for a class known only by its descriptor (one of a
  /// module above the caller's, found by name).
  template <class TransitionType>
  static TransitionType* CreateTransition(const platform::TypeInfo& objectType, HVComponent* prefab);

  template <class ObjectType>
  void CreateInstance();
  void CreateInstance(const platform::TypeInfo& objectType);
  /// Asks the registry once per frame until an ObjectType exists.
  template <class ObjectType>
  platform::Task CreateInstanceAsync();

  platform::Task CreateInstanceAsync(const platform::TypeInfo* objectType);
  platform::Task ShowAndDestroy();
  platform::Task DestroyTransition();

 protected:
  void Start() override;

 private:
  /// Builds "Transition_<kind>" with its UI root and the "Transition" child.
  static platform::GameObject* MakeHost(const platform::TypeInfo& kind);
  bool isDestroying = false;
};

class TransitionExtensions {
 public:
  /// After `delay` seconds (at once when 0 or less) a transition of kind T
  /// for `component` whose completion is the component's Release.
  template <class T>
  static void ReleaseWithTransition(HVComponent* component, float delay);
  template <class T>
  static platform::Task ReleaseLaterWithTransition(platform::Handle<HVComponent> component, float delay);
};

// ---- templates ----------------------------------------------------------------

template <class TransitionType>
TransitionType* HVTransition::New() {
  return MakeHost(TransitionType::StaticType())->template AddComponent<TransitionType>();
}

template <class TransitionType>
TransitionType* HVTransition::CreateTransition(HVComponent* objectInstance) {
  TransitionType* t = New<TransitionType>();
  t->objectInstance = objectInstance;
  return t;
}

template <class TransitionType>
TransitionType* HVTransition::CreateTransition(std::function<void()> initializer) {
  TransitionType* t = New<TransitionType>();
  t->objectInitializer = std::move(initializer);
  return t;
}

template <class TransitionType, class ObjectType>
TransitionType* HVTransition::CreateTransition(std::type_identity_t<ObjectType>* prefab) {
  TransitionType* t = New<TransitionType>();
  t->objectPrefab = prefab;
  t->mustCreateInstance = true;
  t->objectInitializer = [host = platform::Handle<HVTransition>(t)] {
    if (HVTransition* h = host.Get()) h->template CreateInstance<ObjectType>();
  };
  CheckModal(prefab ? prefab->GetType() : ObjectType::StaticType());
  return t;
}

template <class TransitionType>
TransitionType* HVTransition::CreateTransition(const platform::TypeInfo& objectType, HVComponent* prefab) {
  TransitionType* t = New<TransitionType>();
  t->objectPrefab = prefab;
  t->mustCreateInstance = true;
  t->objectInitializer = [host = platform::Handle<HVTransition>(t), type = &objectType] {
    if (HVTransition* h = host.Get()) h->CreateInstance(*type);
  };
  CheckModal(prefab ? prefab->GetType() : objectType);
  return t;
}

template <class ObjectType>
void HVTransition::CreateInstance() {
  if (auto* prefab = dynamic_cast<ObjectType*>(objectPrefab.Get()); HVComponentExtensions::isValid(prefab)) {
    objectInstance = HVComponent::GetInstance<ObjectType>(prefab);
    if (HVComponent* c = objectInstance.Get()) c->usingTransition = true;
  } else {
    StartTask(CreateInstanceAsync<ObjectType>());
  }
}

template <class ObjectType>
platform::Task HVTransition::CreateInstanceAsync() {
  while (true) {
    if (ObjectType* found = HVComponent::GetInstance<ObjectType>(true, true)) {
      objectInstance = found;
      found->usingTransition = true;
      co_return;
    }
    co_await platform::NextFrame();
  }
}

template <class T>
void TransitionExtensions::ReleaseWithTransition(HVComponent* component, float delay) {
  if (HVComponentExtensions::isNull(component)) return;
  component->StartTask(ReleaseLaterWithTransition<T>(platform::Handle<HVComponent>(component), delay));
}

template <class T>
platform::Task TransitionExtensions::ReleaseLaterWithTransition(platform::Handle<HVComponent> component, float delay) {
  if (delay > 0) co_await platform::Seconds(delay);
  HVComponent* c = component.Get();
  if (HVComponentExtensions::isNull(c)) co_return;
  T* t = HVTransition::CreateTransition<T>(c);
  t->onTransitionCompleted = [component] {
    if (HVComponent* target = component.Get(); HVComponentExtensions::isValid(target)) target->Release();
  };
}

}  // namespace HVEngine::Transitions
