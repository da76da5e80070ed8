/*
 * Connects the expired-session dialog to the network layer: the port opens it with the reason, and
 * its login action runs a key login before the dialog releases itself.
 */
#include "engine/dialogs/HVExpiredSessionDialog.h"

#include "engine/network/HVNetworkCore.h"
#include "engine/network/PlayerServicesPort.h"
#include "platform/media/Camera.h"

namespace HVEngine::Dialogs {
namespace {

/// The key login runs on the network component, so it is not cut short with the dialog.
platform::Task LoginOnNetwork() {
  Network::HVNetworkCore* network = Network::HVNetworkCore::Current();
  if (!network) co_return;
  const platform::TaskHandle login = network->StartTask(network->ForceKeyLogin(), "ForceKeyLogin");
  // Joining makes the caller resume only once the login task has ended, whatever its outcome.
  if (login.Valid()) co_await platform::Join(login);
}

[[maybe_unused]] const bool kPluggedIn = [] {
  Network::playerServices.ShowExpiredSession = [](bool loginFail) {
    // A further notice while the dialog is open is dropped, so the first reason stays on show.
    if (HVComponent::InstanceExists<HVExpiredSessionDialog>()) return;
    if (auto* dialog = HVComponent::GetInstance<HVExpiredSessionDialog>(true, true)) dialog->SetValues(loginFail);
  };
  HVExpiredSessionDialog::ForceKeyLogin = &LoginOnNetwork;
  return true;
}();
}  // namespace

void HVExpiredSessionDialog::Start() {
  // `loginFail` must be set before Start runs, as the label is chosen only here.
  platform::GameObject* shown = loginFail ? label1 : label2;
  if (HVComponentExtensions::isValid(shown)) shown->SetActive(true);
}

platform::Task HVExpiredSessionDialog::LoginAndRemoveSelf() {
  // Stops the dialog's drawing during the login, yet the object stays until Release, so the port's
  // existence check still holds back a second dialog.
  if (platform::GameObject* child = GetGameObject().FindChild("Camera"))
    if (auto* camera = child->GetComponent<platform::Camera>()) camera->SetEnabled(false);
  if (ForceKeyLogin) co_await ForceKeyLogin();
  Release();
}

}  // namespace HVEngine::Dialogs
