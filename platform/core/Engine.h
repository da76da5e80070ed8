#pragma once
// The frame loop. One frame, in order: the clock advances; the frame-start
// hooks (the HTTP client is pumped here, so answers are seen this frame); fixed
// steps due (0.02 s of scaled time each) with their task resumes; Start of
// components created since the last frame; Update; task resumes (next frame,
// seconds, conditions, joins); LateUpdate; the render hooks; end-of-frame task
// resumes; deferred and timed destruction; the end-of-frame hooks (pending
// scene loads and their notifications). The program never owns a loop: the
// runner or a test calls Tick.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Task.h"

namespace platform {

class Object;
class Component;
class GameObject;

/// A loaded scene: the roots that belong to it.
struct Scene {
  std::string name;
  int buildIndex = -1;
  int handle = 0;
  std::vector<GameObject*> roots;
  bool IsValid() const { return handle != 0; }
};

enum class FramePhase { FrameStart, Render, FrameEnd };

class Time {
 public:
  static constexpr double kFixedDeltaTime = 0.02;  ///< seconds per fixed step
  /// Slack, in seconds, when comparing game seconds summed frame by frame.
  static constexpr double kTimeSlack = 1e-9;
  static double GameTime();              ///< scaled seconds since start
  static double UnscaledTime();          ///< unscaled seconds since start
  static double RealtimeSinceStartup();  ///< the clock's seconds
  static double DeltaTime();             ///< scaled seconds of this frame (kFixedDeltaTime inside FixedUpdate)
  static double UnscaledDeltaTime();
  static double FixedTime();  ///< scaled seconds at the current fixed step
  static double TimeScale();
  static void SetTimeScale(double scale);
  static std::int64_t FrameCount();
  static UtcTime UtcNow();
  static UtcTime WallUtcNow();  ///< the clock's real UTC, also under virtual time
};

class Engine {
 public:
  /// Tears down every object, scene, task and hook, puts every registered
  /// static back (HV_STATICS, platform/core/Statics.h) and starts again on
  /// `clock` (a virtual clock when null). Tests call it first; hooks added with
  /// `survivesReset`, installed services and folder settings stay.
  static void Reset(std::unique_ptr<Clock> clock = nullptr);
  static Clock& GetClock();
  /// The virtual clock, or nullptr when running on a real one.
  static VirtualClock* GetVirtualClock();

  /// Runs one frame of `dt` seconds (the virtual clock advances by it).
  static void Tick(double dt);
  /// Ticks frames of `dt` until `seconds` of game time have passed.
  static void RunFor(double seconds, double dt = 1.0 / 60.0);
  /// Ticks frames until `pred` holds or `maxFrames` ran; true when it held.
  static bool RunUntil(const std::function<bool()>& pred, int maxFrames = 100000, double dt = 1.0 / 60.0);

  /// Deferred destruction at the end of this frame (or after `delay` seconds).
  static void Destroy(Object* object, double delay = 0);
  /// Keeps a root object (and its children) across single scene loads.
  static void DontDestroyOnLoad(GameObject* object);

  // Scenes, as containers of roots. Loading scene data is platform/scene's.
  static Scene& ActiveScene();
  static void SetActiveScene(Scene& scene);
  static Scene& PersistentScene();
  static const std::vector<std::unique_ptr<Scene>>& LoadedScenes();
  static Scene& CreateScene(std::string name, int buildIndex);
  /// Destroys the scene's objects now and forgets it (during scene loads).
  static void UnloadScene(Scene& scene);

  /// A callback at a point of every frame. Hooks of engine services (the HTTP
  /// pump) pass `survivesReset` so that Reset keeps them.
  static std::uint64_t AddFrameHook(FramePhase phase, std::function<void()> hook, bool survivesReset = false);
  static void RemoveFrameHook(std::uint64_t id);

  /// Starts a task that no component owns; it ends only by itself or StopTask.
  static TaskHandle StartDetachedTask(Task task, std::string_view name = {});
  static void StopTask(TaskHandle handle);
  static bool IsTaskRunning(TaskHandle handle);
  static int RunningTaskCount();

  /// Every live root object of every scene, the persistent scene included.
  static std::vector<GameObject*> AllRoots();
  static int ObjectCount();

 private:
  friend class GameObject;
  friend class Component;
  friend struct EngineAccess;
};

}  // namespace platform
