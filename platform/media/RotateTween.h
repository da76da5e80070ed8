#pragma once
// Turns an object's local rotation by a given amount (Euler degrees, added
// to where it stands) over a duration, eased; the amount is not wrapped, so
// 720 turns twice. Like PathTween it is a component of the turned object and
// ends with it: the completion call runs only on arrival. Main thread only;
// advanced by Update on game time.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/media/Ease.h"

namespace platform {

class RotateTween : public Component {
  HV_COMPONENT(RotateTween, Component)

 public:
  /// Starts turning `target` by `degrees` over `seconds` (a new turn on the
  /// object replaces a running one, from where it stands). 0 s: turned at once.
  static RotateTween* RotateBy(GameObject& target, Vec3 degrees, float seconds, Ease ease = Ease::OutQuad,
                               std::function<void()> onComplete = {});

  /// Moves on by `seconds` of game time (Update does, each frame).
  void Advance(float seconds);

  bool Running() const { return running_; }
  float Elapsed() const { return elapsed_; }
  float Duration() const { return seconds_; }

 protected:
  void Update() override;

 private:
  Vec3 from_, by_;
  float seconds_ = 0;
  float elapsed_ = 0;
  bool running_ = false;
  Ease ease_ = Ease::OutQuad;
  std::function<void()> onComplete_;
};

}  // namespace platform
