#pragma once
// A flipbook on a sprite widget: shows its frames (sprite names) one after
// another at a frame rate, once or looping, from when it is enabled (or
// played). Advanced by Update on game time; a single pass that reaches its
// end sends "OnSpriteAnimationCompleted" to its object. Main thread only.
#include <string>
#include <vector>

#include "platform/ui/Sprite.h"

namespace platform {

class SpriteAnimation : public Component {
  HV_COMPONENT(SpriteAnimation, Component)

 public:
  static void Describe(TypeBuilder<SpriteAnimation>& t) {
    t.Field("frames", &SpriteAnimation::frames).Field("framesPerSecond", &SpriteAnimation::framesPerSecond)
        .Field("loop", &SpriteAnimation::loop);
  }
  std::vector<std::string> frames;
  float framesPerSecond = 20;
  bool loop = false;

  /// From the first frame again.
  void Play();
  /// Running: a looping one until stopped, a single pass until its last frame has shown its time.
  bool IsPlaying() const { return playing_; }
  void Stop() { playing_ = false; }
  /// Seconds of one pass.
  float Length() const;

 protected:
  void OnEnable() override { Play(); }
  void Update() override;

 private:
  void Show(std::size_t frame);
  float elapsed_ = 0;
  bool playing_ = false;
};

}  // namespace platform
