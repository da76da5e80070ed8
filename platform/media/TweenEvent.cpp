/*
 * Keeps a clock for each running event and turns its progress into completion messages. Play adds
 * a run that refers to its event by index, Update ages the runs, drops the ended ones and sends
 * their messages last.
 */
#include "platform/media/TweenEvent.h"

#include <algorithm>

namespace platform {

int TweenEvent::Index(std::string_view name) const {
  if (name.empty()) return events.empty() ? -1 : 0;
  for (std::size_t i = 0; i < events.size(); ++i)
    if (events[i].name == name) return static_cast<int>(i);
  return -1;
}

bool TweenEvent::Play(std::string_view name) {
  const int i = Index(name);
  if (i < 0) return false;
  const auto event = static_cast<std::size_t>(i);
  // An event has at most one run: playing it again starts over, delay included.
  std::erase_if(running_, [event](const Run& r) { return r.event == event; });
  running_.push_back({event, 0, 0});
  ++plays_;
  return true;
}

void TweenEvent::Stop(std::string_view name) {
  if (name.empty()) {
    running_.clear();
    return;
  }
  const int i = Index(name);
  if (i >= 0) std::erase_if(running_, [i](const Run& r) { return r.event == static_cast<std::size_t>(i); });
}

bool TweenEvent::IsPlaying(std::string_view name) const {
  // Empty means any run here, while Play and SetDelay take it as the first event.
  if (name.empty()) return !running_.empty();
  const int i = Index(name);
  return std::any_of(running_.begin(), running_.end(),
                     [i](const Run& r) { return i >= 0 && r.event == static_cast<std::size_t>(i); });
}

bool TweenEvent::SetDelay(std::string_view name, float seconds) {
  const int i = Index(name);
  if (i < 0) return false;
  events[static_cast<std::size_t>(i)].delay = seconds;
  return true;
}

void TweenEvent::Update() {
  std::vector<std::string> finished;
  for (Run& r : running_) r.elapsed += Time::DeltaTime();
  std::erase_if(running_, [&](Run& r) {
    // The event list is public and may have shrunk since Play; such a run is dropped.
    if (r.event >= events.size()) return true;
    const TweenEventDef& e = events[r.event];
    if (e.loop) {
      // A pass of no length would end without end.
      if (e.duration <= 0 || e.onComplete.empty()) return false;
      // With delay 1, duration 2 and elapsed 5.5, run is 4.5 and two passes have ended; if one was
      // counted before, one message goes out. A long frame sends one for each pass it covered.
      const double run = r.elapsed - static_cast<double>(e.delay) + Time::kTimeSlack;
      const auto ended = run < 0 ? 0L : static_cast<long>(run / static_cast<double>(e.duration));
      for (; r.passes < ended; ++r.passes) finished.push_back(e.onComplete);
      return false;
    }
    if (r.elapsed + Time::kTimeSlack < static_cast<double>(e.delay) + e.duration) return false;
    if (!e.onComplete.empty()) finished.push_back(e.onComplete);
    return true;
  });
  // After the list is settled: a receiver may play or stop events again.
  for (const std::string& message : finished) GetGameObject().SendMessage(message);
}

}  // namespace platform
