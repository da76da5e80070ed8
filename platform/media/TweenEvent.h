#pragma once
// The tweening package's event component: named tween events on one object
// (a move along a path, a scale, a glow), each played from its start after
// its delay for its duration, once or in a loop, and stopped at will. Nothing
// moves headless; what the game waits on is kept: which events run and when
// each ends. A finished event sends its completion message to the object; a
// looping one sends it at the end of every pass (a circuit of a path).
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Core.h"

namespace platform {

struct TweenEventDef {
  std::string name;
  float duration = 1;  ///< seconds
  float delay = 0;     ///< seconds from Play to the start of the motion
  bool loop = false;
  /// Sent to the object by name when a single run ends, or a loop's pass; empty: nothing.
  std::string onComplete;

  template <class F>
  void Fields(F&& f) {
    f("name", name);
    f("duration", duration);
    f("delay", delay);
    f("loop", loop);
    f("onComplete", onComplete);
  }
};

class TweenEvent : public Component {
  HV_COMPONENT(TweenEvent, Component)
 public:
  static void Describe(TypeBuilder<TweenEvent>& t) { t.Field("events", &TweenEvent::events); }

  std::vector<TweenEventDef> events;

  /// Plays the named event (the first when `name` is empty) from its start;
  /// false when there is no such event.
  bool Play(std::string_view name = {});
  /// Stops the named event (every event when `name` is empty) where it is.
  void Stop(std::string_view name = {});
  /// The named event (any event when empty) runs, its delay included.
  bool IsPlaying(std::string_view name = {}) const;
  /// False when there is no such event.
  bool SetDelay(std::string_view name, float seconds);
  /// Times Play started an event.
  int PlayCount() const { return plays_; }

 protected:
  void Update() override;

 private:
  struct Run {
    std::size_t event = 0;
    double elapsed = 0;  ///< seconds since Play
    long passes = 0;     ///< a loop's passes ended so far
  };
  int Index(std::string_view name) const;

  std::vector<Run> running_;
  int plays_ = 0;
};

}  // namespace platform
