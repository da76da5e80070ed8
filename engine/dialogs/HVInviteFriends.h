#pragma once
// The invite-friends dialog. While it is up the player panel is hidden (its
// object deactivated; the panel is made first when there is none) and comes
// back when the dialog closes. Shown, it asks the server for the friends not
// yet in the game, which the template lists and invites.
#include <string>

#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVInviteFriends : public HVComponent {
  HV_COMPONENT(HVInviteFriends, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVInviteFriends>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/InviteFriends"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "InviteFriends"});
    t.Attribute(HVDialogAttribute{true});
  }

  /// The player panel's class, found by name: the panel sits with the player
  /// services' pages. Wiring: Engine::Reset keeps it.
  static inline std::string panelType = "HVPlayerPanel";

  /// Asks the scene's network for the invitable friends, without a callback.
  void RetrieveInvitableFriendsList();
  /// Shows the player panel again (making it when it is gone), then closes.
  void Release() override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  /// The panel, made when none is registered; null without the panel's class.
  static HVComponent* Panel();
  platform::Handle<HVComponent> panel_;
  bool released_ = false;
};

}  // namespace HVEngine::Dialogs
