/*
 * Logs a numbered beat after each wait, and looks its component up again through the handle
 * because it may have gone during the wait.
 */
#include "app/Heartbeat.h"

namespace slotclient {
namespace {
platform::Task Beat(platform::Handle<Heartbeat> self, double interval) {
  while (true) {
    co_await platform::Seconds(interval);
    Heartbeat* h = self.Get();
    if (!h) co_return;
    ++h->beats;
    platform::Log("heartbeat " + std::to_string(h->beats) + " at " + std::to_string(platform::Time::GameTime()) +
                  " s, " + std::to_string(h->fixedSteps) + " fixed steps");
  }
}
}  // namespace

// An interval of zero or less becomes one second.
void Heartbeat::Start() { StartTask(Beat(this, interval > 0 ? interval : 1.0), "Beat"); }

}  // namespace slotclient
