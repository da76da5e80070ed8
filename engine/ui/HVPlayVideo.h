#pragma once
// A video surface: the clip a symbol or a screen plays on its object. Headless
// nothing is decoded or drawn; what a game drives is kept: whether the video
// plays, and where a pause left it (the start, since the pooled player
// rewinds when no surface uses it). Main thread only.
#include "platform/core/Core.h"

namespace HVEngine::UI {

class HVPlayVideo : public platform::Component {
  HV_COMPONENT(HVPlayVideo, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVPlayVideo>& t) { t.Field("loop", &HVPlayVideo::loop); }

  /// Editor-set: plays again from the start at its end.
  bool loop = false;
  /// The video plays.
  bool isPlaying = false;

  /// Plays once the player is prepared (headless: at once).
  void Play() {
    isPlaying = true;
    ++plays_;
  }
  /// Stops where it is; the player goes back to frame 0 for its next user.
  void Pause() { isPlaying = false; }
  /// Times Play was called.
  int PlayCount() const { return plays_; }

 protected:
  void OnDisable() override { isPlaying = false; }

 private:
  int plays_ = 0;
};

}  // namespace HVEngine::UI
