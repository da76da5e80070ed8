/*
 * Offers the agreement screen to the start-up code through two port functions, one that opens it
 * and one that tells whether it exists. Start launches a task that keeps the screen's camera
 * object off until loading is over, and Accept records the consent and closes the screen.
 */
#include "engine/dialogs/HVEULAScreen.h"

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVTrackEvent.h"
#include "engine/core/HVTransition.h"
#include "engine/dialogs/HVLoadingIndicator.h"
#include "engine/dialogs/HVTutorial.h"

namespace HVEngine::Dialogs {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::startupScreens.ShowEULA = [] { HVComponent::GetInstance<HVEULAScreen>(); };
  Network::startupScreens.EULAExists = [] { return HVComponent::InstanceExists<HVEULAScreen>(); };
  return true;
}();
}  // namespace

void HVEULAScreen::Start() {
  HVComponent::Start();
  StartTask(ShowWhenLoaded(this), "ShowWhenLoaded");
}

platform::Task HVEULAScreen::ShowWhenLoaded(platform::Handle<HVEULAScreen> self) {
  co_await platform::While([] { return InstanceExists<HVLoadingIndicator>(); });
  if (platform::Camera* camera = self->renderCamera.Get()) camera->GetGameObject().SetActive(true);
  self->shown_ = true;
}

void HVEULAScreen::Accept() {
  // The screen still exists during the fade, so a second tap must not track the event or open the
  // tutorial again.
  if (accepted_) return;
  accepted_ = true;
  External::HVTrackEvent::Track("EULA Accepted");
  HVPlayerPrefs::SetInt(version, 1);
  // Saved before the fade begins, so the consent does not depend on the closing animation
  // finishing.
  HVPlayerPrefs::Save();
  if (!HVPlayerPrefs::HasKey(HVTutorial::version)) GetInstance<HVTutorial>();
  Transitions::TransitionExtensions::ReleaseWithTransition<Transitions::HVFadeTransition>(this, 0);
}

}  // namespace HVEngine::Dialogs
