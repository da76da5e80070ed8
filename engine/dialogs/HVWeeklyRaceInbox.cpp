#include "engine/dialogs/HVWeeklyRaceInbox.h"

#include <cstdio>

#include "engine/core/HVSharedMethods.h"
#include "engine/dialogs/HVWeeklyRaceDialogs.h"
#include "platform/data/Json.h"

namespace HVEngine::Dialogs {

std::optional<RaceInfo> RaceInfo::Parse(const std::string& message) {
  const std::optional<platform::Json> json = platform::ParseJsonText(message);
  if (!json || !json->is_object()) return std::nullopt;
  RaceInfo info;
  if (!platform::FromJson(*json, info)) return std::nullopt;
  return info;
}

std::string HVWeeklyRaceInbox::Countdown(std::int64_t leftMicros) {
  // The race may be over before the row goes: no negative parts.
  const RaceTimeLeft t = RaceTimeLeft::Of(leftMicros);
  char text[48];
  std::snprintf(text, sizeof text, "%02lldd:%02lldh:%02lldm", t.days, t.hours, t.minutes);
  return text;
}

void HVWeeklyRaceInbox::ShowNotification() {
  if (platform::Label* label = notificationLabel.Get()) label->SetText(info.text1);
  if (!HVComponentExtensions::isNull(NotificationLabel2)) NotificationLabel2->SetText(info.text2);
  StartTask(UpdateTimer(), "UpdateTimer");
}

void HVWeeklyRaceInbox::UpdateTimerLabel() {
  if (HVComponentExtensions::isNull(TimerLabel)) return;
  const std::int64_t now = HVSharedMethods::DateTimeToServerTime(HVSharedMethods::UTCNow());
  TimerLabel->SetText(Countdown(info.time_end - now));
}

platform::Task HVWeeklyRaceInbox::UpdateTimer() {
  while (true) {
    UpdateTimerLabel();
    co_await platform::Seconds(kTimerSeconds);
  }
}

}  // namespace HVEngine::Dialogs
