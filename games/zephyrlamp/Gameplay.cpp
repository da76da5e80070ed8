/*
 * Fills the free-games label's texts from shared state. UpdateLabelText shows either the extra
 * games just won or the games left, and in both cases refreshes the multiplier from
 * GameNetworkVIP.
 */
#include "games/zephyrlamp/Gameplay.h"

#include "engine/core/HVSharedData.h"

namespace HVGS::Zephyrlamp {

void ZLFreeGamesLabel::Describe(platform::TypeBuilder<ZLFreeGamesLabel>& t) {
  t.Field("multiLabel", &ZLFreeGamesLabel::multiLabel).Field("newLabel", &ZLFreeGamesLabel::newLabel);
}

std::string ZLFreeGamesLabel::Description(int games, bool capitals) {
  std::string text = capitals ? "FREE SPIN" : "Free Spin";
  // Only exactly 1 is singular: 0 gives "Free Spins Remaining".
  if (games != 1) text += capitals ? "S" : "s";
  return text + (capitals ? " REMAINING" : " Remaining");
}

void ZLFreeGamesLabel::UpdateLabelText() {
  if (!label.Get()) UpdateLabel();
  platform::Label* l = label.Get();
  platform::Label* description = newLabel.Get();
  if (extraGames > 0 && showExtraGames) {
    std::string text = std::to_string(extraGames);
    // A pop-up is started only while no instance exists, so repeated updates do not stack them.
    // The text is passed on before the next line moves it away.
    if (extraGamesDialog.Get() && !extraGamesInstance.Get()) StartTask(GetExtraGamesDialog(text));
    if (l) l->SetText(std::move(text));
    if (appendDescription && description)
      description->SetText(useCapitals ? "EXTRA FREE GAMES WON" : "Extra Free Games Won");
  } else {
    // Leaving the extra-games state removes the pop-up and clears the handle, so a later win can
    // open a new one.
    if (platform::GameObject* popup = extraGamesInstance.Get()) {
      SafeDestroy(popup);
      extraGamesInstance = nullptr;
    }
    if (l) l->SetText(std::to_string(HVEngine::HVSharedData::freeGames));
    if (appendDescription && description)
      description->SetText(Description(HVEngine::HVSharedData::freeGames, useCapitals));
  }
  if (platform::Label* multi = multiLabel.Get())
    multi->SetText("x" + std::to_string(GameNetworkVIP::featureMultiplier));
}

}  // namespace HVGS::Zephyrlamp
