#pragma once
// The inbox row of a weekly-race notice: its two texts and a countdown to
// the race's end, redrawn every minute while the row lives. The notice's
// message is the JSON text {"time_end", "text1", "text2"}.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/dialogs/HVInboxItem.h"

namespace HVEngine::Dialogs {

struct RaceInfo {
  std::int64_t time_end = 0;  ///< server time, microseconds
  std::string text1, text2;
  template <class F>
  void Fields(F&& f) {
    f("time_end", time_end);
    f("text1", text1);
    f("text2", text2);
  }
  /// The notice's message read; none when it is not such a record.
  static std::optional<RaceInfo> Parse(const std::string& message);
};

class HVWeeklyRaceInbox : public HVInboxItem {
  HV_COMPONENT(HVWeeklyRaceInbox, HVInboxItem)

 public:
  static void Describe(platform::TypeBuilder<HVWeeklyRaceInbox>& t) {
    t.Field("NotificationLabel2", &HVWeeklyRaceInbox::NotificationLabel2)
        .Field("TimerLabel", &HVWeeklyRaceInbox::TimerLabel);
  }

  static constexpr double kTimerSeconds = 60;

  platform::Label* NotificationLabel2 = nullptr;
  platform::Label* TimerLabel = nullptr;
  RaceInfo info;

  void ShowNotification() override;
  void UpdateTimerLabel();
  /// "{dd}d:{hh}h:{mm}m" of the time left; none left reads 00d:00h:00m.
  static std::string Countdown(std::int64_t leftMicros);

 private:
  platform::Task UpdateTimer();
};

}  // namespace HVEngine::Dialogs
