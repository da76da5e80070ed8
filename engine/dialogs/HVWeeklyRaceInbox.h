#pragma once
// The inbox row of a weekly-race notice: its two texts and a countdown to
// the race's end, redrawn every minute while the row lives. The notice's
// message is the JSON text {"time_end", "text1", "text2"}.
#include <cstdint>
#include <string>

#include "engine/dialogs/HVInboxItem.h"

namespace HVEngine::Dialogs {

using RaceInfo = PlayerPanel::InboxRaceInfo;

class HVWeeklyRaceInbox : public HVInboxItem {
  HV_COMPONENT(HVWeeklyRaceInbox, HVInboxItem)

 public:
  static void Describe(platform::TypeBuilder<HVWeeklyRaceInbox>& t) {
    t.Field("NotificationLabel2", &HVWeeklyRaceInbox::NotificationLabel2)
        .Field("TimerLabel", &HVWeeklyRaceInbox::TimerLabel);
  }

  static constexpr double kTimerSeconds = 60;

  platform::Handle<platform::Label> NotificationLabel2;
  platform::Handle<platform::Label> TimerLabel;
  RaceInfo info;

  /// The inbox hands the row its notice: kept, then shown.
  void ShowRaceInfo(const RaceInfo& notice) override;
  /// Both texts, and the countdown from now on.
  void ShowNotification() override;
  void UpdateTimerLabel();
  /// "{dd}d:{hh}h:{mm}m" of the time left; none left reads 00d:00h:00m.
  static std::string Countdown(std::int64_t leftMicros);

 private:
  platform::Task UpdateTimer();
};

}  // namespace HVEngine::Dialogs
