/*
 * Carries the player from a loader scene to its target as a chain of tasks. Start runs
 * StartSession when a target game is named, or goes straight to PrepareSession; PrepareData then
 * fetches strips and LoadNextScene hands the scene name to LoadSceneAsync. The scene-loaded
 * listener closes the chain: LevelLoaded frees the switch and AddTransition removes the loader.
 * Errors on the way end in LoadFailure, which marks the loader as failed and asks for the lobby.
 * The static switching_ tells other code, through SwitchTarget, that a switch is under way.
 */
#include "engine/core/HVLevelLoader.h"

#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/HVBundleLoader.h"
#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVMusicSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"

namespace HVEngine {
namespace {

/// Wait between two looks at a downloading scene bundle, and after it is there.
constexpr double kBundlePoll = 1.0;
constexpr double kBundleSettle = 0.5;
/// The loader goes this long after its target has loaded.
constexpr double kRemovalDelay = 0.1;

/// What a call started through the port reported.
struct CallState {
  bool succeeded = false;
  bool failed = false;
  std::string error;
};

/// Appends the strip ids of a comma list, each once.
void AddIds(std::string_view text, std::vector<std::string>& ids, std::set<std::string>& seen) {
  while (!text.empty()) {
    const auto end = text.find(',');
    std::string_view id = text.substr(0, end);
    while (!id.empty() && id.front() == ' ') id.remove_prefix(1);
    while (!id.empty() && id.back() == ' ') id.remove_suffix(1);
    // The set decides whether an id is new across all the texts, while the vector keeps the order
    // in which ids were first met. Empty parts, as in "1,,2", are skipped.
    if (!id.empty() && seen.insert(std::string(id)).second) ids.emplace_back(id);
    // Without this break the last part would loop for ever: npos + 1 wraps to 0, so remove_prefix
    // would take nothing off the text.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

/// The strip ids an unfinished feature names: "Reels" as a text, and
/// "start_reels" as a text or as an object of texts (one per reelset).
std::string FeatureReelIds(const platform::OrderedMap<platform::Json>& feature) {
  // Both sources share one seen set. "Reels" as "1, 2" and "start_reels" as {"0": "2,3"} give
  // "1,2,3": the blank before 2 is trimmed and the second 2 is dropped.
  std::vector<std::string> ids;
  std::set<std::string> seen;
  if (const platform::Json* reels = feature.get("Reels"); reels && reels->is_string())
    AddIds(reels->get_ref<const std::string&>(), ids, seen);
  if (const platform::Json* start = feature.get("start_reels")) {
    if (start->is_string()) {
      AddIds(start->get_ref<const std::string&>(), ids, seen);
    } else if (start->is_object()) {
      for (const auto& [index, value] : start->items())
        if (value.is_string()) AddIds(value.get_ref<const std::string&>(), ids, seen);
    }
  }
  std::string joined;
  for (const std::string& id : ids) {
    if (!joined.empty()) joined += ',';
    joined += id;
  }
  return joined;
}

}  // namespace

void HVLevelLoader::Describe(platform::TypeBuilder<HVLevelLoader>& t) {
  t.Attribute(HVRegisterBaseAttribute{true});
  t.Field("stopSound", &HVLevelLoader::stopSound)
      .Field("autoLoad", &HVLevelLoader::autoLoad)
      .Field("useTransition", &HVLevelLoader::useTransition)
      .Field("progressBar", &HVLevelLoader::progressBar)
      .Field("progressText", &HVLevelLoader::progressText);
}

void HVLevelLoader::Awake() {
  HVComponent::Awake();
  // The switch that loaded this scene goes on until the target is in.
  if (!TargetScene.empty()) {
    switching_ = this;
    target_ = TargetScene;
  }
  platform::Handle<HVLevelLoader> self(this);
  sceneListener_ = platform::SceneManager::AddSceneLoadedListener([self](platform::Scene&, platform::LoadSceneMode) {
    if (HVLevelLoader* loader = self.Get()) loader->LevelLoaded();
  });
}

void HVLevelLoader::OnDestroy() {
  platform::SceneManager::RemoveSceneLoadedListener(sceneListener_);
  sceneListener_ = 0;
  HVComponent::OnDestroy();
}

void HVLevelLoader::LevelLoaded() {
  if (stopSound)
    if (HVMusicSource* music = HVMusicSource::instance.Get()) music->StopSound(-1);
  // LoadNextScene empties TargetScene just before it loads the target. A name still set therefore
  // means that the scene which came in, such as the loader scene itself, is not the target yet.
  if (!TargetScene.empty()) return;
  // The target is in: another switch may begin.
  if (switching_.Get() == this) switching_.Reset();
  StartTask(AddTransition());
}

std::string HVLevelLoader::SwitchTarget() {
  const HVLevelLoader* loader = switching_.Get();
  return loader && !loader->failed_ ? loader->target_ : std::string();
}

void HVLevelLoader::Start() {
  if (TargetScene.empty()) return;
  // The name is kept apart because LoadNextScene empties TargetScene, while SwitchTarget and
  // LoadFailure still need to know where this loader was heading.
  target_ = TargetScene;
  // The loader has to outlive its own scene: its tasks go on while the target replaces that scene,
  // and LevelLoaded must still run to remove it.
  platform::Engine::DontDestroyOnLoad(&GetGameObject());
  if (!TargetGameShortName) {
    PrepareSession();
    return;
  }
  StartTask(StartSession(*TargetGameShortName), "StartSession");
}

platform::Task HVLevelLoader::StartSession(std::string gameKey) {
  // The callbacks share ownership of the state with this task, so an answer that comes after the
  // task has ended still writes to live memory.
  auto state = std::make_shared<CallState>();
  std::function<void()> onSuccess = [state] { state->succeeded = true; };
  std::function<void(std::string)> onFailure = [state](std::string error) {
    state->failed = true;
    state->error = std::move(error);
  };
  const platform::TaskHandle task =
      port.startGameSession ? port.startGameSession(gameKey, onSuccess, onFailure) : platform::TaskHandle{};
  // The port may answer before it returns, so an invalid handle alone is no failure; it counts as
  // one only when neither callback has run.
  if (!task.Valid() && !state->succeeded && !state->failed) {
    LoadFailure("No game session can be started for \"" + gameKey + "\"");
    co_return;
  }
  const double start = platform::Time::GameTime();
  // Named first: GCC 12 may destroy a closure in a co_await operand twice.
  std::function<bool()> over = [state, task, start] {
    // Four things end the wait: success, failure, a task that finished without calling back, and
    // the time limit. The branches below tell them apart in that order, so an answer that arrived
    // wins over a limit reached in the same frame.
    return state->succeeded || state->failed || !platform::Engine::IsTaskRunning(task) ||
           platform::Time::GameTime() - start >= sessionTimeout;
  };
  co_await platform::Until(over);
  if (state->succeeded) {
    sessionStarted_ = true;
    PrepareSession();
  } else if (state->failed) {
    LoadFailure("The game session of \"" + gameKey + "\" failed: " + state->error);
  } else if (!platform::Engine::IsTaskRunning(task)) {
    LoadFailure("The game session of \"" + gameKey + "\" ended without an answer");
  } else {
    // A late answer must not overwrite the session after we have left.
    platform::Engine::StopTask(task);
    LoadFailure("The game session of \"" + gameKey + "\" did not start within " +
                platform::FormatNumber(sessionTimeout) + " s");
  }
}

void HVLevelLoader::PrepareSession() {
  TargetGameShortName.reset();
  StartTask(PrepareData(), "PrepareData");
}

void HVLevelLoader::LoadFailure(std::string error) {
  TargetGameShortName.reset();
  // Only the first failure is acted on. A later one clears the target game again but does not ask
  // for the lobby a second time.
  if (failed_) return;
  failed_ = true;
  // The switch is freed before LoadLobby, because a scene change asked for while SwitchTarget
  // still names a scene is refused.
  if (switching_.Get() == this) switching_.Reset();
  platform::LogWarning("Level load failed: " + error);
  // The lobby's own load failing must not send us round in circles.
  if (target_ == LobbyScene) {
    platform::LogError("The lobby cannot be loaded: " + error);
    return;
  }
  LoadLobby();
}

platform::Task HVLevelLoader::PrepareData() {
  co_await PreprocessGameData();
  // A failed strip fetch has sent the player to the lobby already.
  if (failed_) co_return;
  // With autoLoad off the chain rests here, with TargetScene still set, until LoadNextScene is
  // called from elsewhere.
  if (autoLoad) LoadNextScene();
}

platform::Task HVLevelLoader::PreprocessGameData() {
  // The feature belongs to the session this loader started: the way back to
  // the lobby must not fetch, or fail on, the strips of the game left behind.
  if (!sessionStarted_) co_return;
  // The members of the port are tested before use, since calling an empty std::function throws.
  const platform::OrderedMap<platform::Json>* feature = port.unfinishedFeature ? port.unfinishedFeature() : nullptr;
  if (!feature) co_return;
  const std::string ids = FeatureReelIds(*feature);
  if (ids.empty()) co_return;
  auto state = std::make_shared<CallState>();
  std::function<void(std::string)> onFailure = [state](std::string error) {
    state->failed = true;
    state->error = std::move(error);
  };
  const platform::TaskHandle task = port.getReelsData ? port.getReelsData(ids, onFailure) : platform::TaskHandle{};
  // This call has no success callback: a task that ends without reporting a failure counts as
  // success. A handle that was never valid must therefore be caught here, or it would pass for a
  // finished fetch.
  if (!task.Valid() && !state->failed) {
    LoadFailure("The reel strips " + ids + " cannot be fetched");
    co_return;
  }
  const double start = platform::Time::GameTime();
  std::function<bool()> over = [state, task, start] {
    return state->failed || !platform::Engine::IsTaskRunning(task) ||
           platform::Time::GameTime() - start >= reelsTimeout;
  };
  co_await platform::Until(over);
  if (state->failed) {
    LoadFailure("The reel strips " + ids + " could not be fetched: " + state->error);
  } else if (platform::Engine::IsTaskRunning(task)) {
    platform::Engine::StopTask(task);
    LoadFailure("The reel strips " + ids + " did not arrive within " + platform::FormatNumber(reelsTimeout) + " s");
  }
}

void HVLevelLoader::LoadNextScene() {
  if (TargetScene.empty()) return;
  std::string target = std::move(TargetScene);
  // A moved-from string has an unspecified value, so it is cleared explicitly. LevelLoaded relies
  // on the empty name to recognise the target's arrival, which is why this comes before the load
  // starts.
  TargetScene.clear();
  StartTask(LoadSceneAsync(std::move(target)), "LoadSceneAsync");
}

platform::Task HVLevelLoader::LoadSceneAsync(std::string sceneName) {
  while (pendingAssets) co_await platform::NextFrame();
  if (lastBundleLoaded && !lastBundleLoaded->empty() && *lastBundleLoaded != sceneName)
    HVBundleLoader::ReleaseBundle(*lastBundleLoaded);

  if (platform::SceneManager::IsInBuild(sceneName)) {
    const auto op = platform::SceneManager::LoadSceneAsync(sceneName);
    while (!op->IsDone()) co_await platform::NextFrame();
    // A scene from the build holds no bundle, so the next load has no reference to give back.
    lastBundleLoaded.reset();
    if (op->failed) LoadFailure("The scene \"" + sceneName + "\" could not be loaded");
    co_return;
  }

  // Not in the build: the scene comes in the bundle of the same key.
  if (!HVBundleLoader::IsManaged(sceneName)) {
    LoadFailure("The scene \"" + sceneName + "\" is neither in the build nor in the bundle catalogue");
    co_return;
  }
  const bool showProgress = !HVBundleLoader::IsCached(sceneName);
  HVBundleLoader::GetBundle(sceneName);
  const double start = platform::Time::GameTime();
  // GetBundle took a reference that this loop must not lose: both failing exits release it before
  // they return. Availability is looked at before the time limit, so a bundle that arrives during
  // the last wait is still used. An available bundle may carry an error, which counts as a
  // failure.
  while (true) {
    if (HVBundleLoader::IsAvailable(sceneName)) {
      if (const auto error = HVBundleLoader::BundleError(sceneName); error && !error->empty()) {
        HVBundleLoader::ReleaseBundle(sceneName);
        LoadFailure(*error);
        co_return;
      }
      co_await platform::Seconds(kBundleSettle);
      break;
    }
    if (platform::Time::GameTime() - start >= bundleTimeout) {
      // The error is read while the reference is still held, and only adds detail to the message
      // about the time limit.
      const auto error = HVBundleLoader::BundleError(sceneName);
      HVBundleLoader::ReleaseBundle(sceneName);
      LoadFailure("The bundle \"" + sceneName + "\" was not available within " + platform::FormatNumber(bundleTimeout) +
                  " s" + (error && !error->empty() ? " (" + *error + ")" : std::string()));
      co_return;
    }
    if (showProgress) DisplayProgress(HVBundleLoader::LoadingProgress(sceneName));
    co_await platform::Seconds(kBundlePoll);
  }

  HVBundleLoader::GetBundleData(sceneName);
  const auto op = platform::SceneManager::LoadSceneAsync(sceneName);
  // A load can be refused at once or fail while it runs, so failed is tested both here and after
  // the wait, and each branch releases the bundle.
  if (op->failed) {
    // Nobody else would ever give this reference back.
    HVBundleLoader::ReleaseBundle(sceneName);
    LoadFailure("The scene \"" + sceneName + "\" of its bundle cannot be loaded");
    co_return;
  }
  while (!op->IsDone()) co_await platform::NextFrame();
  if (op->failed) {
    HVBundleLoader::ReleaseBundle(sceneName);
    LoadFailure("The scene \"" + sceneName + "\" of its bundle could not be loaded");
    co_return;
  }
  // Only a successful load hands the reference on to lastBundleLoaded; from then on the next
  // LoadSceneAsync is the one to release it.
  lastBundleLoaded = sceneName;
}

void HVLevelLoader::DisplayProgress(float progress) {
  if (platform::Slider* bar = progressBar.Get()) bar->SetValue(progress);
  platform::Label* label = progressText.Get();
  // Written as a negated comparison so that a value that is not a number is turned away along with
  // negative ones, before the cast to int.
  if (!label || !(progress >= 0)) return;
  // The percentage is cut, not rounded: 0.426 shows as 42%, and 1.7 is capped to 100%. Below 1%
  // the label keeps the text it had.
  const int percent = static_cast<int>(std::min(progress, 1.0f) * 100);
  if (percent >= 1) label->SetText(std::to_string(percent) + "%");
}

platform::Task HVLevelLoader::AddTransition() {
  co_await platform::Seconds(kRemovalDelay);
  if (!useTransition) {
    RemovePreloader();
    co_return;
  }
  auto* fade = Transitions::HVTransition::CreateTransition<Transitions::HVFadeTransition>(this);
  platform::Handle<HVLevelLoader> self(this);
  // The fade may finish after the loader is gone, so its callback goes through a handle and then
  // does nothing.
  fade->onTransitionCompleted = [self] {
    if (HVLevelLoader* loader = self.Get()) loader->RemovePreloader();
  };
}

void HVLevelLoader::RemovePreloader() {
  // The object kept across the loads is the root; the loader's own object may sit below it.
  platform::GameObject* root = &GetGameObject();
  while (root->Parent()) root = root->Parent();
  SafeDestroy(root);
}

void HVLevelLoader::ResetStatics() {
  pendingAssets = false;
  lastBundleLoaded.reset();
  switching_.Reset();
  sessionTimeout = 120;
  reelsTimeout = 120;
  bundleTimeout = 600;
}

}  // namespace HVEngine
