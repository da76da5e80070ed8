#pragma once
// The loader of a loader scene ("<target>Loader"): it starts the target
// game's server session, fetches the reel strips an unfinished feature needs,
// loads the target scene from the build or from its asset bundle while
// showing the download progress, and removes itself through a fade once the
// target has loaded. It survives the switch to the target. Every wait on the
// server or a bundle is bounded; past the bound, as on any failure, the
// player goes back to the lobby with the target game cleared.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/HVComponent.h"
#include "platform/data/Json.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

namespace HVEngine {

/// What the loader asks of the network module, which sits above this one and
/// fills it when linked. A part left empty reads as "nothing to run".
struct HVLevelLoaderPort {
  /// Starts the session of the game on the scene's network component and
  /// returns the running task; an invalid handle when no session can start
  /// (no network component, no row for the key, or a row without a starter).
  std::function<platform::TaskHandle(const std::string& gameKey, std::function<void()> onSuccess,
                                     std::function<void(std::string)> onFailure)>
      startGameSession;
  /// Starts the forced fetch of comma-separated strip ids on the scene's
  /// network component; an invalid handle when it cannot run.
  std::function<platform::TaskHandle(const std::string& ids, std::function<void(std::string)> onFailure)> getReelsData;
  /// The unfinished feature the session reported; null without one.
  std::function<const platform::OrderedMap<platform::Json>*()> unfinishedFeature;
};

class HVLevelLoader : public HVComponent {
  HV_COMPONENT(HVLevelLoader, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVLevelLoader>& t);

  /// Wiring: resets keep it.
  static inline HVLevelLoaderPort port{};

  // Set in the loader scene.
  bool stopSound = true;      ///< stop the music whenever a scene loads while the loader lives
  bool autoLoad = true;       ///< load the target as soon as its data is prepared
  bool useTransition = true;  ///< leave through a fade rather than at once
  platform::Handle<platform::Slider> progressBar;
  platform::Handle<platform::Label> progressText;

  /// The common-asset bundles are loading; scene loads wait meanwhile.
  static inline bool pendingAssets = false;
  /// Bundle key of the scene loaded last from a bundle; its reference is held
  /// until the next load.
  static inline std::optional<std::string> lastBundleLoaded;

  /// Bounds of the waits, in seconds of game time; settable for tests.
  static inline double sessionTimeout = 120;
  static inline double reelsTimeout = 120;
  static inline double bundleTimeout = 600;

  /// After a successful session start: clears the target game and prepares the data.
  void PrepareSession();
  /// Clears the target game and returns to the lobby; `error` is logged, not shown.
  void LoadFailure(std::string error);
  platform::Task PrepareData();
  /// Takes TargetScene (leaving it empty) and loads it.
  void LoadNextScene();
  platform::Task LoadSceneAsync(std::string sceneName);
  platform::Task AddTransition();
  void RemovePreloader();

  // ---- virtual slots, in slot order --------------------------------------------
  /// 0 to 1: the bar's value; the label shows the whole percentage from 1 on.
  virtual void DisplayProgress(float progress);
  /// Fetches the strips the unfinished feature of the session this loader
  /// started names ("Reels" as a text, "start_reels" as a text or as one text
  /// per reelset).
  virtual platform::Task PreprocessGameData();

  /// The load failed and the lobby was asked for.
  bool Failed() const { return failed_; }
  /// The scene a loader is bringing in, from the loader's creation until that
  /// scene has loaded or the load failed; empty otherwise. A second switch
  /// asked for meanwhile is refused (HVSharedMethods::LoadScene).
  static std::string SwitchTarget();

  HV_STATICS(HVLevelLoader);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void LevelLoaded();
  platform::Task StartSession(std::string gameKey);
  /// The loader bringing in its target; null once it has loaded, failed or gone.
  static inline platform::Handle<HVLevelLoader> switching_;
  std::uint64_t sceneListener_ = 0;
  std::string target_;  ///< TargetScene when the loader started
  bool failed_ = false;
  bool sessionStarted_ = false;  ///< this loader started the target game's session
};

}  // namespace HVEngine
