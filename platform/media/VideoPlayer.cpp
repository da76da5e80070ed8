/*
 * Simulates playback as a small state machine: idle, preparing, prepared, and then playing or
 * paused. Play on an unprepared player only notes the wish and starts Prepare; Update counts the
 * delay down, then either reports an error or shows the first frame and honours the wish. While
 * playing, Update derives the frame from the running time, and Present puts the player's texture
 * into the target renderer's property block.
 */
#include "platform/media/VideoPlayer.h"

#include <cmath>
#include <utility>

namespace platform {
namespace {
struct Decoder {
  double prepareSeconds = 0.2;
  std::function<bool(const std::string&)> fails;
};
Decoder& Backend() {
  static Decoder d;
  return d;
}
/// Picture size of a URL source or a clip: the decoder reports none headless.
constexpr int kPictureWidth = 256, kPictureHeight = 256;
}  // namespace

bool JsonCodec<VideoClipPtr>::Read(const Json& j, VideoClipPtr& out, JsonError& err) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  VideoClip clip;
  if (!ReadJson(j, clip, err)) return false;
  out = std::make_shared<const VideoClip>(std::move(clip));
  return true;
}

void JsonCodec<VideoClipPtr>::Write(Json& j, const VideoClipPtr& v) {
  if (v)
    WriteJson(j, *v);
  else
    j = nullptr;
}

double VideoPlayer::PrepareSeconds() { return Backend().prepareSeconds; }
void VideoPlayer::SetPrepareSeconds(double seconds) { Backend().prepareSeconds = seconds > 0 ? seconds : 0; }
void VideoPlayer::SetPrepareFailure(std::function<bool(const std::string&)> fails) {
  Backend().fails = std::move(fails);
}
// Puts back the default delay and removes the failure test, which are shared by all players.
void VideoPlayer::ResetStatics() { Backend() = Decoder{}; }

std::string VideoPlayer::SourceName() const {
  if (source == VideoSource::VideoClip) return clip ? clip->name : std::string();
  return url;
}

double VideoPlayer::frameRate() const {
  if (source == VideoSource::VideoClip && clip && clip->frameRate > 0) return clip->frameRate;
  return kUrlFrameRate;
}

Texture* VideoPlayer::Picture() const {
  if (renderMode == VideoRenderMode::RenderTexture) return targetTexture.Get();
  return ownPicture_.get();
}

void VideoPlayer::Prepare() {
  if (prepared_ || preparing_) return;
  error_.reset();
  // Made once and kept across Stop, so a renderer that already shows it needs no new write.
  if (renderMode == VideoRenderMode::MaterialOverride && !ownPicture_)
    ownPicture_ = std::make_unique<Texture>(SourceName(), kPictureWidth, kPictureHeight);
  preparing_ = true;
  prepareLeft_ = Backend().prepareSeconds;
}

void VideoPlayer::Play() {
  if (prepared_) {
    playing_ = true;
    Present();
    return;
  }
  playWhenPrepared_ = true;
  Prepare();
}

void VideoPlayer::Pause() {
  playing_ = false;
  playWhenPrepared_ = false;
}

void VideoPlayer::Stop() {
  // Dropping the prepared state makes the next Play wait through the delay again.
  playing_ = prepared_ = preparing_ = playWhenPrepared_ = false;
  time_ = 0;
  frame_ = 0;
}

void VideoPlayer::SetFrame(std::int64_t value) {
  frame_ = value < 0 ? 0 : value;
  // Time follows the frame, so playback goes on from here: frame 45 at 30 per second is 1.5 s.
  time_ = static_cast<double>(frame_) / frameRate();
  if (prepared_) Present();
}

void VideoPlayer::Start() {
  if (playOnAwake && !playing_) Play();
}

void VideoPlayer::Update() {
  const double dt = Time::UnscaledDeltaTime();
  if (preparing_) {
    prepareLeft_ -= dt;
    if (prepareLeft_ > Time::kTimeSlack) return;
    preparing_ = false;
    const std::string name = SourceName();
    const auto& fails = Backend().fails;
    if (name.empty() || (fails && fails(name))) {
      error_ = name.empty() ? "no video source" : "cannot open " + name;
      playWhenPrepared_ = false;
      // A copy: the callback may change the player.
      if (const auto report = errorReceived) report(*error_);
      return;
    }
    prepared_ = true;
    Present();
    if (playWhenPrepared_) {
      playWhenPrepared_ = false;
      playing_ = true;
    }
    return;  // the first frame is shown before time moves it on
  }
  if (!playing_) return;
  time_ += dt * playbackSpeed;
  // At 30 frames per second 0.5 s gives frame 15. The small addend keeps a product that rounding
  // left just under a whole number from showing the frame before.
  std::int64_t next = static_cast<std::int64_t>(std::floor(time_ * frameRate() + 1e-9));
  if (const std::int64_t count = frameCount(); count > 0 && next >= count) {
    if (isLooping) {
      // For 300 frames at 30 per second, 10.15 s gives frame 304, which becomes frame 4 at 0.15 s;
      // the overshoot is kept, so loops do not drift.
      next %= count;
      time_ = std::fmod(time_, static_cast<double>(count) / frameRate());
    } else {
      next = count - 1;
      playing_ = false;
    }
  }
  if (next != frame_) {
    frame_ = next;
    Present();
  }
}

void VideoPlayer::Present() {
  if (renderMode != VideoRenderMode::MaterialOverride) return;  // the target texture holds the picture
  RendererComponent* target = targetMaterialRenderer.Get();
  if (!target || !ownPicture_) return;
  MaterialPropertyBlock block;
  target->GetPropertyBlock(block);
  // Already shown: without this test each new frame would count as another property block write.
  if (block.GetTexture(targetMaterialProperty) == ownPicture_.get()) return;
  block.SetTexture(targetMaterialProperty, ownPicture_.get());
  target->SetPropertyBlock(block);
}

void VideoPlayer::OnDestroy() { ownPicture_.reset(); }

}  // namespace platform
