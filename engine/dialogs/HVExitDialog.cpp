/*
 * Opens through the start-up port, adapts its lobby button to the current scene and passes a quit
 * request to the host's callback.
 */
#include "engine/dialogs/HVExitDialog.h"

#include "engine/network/StartupScreensPort.h"
#include "platform/core/Input.h"

namespace HVEngine::Dialogs {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::startupScreens.ShowExitDialog = [] { HVComponent::GetInstance<HVExitDialog>(); };
  return true;
}();
}  // namespace

void HVExitDialog::Start() {
  HVComponent::Start();
  platform::GameObject* button = lobbyButton.Get();
  if (!button || ActiveSceneName() != LobbyScene) return;
  // Turning off the collider keeps the button visible but unresponsive; hiding it is the fallback.
  if (auto* collider = button->GetComponent<platform::Collider>(); HVComponentExtensions::isValid(collider))
    collider->SetEnabled(false);
  else
    button->SetActive(false);
}

void HVExitDialog::Quit() {
  // The callback is empty until the host sets it and again after ResetStatics; the dialog closes
  // either way.
  if (quitApplication) quitApplication();
  Release();
}

void HVExitDialog::ResetStatics() { quitApplication = nullptr; }

}  // namespace HVEngine::Dialogs
