/*
 * Hides the player panel while the invite dialog is open and brings it back on closing. Awake
 * remembers the panel in a handle and deactivates it, Start asks the network for the friends, and
 * Release reactivates the panel before the dialog itself goes.
 */
#include "engine/dialogs/HVInviteFriends.h"

#include "engine/network/HVNetworkPlayer.h"
#include "platform/core/Log.h"

namespace HVEngine::Dialogs {

HVComponent* HVInviteFriends::Panel() {
  const platform::TypeInfo* type = platform::TypeInfo::Find(panelType);
  if (!type) {
    platform::LogWarning("Invite friends: no player panel class \"" + panelType + "\"");
    return nullptr;
  }
  return GetInstance(type, true);
}

void HVInviteFriends::Awake() {
  HVComponent::Awake();
  if (HVComponent* panel = Panel()) {
    panel_ = panel;
    // Deactivated, not released, so Release can show the same instance again.
    panel->GetGameObject().SetActive(false);
  }
}

void HVInviteFriends::Start() {
  HVComponent::Start();
  RetrieveInvitableFriendsList();
}

void HVInviteFriends::RetrieveInvitableFriendsList() {
  auto* network = dynamic_cast<Network::HVNetworkPlayer*>(Network::HVNetworkCore::Current());
  if (!network) {
    platform::LogWarning("Invite friends: no network to ask for the invitable friends");
    return;
  }
  network->StartTask(network->GetInvitableFriendList(nullptr), "GetInvitableFriendList");
}

void HVInviteFriends::Release() {
  // A repeated call ends here, so the panel is reactivated and the base class released once.
  if (released_) return;
  released_ = true;
  HVComponent* panel = panel_.Get();
  if (!panel) panel = Panel();
  if (panel) panel->GetGameObject().SetActive(true);
  HVComponent::Release();
}

}  // namespace HVEngine::Dialogs
