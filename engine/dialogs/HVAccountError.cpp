/*
 * Plugs the account-error screen into the network layer's port during static initialisation; once
 * started, the screen releases the social-login invitation and completes its player id line.
 */
#include "engine/dialogs/HVAccountError.h"

#include "engine/network/PlayerServicesPort.h"

namespace HVEngine::Dialogs {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::playerServices.ShowAccountError = [] { HVComponent::GetInstance<HVAccountError>(true, true); };
  return true;
}();
}  // namespace

void HVAccountError::Start() {
  // The social-login invitation would cover this screen.
  if (HVComponent* invitation = GetInstance("HVFBConnect", false)) invitation->Release();
  // With no known id the text simply ends after "PlayerID: ".
  if (playerID) playerID->SetText("and quote PlayerID: " + currentPlayerID.Value().value_or(std::string()));
}

}  // namespace HVEngine::Dialogs
