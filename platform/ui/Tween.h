#pragma once
// Tweens: a value moved from `from` to `to` over `duration` seconds while the
// component is enabled (enabling it starts it), once, looping or back and
// forth, eased by `method`. The factor runs 0 -> 1 forward and 1 -> 0 in
// reverse; a tween that plays once switches itself off at its end and then
// tells its listeners and its bound methods, `current` being it meanwhile.
// By default it runs on the unscaled clock, so a paused game still fades.
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/EnumCodec.h"
#include "platform/ui/EventBinding.h"

namespace platform {

class Tweener : public Component {
  HV_COMPONENT(Tweener, Component)
 public:
  enum class Style { Once, Loop, PingPong };
  enum class Method { Linear, EaseIn, EaseOut, EaseInOut };
  static void Describe(TypeBuilder<Tweener>& t);
  Tweener() = default;
  /// A copy takes the settings and bindings, starting over; code listeners stay with the original.
  Tweener(const Tweener& other);

  /// The tween whose end is being told; null at all other times. Valid this frame.
  static Tweener* current;

  float duration = 1;  ///< seconds from one end to the other; 0 jumps there
  float delay = 0;     ///< seconds after it starts running before it moves
  Style style = Style::Once;
  Method method = Method::Linear;
  bool ignoreTimeScale = true;
  int tweenGroup = 0;
  std::vector<EventBinding> onFinished;

  /// 0..1, before easing.
  float TweenFactor() const { return factor_; }
  bool PlaysForward() const { return forward_; }
  /// Runs from where it is towards the end (forward) or the start, switched on.
  void Play(bool forward);
  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  /// Back to the end it starts from in its direction, drawn there, the delay to run again.
  void ResetToBeginning();
  /// Draws the value at `factor` (eased).
  void Sample(float factor, bool isFinished);

  std::uint64_t AddFinishedListener(std::function<void()> listener);
  void RemoveFinishedListener(std::uint64_t id);

 protected:
  /// Writes the value at the eased factor to what the tween drives.
  virtual void OnUpdate(float eased, bool isFinished) {}
  void Update() override;

 private:
  void Finish();

  float factor_ = 0;
  bool forward_ = true;
  bool started_ = false;
  double startTime_ = 0;
  std::vector<std::pair<std::uint64_t, std::function<void()>>> listeners_;
  std::uint64_t nextListener_ = 1;
};

template <>
struct EnumNames<Tweener::Style> {
  static constexpr std::array kNames{"Once", "Loop", "PingPong"};
};
template <>
struct EnumNames<Tweener::Method> {
  static constexpr std::array kNames{"Linear", "EaseIn", "EaseOut", "EaseInOut"};
};

/// Fades the widget, else the panel, on its object.
class TweenAlpha : public Tweener {
  HV_COMPONENT(TweenAlpha, Tweener)
 public:
  static void Describe(TypeBuilder<TweenAlpha>& t) { t.Field("from", &TweenAlpha::from).Field("to", &TweenAlpha::to); }

  float from = 1, to = 1;

  /// The alpha now: the driven widget's or panel's, else the last one drawn.
  float Value() const;
  void SetValue(float alpha);

 protected:
  void OnUpdate(float eased, bool isFinished) override;

 private:
  float value_ = 1;
};

}  // namespace platform
