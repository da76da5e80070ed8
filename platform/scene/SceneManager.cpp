/*
 * Queues scene loads by name and carries them out from a hook at the end of the frame. A request
 * checks the name, ensures the hook exists and joins the pending list; ProcessLoads then counts
 * asynchronous entries down and passes the ready ones to Activate, which finds the data, creates
 * and builds the scene and tells the listeners. All of this shares one SceneState, which Reset
 * replaces whole. Names must be in the build or registered before a load is requested, because
 * unknown ones are refused at once.
 */
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/Statics.h"
#include "platform/scene/SceneData.h"

namespace platform {
namespace {
struct PendingLoad {
  std::string name;
  LoadSceneMode mode;
  std::shared_ptr<AsyncOperation> op;  // null for synchronous loads
  // Counted down only for loads with an op, so a synchronous load activates at the first pass.
  int framesLeft = 0;
};

struct SceneState {
  std::string dataFolder;
  // The position in this list is the build index.
  std::vector<std::string> build;
  std::map<std::string, Json, std::less<>> data;        // scene name -> data (build or registered)
  std::map<std::string, bool, std::less<>> registered;  // loadable outside the build
  std::vector<PendingLoad> pending;
  std::vector<std::pair<std::uint64_t, std::function<void(Scene&, LoadSceneMode)>>> listeners;
  std::uint64_t nextListener = 1;
  // Zero means no hook is installed; EnsureHook and Reset both test for it.
  std::uint64_t hook = 0;
  int asyncFrames = 3;
};
struct BuildSettings {
  std::vector<std::string> scenes;
  template <class F>
  void Fields(F&& f) {
    f("scenes", scenes);
  }
};

SceneState& State() {
  static SceneState s;
  return s;
}
const StaticsReset kResetScenes{&SceneManager::Reset};

// Data held in memory wins over a file of the same name. A file is read again on each load, not
// kept. A missing file gives nullopt silently and a parse error is logged here; Activate logs the
// failed load in both cases.
std::optional<Json> SceneJson(std::string_view name) {
  auto& s = State();
  if (auto it = s.data.find(name); it != s.data.end()) return it->second;
  if (s.dataFolder.empty()) return std::nullopt;
  const auto path = std::filesystem::path(s.dataFolder) / "scenes" / (std::string(name) + ".json");
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string error;
  auto doc = ParseJsonText(ss.str(), &error);
  if (!doc) LogError("Scene \"" + std::string(name) + "\": " + error);
  return doc;
}

void Activate(PendingLoad& load) {
  auto& s = State();
  auto doc = SceneJson(load.name);
  // This check comes before anything is unloaded, so a Single load without data leaves the current
  // scenes in place.
  if (!doc) {
    LogError("Scene \"" + load.name + "\" could not be loaded");
    if (load.op) {
      load.op->failed = true;
      load.op->done = true;
    }
    return;
  }
  if (load.mode == LoadSceneMode::Single) {
    // The old scenes are gathered before the new one exists, so it cannot be among those unloaded.
    // The new scene is active before the old ones go, and its objects are built only after that.
    std::vector<Scene*> old;
    for (auto& sc : Engine::LoadedScenes()) old.push_back(sc.get());
    Scene& scene = Engine::CreateScene(load.name, SceneManager::BuildIndex(load.name));
    Engine::SetActiveScene(scene);
    for (Scene* o : old) Engine::UnloadScene(*o);
    SceneData::BuildScene(*doc, scene);
    if (load.op) {
      load.op->progress = 1;
      load.op->done = true;
    }
    // Iterates over a copy, since a listener may add or remove listeners. One removed during this
    // loop is still called for this load.
    auto listeners = s.listeners;
    for (auto& [id, fn] : listeners)
      if (fn) fn(scene, load.mode);
  } else {
    Scene& scene = Engine::CreateScene(load.name, SceneManager::BuildIndex(load.name));
    SceneData::BuildScene(*doc, scene);
    if (load.op) {
      load.op->progress = 1;
      load.op->done = true;
    }
    auto listeners = s.listeners;
    for (auto& [id, fn] : listeners)
      if (fn) fn(scene, load.mode);
  }
}

void ProcessLoads() {
  auto& s = State();
  // Loads queued while these run wait for the next frame.
  std::vector<PendingLoad> loads;
  loads.swap(s.pending);
  std::vector<PendingLoad> later;
  for (auto& load : loads) {
    if (load.op) {
      if (load.framesLeft > 0) {
        --load.framesLeft;
        // With asyncFrames 3 a load starts with framesLeft 2: the first pass reports 0.9 * 2 / 3 =
        // 0.6, the second 0.9 * 3 / 3 = 0.9, and the third may activate.
        const int total = std::max(1, s.asyncFrames);
        load.op->progress = 0.9f * static_cast<float>(total - load.framesLeft) / static_cast<float>(total);
        later.push_back(std::move(load));
        continue;
      }
      load.op->progress = 0.9f;
      // A load held back here keeps framesLeft at 0, so the flag is tested again every frame.
      if (!load.op->allowSceneActivation) {
        later.push_back(std::move(load));
        continue;
      }
    }
    Activate(load);
  }
  // Waiting loads go behind any that were queued during the activations above.
  for (auto& l : later) s.pending.push_back(std::move(l));
}

void EnsureHook() {
  auto& s = State();
  if (s.hook != 0) return;
  s.hook = Engine::AddFrameHook(FramePhase::FrameEnd, [] { ProcessLoads(); });
}
}  // namespace

bool SceneManager::LoadBuildSettings(const std::string& dataFolder) {
  auto& s = State();
  // Kept even when build.json cannot be read, so SceneJson still looks in this folder. The build
  // list changes only on success.
  s.dataFolder = dataFolder;
  std::ifstream in(std::filesystem::path(dataFolder) / "build.json", std::ios::binary);
  if (!in) {
    LogError("No build settings in " + dataFolder);
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  BuildSettings build;
  std::string error;
  if (!ParseJson(ss.str(), build, &error)) {
    LogError("Build settings: " + error);
    return false;
  }
  s.build = build.scenes;
  return true;
}

void SceneManager::AddToBuild(std::string name, Json sceneData) {
  auto& s = State();
  // A name already listed keeps its build index; only its data is replaced.
  if (std::find(s.build.begin(), s.build.end(), name) == s.build.end()) s.build.push_back(name);
  s.data[std::move(name)] = std::move(sceneData);
}

void SceneManager::RegisterScene(std::string name, Json sceneData) {
  State().registered[name] = true;
  // Build and registered scenes share this map, so registering a build scene's name replaces its
  // data.
  State().data[std::move(name)] = std::move(sceneData);
}

void SceneManager::UnregisterScene(std::string_view name) {
  auto& s = State();
  if (auto it = s.registered.find(name); it != s.registered.end()) {
    s.registered.erase(it);
    // A scene that is also in the build keeps its data entry, because the build still loads
    // through it.
    if (!IsInBuild(name))
      if (auto d = s.data.find(name); d != s.data.end()) s.data.erase(d);
  }
}

bool SceneManager::IsInBuild(std::string_view name) { return BuildIndex(name) >= 0; }

bool SceneManager::CanLoad(std::string_view name) {
  return IsInBuild(name) || State().registered.count(std::string(name)) > 0;
}

int SceneManager::BuildIndex(std::string_view name) {
  const auto& b = State().build;
  auto it = std::find(b.begin(), b.end(), name);
  return it == b.end() ? -1 : static_cast<int>(it - b.begin());
}

std::string SceneManager::SceneName(int buildIndex) {
  const auto& b = State().build;
  return buildIndex >= 0 && buildIndex < static_cast<int>(b.size()) ? b[static_cast<std::size_t>(buildIndex)]
                                                                    : std::string();
}

int SceneManager::SceneCountInBuild() { return static_cast<int>(State().build.size()); }

// True means queued, not loaded: the data is first looked up in Activate, so a missing or damaged
// file shows up only there.
bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  if (!CanLoad(name)) {
    LogError("Scene \"" + std::string(name) + "\" is not in the build and was not registered");
    return false;
  }
  EnsureHook();
  State().pending.push_back({std::string(name), mode, nullptr, 0});
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  if (!CanLoad(name)) {
    LogError("Scene \"" + std::string(name) + "\" is not in the build and was not registered");
    // Unknown names get an operation that is already finished, so a caller polling IsDone does not
    // wait forever.
    op->failed = true;
    op->done = true;
    return op;
  }
  EnsureHook();
  // One frame is taken off because the activating pass counts too: a setting of 1 gives 0 and
  // activates at the first pass.
  State().pending.push_back({std::string(name), mode, op, std::max(0, State().asyncFrames - 1)});
  return op;
}

bool SceneManager::UnloadScene(std::string_view name) {
  Scene* s = FindLoaded(name);
  if (!s) return false;
  Engine::UnloadScene(*s);
  return true;
}

std::string SceneManager::ActiveSceneName() { return Engine::ActiveScene().name; }
int SceneManager::ActiveSceneBuildIndex() { return Engine::ActiveScene().buildIndex; }

// Returns the first match; additive loads can put the same name in the list more than once.
Scene* SceneManager::FindLoaded(std::string_view name) {
  for (auto& s : Engine::LoadedScenes())
    if (s->name == name) return s.get();
  return nullptr;
}

std::uint64_t SceneManager::AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> listener) {
  auto& s = State();
  s.listeners.emplace_back(s.nextListener, std::move(listener));
  return s.nextListener++;
}

void SceneManager::RemoveSceneLoadedListener(std::uint64_t id) {
  std::erase_if(State().listeners, [&](const auto& p) { return p.first == id; });
}

void SceneManager::SetAsyncLoadFrames(int frames) { State().asyncFrames = std::max(1, frames); }

void SceneManager::Reset() {
  auto& s = State();
  // The hook must go before the state is replaced, since its id is lost with it. The next load
  // installs a new one.
  if (s.hook) Engine::RemoveFrameHook(s.hook);
  s = SceneState{};
}

}  // namespace platform
