#include "engine/network/HVGameEvents.h"

#include "engine/core/HVSharedMethods.h"

namespace HVEngine::Network {

void HVGameEvents::ProcessEvents() {
  // Due by the server's microseconds: the clock read once a pass, no time conversion per event.
  const std::int64_t now = HVSharedMethods::DateTimeToServerTime(HVSharedMethods::UTCNow());
  // In place, every fixed step: only an answer or a post refills or empties
  // the queue, never a handler.
  for (std::size_t i = 0; i < eventQueue.size(); ++i) {
    const EventData& evt = eventQueue[i];
    if (eventsViewed.Contains(evt.created_time)) continue;
    if (evt.created_time > now) continue;
    if (!eventHandlers.Offer(evt)) HandleEvent(evt);
  }
}

void HVGameEvents::MarkAsViewed(const EventData* evt) {
  if (evt) eventsViewed.Mark(evt->created_time);
}

bool HVGameEvents::HandleEvent(const EventData& evt) {
  MarkAsViewed(evt);
  return true;
}

void HVGameEvents::ResetStatics() {
  eventQueue.clear();
  eventsViewed.clear();
  eventHandlers.clear();
}

}  // namespace HVEngine::Network
