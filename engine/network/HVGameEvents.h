#pragma once
// The game-event queue: the events of the game being played, from the last
// answer with statistics. Each fixed step the due ones are offered to the
// handlers; those dealt with are acknowledged by the next post
// ("game_events_processed") and then forgotten. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/HVComponent.h"
#include "engine/network/HVHandlerList.h"
#include "engine/network/ViewedTimes.h"
#include "engine/network/httpResponse.h"

namespace HVEngine::Network {

class HVGameEvents : public HVComponent {
  HV_COMPONENT(HVGameEvents, HVComponent)

 public:
  using Handler = HVHandler<EventData>;

  /// The active game's events, in the answer's order.
  static inline std::vector<EventData> eventQueue;
  /// Created times of events dealt with and not yet acknowledged.
  static inline ViewedTimes eventsViewed;
  static inline HVHandlerList<EventData> eventHandlers;

  static void RegisterHandler(const Handler& handler) { eventHandlers.Register(handler); }
  /// Offers every due event not yet viewed to the handlers; the fallback takes the rest.
  static void ProcessEvents();
  /// Nothing for null.
  static void MarkAsViewed(const EventData* evt);
  static void MarkAsViewed(const EventData& evt) { MarkAsViewed(&evt); }
  /// The fallback: the event counts as dealt with unseen.
  static bool HandleEvent(const EventData& evt);
  /// Created times joined by ",", in marking order; empty when none.
  static std::string BuildEventsString() { return eventsViewed.Join(); }

  /// Empties queue, marks and handlers.
  HV_STATICS(HVGameEvents);
};

}  // namespace HVEngine::Network
