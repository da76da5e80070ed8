/*
 * Holds the engine's single shared state and drives it one frame at a time. Engine and Time are
 * static fronts over EngineAccess, whose Frame method moves the clocks and then runs hooks,
 * component calls, task sweeps and destruction in a fixed order. Components and hooks may add or
 * remove things while they run, so loops fix their length beforehand, removed entries become gaps,
 * and destruction is queued; the gaps are closed at set points. Reset takes the same state apart
 * and rebuilds it with one empty active scene.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

#include "platform/core/EngineState.h"
#include "platform/core/Log.h"
#include "platform/core/Statics.h"

namespace platform {
namespace {
// Function-local, so it exists whenever a StaticsReset in another source file is constructed,
// whatever the initialisation order.
std::vector<void (*)()>& StaticsResets() {
  static std::vector<void (*)()> resets;  // filled while the program starts
  return resets;
}
}  // namespace

StaticsReset::StaticsReset(void (*reset)()) {
  auto& resets = StaticsResets();
  // A function registered twice is listed once, so Reset calls it once.
  if (reset && std::find(resets.begin(), resets.end(), reset) == resets.end()) resets.push_back(reset);
}

EngineAccess& EngineAccess::Get() {
  // Gives a working engine before the first Reset: a virtual clock and an unnamed active scene.
  // The persistent scene is kept outside `scenes`.
  static EngineAccess state = [] {
    EngineAccess s;
    s.clock = std::make_unique<VirtualClock>();
    s.persistent = std::make_unique<Scene>(Scene{"DontDestroyOnLoad", -1, -1, {}});
    s.scenes.push_back(std::make_unique<Scene>(Scene{"", -1, s.nextSceneHandle++, {}}));
    s.active = s.scenes.back().get();
    return s;
  }();
  return state;
}

// ---- time -------------------------------------------------------------------

double Time::GameTime() { return EngineAccess::Get().gameTime; }
double Time::UnscaledTime() { return EngineAccess::Get().unscaledTime; }
double Time::RealtimeSinceStartup() { return EngineAccess::Get().clock->Seconds(); }
double Time::DeltaTime() {
  auto& e = EngineAccess::Get();
  return e.inFixedUpdate ? kFixedDeltaTime : e.deltaTime;
}
double Time::UnscaledDeltaTime() { return EngineAccess::Get().unscaledDelta; }
double Time::FixedTime() { return EngineAccess::Get().fixedTime; }
double Time::TimeScale() { return EngineAccess::Get().timeScale; }
// A negative scale becomes 0, so game time can stand still but not run backwards.
void Time::SetTimeScale(double scale) { EngineAccess::Get().timeScale = scale < 0 ? 0 : scale; }
std::int64_t Time::FrameCount() { return EngineAccess::Get().frame; }
UtcTime Time::UtcNow() { return EngineAccess::Get().clock->UtcNow(); }
UtcTime Time::WallUtcNow() { return EngineAccess::Get().clock->WallUtcNow(); }

// ---- engine -----------------------------------------------------------------

void Engine::Reset(std::unique_ptr<Clock> clock) {
  auto& e = EngineAccess::Get();
  // Kill tasks first: their frames may hold handles into the objects.
  for (auto& t : e.tasks) e.Finish(*t, false);
  e.tasks.clear();
  for (auto& sc : e.scenes) {
    // A copy is walked, because destroying a root may change the scene's own list.
    auto roots = sc->roots;
    for (auto* r : roots) e.DestroyNow(*r);
  }
  {
    auto roots = e.persistent->roots;
    for (auto* r : roots) e.DestroyNow(*r);
  }
  // Templates and anything else left.
  while (!e.objects.empty()) {
    // Climbs to the top first, so destruction begins at a root. The loop relies on each DestroyNow
    // shrinking `objects`.
    GameObject* o = e.objects.back().get();
    while (o->Parent()) o = o->Parent();
    e.DestroyNow(*o);
  }
  e.scenes.clear();
  std::erase_if(e.hooks, [](const EngineAccess::Hook& h) { return !h.survivesReset; });
  e.behaviours.clear();
  e.behaviourHooks.clear();
  e.startQueue.clear();
  e.destroyQueue.clear();
  e.timedDestroys.clear();
  e.clock = clock ? std::move(clock) : std::make_unique<VirtualClock>();
  // Handle 0 marks an invalid scene, so numbering restarts at 1.
  e.nextSceneHandle = 1;
  e.scenes.push_back(std::make_unique<Scene>(Scene{"", -1, e.nextSceneHandle++, {}}));
  e.active = e.scenes.back().get();
  e.gameTime = e.unscaledTime = e.deltaTime = e.unscaledDelta = e.fixedTime = 0;
  e.timeScale = 1;
  e.frame = 0;
  e.fixedSteps = 0;
  e.phase = EngineAccess::Phase::Idle;
  // Statics last: destruction hooks above may still write them.
  for (auto* reset : StaticsResets()) reset();
}

Clock& Engine::GetClock() { return *EngineAccess::Get().clock; }
VirtualClock* Engine::GetVirtualClock() { return dynamic_cast<VirtualClock*>(EngineAccess::Get().clock.get()); }

void Engine::Tick(double dt) { EngineAccess::Get().Frame(dt); }

void Engine::RunFor(double seconds, double dt) {
  // The slack absorbs rounding: from game time 0 at scale 1, ten frames of 0.1 add up to just
  // under 1.0, and without it RunFor(1.0, 0.1) would run an eleventh. The time counted is scaled,
  // so at scale 0.5 the same call needs about twice the frames.
  const double end = Time::GameTime() + seconds - Time::kTimeSlack;
  while (Time::GameTime() < end) Tick(dt);
}

bool Engine::RunUntil(const std::function<bool()>& pred, int maxFrames, double dt) {
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    Tick(dt);
  }
  // Tests once more after the last frame, so a condition met by that frame counts; with maxFrames
  // 0 this is the only test.
  return pred();
}

void Engine::Destroy(Object* object, double delay) {
  if (!object) return;
  auto& e = EngineAccess::Get();
  if (delay > 0) {
    // The delay runs in game time, so it stretches with the time scale. The object is not marked
    // as pending until it falls due, and a handle is kept because it may be gone by then.
    e.timedDestroys.push_back({Handle<Object>(object), e.gameTime + delay});
    return;
  }
  if (object->destroyPending_) return;
  object->destroyPending_ = true;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    // Marks the whole tree at once, so a later undelayed Destroy of a child or its component
    // returns early instead of queuing it again.
    std::function<void(GameObject&)> mark = [&](GameObject& g) {
      g.destroyPending_ = true;
      for (auto& c : g.components_) c->destroyPending_ = true;
      for (auto* child : g.transform_.children_) mark(child->GetGameObject());
    };
    mark(*go);
  }
  e.destroyQueue.push_back(Handle<Object>(object));
}

void Engine::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  auto& e = EngineAccess::Get();
  GameObject* root = object;
  while (root->Parent()) root = root->Parent();
  // Templates stay out of scenes, and a root already in the persistent scene must not be listed
  // there twice.
  if (root->template_ || root->scene_ == e.persistent.get()) return;
  if (root->scene_) std::erase(root->scene_->roots, root);
  root->scene_ = e.persistent.get();
  e.persistent->roots.push_back(root);
}

Scene& Engine::ActiveScene() { return *EngineAccess::Get().active; }
void Engine::SetActiveScene(Scene& scene) { EngineAccess::Get().active = &scene; }
Scene& Engine::PersistentScene() { return *EngineAccess::Get().persistent; }
const std::vector<std::unique_ptr<Scene>>& Engine::LoadedScenes() { return EngineAccess::Get().scenes; }

Scene& Engine::CreateScene(std::string name, int buildIndex) {
  auto& e = EngineAccess::Get();
  e.scenes.push_back(std::make_unique<Scene>(Scene{std::move(name), buildIndex, e.nextSceneHandle++, {}}));
  return *e.scenes.back();
}

void Engine::UnloadScene(Scene& scene) { EngineAccess::Get().UnloadScene(scene); }

std::uint64_t Engine::AddFrameHook(FramePhase phase, std::function<void()> hook, bool survivesReset) {
  auto& e = EngineAccess::Get();
  e.hooks.push_back({e.nextHookId, phase, std::move(hook), survivesReset});
  return e.nextHookId++;
}

// Only empties the entry: erasing it here would shift the list under RunHooks, which walks it by
// index. An unknown id changes nothing.
void Engine::RemoveFrameHook(std::uint64_t id) {
  auto& hooks = EngineAccess::Get().hooks;
  for (auto& h : hooks)
    if (h.id == id) h.fn = nullptr;  // removed after the current run
}

TaskHandle Engine::StartDetachedTask(Task task, std::string_view name) {
  return EngineAccess::Get().Start(std::move(task), name, nullptr);
}

void Engine::StopTask(TaskHandle handle) {
  if (auto* r = EngineAccess::Get().FindTask(handle.id)) EngineAccess::Get().Kill(*r);
}

bool Engine::IsTaskRunning(TaskHandle handle) {
  auto* r = EngineAccess::Get().FindTask(handle.id);
  return r && !r->dead && !r->killPending;
}

int Engine::RunningTaskCount() {
  int n = 0;
  for (auto& t : EngineAccess::Get().tasks)
    if (!t->dead && !t->killPending) ++n;
  return n;
}

std::vector<GameObject*> Engine::AllRoots() {
  auto& e = EngineAccess::Get();
  std::vector<GameObject*> roots;
  for (auto& s : e.scenes) roots.insert(roots.end(), s->roots.begin(), s->roots.end());
  roots.insert(roots.end(), e.persistent->roots.begin(), e.persistent->roots.end());
  return roots;
}

int Engine::ObjectCount() { return static_cast<int>(EngineAccess::Get().objects.size()); }

// ---- the frame --------------------------------------------------------------

void EngineAccess::RunHooks(FramePhase p) {
  // The count is taken first, so a hook added during the run waits for the next one. The second
  // bound in the loop covers a list that a hook has shortened.
  const std::size_t n = hooks.size();
  for (std::size_t i = 0; i < n && i < hooks.size(); ++i)
    if (hooks[i].phase == p && hooks[i].fn) {
      auto fn = hooks[i].fn;  // a hook may remove itself
      fn();
    }
  std::erase_if(hooks, [](const Hook& h) { return !h.fn; });
}

void EngineAccess::Frame(double dt) {
  // A negative step counts as 0: the frame still runs in full, but no time passes.
  if (dt < 0) dt = 0;
  clock->Advance(dt);
  ++frame;
  unscaledDelta = dt;
  unscaledTime += dt;
  deltaTime = dt * timeScale;
  gameTime += deltaTime;

  RunHooks(FramePhase::FrameStart);

  // Fixed steps due, each followed by its task resumes.
  phase = Phase::Fixed;
  // Step times are computed as count times 0.02 rather than summed, so they do not drift. At scale
  // 1 from time 0, a frame of 0.05 s runs the steps at 0.02 and 0.04; a second one reaches 0.10
  // and runs those at 0.06, 0.08 and 0.10.
  while (static_cast<double>(fixedSteps + 1) * Time::kFixedDeltaTime <= gameTime + Time::kTimeSlack) {
    ++fixedSteps;
    fixedTime = static_cast<double>(fixedSteps) * Time::kFixedDeltaTime;
    inFixedUpdate = true;
    // Components appended during this loop lie beyond the count and wait for the next pass.
    const std::size_t n = behaviours.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (!(behaviourHooks[i] & kFixedUpdateHook)) continue;
      // May be a gap: null entries stay in place, keeping the indices steady, until the destroy
      // phase closes them.
      Component* c = behaviours[i];
      if (c && Runs(*c)) c->FixedUpdate();
    }
    inFixedUpdate = false;
    Sweep(WaitKind::FixedStep);
  }

  phase = Phase::Start;
  if (!startQueue.empty()) {
    std::vector<Handle<Component>> queue;
    // Swapped out first, so a component queued by another's Start is started in the next frame,
    // and the list being walked cannot change.
    queue.swap(startQueue);
    for (auto& h : queue) {
      Component* c = h.Get();
      if (!c || c->started_ || c->destroyed_) continue;
      if (!c->IsActiveAndEnabled()) {
        c->startQueued_ = false;  // queued again when it is enabled
        continue;
      }
      // Set before the call, so code inside Start already sees Started() as true.
      c->started_ = true;
      c->startQueued_ = false;
      c->Start();
    }
    // Keeps the larger buffer for later frames, which saves growing it again.
    if (startQueue.capacity() < queue.capacity()) startQueue.reserve(queue.capacity());
  }

  phase = Phase::Update;
  {
    const std::size_t n = behaviours.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (!(behaviourHooks[i] & kUpdateHook)) continue;
      Component* c = behaviours[i];
      if (c && Runs(*c)) c->Update();
    }
  }

  phase = Phase::Tasks;
  Sweep(WaitKind::NextFrame);

  phase = Phase::Late;
  {
    const std::size_t n = behaviours.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (!(behaviourHooks[i] & kLateUpdateHook)) continue;
      Component* c = behaviours[i];
      if (c && Runs(*c)) c->LateUpdate();
    }
  }

  phase = Phase::Render;
  RunHooks(FramePhase::Render);

  phase = Phase::EndOfFrame;
  Sweep(WaitKind::EndOfFrame);

  phase = Phase::Destroy;
  // Timed destructions come before the queue is drained, so those now due go in this same frame.
  // The index stays put after an erase, since the next entry has moved into its place.
  for (std::size_t i = 0; i < timedDestroys.size();) {
    if (timedDestroys[i].at <= gameTime + Time::kTimeSlack) {
      Object* o = timedDestroys[i].target.Get();
      timedDestroys.erase(timedDestroys.begin() + static_cast<std::ptrdiff_t>(i));
      if (o) Engine::Destroy(o);
    } else {
      ++i;
    }
  }
  // Repeats until nothing is left, because destruction hooks may call Destroy again; such objects
  // still go in this frame.
  while (!destroyQueue.empty()) {
    std::vector<Handle<Object>> queue;
    queue.swap(destroyQueue);
    for (auto& h : queue) {
      Object* o = h.Get();
      // An object queued on its own may already have been destroyed along with its parent.
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyNow(*go);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(*c);
    }
  }
  // Closes the gaps in order, moving both parallel arrays together: [A, null, B] becomes [A, B],
  // and B's stored index changes from 2 to 1.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < behaviours.size(); ++i) {
    Component* c = behaviours[i];
    if (!c) continue;
    c->behaviourIndex_ = kept;
    behaviourHooks[kept] = behaviourHooks[i];
    behaviours[kept++] = c;
  }
  behaviours.resize(kept);
  behaviourHooks.resize(kept);

  phase = Phase::FrameEnd;
  RunHooks(FramePhase::FrameEnd);
  phase = Phase::Idle;
  CompactTasks();
}

// ---- scenes -----------------------------------------------------------------

void EngineAccess::UnloadScene(Scene& scene) {
  auto roots = scene.roots;
  for (auto* r : roots) DestroyNow(*r);
  scene.roots.clear();
  // The persistent scene is emptied but never dropped.
  if (&scene == persistent.get()) return;
  // Noted before the erase, which destroys the scene that `scene` refers to.
  const bool wasActive = active == &scene;
  std::erase_if(scenes, [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
  if (wasActive) {
    // There must always be an active scene: the first one left takes over, or a new empty one if
    // none remains.
    if (scenes.empty()) scenes.push_back(std::make_unique<Scene>(Scene{"", -1, nextSceneHandle++, {}}));
    active = scenes.front().get();
  }
}

}  // namespace platform
