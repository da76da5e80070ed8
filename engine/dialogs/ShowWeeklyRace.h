#pragma once
// The lobby's weekly-race button. It shows its loading state while there is
// no race (end 0 or less) and asks to enter the race again once the race it
// shows has ended, or when the end time changes: once per end value, so a
// server without a race is not asked every frame.
#include <cstdint>
#include <optional>

#include "engine/core/HVComponent.h"
#include "engine/core/HVSharedData.h"

namespace HVEngine::Dialogs {

class ShowWeeklyRace : public HVComponent {
  HV_COMPONENT(ShowWeeklyRace, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<ShowWeeklyRace>& t) {
    t.Field("loadingState", &ShowWeeklyRace::loadingState);
  }

  platform::GameObject* loadingState = nullptr;  ///< shown while there is no race
  /// Entry calls this button asked for.
  int entries = 0;

  bool Loading() const { return HVSharedData::WeeklyRaceEnd.Value() <= 0; }

 protected:
  void Start() override;

 private:
  void OnRaceEnd(std::int64_t end);
  platform::Task WatchEnd();
  void Enter();

  std::optional<std::int64_t> lastEnd_;
  std::optional<std::int64_t> enteredAfter_;  ///< the passed end an entry was asked for
};

}  // namespace HVEngine::Dialogs
