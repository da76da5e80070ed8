/*
 * Counts and prints a report after each wait; the task ends at the first wake-up that finds its
 * component gone.
 */
#include "app/GameTimeReport.h"

#include <cstdio>

#include "app/Driver.h"

namespace slotclient {
namespace {
platform::Task Report(platform::Handle<GameTimeReport> self, double interval) {
  while (true) {
    co_await platform::Seconds(interval);
    GameTimeReport* r = self.Get();
    if (!r) co_return;
    ++r->reports;
    char text[96];
    std::snprintf(text, sizeof text, "game time %.2f s, %d fixed steps", platform::Time::GameTime(), r->fixedSteps);
    Say(text);
  }
}
}  // namespace

// A zero or negative interval becomes one second.
void GameTimeReport::Start() { StartTask(Report(this, interval > 0 ? interval : 1.0), "Report"); }

}  // namespace slotclient
