/*
 * Opens the tutorial for the start-up code, records at its start that it was seen, and leads on to
 * the login invitation when it closes.
 */
#include "engine/dialogs/HVTutorial.h"

#include "engine/core/HVPlayerPrefs.h"
#include "engine/dialogs/HVFBConnect.h"

namespace HVEngine::Dialogs {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::startupScreens.ShowTutorial = [] { HVComponent::GetInstance<HVTutorial>(); };
  Network::startupScreens.TutorialExists = [] { return HVComponent::InstanceExists<HVTutorial>(); };
  return true;
}();
}  // namespace

void HVTutorial::Start() {
  HVComponent::Start();
  HVPlayerPrefs::SetInt(version, 1);
  HVPlayerPrefs::Save();
}

void HVTutorial::Release() {
  if (released_) return;
  released_ = true;
  HVComponent::Release();
  // A social network that is linked but not logged in still gets the invitation.
  if ((connectedToFB && loggedInToFB) || connectedToApple) return;
  GetInstance<HVFBConnect>();
}

}  // namespace HVEngine::Dialogs
