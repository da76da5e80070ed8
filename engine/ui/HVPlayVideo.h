#pragma once
// Looping videos on scene surfaces. Surfaces that show the same video share
// one player: the pool keyed by the video's address hands players out,
// counts the surfaces using each and destroys a player when its last surface
// goes, unless it is kept alive. A video plays into a texture that any number
// of surfaces draw, or into the material of one surface (its target) whose
// picture the others copy, at most 30 times a second. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/media/RenderTexture.h"
#include "platform/media/RendererComponent.h"
#include "platform/media/VideoPlayer.h"

namespace HVEngine::UI {

class HVPlayVideoManager;

class HVPlayVideo : public platform::Component {
  HV_COMPONENT(HVPlayVideo, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVPlayVideo>& t) {
    t.Field("videoClip", &HVPlayVideo::videoClip)
        .Field("url", &HVPlayVideo::url)
        .Field("persistent", &HVPlayVideo::persistent)
        .Field("autoPlay", &HVPlayVideo::autoPlay)
        .Field("useRenderTexture", &HVPlayVideo::useRenderTexture)
        .Field("width", &HVPlayVideo::width)
        .Field("height", &HVPlayVideo::height)
        .Field("useStreamingAssets", &HVPlayVideo::useStreamingAssets);
  }

  platform::VideoClipPtr videoClip;  ///< a video inside the app; used instead of `url` when set
  std::string url;                   ///< under the video base address, or the streaming assets
  bool persistent = false;           ///< the pooled player outlives its last surface
  bool autoPlay = false;
  bool useRenderTexture = false;  ///< into a texture rather than into this surface's material
  int width = 0, height = 0;      ///< pixels of that texture
  bool useStreamingAssets = false;
  platform::Handle<platform::VideoPlayer> player;
  platform::Handle<platform::RendererComponent> _r;  ///< the surface
  bool ready = false;  ///< the player is prepared
  bool isPlaying = false;  ///< set when playing starts, cleared by Stop and Pause

  /// Plays once the player is prepared (nothing while this component is disabled).
  void Play();
  /// Leaves the player without destroying it.
  void Pause();
  /// Hides the surface and leaves the player, which may then be destroyed.
  void Stop(bool canDestroy);
  bool Ready() const { return ready; }

 protected:
  void Start() override;
  void OnDisable() override { Stop(false); }
  void OnDestroy() override { Stop(true); }

 private:
  friend class HVPlayVideoManager;
  void Initialise();
  platform::Task WaitPrepared();
  platform::Task PlayWhenReady();
  bool initialised_ = false;
};

class HVPlayVideoManager : public platform::Component {
  HV_COMPONENT(HVPlayVideoManager, platform::Component)

 public:
  /// Where the app's hosted videos live; a setting of the run (Engine::Reset keeps it).
  static inline std::string baseURL;
  /// Seconds between two copies of a material player's picture to its other surfaces.
  static constexpr double kCopyInterval = 1.0 / 30;

  HVPlayVideoManager() = default;
  /// A copy starts with an empty pool: players and textures are not shared.
  HVPlayVideoManager(const HVPlayVideoManager& other) : platform::Component(other) {}

  /// The pool; made on first use.
  static HVPlayVideoManager& Instance();
  static HVPlayVideoManager* Existing() { return _instance.Get(); }

  /// A player rendering into a w x h texture for the address; none when the
  /// address already has a player of the other kind.
  platform::VideoPlayer* GetPlayer(const platform::VideoClipPtr& video, const std::string& url, int w, int h,
                                   bool persistent, bool useStreamingAssets);
  /// A player rendering into `renderer`'s material for the address; none as above.
  platform::VideoPlayer* GetPlayer(const platform::VideoClipPtr& video, const std::string& url,
                                   platform::RendererComponent* renderer, bool persistent, bool useStreamingAssets);

  static void Play(HVPlayVideo& user);
  static void Stop(HVPlayVideo& user, bool canDestroy);
  static void UpdateMaterial(HVPlayVideo& user);

  /// Surfaces using the address's player.
  std::size_t UserCount(const std::string& url) const;
  bool Pooled(const std::string& url) const { return playerPool.contains(url); }
  bool KeptAlive(const platform::VideoPlayer* player) const;

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  struct Entry {
    platform::Handle<platform::VideoPlayer> player;
    platform::MaterialPropertyBlock block;
    std::vector<platform::Handle<HVPlayVideo>> users;
    std::unique_ptr<platform::RenderTexture> texture;  ///< the render-texture kind's picture
  };
  static inline platform::Handle<HVPlayVideoManager> _instance;

  platform::VideoPlayer* MakePlayer(const platform::VideoClipPtr& video, const std::string& url,
                                    bool useStreamingAssets, Entry& entry);
  /// The address's player; none, and `clash` set (logged), when it renders the other way.
  platform::VideoPlayer* ExistingOfKind(const std::string& url, platform::VideoRenderMode mode, bool& clash);
  static platform::Task Prepare(platform::Handle<HVPlayVideoManager> pool, std::string url);
  /// A material player whose target surface has gone draws into a remaining surface.
  void Retarget(Entry& entry);
  void CopyPicture(Entry& entry);

  std::map<std::string, Entry> playerPool;
  std::vector<platform::Handle<platform::VideoPlayer>> keepAlive;
  double _lastUpdate = -1;
};

}  // namespace HVEngine::UI
