#include "engine/dialogs/HVNoConnection.h"

#include "engine/dialogs/HVLoadingIndicator.h"
#include "engine/network/PlayerServicesPort.h"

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
  HVLoadingIndicator* loading = GetInstance<HVLoadingIndicator>(false, false);
  if (loading) {
    hiddenLoadingScreen = &loading->GetGameObject();
    hiddenLoadingScreen->SetActive(false);
  }
}

void HVNoConnection::OnDestroy() {
  if (platform::GameObject* loading = hiddenLoadingScreen.Get()) loading->SetActive(true);
  HVComponent::OnDestroy();
}

}  // namespace HVEngine::Dialogs
