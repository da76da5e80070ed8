/*
 * Turns single taps into dialogs, account calls, links and claims. Dialogs open through a fade or
 * through HVComponent::GetInstance, and account calls go to the network component that Net()
 * returns. Where such a call comes with local work, such as clearing the player panel's data or
 * closing a dialog, that work is done even without a network component. Shared links and support
 * mails are built from templates and current values, which are percent-encoded before they enter
 * an address. The collect button has the longest path: a tap starts a claim, and its answer leads
 * to ClaimSuccessful or ClaimFailed, both of which close the offer.
 */
#include "lobby/DialogActions.h"

#include "lobby/CloseActions.h"

#include <cctype>

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/core/HVTrackEvent.h"
#include "engine/core/HVTransition.h"
#include "engine/dialogs/HVEULAScreen.h"
#include "engine/dialogs/HVExpiredSessionDialog.h"
#include "engine/dialogs/HVFBConnect.h"
#include "engine/dialogs/HVNewsletter.h"
#include "engine/dialogs/HVOptionsScreen.h"
#include "engine/dialogs/HVPlayerCard.h"
#include "engine/dialogs/HVPlayerPanel.h"
#include "engine/dialogs/HVTutorial.h"
#include "engine/dialogs/HVUpdateScreen.h"
#include "engine/network/GameInfo.h"
#include "engine/network/HVNetwork.h"
#include "engine/network/HVNetworkSettings.h"
#include "engine/ui/UICompoundButton.h"
#include "platform/core/Application.h"
#include "platform/net/Form.h"
#include "platform/sdk/SocialNetwork.h"
#include "platform/ui/Button.h"

namespace HVEngine::Actions {
namespace {
using Dialogs::PlayerPanel::HVPlayerPanel;
using Transitions::HVFadeTransition;
using Transitions::HVTransition;
using Transitions::TransitionExtensions;

Network::HVNetwork* Net() { return Network::HVNetwork::Instance(); }

bool InLobby() { return HVSharedMethods::ActiveSceneName() == HVSharedData::LobbyScene; }

/// The object an object-reference field of `component` points at; null when
/// it has no such field or it is empty. Reads through the field table's
/// remapping hook, which visits the reference without changing it.
platform::Object* ReferenceField(platform::Component& component, std::string_view name) {
  const platform::FieldInfo* field = component.GetType().FindField(name);
  if (!field || !field->remap) return nullptr;
  platform::Object* found = nullptr;
  // The callback's return value is what the field holds afterwards, so it must hand back the
  // pointer it was given. If nothing is visited, found stays null.
  field->remap(component, [&found](platform::Object* o) {
    found = o;
    return o;
  });
  return found;
}

/// An absolute URI: a scheme ("https:", "market:"), then something.
bool AbsoluteURI(std::string_view text) {
  const std::size_t colon = text.find(':');
  // The colon may be neither first nor last: "https:" alone fails, while "market:x" passes. Text
  // without a colon is a relative address and fails too.
  if (colon == std::string_view::npos || colon == 0 || colon + 1 >= text.size()) return false;
  // The cast matters because the character tests are undefined for negative values, which bytes
  // above 127 can be where char is signed.
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  // A blank or control character anywhere rejects the whole text, including one that stood in the
  // template around the encoded level.
  for (char c : text)
    if (std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c))) return false;
  return true;
}

// The search resumes behind the inserted text, so a replacement that contains the mark is not
// expanded again. In "Level %LEVEL%!" the mark is found at 6; with "7" put in, the search goes on
// at 7. The mark must not be empty, as an empty one matches at every position and the loop would
// not end.
std::string ReplaceAll(std::string text, std::string_view mark, const std::string& with) {
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + with.size()))
    text.replace(at, mark.size(), with);
  return text;
}
}  // namespace

// ---- dialogs ------------------------------------------------------------------------------------------

void ShowAwardsDialog::OnClick() {
  // The lobby has a row of the game table too, but no awards.
  const std::string scene = HVSharedMethods::ActiveSceneName();
  if (scene == HVSharedData::LobbyScene || !Network::GameInfo::GetGameShortName(scene)) return;
  HVTransition::CreateTransition<HVFadeTransition, Dialogs::HVAwardsDialog>(awardsDialog.Get());
}

void ShowFBConnect::OnClick() { HVComponent::GetInstance<Dialogs::HVFBConnect>(true, true); }

void ShowOptionsScreen::OnClick() {
  if (InLobby())
    HVTransition::CreateTransition<HVFadeTransition, Dialogs::HVOptionsScreen>();
  else
    HVTransition::CreateTransition<HVFadeTransition, Dialogs::HVOptionsScreenGame>();
}

void HVHelpScreenShow::OnClick() {
  // The class is looked up by name at run time, since it belongs to a module above this one and
  // cannot be named as a type here.
  const platform::TypeInfo* help = platform::TypeInfo::Find(GameScreenClasses::helpScreen);
  if (!help) {
    platform::LogWarning("HVHelpScreenShow on '" + GetGameObject().Name() + "': no help screen class in this build");
    return;
  }
  // Stays null when there is no screens holder, when its field is empty or when the object is not
  // an HVComponent; the transition then gets the class without a template.
  HVComponent* prefab = nullptr;
  if (HVComponent* screens = HVComponent::GetInstance(GameScreenClasses::screensHolder, false))
    prefab = dynamic_cast<HVComponent*>(ReferenceField(*screens, "helpScreen"));
  HVTransition::CreateTransition<HVFadeTransition>(*help, prefab);
}

void ShowPlayerCard::Awake() {
  if (auto* card = HVComponent::GetInstance<Dialogs::HVPlayerCard>(true, true))
    Adopt(*card);
  else
    StartTask(WaitForCard(), "WaitForCard");  // made from a bundle, later
}

platform::Task ShowPlayerCard::WaitForCard() {
  co_await platform::Until([] { return HVComponent::InstanceExists<Dialogs::HVPlayerCard>(); });
  if (auto* card = HVComponent::GetInstance<Dialogs::HVPlayerCard>(false, true)) Adopt(*card);
}

// The local position, rotation and scale are reset after the new parent is set, because they are
// relative to it. The card then sits exactly on this object, whatever offsets it had before.
void ShowPlayerCard::Adopt(HVComponent& card) {
  platform::GameObject& object = card.GetGameObject();
  object.SetParent(&GetGameObject(), false);
  platform::Transform& t = object.GetTransform();
  t.SetLocalPosition({0, 0, 0});
  t.SetLocalEulerAngles({0, 0, 0});
  t.SetLocalScale({1, 1, 1});
}

void ShowSOS::OnClick() {
  if (platform::GameObject* s = sosScreen.Get()) s->SetActive(true);
  if (platform::GameObject* o = optionsUI.Get()) o->SetActive(false);
}

void HVExpiredSessionDialogClick::OnClick() {
  if (auto* dialog = HVComponent::GetInstance<Dialogs::HVExpiredSessionDialog>(true, true))
    StartTask(dialog->LoginAndRemoveSelf(), "LoginAndRemoveSelf");
}

bool DownloadUpdate::SafeUpdateURL(std::string_view url) {
  return (url.starts_with("https://") && url.size() > 8) ||
         (url.starts_with(kStoreScheme) && url.size() > kStoreScheme.size());
}

void DownloadUpdate::OnClick() {
  const auto* screen = HVComponent::GetInstance<Dialogs::HVUpdateScreen>(true, true);
  if (!screen) return;
  // The page comes from the server: only a secure page or the store opens.
  if (!SafeUpdateURL(screen->updateURL)) {
    platform::LogWarning("The update page the server named is not an https or store address; not opened");
    return;
  }
  platform::Application::OpenURL(screen->updateURL);
}

void ExitGame::OnClick() { platform::Application::Quit(); }

// ---- account ----------------------------------------------------------------------------------------------

void AcceptEULA::OnClick() {
  External::HVTrackEvent::Track("EULA Accepted");
  // Stored and saved before any screen changes, so the acceptance is kept even if the app ends
  // during the fade.
  HVPlayerPrefs::SetInt(Dialogs::HVEULAScreen::version, 1);
  HVPlayerPrefs::Save();
  // The tutorial opens just for players who have no entry under its key, and it is requested
  // before the licence screen starts to close.
  if (!HVPlayerPrefs::HasKey(Dialogs::HVTutorial::version)) HVComponent::GetInstance<Dialogs::HVTutorial>(true, true);
  TransitionExtensions::ReleaseWithTransition<HVFadeTransition>(
      HVComponent::GetInstance<Dialogs::HVEULAScreen>(false, true), 0);
}

void LoginWithFB::OnClick() {
  // The same login call as in HVConnectWithFB, with the newsletter choice fixed to no.
  if (auto* net = Net()) net->FBLogin(false, nullptr);
}

void HVConnectWithFB::OnClick() {
  HVPlayerPanel::ClearData();
  const platform::Toggle* box = newsletterCheckbox.Get();
  // A dialog without a checkbox counts as one left unticked.
  if (auto* net = Net()) net->FBLogin(box ? box->Value() : false, nullptr);
  if (!releaseDialog) return;
  // The dialog stays up for another second, so the collider goes off to keep a second tap from
  // starting another login. With releaseDialog false the button remains tappable.
  if (auto* collider = GetGameObject().GetComponent<platform::Collider>()) collider->SetEnabled(false);
  TransitionExtensions::ReleaseWithTransition<HVFadeTransition>(
      HVComponent::GetInstance<Dialogs::HVFBConnect>(false, true), kReleaseDelay);
}

void HVConnectWithApple::OnClick() { HVPlayerPanel::ClearData(); }

void UnlinkFB::OnClick() {
  HVPlayerPanel::ClearData();
  HVComponent::ReleaseInstance<Dialogs::HVOptionsScreen>();
  if (auto* net = Net()) net->StartTask(net->LogoutFacebook(nullptr), "LogoutFacebook");
}

void DeleteAccount::OnClick() {
  HVComponent::ReleaseInstance<Dialogs::HVOptionsScreen>();
  HVPlayerPanel::ClearData();
  // Preloading has to follow ClearData, which would otherwise throw away what was preloaded. It
  // happens just when a player panel button exists and asks for it.
  if (const auto* button = HVComponent::GetInstance<ShowPlayerPanel>(false, true); button && button->preloadData)
    HVPlayerPanel::PreloadData();
  if (auto* net = Net()) net->StartTask(net->DeleteAccount(), "DeleteAccount");
}

void HVJoinNewsletter::OnClick() {
  if (auto* net = Net()) net->StartTask(net->NewsletterOptIn(), "NewsletterOptIn");
  // Closes the dialog without waiting for the answer to the opt-in.
  TransitionExtensions::ReleaseWithTransition<HVFadeTransition>(
      HVComponent::GetInstance<Dialogs::HVNewsletter>(false, true), 0);
}

void HVJoinNewsletter::OnActivate(bool check) {
  // The object may carry either kind of button or both. Note the opposite sense of the two
  // setters: one takes enabled, the other inactive.
  if (auto* button = GetGameObject().GetComponent<platform::Button>()) button->SetIsEnabled(check);
  if (auto* compound = GetGameObject().GetComponent<UI::UICompoundButton>()) compound->SetIsInactive(!check);
}

// ---- links --------------------------------------------------------------------------------------------------

std::string ContactButton::MailLink() {
  // The id and the versions come from the server and the build: percent-encoded, so
  // none of them can add a header or another address to the mail.
  return "mailto:" + Network::HVNetworkSettings::Current().contactEmail + "?subject=Support%20PlayerID%20" +
         platform::PercentEncode(HVSharedData::currentPlayerID.Value().value_or("")) + "%20v" +
         platform::PercentEncode(Network::HVNetworkCore::slotsVersion.value_or("")) + "%20" +
         platform::PercentEncode(platform::Application::Version());
}

void ContactButton::OnPress(bool down) {
  // Reacts to the press and ignores the release, so one tap opens one mail.
  if (down) platform::Application::OpenURL(MailLink());
}

void OpenURL::OnPress(bool down) {
  if (down && !android_URL.empty()) platform::Application::OpenURL(android_URL);
}

void HVShareLink::OnClick() {
  // Without a current level the mark is replaced by nothing, so it does not show up in the shared
  // text.
  const std::string level = HVSharedData::currentLevel.Value().value_or("");
  platform::ShareLinkContent content;
  if (!url.empty()) {
    // The level goes into the link encoded.
    const std::string link = ReplaceAll(url, kLevelMark, platform::PercentEncode(level));
    // A link that fails the test is left out, but the title and description are still shared.
    if (AbsoluteURI(link))
      content.contentURL = link;
    else
      platform::LogWarning("HVShareLink on '" + GetGameObject().Name() + "': the link is not an absolute address");
  }
  // Titles and descriptions are read by people and take the level as it is: "a b" stays "a b" here
  // but becomes "a%20b" in the link.
  if (!title.empty()) content.title = ReplaceAll(title, kLevelMark, level);
  if (!description.empty()) content.description = ReplaceAll(description, kLevelMark, level);
  platform::SocialNetwork::Current().ShareLink(content);
}

// ---- offers --------------------------------------------------------------------------------------------------

void HVCollectAnything::OnClick() {
  // Switched off before the claim starts, so a second tap cannot claim again while the answer is
  // pending. No outcome below turns it back on; the offer closes instead.
  if (auto* collider = GetGameObject().GetComponent<platform::Collider>()) collider->SetEnabled(false);
  ClaimBonus();
}

void HVCollectAnything::ClaimBonus() {
  // Lowered before the claim and raised again on each failing path, including an early exit
  // without an offer or network.
  instantBalance = false;
  const IAP::HVSpecialOffer* offer = specialOffer.Get();
  auto* net = Net();
  // Takes the same path as a refused claim, so the offer closes instead of staying up with a dead
  // button.
  if (!offer || !net) {
    ClaimFailed();
    return;
  }
  platform::Handle<HVCollectAnything> self(this);
  // On the network component (the call is its own): a scene switch ends it with the offer.
  net->StartTask(net->ClaimGenericBonus(
                     offer->offerID, offer->bundleID,
                     [self](Network::GenericBonusResponseData) {
                       if (auto* s = self.Get(); HVComponentExtensions::isValid(s)) s->ClaimSuccessful();
                     },
                     [self] {
                       // The flag has to be raised even when this button has gone, or a failed
                       // claim would leave it lowered. The offer is not touched in that case.
                       if (auto* s = self.Get(); HVComponentExtensions::isValid(s))
                         s->ClaimFailed();
                       else
                         instantBalance = true;
                     }),
                 "ClaimGenericBonus");
}

void HVCollectAnything::ClaimSuccessful() {
  // The offer may have gone meanwhile (expired, closed by its own button).
  if (IAP::HVSpecialOffer* offer = specialOffer.Get(); HVComponentExtensions::isValid(offer)) offer->Release();
  // The effects hang under tagged scene objects and not under the offer, so releasing the offer
  // does not take them along. Each template is optional on its own.
  if (platform::GameObject* fx = effect2D.Get())
    HVComponent::InstantiatePrefab(fx, platform::GameObject::FindWithTag("RuntimeUI"));
  if (platform::GameObject* fx = effect3D.Get())
    HVComponent::InstantiatePrefab(fx, platform::GameObject::FindWithTag("RuntimeUI3D"));
}

void HVCollectAnything::ClaimFailed() {
  instantBalance = true;
  if (IAP::HVSpecialOffer* offer = specialOffer.Get(); HVComponentExtensions::isValid(offer)) offer->Release();
}

}  // namespace HVEngine::Actions
