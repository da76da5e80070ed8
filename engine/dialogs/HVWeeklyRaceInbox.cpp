/*
 * Fills an inbox row from a race notice and keeps its countdown running: the notice is stored
 * first, then both texts and the timer task read it.
 */
#include "engine/dialogs/HVWeeklyRaceInbox.h"

#include <cstdio>

#include "engine/core/HVSharedMethods.h"
#include "engine/dialogs/HVWeeklyRaceDialogs.h"

namespace HVEngine::Dialogs {

std::string HVWeeklyRaceInbox::Countdown(std::int64_t leftMicros) {
  // The race may be over before the row goes: no negative parts.
  const RaceTimeLeft t = RaceTimeLeft::Of(leftMicros);
  char text[48];
  // Each part has at least two digits: 1565 minutes left read 01d:02h:05m.
  std::snprintf(text, sizeof text, "%02lldd:%02lldh:%02lldm", t.days, t.hours, t.minutes);
  return text;
}

void HVWeeklyRaceInbox::ShowRaceInfo(const RaceInfo& notice) {
  info = notice;
  Notification = notice.text1;
  ShowNotification();
}

void HVWeeklyRaceInbox::ShowNotification() {
  if (platform::Label* label = notificationLabel.Get()) label->SetText(info.text1);
  if (platform::Label* label = NotificationLabel2.Get()) label->SetText(info.text2);
  // A row can be given another notice; stopping the old task first keeps two countdown loops from
  // running side by side.
  StopTask("UpdateTimer");
  StartTask(UpdateTimer(), "UpdateTimer");
}

void HVWeeklyRaceInbox::UpdateTimerLabel() {
  platform::Label* label = TimerLabel.Get();
  if (!label) return;
  const std::int64_t now = HVSharedMethods::DateTimeToServerTime(HVSharedMethods::UTCNow());
  label->SetText(Countdown(info.time_end - now));
}

platform::Task HVWeeklyRaceInbox::UpdateTimer() {
  while (true) {
    // Drawn before the wait, so the label is not blank for the first minute.
    UpdateTimerLabel();
    co_await platform::Seconds(kTimerSeconds);
  }
}

}  // namespace HVEngine::Dialogs
