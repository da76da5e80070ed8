/*
 * Keeps the live pick screens and the last words of those that have left, and clears the lines and
 * texts of PlayReport.
 */
#include "engine/gameplay/PickScreen.h"

#include <algorithm>

namespace HVEngine::Gameplay {

void PickScreens::Register(IPickScreen* screen) {
  if (screen && std::find(live_.begin(), live_.end(), screen) == live_.end()) live_.push_back(screen);
}

void PickScreens::Unregister(IPickScreen* screen) {
  // A second call for the same screen ends here. TakeReport and PickName are virtual, so the
  // screen must still be whole.
  if (!screen || std::erase(live_, screen) == 0) return;
  PickReport last = screen->TakeReport();
  if (!last.lines.empty() || !last.failures.empty()) closed_.emplace_back(screen->PickName(), std::move(last));
}

void PickScreens::ResetStatics() {
  live_.clear();
  closed_.clear();
}

}  // namespace HVEngine::Gameplay

#include "engine/gameplay/PlayReport.h"

namespace HVEngine::Gameplay {

void PlayReport::ResetStatics() {
  lines_.clear();
  failures_.clear();
  summary.clear();
  resumeDetail.clear();
}

}  // namespace HVEngine::Gameplay
