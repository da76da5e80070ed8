/*
 * Turns taps into calls on the bet panel, the reelsets and the spin button. The bet and line
 * controls keep no state: each looks up the panel on its parent at tap time, does nothing without
 * one, and passes the wanted value on unchecked, leaving limits to the panel's setters. Payline
 * buttons find their reelsets by comparing button objects, and the autoplay toggle remembers two
 * sprite names for its look.
 */
#include "engine/gameplay/BetControls.h"

#include <cstdint>
#include <limits>

#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/dialogs/HVMaxBetIncrease.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "engine/reelsets/PaylineAnimator.h"
#include "engine/reelsets/PaylineManager.h"
#include "engine/reelsets/Reelset.h"
#include "platform/data/Number.h"
#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"

namespace HVEngine::Gameplay {

namespace {
/// The most lines a request may ask for; the panel caps it to the payline count.
constexpr int kAllLines = 100;

// Used by the controls that change the bet; the two line buttons leave the notice standing.
void DismissNotice() { HVComponent::ReleaseInstance<Dialogs::HVMaxBetIncrease>(); }
}  // namespace

PlayerBetLines* ParentPanel(const platform::Component& control) {
  platform::GameObject* parent = control.GetGameObject().Parent();
  return parent ? parent->GetComponent<PlayerBetLines>() : nullptr;
}

void IncreaseBet::OnClick() {
  DismissNotice();
  if (PlayerBetLines* panel = ParentPanel(*this)) panel->SetActiveBet(panel->activeBet + 1);
}

void DecreaseBet::OnClick() {
  DismissNotice();
  if (PlayerBetLines* panel = ParentPanel(*this)) panel->SetActiveBet(panel->activeBet - 1);
}

void IncreaseLines::OnClick() {
  if (PlayerBetLines* panel = ParentPanel(*this)) panel->SetBetLines(panel->betLines + 1);
}

void DecreaseLines::OnClick() {
  if (PlayerBetLines* panel = ParentPanel(*this)) panel->SetBetLines(panel->betLines - 1);
}

// Lines are set before the bet. The bet asked for is the last index of Bets, so 8 entries ask for
// 7.
void MaxBet::OnClick() {
  DismissNotice();
  PlayerBetLines* panel = ParentPanel(*this);
  if (!panel) return;
  panel->SetBetLines(kAllLines);
  panel->SetActiveBet(static_cast<int>(panel->Bets.size()) - 1);
}

void PaylineButton::OnClick() {
  if (HVSharedData::freeGames > 0 || !HVSharedData::GetAllReelsets) return;
  // Button, group, the configuration's button object.
  platform::GameObject* group = GetGameObject().Parent();
  platform::GameObject* holder = group ? group->Parent() : nullptr;
  std::int64_t number = 0;
  // The object's name is the line number. Names that do not parse, zero, negatives and values too
  // large for the int cast below are dropped here.
  if (!holder || !platform::ParseInt64(GetGameObject().Name(), number) || number < 1 ||
      number > std::numeric_limits<int>::max())
    return;
  HVSharedMethods::ForEachReelset(HVSharedData::GetAllReelsets(), [&](Reelsets::Reelset* r) {
    Reelsets::PaylineManager* lines = r->paylines.Get();
    const Reelsets::PaylineConfig* config = lines ? lines->CurrentConfig() : nullptr;
    if (!config || config->PaylineButtons.Get() != holder || r->Spinning()) return true;
    if (auto* animator = r->GetGameObject().GetComponent<Reelsets::PaylineAnimator>()) animator->StopPaylineAnimation();
    r->TerminateAnimations(true);
    // Names count from 1 and lines from 0: button "1" lights index 0.
    r->HighlightPayline(static_cast<int>(number) - 1);
    return true;
  });
}

// Copies the sprite names before ShowSprite can overwrite the button's own normalSprite; without
// the copy the off look could not be restored.
void ToggleAutoplay::Awake() {
  HVComponent::Awake();
  if (const auto* button = GetGameObject().GetComponent<platform::Button>()) {
    normalSprite = button->normalSprite;
    pressedSprite = button->pressedSprite;
  }
}

void ToggleAutoplay::ShowSprite(const std::string& name) {
  if (auto* button = GetGameObject().GetComponent<platform::Button>()) {
    button->normalSprite = name;
    button->hoverSprite = name;
  }
  if (platform::GameObject* background = GetGameObject().FindChild("Background"))
    if (auto* sprite = background->GetComponent<platform::Sprite>()) sprite->spriteName = name;
}

void ToggleAutoplay::OnClick() {
  autoPlay = !autoPlay;
  // Switching off only restores the look; this handler does not touch a spin already running.
  if (!autoPlay) {
    ShowSprite(normalSprite);
    return;
  }
  if (DefaultSpinReelset* spin = GetInstance<DefaultSpinReelset>(true)) spin->Spin();
  // A refused spin switches autoplay off again: the toggle keeps its look.
  if (autoPlay) ShowSprite(pressedSprite);
}

}  // namespace HVEngine::Gameplay
