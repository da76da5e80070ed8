#pragma once
// The base of everything that lives on a scene object. The engine calls the
// hooks: Awake at creation (first activation), OnEnable/OnDisable as the
// component becomes active and enabled or stops being so, Start in the frame
// after creation, Update per frame, FixedUpdate per fixed step, LateUpdate
// after the frame's tasks, OnDestroy at the end of the frame it was destroyed.
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "platform/core/TypeInfo.h"

namespace platform {

class GameObject;
class Transform;

class Component : public Object {
 public:
  static const TypeInfo& StaticType();
  virtual const TypeInfo& GetType() const { return StaticType(); }

  ~Component() override;

  GameObject& GetGameObject() const { return *gameObject_; }
  Transform& GetTransform() const;
  /// The component's own switch; hooks run only when it and its object are on.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool Awakened() const { return awakened_; }
  bool Started() const { return started_; }

  /// Runs `task` at once up to its first wait. Refused (invalid handle, the
  /// task never runs) when the object is not active in the hierarchy. The task
  /// stops when the object is deactivated or destroyed.
  TaskHandle StartTask(Task task, std::string_view name = {});
  /// Stops every task of this component started under `name`.
  void StopTask(std::string_view name);
  void StopTask(TaskHandle handle);
  void StopAllTasks();
  bool IsTaskRunning(std::string_view name) const;
  /// Holds a task of this component where it waits: it is not resumed until
  /// ResumeTask (it still stops with its object). False for a task that is
  /// not running or not this component's.
  bool PauseTask(TaskHandle handle);
  /// Lets a paused task go on from where it was held, at once: the wait it
  /// was held in counts as over. False when it is not paused.
  bool ResumeTask(TaskHandle handle);
  bool IsTaskPaused(TaskHandle handle) const;

  /// Dispatches a message by name through the class's message map; false when
  /// the class has no handler for it.
  bool ReceiveMessage(std::string_view name, const Arg& arg = {});

 protected:
  Component() = default;
  Component(const Component& other);

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Engine;
  friend struct CloneAccess;
  friend struct EngineAccess;
  friend class GameObject;
  template <class T>
  friend struct detail::FrameHookProbe;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awakened_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
  bool startQueued_ = false;
  bool destroyed_ = false;  // OnDestroy ran
  std::size_t behaviourIndex_ = 0;
};

}  // namespace platform
