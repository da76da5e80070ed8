#include "engine/gameplay/PickScreen.h"

#include <algorithm>

namespace HVEngine::Gameplay {

void PickScreens::Register(IPickScreen* screen) {
  if (screen && std::find(live_.begin(), live_.end(), screen) == live_.end()) live_.push_back(screen);
}

void PickScreens::Unregister(IPickScreen* screen) { std::erase(live_, screen); }

void PickScreens::ResetStatics() { live_.clear(); }

}  // namespace HVEngine::Gameplay

#include "engine/gameplay/PlayReport.h"

namespace HVEngine::Gameplay {

void PlayReport::ResetStatics() {
  lines_.clear();
  summary.clear();
  resumeDetail.clear();
}

}  // namespace HVEngine::Gameplay
