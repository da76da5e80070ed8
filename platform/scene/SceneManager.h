#pragma once
// Loading scenes by name: the build's scene list, synchronous and
// asynchronous loads (single or additive) with progress, the active scene,
// and a notification after a new scene's objects have run their creation
// hooks. Loads take effect at the end of the frame.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Core.h"

namespace platform {

enum class LoadSceneMode { Single, Additive };

/// Progress of an asynchronous load: 0..0.9 while loading, 1 when done.
struct AsyncOperation {
  float progress = 0;
  bool done = false;
  bool failed = false;
  /// While false the load stops at 0.9 and waits.
  bool allowSceneActivation = true;
  float Progress() const { return progress; }
  bool IsDone() const { return done; }
};

class SceneManager {
 public:
  /// Reads "<dataFolder>/build.json" ({"scenes": [names]}); scenes live in
  /// "<dataFolder>/scenes/<name>.json". False (logged) when unreadable.
  [[nodiscard]] static bool LoadBuildSettings(const std::string& dataFolder);
  /// Adds a scene to the build list with its data, or replaces its data.
  static void AddToBuild(std::string name, Json sceneData);
  /// Makes a scene loadable by name without being in the build (asset bundles).
  static void RegisterScene(std::string name, Json sceneData);
  static void UnregisterScene(std::string_view name);

  static bool IsInBuild(std::string_view name);
  static bool CanLoad(std::string_view name);
  static int BuildIndex(std::string_view name);  ///< -1 when not in the build
  static int SceneCountInBuild();
  /// The name at a build index, empty when out of range.
  static std::string SceneName(int buildIndex);

  /// Replaces (Single) or adds to the loaded scenes at the end of this frame.
  /// False, with nothing queued, for an unknown scene.
  static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static bool UnloadScene(std::string_view name);

  static std::string ActiveSceneName();
  static int ActiveSceneBuildIndex();
  static Scene* FindLoaded(std::string_view name);

  /// Called after a loaded scene's objects are created and awake.
  static std::uint64_t AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> listener);
  static void RemoveSceneLoadedListener(std::uint64_t id);

  /// Frames an asynchronous load spends before it can activate.
  static void SetAsyncLoadFrames(int frames);
  /// Forgets the build list, registrations and queued loads; run by Engine::Reset.
  static void Reset();
};

}  // namespace platform
