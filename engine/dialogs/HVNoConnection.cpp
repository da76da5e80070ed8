/*
 * Connects the dialog to the network's hooks for showing and finding it, and keeps the loading
 * screen out of its way. Awake and each fixed step deactivate the loading screen's object, and
 * OnDestroy activates it again.
 */
#include "engine/dialogs/HVNoConnection.h"

#include "engine/dialogs/HVLoadingIndicator.h"
#include "engine/network/PlayerServicesPort.h"
#include "platform/core/Log.h"

namespace HVEngine::Dialogs {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::playerServices.ShowNoConnection = [] { HVComponent::GetInstance<HVNoConnection>(true, true); };
  Network::playerServices.NoConnectionExists = [] { return HVComponent::InstanceExists<HVNoConnection>(); };
  return true;
}();
}  // namespace

void HVNoConnection::Awake() {
  HVComponent::Awake();
  platform::LogError("no connection");
  HideLoadingScreen();
}

void HVNoConnection::FixedUpdate() { HideLoadingScreen(); }

void HVNoConnection::HideLoadingScreen() {
  // Deactivated and not released, so the same screen can come back in OnDestroy.
  if (HVLoadingIndicator* loading = GetInstance<HVLoadingIndicator>(false, true))
    loading->GetGameObject().SetActive(false);
}

void HVNoConnection::OnDestroy() {
  if (HVLoadingIndicator* loading = GetInstance<HVLoadingIndicator>(false, true))
    loading->GetGameObject().SetActive(true);
  HVComponent::OnDestroy();
}

}  // namespace HVEngine::Dialogs
