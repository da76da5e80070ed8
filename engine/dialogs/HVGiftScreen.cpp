/*
 * Opens the gift screen through the player services port and holds it back until the pop-up gate
 * lets it pass. Show sets the coins, Start begins the wait, and ActivateScreen makes the content
 * visible.
 */
#include "engine/dialogs/HVGiftScreen.h"

#include "engine/core/FormatExtensions.h"
#include "engine/dialogs/HVPopupGate.h"
#include "engine/network/PlayerServicesPort.h"
#include "platform/ui/Panel.h"

namespace HVEngine::Dialogs {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::playerServices.ShowGiftScreen = [](std::int32_t coins) { HVGiftScreen::Show(coins); };
  return true;
}();
}  // namespace

HVGiftScreen* HVGiftScreen::Show(std::int32_t coins) {
  HVGiftScreen* screen = GetInstance<HVGiftScreen>(true, true);
  if (screen) {
    // Kept in the field as well as the label, because Start writes the label again from
    // bonusValue; a call on an already open screen just replaces the amount.
    screen->bonusValue = coins;
    if (screen->bonusLabel) screen->bonusLabel->SetText(FormatExtensions::FormatNumber(static_cast<double>(coins)));
  }
  return screen;
}

void HVGiftScreen::Start() {
  HVComponent::Start();
  if (bonusLabel) bonusLabel->SetText(FormatExtensions::FormatNumber(static_cast<double>(bonusValue)));
  StartTask(WaitForGate(this), "WaitForGate");
}

platform::Task HVGiftScreen::WaitForGate(platform::Handle<HVGiftScreen> self) {
  co_await HVPopupGate::Pass(HVPopupGate::Step::NextFrame, kGateRecheckSeconds);
  self->ActivateScreen();
}

void HVGiftScreen::ActivateScreen() {
  // Modality is blocked only once the gate is passed: the gate waits for modal dialogs to go, so
  // blocking earlier could make the screen wait for itself.
  SetBlockModal(true);
  platform::Transform& t = GetGameObject().GetTransform();
  if (t.ChildCount() > 0) t.GetChild(0)->GetGameObject().SetActive(true);
  if (auto* panel = GetGameObject().GetComponent<platform::Panel>()) panel->SetEnabled(true);
  shown_ = true;
}

}  // namespace HVEngine::Dialogs
