#pragma once
// Engine internals shared by the core's sources. Not a public header.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace platform {

struct TaskRecord {
  std::uint64_t id = 0;
  std::string name;
  Task::Handle root;
  std::coroutine_handle<> leaf;
  std::coroutine_handle<> next;  // to resume next within this step (trampoline)
  Handle<Component> owner;
  bool owned = false;
  WaitKind kind = WaitKind::None;
  double wakeAt = 0;
  std::function<bool()> pred;
  std::uint64_t joinId = 0;
  std::int64_t armedFrame = 0;
  std::int64_t armedFixedStep = 0;
  bool armedInEndPhase = false;
  bool running = false;
  bool done = false;
  bool killPending = false;
  bool dead = false;
  bool joinReady = false;
  bool joinResult = false;
  bool paused = false;  // held where it waits until resumed by its owner
};

struct EngineAccess {
  struct Hook {
    std::uint64_t id;
    FramePhase phase;
    std::function<void()> fn;
    bool survivesReset = false;
  };
  struct TimedDestroy {
    Handle<Object> target;
    double at;
  };
  enum class Phase { Idle, Fixed, Start, Update, Tasks, Late, Render, EndOfFrame, Destroy, FrameEnd };

  std::unique_ptr<Clock> clock;
  std::vector<std::unique_ptr<GameObject>> objects;
  std::vector<std::unique_ptr<Scene>> scenes;
  std::unique_ptr<Scene> persistent;
  Scene* active = nullptr;
  int nextSceneHandle = 1;

  std::vector<Component*> behaviours;  // awake components; null where destroyed
  /// Beside each of `behaviours`, its frame hooks (HookBits): the frame loops pass over the
  /// components that have none without touching them.
  std::vector<unsigned char> behaviourHooks;
  /// The frame loop's test of a component, inline: it runs for every component three times a frame.
  static bool Runs(const Component& c) {
    return c.started_ && !c.destroyed_ && c.enabled_ && c.gameObject_ && c.gameObject_->activeInHierarchy_;
  }
  std::vector<Handle<Component>> startQueue;
  std::vector<Handle<Object>> destroyQueue;
  std::vector<TimedDestroy> timedDestroys;
  std::vector<std::unique_ptr<TaskRecord>> tasks;
  /// Records of ended tasks, reused by the next starts.
  std::vector<std::unique_ptr<TaskRecord>> spareTasks;
  static constexpr std::size_t kSpareTasks = 256;
  std::vector<Hook> hooks;
  std::uint64_t nextTaskId = 1;
  std::uint64_t nextHookId = 1;
  int sweepDepth = 0;

  Phase phase = Phase::Idle;
  double gameTime = 0, unscaledTime = 0, deltaTime = 0, unscaledDelta = 0, fixedTime = 0, timeScale = 1;
  std::int64_t frame = 0;
  std::int64_t fixedSteps = 0;
  bool inFixedUpdate = false;

  static EngineAccess& Get();

  // Life cycle.
  void Activate(GameObject& root);    // after root became active in hierarchy
  void Deactivate(GameObject& root);  // after root became inactive in hierarchy
  void RecomputeActive(GameObject& object, bool parentActive);
  void AwakeAndEnable(Component& c);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& c);
  void RemoveObject(GameObject& object);
  void UnloadScene(Scene& scene);
  GameObject* Adopt(std::unique_ptr<GameObject> g);

  // Tasks.
  TaskHandle Start(Task task, std::string_view name, Component* owner);
  void Resume(TaskRecord& r);
  void Finish(TaskRecord& r, bool completed);
  void Kill(TaskRecord& r);
  void KillTasksOf(const Component& c);
  void KillTasksUnder(const GameObject& root);  // owners whose object is inside root
  TaskRecord* FindTask(std::uint64_t id);
  void Sweep(WaitKind kind);
  void CompactTasks();

  void RunHooks(FramePhase phase);
  void Frame(double dt);
};

}  // namespace platform
