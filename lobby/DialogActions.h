#pragma once
// The one-line actions of the lobby, the options screen and the small
// account dialogs: open a dialog with a fade, accept the licence terms, sign
// in with the social network or unlink it, reset the account, join the
// newsletter, write to support, open a web or store page, share a link, quit,
// and collect a free offer. Account calls run on the scene's network
// component, so they go on after the tapped dialog is gone. Links made from
// server or player texts carry them percent-encoded. Main thread only.
#include <string>

#include "engine/core/HVComponent.h"
#include "engine/dialogs/HVAwardsDialog.h"
#include "engine/iap/HVSpecialOffer.h"
#include "platform/ui/Toggle.h"

namespace HVEngine::Actions {

class ShowAwardsDialog : public HVComponent {
  HV_COMPONENT(ShowAwardsDialog, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<ShowAwardsDialog>& t) {
    t.Field("awardsDialog", &ShowAwardsDialog::awardsDialog).Message("OnClick", &ShowAwardsDialog::OnClick);
  }
  platform::Handle<Dialogs::HVAwardsDialog> awardsDialog;  ///< the template
  /// Inside a game scene only.
  void OnClick();
};

class ShowFBConnect : public platform::Component {
  HV_COMPONENT(ShowFBConnect, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<ShowFBConnect>& t) { t.Message("OnClick", &ShowFBConnect::OnClick); }
  void OnClick();
};

class ShowOptionsScreen : public platform::Component {
  HV_COMPONENT(ShowOptionsScreen, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<ShowOptionsScreen>& t) {
    t.Message("OnClick", &ShowOptionsScreen::OnClick);
  }
  /// The lobby's options in the lobby, the game's elsewhere.
  void OnClick();
};

/// The game's help screen (class "HVHelpScreen" of a module above this one),
/// from the template its screens holder names, or its class's own.
class HVHelpScreenShow : public platform::Component {
  HV_COMPONENT(HVHelpScreenShow, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVHelpScreenShow>& t) { t.Message("OnClick", &HVHelpScreenShow::OnClick); }
  void OnClick();
};

/// Hangs the managed player card under this object when it comes up.
class ShowPlayerCard : public platform::Component {
  HV_COMPONENT(ShowPlayerCard, platform::Component)

 protected:
  void Awake() override;

 private:
  platform::Task WaitForCard();
  void Adopt(HVComponent& card);
};

class ShowSOS : public platform::Component {
  HV_COMPONENT(ShowSOS, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<ShowSOS>& t) {
    t.Field("sosScreen", &ShowSOS::sosScreen)
        .Field("optionsUI", &ShowSOS::optionsUI)
        .Message("OnClick", &ShowSOS::OnClick);
  }
  platform::Handle<platform::GameObject> sosScreen, optionsUI;
  void OnClick();
};

class HVExpiredSessionDialogClick : public HVComponent {
  HV_COMPONENT(HVExpiredSessionDialogClick, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVExpiredSessionDialogClick>& t) {
    t.Message("OnClick", &HVExpiredSessionDialogClick::OnClick);
  }
  void OnClick();
};

/// Opens the update page the server named; only an https page or the store.
class DownloadUpdate : public platform::Component {
  HV_COMPONENT(DownloadUpdate, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<DownloadUpdate>& t) { t.Message("OnClick", &DownloadUpdate::OnClick); }
  /// The store's scheme beside https.
  static constexpr std::string_view kStoreScheme = "market://";
  static bool SafeUpdateURL(std::string_view url);
  void OnClick();
};

class ExitGame : public HVComponent {
  HV_COMPONENT(ExitGame, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<ExitGame>& t) { t.Message("OnClick", &ExitGame::OnClick); }
  void OnClick();
};

/// Marks a spot; no behaviour.
class HVCheatsHotspot : public platform::Component {
  HV_COMPONENT(HVCheatsHotspot, platform::Component)
};

class AcceptEULA : public platform::Component {
  HV_COMPONENT(AcceptEULA, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<AcceptEULA>& t) { t.Message("OnClick", &AcceptEULA::OnClick); }
  void OnClick();
};

class LoginWithFB : public platform::Component {
  HV_COMPONENT(LoginWithFB, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<LoginWithFB>& t) { t.Message("OnClick", &LoginWithFB::OnClick); }
  void OnClick();
};

class HVConnectWithFB : public platform::Component {
  HV_COMPONENT(HVConnectWithFB, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVConnectWithFB>& t) {
    t.Field("releaseDialog", &HVConnectWithFB::releaseDialog)
        .Field("newsletterCheckbox", &HVConnectWithFB::newsletterCheckbox)
        .Message("OnClick", &HVConnectWithFB::OnClick);
  }
  /// Seconds after the tap at which the invitation fades out.
  static constexpr float kReleaseDelay = 1;
  bool releaseDialog = true;
  platform::Handle<platform::Toggle> newsletterCheckbox;
  void OnClick();
};

class HVConnectWithApple : public platform::Component {
  HV_COMPONENT(HVConnectWithApple, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVConnectWithApple>& t) {
    t.Field("releaseDialog", &HVConnectWithApple::releaseDialog)
        .Field("newsletterCheckbox", &HVConnectWithApple::newsletterCheckbox)
        .Message("OnClick", &HVConnectWithApple::OnClick);
  }
  bool releaseDialog = true;                              ///< not read
  platform::Handle<platform::Toggle> newsletterCheckbox;  ///< not read
  void OnClick();
};

class UnlinkFB : public platform::Component {
  HV_COMPONENT(UnlinkFB, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<UnlinkFB>& t) { t.Message("OnClick", &UnlinkFB::OnClick); }
  void OnClick();
};

class DeleteAccount : public platform::Component {
  HV_COMPONENT(DeleteAccount, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<DeleteAccount>& t) { t.Message("OnClick", &DeleteAccount::OnClick); }
  void OnClick();
};

class HVJoinNewsletter : public platform::Component {
  HV_COMPONENT(HVJoinNewsletter, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVJoinNewsletter>& t) {
    t.Message("OnClick", &HVJoinNewsletter::OnClick).Message("OnActivate", &HVJoinNewsletter::OnActivate);
  }
  void OnClick();
  /// Bound to the opt-in box: the join button takes taps only while it is ticked.
  void OnActivate(bool check);
};

/// A mail to support: subject "Support PlayerID <id> v<slots version> <app version>".
class ContactButton : public platform::Component {
  HV_COMPONENT(ContactButton, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<ContactButton>& t) { t.Message("OnPress", &ContactButton::OnPress); }
  static std::string MailLink();
  void OnPress(bool down);
};

class OpenURL : public platform::Component {
  HV_COMPONENT(OpenURL, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<OpenURL>& t) {
    t.Field("android_URL", &OpenURL::android_URL)
        .Field("iOS_URL", &OpenURL::iOS_URL)
        .Field("amazon_URL", &OpenURL::amazon_URL)
        .Field("webGL_URL", &OpenURL::webGL_URL)
        .Message("OnPress", &OpenURL::OnPress);
  }
  std::string android_URL, iOS_URL, amazon_URL, webGL_URL;  ///< only the first is read
  void OnPress(bool down);
};

class HVShareLink : public platform::Component {
  HV_COMPONENT(HVShareLink, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVShareLink>& t) {
    t.Field("url", &HVShareLink::url)
        .Field("title", &HVShareLink::title)
        .Field("description", &HVShareLink::description)
        .Message("OnClick", &HVShareLink::OnClick);
  }
  static constexpr std::string_view kLevelMark = "%LEVEL%";
  std::string url, title, description;
  void OnClick();
};

/// The collect button of a free offer: claims the offer's bonus once, then
/// closes the offer, with an effect when the claim went through.
class HVCollectAnything : public HVComponent {
  HV_COMPONENT(HVCollectAnything, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVCollectAnything>& t) {
    t.Field("specialOffer", &HVCollectAnything::specialOffer)
        .Field("effect2D", &HVCollectAnything::effect2D)
        .Field("effect3D", &HVCollectAnything::effect3D)
        .Message("OnClick", &HVCollectAnything::OnClick);
  }
  platform::Handle<IAP::HVSpecialOffer> specialOffer;
  platform::Handle<platform::GameObject> effect2D, effect3D;  ///< templates

  void OnClick();
  void ClaimBonus();
  void ClaimSuccessful();
  void ClaimFailed();
};

}  // namespace HVEngine::Actions
