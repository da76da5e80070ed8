/*
 * Carries out the close buttons' taps by finding a dialog and releasing it. The help screen goes
 * through ReleaseOnceWithFade, which shares one list of fading dialogs with the header's
 * transition template; the other actions release or close their dialog directly.
 */
#include "lobby/CloseActions.h"

#include <algorithm>
#include <vector>

#include "engine/core/HVTransition.h"
#include "engine/dialogs/HVExitDialog.h"
#include "engine/dialogs/HVNoConnection.h"
#include "engine/dialogs/HVPersonLists.h"
#include "platform/core/Statics.h"

namespace HVEngine::Actions {
namespace {
/// Dialogs a close action has handed to a fade that has not released them yet.
std::vector<platform::Handle<HVComponent>>& Fading() {
  static std::vector<platform::Handle<HVComponent>> fading;
  return fading;
}
void ResetFading() { Fading().clear(); }
const platform::StaticsReset kReset{&ResetFading};
}  // namespace

void ReleaseOnceWithFade(HVComponent* dialog) {
  auto& fading = Fading();
  // Entries whose dialog is gone are dropped first, so the list holds only fades still running and
  // does not grow with use.
  std::erase_if(fading, [](const auto& h) { return HVComponentExtensions::isNull(h.Get()); });
  if (HVComponentExtensions::isNull(dialog)) return;
  if (std::any_of(fading.begin(), fading.end(), [dialog](const auto& h) { return h.Get() == dialog; })) return;
  fading.emplace_back(dialog);
  Transitions::TransitionExtensions::ReleaseWithTransition<Transitions::HVFadeTransition>(dialog, 0);
}

void HVCloseComponent::Action() {
  if (HVComponent* t = target.Get(); HVComponentExtensions::isValid(t)) t->Release();
}

void HVCloseCurrentDialog::Action() {
  // The parent is looked up on the first tap only. If a target that was set has since been
  // destroyed, resolved_ keeps a later tap from closing the parent in its place.
  if (!resolved_ && !target.Get()) target = GetGameObject().Parent();
  resolved_ = true;
  platform::GameObject* t = target.Get();
  if (HVComponentExtensions::isNull(t)) return;
  // A component gets its own Release; a bare object without one is simply destroyed.
  if (auto* dialog = t->GetComponent<HVComponent>())
    dialog->Release();
  else
    HVComponent::SafeDestroy(t);
}

void HVCloseExitScreen::Action() { HVComponent::ReleaseInstance<Dialogs::HVExitDialog>(); }

void HVCloseNoConnection::Action() { HVComponent::ReleaseInstance<Dialogs::HVNoConnection>(); }

void HVCloseFriendsList::Action() {
  if (auto* list = HVComponent::GetInstance<Dialogs::HVFriendsList>(false, true)) list->Close();
}

void HVCloseHelpScreen::Action() {
  ReleaseOnceWithFade(HVComponent::GetInstance(GameScreenClasses::helpScreen, false));
}

void GameScreenClasses::ResetStatics() {
  helpScreen = "HVHelpScreen";
  screensHolder = "HVBaseScreens";
}

}  // namespace HVEngine::Actions
