#pragma once
// Click actions on objects: place object templates into the scene (at most
// one live copy per template), switch objects on or off (delayed switches
// run on the persistent host, so they happen even when the control has been
// switched off), and flip an object's state. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/HVComponent.h"
#include "platform/core/Core.h"

namespace HVEngine::Actions {

/// A template, where its copy goes (none: under the object tagged "RuntimeUI")
/// and the copy this component made.
struct ObjectPair {
  platform::Handle<platform::GameObject> prefab;
  platform::Handle<platform::GameObject> container;
  platform::Handle<platform::GameObject> instance;

  template <class F>
  void Fields(F&& f) {
    f("prefab", prefab);
    f("container", container);
  }
  // The handle face, so that copies of a template retarget the container.
  platform::GameObject* Get() const { return container.Get(); }
  void Reset() { container.Reset(); }
  ObjectPair& operator=(platform::GameObject* retarget) {
    container = retarget;
    return *this;
  }
};

class InstantiatePrefab : public HVComponent {
  HV_COMPONENT(InstantiatePrefab, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<InstantiatePrefab>& t) {
    t.Field("TaskList", &InstantiatePrefab::TaskList)
        .Field("onStart", &InstantiatePrefab::onStart)
        .Field("onClick", &InstantiatePrefab::onClick)
        .Field("onGUI", &InstantiatePrefab::onGUI)
        .Message("OnClick", &InstantiatePrefab::OnClick);
  }

  /// Seconds after the first frame before the start placing (then past any modal dialog).
  static constexpr double kStartDelay = 1;

  std::vector<ObjectPair> TaskList;
  bool onStart = false;
  bool onClick = false;
  bool onGUI = false;  ///< a development menu of "Create prefab <name>" buttons

  /// Places each pair's template whose copy is not alive.
  void RunTasks();
  void OnClick();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  platform::Task DelayedStart();
  void DebugMenu();
  std::uint64_t guiPass_ = 0;
};

/// An object and the state a SetState gives it, at once or after `delay` seconds.
struct StatePair {
  platform::Handle<platform::GameObject> target;
  bool newState = false;
  float delay = 0;

  template <class F>
  void Fields(F&& f) {
    f("target", target);
    f("newState", newState);
    f("delay", delay);
  }
  platform::GameObject* Get() const { return target.Get(); }
  void Reset() { target.Reset(); }
  StatePair& operator=(platform::GameObject* retarget) {
    target = retarget;
    return *this;
  }
};

class SetState : public platform::Component {
  HV_COMPONENT(SetState, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<SetState>& t) {
    t.Field("targets", &SetState::targets).Field("onStart", &SetState::onStart).Message("OnClick", &SetState::Apply);
  }

  std::vector<StatePair> targets;
  bool onStart = false;

  /// Every pair in list order.
  void Apply();

 protected:
  void Start() override {
    if (onStart) Apply();
  }

 private:
  static platform::Task SetLater(platform::Handle<platform::GameObject> target, bool state, float delay);
};

class ToggleState : public platform::Component {
  HV_COMPONENT(ToggleState, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<ToggleState>& t) {
    t.Field("target", &ToggleState::target)
        .Field("onClick", &ToggleState::onClick)
        .Field("onMouseDown", &ToggleState::onMouseDown)
        .Field("onMouseUp", &ToggleState::onMouseUp)
        .Message("OnClick", &ToggleState::OnClick)
        .Message("OnPress", &ToggleState::OnPress);
  }

  platform::Handle<platform::GameObject> target;
  bool onClick = true;
  bool onMouseDown = false;
  bool onMouseUp = false;

  void Toggle();
  void OnClick() {
    if (onClick) Toggle();
  }
  void OnPress(bool down) {
    if (down ? onMouseDown : onMouseUp) Toggle();
  }
};

}  // namespace HVEngine::Actions
