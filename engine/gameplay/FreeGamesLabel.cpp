/*
 * Writes a count into the label on the first child: the extra free games while there are some to
 * show, otherwise the games left. Each fixed step looks for the label if it is not held and
 * rewrites the text. The extra count also starts a task that opens a popup, and the popup is
 * destroyed once the extra count is no longer shown.
 */
#include "engine/gameplay/FreeGamesLabel.h"

#include "engine/gameplay/HVAward.h"

namespace HVEngine::Gameplay {

void FreeGamesLabel::Start() { UpdateLabel(); }

void FreeGamesLabel::UpdateLabel() {
  const platform::Transform& t = GetGameObject().GetTransform();
  label = t.ChildCount() > 0 ? t.GetChild(0)->GetGameObject().GetComponent<platform::Label>() : nullptr;
}

std::string FreeGamesLabel::LabelText() const {
  const platform::Label* l = label.Get();
  return l ? l->Text() : std::string();
}

void FreeGamesLabel::FixedUpdate() {
  if (!label.Get()) UpdateLabel();
  UpdateLabelText();
}

void FreeGamesLabel::UpdateLabelText() {
  platform::Label* l = label.Get();
  if (extraGames > 0 && showExtraGames) {
    std::string text = std::to_string(extraGames);
    // Started before the description is appended, so the popup receives the bare number.
    if (extraGamesDialog.Get() && !extraGamesInstance.Get()) StartTask(GetExtraGamesDialog(text));
    if (appendDescription) text += useCapitals ? " EXTRA FREE GAMES WON" : " Extra Free Games Won";
    if (l) l->SetText(std::move(text));
    return;
  }
  if (platform::GameObject* popup = extraGamesInstance.Get()) {
    SafeDestroy(popup);
    extraGamesInstance = nullptr;
  }
  std::string text = std::to_string(freeGames);
  if (appendDescription) {
    // Only 1 is singular: 0 gives "0 Free Games Remaining".
    const bool plural = freeGames != 1;
    text += useCapitals ? (plural ? " FREE GAMES REMAINING" : " FREE GAME REMAINING")
                        : (plural ? " Free Games Remaining" : " Free Game Remaining");
  }
  if (l) l->SetText(std::move(text));
}

void FreeGamesLabel::UpdateSpinLabels(platform::Label* words) {
  if (!label.Get()) UpdateLabel();
  platform::Label* l = label.Get();
  if (extraGames > 0 && showExtraGames) {
    std::string text = std::to_string(extraGames);
    if (extraGamesDialog.Get() && !extraGamesInstance.Get()) StartTask(GetExtraGamesDialog(text));
    if (l) l->SetText(std::move(text));
    // The words keep their leading space, which separates them from the number in the other label.
    if (appendDescription && words) words->SetText(useCapitals ? " EXTRA FREE GAMES WON" : " Extra Free Games Won");
    return;
  }
  if (platform::GameObject* popup = extraGamesInstance.Get()) {
    SafeDestroy(popup);
    extraGamesInstance = nullptr;
  }
  if (l) l->SetText(std::to_string(freeGames));
  if (!appendDescription || !words) return;
  const bool plural = freeGames != 1;
  words->SetText(useCapitals ? (plural ? " FREE SPINS REMAINING" : " FREE SPIN REMAINING")
                             : (plural ? " Free Spins Remaining" : " Free Spin Remaining"));
}

platform::Task FreeGamesLabel::GetExtraGamesDialog(std::string text) {
  while (HVAward::QueuedAwards() > 0 || InstanceExists<HVAward>()) co_await platform::NextFrame();
  // Updates start a task each time they find no popup, so several can be waiting here; the first
  // one through opens it and the others end.
  if (extraGamesInstance.Get()) co_return;
  platform::GameObject* prefab = extraGamesDialog.Get();
  platform::Label* l = label.Get();
  if (!prefab) co_return;
  platform::GameObject* popup = InstantiatePrefab(prefab, l ? &l->GetGameObject() : &GetGameObject());
  extraGamesInstance = popup;
  if (!popup) co_return;
  // A popup without a VALUE child gets the number by message and shows it itself.
  if (platform::GameObject* value = popup->FindChild("VALUE")) {
    if (auto* valueLabel = value->GetComponent<platform::Label>()) valueLabel->SetText(text);
  } else {
    popup->SendMessage("ShowExtraGames", text);
  }
}

}  // namespace HVEngine::Gameplay
