#pragma once
// The lobby's weekly-race button: a countdown to the race end and a fill of
// the share of the race gone, updated every minute once a race start is
// known, and the entry into each new race (while no race is known, every
// update asks again). A tap opens the rankings while a race is known.
#include <cstdint>
#include <string>

#include "engine/core/HVComponent.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace HVEngine::Actions {

class ShowWeeklyRace : public platform::Component {
  HV_COMPONENT(ShowWeeklyRace, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<ShowWeeklyRace>& t) {
    t.Field("timeProgress", &ShowWeeklyRace::timeProgress)
        .Field("timeLabel", &ShowWeeklyRace::timeLabel)
        .Message("OnClick", &ShowWeeklyRace::OnClick);
  }

  static constexpr double kPollSeconds = 1;     ///< while no race start is known
  static constexpr double kUpdateSeconds = 60;  ///< once one is

  platform::Sprite* timeProgress = nullptr;
  platform::Label* timeLabel = nullptr;
  std::int64_t lastRaceEnd = 0;  ///< the race end seen at the previous update
  /// Entries this button asked for.
  int entries = 0;

  void OnClick();
  void UpdateDisplay(std::int64_t value);
  void UpdateProgressBar();

  /// "{days}d:{hh}h:{mm}m" of the time to the end, in server microseconds; none left reads 0d:00h:00m.
  static std::string Countdown(std::int64_t leftMicros);

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  bool HasCountdown() const;
  platform::Task UpdateProgress();
};

}  // namespace HVEngine::Actions
