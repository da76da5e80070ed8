/*
 * The component's side of the engine: switching it on or off, running tasks and receiving
 * messages. Lasting task state sits in the shared EngineAccess, where each task record names its
 * owner. The methods here act on a record only if that owner is this component, so a handle from
 * another component has no effect.
 */
#include "platform/core/Component.h"

#include "platform/core/EngineState.h"
#include "platform/core/GameObject.h"

namespace platform {

const TypeInfo& Component::StaticType() { return detail::MakeType<Component, void>("Component", 0); }

// Only the switch is copied; the owner and lifecycle flags keep their defaults, so the copy has
// not awakened or started.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  auto& e = EngineAccess::Get();
  // Before Awake or after OnDestroy the new value is just stored and no hook is triggered.
  if (!awakened_ || destroyed_) return;
  if (enabled)
    e.EnableComponent(*this);
  else
    e.DisableComponent(*this);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->ActiveInHierarchy(); }

TaskHandle Component::StartTask(Task task, std::string_view name) {
  return EngineAccess::Get().Start(std::move(task), name, this);
}

void Component::StopTask(std::string_view name) {
  auto& e = EngineAccess::Get();
  for (std::size_t i = 0; i < e.tasks.size(); ++i) {
    TaskRecord& r = *e.tasks[i];
    if (!r.dead && r.owned && r.owner.Get() == this && r.name == name) e.Kill(r);
  }
}

void Component::StopTask(TaskHandle handle) {
  auto& e = EngineAccess::Get();
  if (TaskRecord* r = e.FindTask(handle.id); r && r->owner.Get() == this) e.Kill(*r);
}

void Component::StopAllTasks() { EngineAccess::Get().KillTasksOf(*this); }

bool Component::IsTaskRunning(std::string_view name) const {
  // A task already marked for killing counts as stopped, even if its record is still listed.
  for (auto& t : EngineAccess::Get().tasks)
    if (!t->dead && !t->killPending && t->owned && t->owner.Get() == this && t->name == name) return true;
  return false;
}

bool Component::PauseTask(TaskHandle handle) {
  auto& e = EngineAccess::Get();
  TaskRecord* r = e.FindTask(handle.id);
  if (!r || r->killPending || r->owner.Get() != this) return false;
  r->paused = true;
  return true;
}

bool Component::ResumeTask(TaskHandle handle) {
  auto& e = EngineAccess::Get();
  TaskRecord* r = e.FindTask(handle.id);
  if (!r || !r->paused || r->owner.Get() != this) return false;
  r->paused = false;
  // A task that paused itself is still running: it goes on as it is.
  if (!r->running) e.Resume(*r);
  return true;
}

bool Component::IsTaskPaused(TaskHandle handle) const {
  const TaskRecord* r = EngineAccess::Get().FindTask(handle.id);
  return r && r->paused && r->owner.Get() == this;
}

bool Component::ReceiveMessage(std::string_view name, const Arg& arg) {
  // GetType is virtual, so the lookup begins at the derived class's own message map.
  const MessageInfo* m = GetType().FindMessage(name);
  if (!m) return false;
  m->invoke(*this, arg);
  return true;
}

}  // namespace platform
