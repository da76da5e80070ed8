#pragma once
// The close buttons' actions: close a given component, the dialog that holds
// the button, or one of the app's dialogs, most of them with a fade. Each
// looks its dialog up without creating it, and a dialog already fading out
// is closed once, however often the button is tapped meanwhile. The game's
// help screen lives in a module above this one and is found by its class
// name. Main thread only.
#include <string>

#include "engine/core/HVComponent.h"
#include "engine/core/HVFadeTransition.h"
#include "engine/dialogs/HVAwardsDialog.h"
#include "engine/dialogs/HVFBConnect.h"
#include "engine/dialogs/HVOptionsScreen.h"
#include "engine/dialogs/HVPlayerPanel.h"
#include "engine/iap/HVShopScreen.h"
#include "engine/ui/HVClickAction.h"

namespace HVEngine::Actions {

/// Releases `dialog` through a fade; nothing when it is none or already fading out.
void ReleaseOnceWithFade(HVComponent* dialog);

/// The class names by which the games' help screen and screens holder are
/// found (they live in the gameplay module, above this one).
struct GameScreenClasses {
  static inline std::string helpScreen = "HVHelpScreen";
  static inline std::string screensHolder = "HVBaseScreens";
  HV_STATICS(GameScreenClasses);
};

class HVCloseComponent : public HVClickAction {
  HV_COMPONENT(HVCloseComponent, HVClickAction)

 public:
  static void Describe(platform::TypeBuilder<HVCloseComponent>& t) { t.Field("target", &HVCloseComponent::target); }
  platform::Handle<HVComponent> target;
  void Action() override;
};

class HVCloseCurrentDialog : public HVClickAction {
  HV_COMPONENT(HVCloseCurrentDialog, HVClickAction)

 public:
  static void Describe(platform::TypeBuilder<HVCloseCurrentDialog>& t) {
    t.Field("target", &HVCloseCurrentDialog::target);
  }
  /// Empty: the parent of this object, resolved at the first tap and kept.
  platform::Handle<platform::GameObject> target;
  void Action() override;

 private:
  bool resolved_ = false;
};

class HVCloseExitScreen : public HVClickAction {
  HV_COMPONENT(HVCloseExitScreen, HVClickAction)

 public:
  void Action() override;
};

class HVCloseNoConnection : public HVClickAction {
  HV_COMPONENT(HVCloseNoConnection, HVClickAction)

 public:
  void Action() override;
};

class HVCloseFriendsList : public HVClickAction {
  HV_COMPONENT(HVCloseFriendsList, HVClickAction)

 public:
  void Action() override;
};

/// Releases the registered T through a fade.
template <class T, class Transition>
class HVCloseWithTransition : public HVClickAction {
  HV_GENERIC_COMPONENT(HVCloseWithTransition, 2, HVClickAction)

 public:
  void Action() override { ReleaseOnceWithFade(HVComponent::GetInstance<T>(false, true)); }
};

using HVCloseAwardsBase = HVCloseWithTransition<Dialogs::HVAwardsDialog, Transitions::HVFadeTransition>;
class HVCloseAwards : public HVCloseAwardsBase {
  HV_COMPONENT(HVCloseAwards, HVCloseAwardsBase)
};

using HVCloseFBConnectBase = HVCloseWithTransition<Dialogs::HVFBConnect, Transitions::HVFadeTransition>;
class HVCloseFBConnect : public HVCloseFBConnectBase {
  HV_COMPONENT(HVCloseFBConnect, HVCloseFBConnectBase)
};

using HVCloseOptionsScreenBase = HVCloseWithTransition<Dialogs::HVOptionsScreen, Transitions::HVFadeTransition>;
class HVCloseOptionsScreen : public HVCloseOptionsScreenBase {
  HV_COMPONENT(HVCloseOptionsScreen, HVCloseOptionsScreenBase)
};

using HVClosePlayerPanelBase =
    HVCloseWithTransition<Dialogs::PlayerPanel::HVPlayerPanel, Transitions::HVFadeTransition>;
class HVClosePlayerPanel : public HVClosePlayerPanelBase {
  HV_COMPONENT(HVClosePlayerPanel, HVClosePlayerPanelBase)
};

using HVCloseShopBase = HVCloseWithTransition<IAP::HVShopScreen, Transitions::HVFadeTransition>;
class HVCloseShop : public HVCloseShopBase {
  HV_COMPONENT(HVCloseShop, HVCloseShopBase)
};

/// The game's help screen, found by its class name.
class HVCloseHelpScreen : public HVClickAction {
  HV_COMPONENT(HVCloseHelpScreen, HVClickAction)

 public:
  void Action() override;
};

}  // namespace HVEngine::Actions
