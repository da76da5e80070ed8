// The frame-task scheduler.
#include <algorithm>
#include <new>
#include <vector>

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

namespace {

/// Freed coroutine frames by size class, per thread. The sanitizers' builds
/// take every frame from the heap, so that a frame used after its task ended
/// is still caught.
class FramePool {
 public:
  static constexpr std::size_t kGrain = 64;
  static constexpr std::size_t kClasses = 64;  ///< frames up to 4 KiB are kept

  FramePool() { State() = kAlive; }
  ~FramePool() {
    State() = kGone;
    for (auto& list : free_)
      for (void* p : list) ::operator delete(p);
  }
  enum Lifetime : unsigned char { kUnborn, kAlive, kGone };
  /// Once this thread's pool is gone, a frame made or freed by a later
  /// destructor (a static holding a task) goes straight to the heap.
  static Lifetime& State() {
    thread_local Lifetime state = kUnborn;
    return state;
  }
  void* Take(std::size_t size) {
    const std::size_t c = Class(size);
    if (c < kClasses && !free_[c].empty()) {
      void* p = free_[c].back();
      free_[c].pop_back();
      return p;
    }
    return ::operator new(c < kClasses ? (c + 1) * kGrain : size);
  }
  void Give(void* p, std::size_t size) noexcept {
    const std::size_t c = Class(size);
    if (c < kClasses) {
      try {
        free_[c].push_back(p);
        return;
      } catch (...) {
      }
    }
    ::operator delete(p);
  }

 private:
  static std::size_t Class(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }
  std::vector<void*> free_[kClasses];
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif

FramePool& Frames() {
  thread_local FramePool pool;
  return pool;
}

}  // namespace
}  // namespace detail

// Every frame, pooled or not, comes from the global operator new, so either
// side may free it.
void* Task::promise_type::operator new(std::size_t size) {
  using detail::FramePool;
  return detail::kPoolFrames && FramePool::State() != FramePool::kGone ? detail::Frames().Take(size)
                                                                       : ::operator new(size);
}

void Task::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  using detail::FramePool;
  if (detail::kPoolFrames && FramePool::State() == FramePool::kAlive)
    detail::Frames().Give(frame, size);
  else
    ::operator delete(frame);
}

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
  // A record of an ended task is used again: no allocation per task once warm.
  std::unique_ptr<TaskRecord> rec;
  if (!spareTasks.empty()) {
    rec = std::move(spareTasks.back());
    spareTasks.pop_back();
    std::string kept = std::move(rec->name);
    *rec = TaskRecord{};
    rec->name = std::move(kept);
  } else {
    rec = std::make_unique<TaskRecord>();
  }
  rec->id = nextTaskId++;
  rec->name.assign(name);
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
  std::size_t kept = 0;
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    if (!tasks[i]->dead) {
      if (kept != i) tasks[kept] = std::move(tasks[i]);
      ++kept;
      continue;
    }
    // Kept for the next start, up to a bound: a burst of tasks must not stay resident.
    if (spareTasks.size() < kSpareTasks) spareTasks.push_back(std::move(tasks[i]));
  }
  tasks.resize(kept);
}

}  // namespace platform
