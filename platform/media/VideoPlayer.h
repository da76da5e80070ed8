#pragma once
// Video playback of a clip shipped with the app or of a file at a URL, into a
// render texture or into a renderer's material (through its property block).
// Headless nothing is decoded: preparing ends after a set delay of engine
// time, or fails for the sources a test names; once prepared the frame
// advances with the engine's unscaled time at the clip's frame rate, and the
// picture written is the player's own texture (or the target texture), so
// what shows where can be read back. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Core.h"
#include "platform/media/RenderTexture.h"
#include "platform/media/RendererComponent.h"

namespace platform {

struct VideoClip {
  std::string name;
  double frameRate = 30;        ///< frames per second
  std::int64_t frameCount = 0;  ///< 0: as long as it plays
  template <class F>
  void Fields(F&& f) {
    f("name", name);
    f("frameRate", frameRate);
    f("frameCount", frameCount);
  }
};
using VideoClipPtr = std::shared_ptr<const VideoClip>;

/// Scene data writes a clip inline: {"name": "Promo", "frameRate": 30, "frameCount": 300}; null is none.
template <>
struct JsonCodec<VideoClipPtr> {
  static bool Read(const Json& j, VideoClipPtr& out, JsonError& err);
  static void Write(Json& j, const VideoClipPtr& v);
};

enum class VideoRenderMode { RenderTexture, MaterialOverride };
enum class VideoSource { VideoClip, Url };

class VideoPlayer : public Component {
  HV_COMPONENT(VideoPlayer, Component)

 public:
  /// Frame rate of a URL source, which carries no clip.
  static constexpr double kUrlFrameRate = 30;

  // ---- settings ------------------------------------------------------------
  VideoSource source = VideoSource::VideoClip;
  VideoClipPtr clip;
  std::string url;
  bool playOnAwake = true;
  bool waitForFirstFrame = true;
  bool skipOnDrop = false;
  bool isLooping = false;
  float playbackSpeed = 1;
  VideoRenderMode renderMode = VideoRenderMode::MaterialOverride;
  Handle<RenderTexture> targetTexture;               ///< RenderTexture mode
  Handle<RendererComponent> targetMaterialRenderer;  ///< MaterialOverride mode
  std::string targetMaterialProperty = Material::kMainTex.data();
  /// Runs once when preparing fails, with the reason.
  std::function<void(const std::string&)> errorReceived;

  // ---- control ---------------------------------------------------------------
  /// Starts preparing the source (again after a failure); nothing while prepared.
  void Prepare();
  /// Plays from the current frame; prepares first when not prepared.
  void Play();
  /// Keeps the frame.
  void Pause();
  /// Back to frame 0, not prepared any more.
  void Stop();
  bool isPrepared() const { return prepared_; }
  bool isPlaying() const { return playing_; }
  /// Preparing failed; set until the next Prepare.
  const std::optional<std::string>& Error() const { return error_; }
  std::int64_t frame() const { return frame_; }
  /// Seeks: the picture shows that frame at once.
  void SetFrame(std::int64_t value);
  /// The clip's frames; 0 for a URL source.
  std::int64_t frameCount() const { return clip && source == VideoSource::VideoClip ? clip->frameCount : 0; }
  double frameRate() const;
  /// The texture the picture is written into: the target texture, or the
  /// player's own in MaterialOverride mode (made at the first Prepare).
  Texture* Picture() const;
  /// What the source is known by: the clip's name or the URL.
  std::string SourceName() const;

  // ---- the headless decoder ------------------------------------------------
  /// Unscaled seconds a prepare takes; 0.2 by default.
  static double PrepareSeconds();
  static void SetPrepareSeconds(double seconds);
  /// Sources (by SourceName) whose prepare fails; none by default.
  static void SetPrepareFailure(std::function<bool(const std::string& source)> fails);
  HV_STATICS(VideoPlayer);

 protected:
  /// Plays when `playOnAwake` (at the first frame, once the settings are made).
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  /// Writes the picture where the render mode says.
  void Present();

  bool preparing_ = false;
  bool prepared_ = false;
  bool playing_ = false;
  bool playWhenPrepared_ = false;
  double prepareLeft_ = 0;
  double time_ = 0;  ///< seconds into the video
  std::int64_t frame_ = 0;
  std::optional<std::string> error_;
  std::unique_ptr<Texture> ownPicture_;
};

}  // namespace platform
