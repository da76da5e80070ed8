#pragma once
// Frame tasks: C++20 coroutines stepped by the engine's frame loop.
//
//   platform::Task Blink(Handle<Label> label) {
//     while (true) { co_await platform::Seconds(0.5); ... }
//   }
//   component.StartTask(Blink(label), "Blink");
//
// A task runs at once up to its first wait. Waits: NextFrame, EndOfFrame,
// NextFixedStep, Seconds (scaled game time), RealSeconds, Until/While a
// condition, a child task (co_await ChildTask(...): runs at once, the parent
// continues when it ends) and Join(handle) of another running task (true when
// it ended, false when it was stopped). A stopped task's locals are destroyed
// and it never continues. Coroutines take their parameters by value and are
// never capturing lambdas.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace platform {

class Component;
struct TaskRecord;

/// Refers to a started task; stays valid (and answers "not running") after it ends.
struct TaskHandle {
  std::uint64_t id = 0;
  bool Valid() const { return id != 0; }
  bool operator==(const TaskHandle&) const = default;
};

class [[nodiscard]] Task {
 public:
  struct promise_type {
    TaskRecord* record = nullptr;
    std::coroutine_handle<> parent;  // the task that awaits this one as a child

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Frames come from a pool of freed frames by size, so that once warm a
    // task started every spin allocates nothing.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a task runs it as a child.
  bool await_ready() const noexcept { return !handle_; }
  void await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

enum class WaitKind : std::uint8_t { None, NextFrame, EndOfFrame, FixedStep, Seconds, RealSeconds, Until, While, Join };

namespace detail {
/// Arms the record's wait; the frame loop resumes it when the wait is over.
void ArmWait(TaskRecord* record, WaitKind kind, double value, std::function<bool()> pred, std::uint64_t join);
bool JoinResult(TaskRecord* record);

template <WaitKind K>
struct SimpleWait {
  double value = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const { ArmWait(h.promise().record, K, value, nullptr, 0); }
  void await_resume() const noexcept {}
};

template <WaitKind K>
struct PredicateWait {
  std::function<bool()> pred;
  bool await_ready() const { return K == WaitKind::Until ? pred() : !pred(); }
  void await_suspend(Task::Handle h) { ArmWait(h.promise().record, K, 0, std::move(pred), 0); }
  void await_resume() const noexcept {}
};

struct JoinWait {
  std::uint64_t id;
  TaskRecord* record = nullptr;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) {
    record = h.promise().record;
    ArmWait(record, WaitKind::Join, 0, nullptr, id);
  }
  bool await_resume() const { return JoinResult(record); }
};
}  // namespace detail

inline detail::SimpleWait<WaitKind::NextFrame> NextFrame() { return {}; }
inline detail::SimpleWait<WaitKind::EndOfFrame> EndOfFrame() { return {}; }
inline detail::SimpleWait<WaitKind::FixedStep> NextFixedStep() { return {}; }
/// Scaled game seconds; 0 or less waits one frame.
inline detail::SimpleWait<WaitKind::Seconds> Seconds(double s) { return {s}; }
/// Unscaled real seconds of the engine clock.
inline detail::SimpleWait<WaitKind::RealSeconds> RealSeconds(double s) { return {s}; }
/// Waits until `pred` holds (checked now, then once per frame).
inline detail::PredicateWait<WaitKind::Until> Until(std::function<bool()> pred) { return {std::move(pred)}; }
/// Waits while `pred` holds (checked now, then once per frame).
inline detail::PredicateWait<WaitKind::While> While(std::function<bool()> pred) { return {std::move(pred)}; }
/// Waits for another task to end: true when it ran to its end, false when stopped.
inline detail::JoinWait Join(TaskHandle h) { return {h.id}; }

}  // namespace platform
