// The frame-task scheduler.
#include <algorithm>

#include "platform/core/EngineState.h"
#include "platform/core/Log.h"

namespace platform {

// Control passes between a task and its children through the scheduler's
// trampoline (TaskRecord::next) rather than by symmetric transfer, so that a
// long chain of awaited children never grows the stack, optimised or not.
void Task::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  if (p.parent) {
    p.record->leaf = p.parent;
    p.record->next = p.parent;
  } else {
    p.record->done = true;
  }
}

void Task::promise_type::unhandled_exception() {
  LogError("A frame task ended with an exception" + (record ? " (" + record->name + ")" : std::string()));
  if (record) record->killPending = true;
}

void Task::await_suspend(Handle parent) noexcept {
  TaskRecord* r = parent.promise().record;
  handle_.promise().record = r;
  handle_.promise().parent = parent;
  r->leaf = handle_;
  r->next = handle_;
}

namespace detail {
void ArmWait(TaskRecord* r, WaitKind kind, double value, std::function<bool()> pred, std::uint64_t join) {
  auto& e = EngineAccess::Get();
  r->kind = kind;
  r->armedFrame = e.frame;
  r->armedFixedStep = e.fixedSteps;
  r->armedInEndPhase = e.phase == EngineAccess::Phase::EndOfFrame;
  r->joinReady = false;
  r->joinResult = false;
  if (kind == WaitKind::Seconds) r->wakeAt = e.gameTime + value;
  if (kind == WaitKind::RealSeconds) r->wakeAt = e.clock->Seconds() + value;
  if (kind == WaitKind::Until || kind == WaitKind::While) r->pred = std::move(pred);
  if (kind == WaitKind::Join) {
    r->joinId = join;
    TaskRecord* target = e.FindTask(join);
    if (!target || target->dead) {
      r->joinReady = true;  // already over: it ended by itself as far as anyone can tell
      r->joinResult = true;
    }
  }
}
bool JoinResult(TaskRecord* r) { return r && r->joinResult; }
}  // namespace detail

TaskRecord* EngineAccess::FindTask(std::uint64_t id) {
  if (id == 0) return nullptr;
  for (auto& t : tasks)
    if (t->id == id) return t->dead ? nullptr : t.get();
  return nullptr;
}

TaskHandle EngineAccess::Start(Task task, std::string_view name, Component* owner) {
  if (!task.Valid()) return {};
  if (owner && (!owner->gameObject_ || !owner->gameObject_->ActiveInHierarchy() || owner->destroyed_)) {
    LogWarning("Task '" + std::string(name) + "' couldn't be started because the game object '" +
               (owner->gameObject_ ? owner->gameObject_->Name() : std::string()) + "' is inactive");
    return {};  // the Task's destructor frees the frame; it never ran
  }
  auto rec = std::make_unique<TaskRecord>();
  rec->id = nextTaskId++;
  rec->name = std::string(name);
  rec->root = task.Release();
  rec->root.promise().record = rec.get();
  rec->leaf = rec->root;
  rec->owner = Handle<Component>(owner);
  rec->owned = owner != nullptr;
  TaskRecord* r = rec.get();
  tasks.push_back(std::move(rec));
  const TaskHandle handle{r->id};
  Resume(*r);
  return handle;
}

void EngineAccess::Resume(TaskRecord& r) {
  if (r.dead || r.running) return;
  r.kind = WaitKind::None;
  r.pred = nullptr;
  r.running = true;
  ++sweepDepth;
  r.next = r.leaf;
  while (!r.killPending && r.next) std::exchange(r.next, {}).resume();
  r.next = {};
  --sweepDepth;
  r.running = false;
  if (r.killPending)
    Finish(r, false);
  else if (r.done)
    Finish(r, true);
}

void EngineAccess::Finish(TaskRecord& r, bool completed) {
  if (r.dead) return;
  r.dead = true;
  r.kind = WaitKind::None;
  r.pred = nullptr;
  if (r.root) {
    auto root = std::exchange(r.root, {});
    root.destroy();
  }
  for (auto& t : tasks)
    if (!t->dead && t->kind == WaitKind::Join && t->joinId == r.id) {
      t->joinReady = true;
      t->joinResult = completed;
    }
}

void EngineAccess::Kill(TaskRecord& r) {
  if (r.dead) return;
  if (r.running) {
    r.killPending = true;
    return;
  }
  Finish(r, false);
}

void EngineAccess::KillTasksOf(const Component& c) {
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    TaskRecord& r = *tasks[i];
    if (!r.dead && r.owned && (r.owner.Get() == &c || !r.owner.Get())) Kill(r);
  }
}

void EngineAccess::KillTasksUnder(const GameObject& root) {
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    TaskRecord& r = *tasks[i];
    if (r.dead || !r.owned) continue;
    Component* c = r.owner.Get();
    if (!c) {
      Kill(r);
      continue;
    }
    const Transform* t = &c->GetGameObject().GetTransform();
    if (t == &root.GetTransform() || t->IsChildOf(root.GetTransform())) Kill(r);
  }
}

void EngineAccess::Sweep(WaitKind phaseKind) {
  const double now = gameTime;
  const double real = clock->Seconds();
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    TaskRecord* r = tasks[i].get();
    if (r->dead || r->running || r->paused) continue;
    bool ready = false;
    if (r->kind == WaitKind::Join) {
      ready = r->joinReady;
    } else if (phaseKind == WaitKind::FixedStep) {
      ready = r->kind == WaitKind::FixedStep && r->armedFixedStep < fixedSteps;
    } else if (phaseKind == WaitKind::EndOfFrame) {
      ready = r->kind == WaitKind::EndOfFrame && (r->armedFrame < frame || !r->armedInEndPhase);
    } else if (r->armedFrame < frame) {
      switch (r->kind) {
        case WaitKind::NextFrame:
          ready = true;
          break;
        case WaitKind::Seconds:
          ready = now + Time::kTimeSlack >= r->wakeAt;
          break;
        case WaitKind::RealSeconds:
          ready = real + Time::kTimeSlack >= r->wakeAt;
          break;
        case WaitKind::Until:
          ready = !r->pred || r->pred();
          break;
        case WaitKind::While:
          ready = !r->pred || !r->pred();
          break;
        default:
          break;
      }
    }
    if (ready && !r->dead) Resume(*r);
  }
  if (sweepDepth == 0) CompactTasks();
}

void EngineAccess::CompactTasks() {
  if (sweepDepth != 0) return;
  std::erase_if(tasks, [](const std::unique_ptr<TaskRecord>& t) { return t->dead; });
}

}  // namespace platform
