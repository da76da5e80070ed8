#include "engine/dialogs/HVGiftScreen.h"

#include "engine/network/PlayerServicesPort.h"

namespace HVEngine::Dialogs {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::playerServices.ShowGiftScreen = [](std::int32_t coins) { HVGiftScreen::Show(coins); };
  return true;
}();
}  // namespace

HVGiftScreen* HVGiftScreen::Show(std::int32_t coins) {
  HVGiftScreen* screen = GetInstance<HVGiftScreen>(true, true);
  if (screen) screen->bonusValue = coins;
  return screen;
}

}  // namespace HVEngine::Dialogs
