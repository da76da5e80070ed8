/*
 * Both displays follow the same bonus record, through a listener and one direct read at start-up.
 * The first keeps two amounts from it: `shownAmount_`, taken from a ready record and drained by
 * FixedUpdate while a claim runs, and `lastBonus`, the goal that the counter task approaches in
 * steps. The second restarts its growth task with each record, so a record replaces amount, rate
 * and cap together. The claim action's `canEnable` links display and button: the updates read it
 * to decide whether the button may be used.
 */
#include "engine/ui/HVPlayerBonus.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/FormatExtensions.h"
#include "engine/network/HVNetworkCore.h"
#include "engine/ui/HVClaimBonus.h"

namespace HVEngine::UI {
namespace {

platform::GameObject* Child(const platform::Component& c, const char* name) {
  return c.GetGameObject().FindChild(name);
}

template <class T>
T* ChildComponent(const platform::Component& c, const char* name) {
  platform::GameObject* child = Child(c, name);
  return child ? child->GetComponent<T>() : nullptr;
}

/// The digit of `value` at reel `p` (1: units); 0 above the value's digits.
int DigitAt(int value, int p) {
  // DigitAt(2507, 3) divides twice, giving 25, and returns 5.
  for (int i = 1; i < p; ++i) value /= 10;
  return value % 10;
}

}  // namespace

// ---- HVPlayerBonus ------------------------------------------------------------------------------

void HVPlayerBonus::Awake() {
  HVComponent::Awake();
  playerBonusData.RegisterListener(this, [this](const std::shared_ptr<PlayerBonusData>& b) { UpdateBonusValue(b); });
  if (!bonusText) bonusText = ChildComponent<platform::Label>(*this, "Text");
  if (!claimButton) claimButton = ChildComponent<UICompoundButton>(*this, "Button");
}

void HVPlayerBonus::Start() {
  HVComponent::Start();
  // Looked up before the update below, which switches it on for a ready record. The direct call
  // covers a record that is already present; a null one changes nothing.
  particleFX = Child(*this, "BonusCoinsFX");
  UpdateBonusValue(playerBonusData.Value());
  InitCounter();
}

// Looked up on each call, so it follows the button that `claimButton` holds now. Callers must
// expect null.
Actions::HVClaimBonus* HVPlayerBonus::ClaimAction() const {
  UICompoundButton* button = claimButton.Get();
  return button ? button->GetGameObject().GetComponent<Actions::HVClaimBonus>() : nullptr;
}

void HVPlayerBonus::UpdateBonusValue(const std::shared_ptr<PlayerBonusData>& bonus) {
  if (!bonus) return;
  // A record that is not ready moves only `lastBonus`: label, button and a running drain stay as
  // they are. A ready one ends the drain, even halfway, and refills the label.
  if (bonus->ready) {
    claiming = false;
    // The amount to drain is the one received, not one read back from the label ("2,500").
    shownAmount_ = std::max(0.0f, bonus->balance);
    if (platform::Label* text = bonusText.Get()) text->SetText(FormatExtensions::FormatNumber(shownAmount_));
    canClaim = true;
    const Actions::HVClaimBonus* action = ClaimAction();
    // A button without a claim action is made inactive too.
    if (UICompoundButton* button = claimButton.Get()) button->SetIsInactive(!(action && action->canEnable));
    if (platform::GameObject* fx = particleFX.Get()) fx->SetActive(true);
  }
  lastBonus = bonus->balance;
}

void HVPlayerBonus::FixedUpdate() {
  if (!Network::HVNetworkCore::playerAuthed || !canClaim || !claiming) return;
  if (shownAmount_ > 0) {
    // Each step takes one percent, but at least 0.5: 2500 loses 25, then 24.75, and from 50 down
    // the loss is a steady 0.5. The outer min makes the last step land on exactly 0, which ends
    // the drain.
    shownAmount_ -= std::min(shownAmount_, std::max(0.5, shownAmount_ / 100));
    if (platform::Label* text = bonusText.Get()) text->SetText(FormatExtensions::FormatNumber(shownAmount_));
    return;
  }
  // Reached one fixed step after the label got to 0. The button is not touched here;
  // UpdateBonusValue reads `canEnable` at the next ready record.
  claiming = false;
  if (Actions::HVClaimBonus* action = ClaimAction()) action->canEnable = true;
}

void HVPlayerBonus::InitCounter() {
  counter = Child(*this, "Counter");
  platform::GameObject* c = counter.Get();
  // Without a counter object no task starts, so StepCounter does not run.
  if (!c) return;
  counterDigits = c->GetComponent<platform::Label>();
  StartTask(UpdateCounterValue(), "UpdateCounterValue");
}

platform::Task HVPlayerBonus::UpdateCounterValue() {
  while (true) {
    // Stepping before the wait shows the first value at once. The loop goes on after the goal is
    // reached, which lets a later record move the counter again.
    StepCounter();
    co_await platform::Seconds(kCounterStep);
  }
}

void HVPlayerBonus::StepCounter() {
  const int b = static_cast<int>(lastBonus);
  const int a = currentCounterValue;
  if (b == 0 && a == -1) return;  // no bonus yet
  // The first value is shown directly, without steps.
  int next = b;
  if (a != -1) {
    // A tenth of the distance, at least 1, so the counter slows near its goal: from 100 to 250 it
    // shows 115, then 128, and the last 19 coins go one by one. When both are equal, the max in
    // the next line keeps the value still.
    const int step = std::max(1, std::abs(b - a) / 10);
    next = b > a ? std::min(b, a + step) : std::max(b, a - step);
  }
  // A label takes precedence over the reels. For the reels the start value -1 becomes 0, since its
  // digits would name no frame.
  if (platform::Label* digits = counterDigits.Get())
    digits->SetText(FormatExtensions::FormatNumber(static_cast<double>(next)));
  else
    ShowReels(std::max(a, 0), next, b < a);
  currentCounterValue = next;
}

void HVPlayerBonus::ShowReels(int oldValue, int newValue, bool down) {
  // The reels hold the lowest six digits, so 1234567 shows as 234567. Either list may be shorter
  // than that; missing entries are skipped.
  for (int p = 1; p <= kReels; ++p) {
    const auto index = static_cast<std::size_t>(p - 1);
    const int o = DigitAt(oldValue, p), n = DigitAt(newValue, p);
    const std::string reel = "reel_" + std::to_string(p) + "_bonuscoin_";
    if (index < counterSprites.size())
      if (platform::Sprite* sprite = counterSprites[index].Get()) {
        sprite->SetSpriteName(reel + std::to_string(o) + "_0");
        sprite->MakePixelPerfect();
      }
    if (index >= counterAnimations.size()) continue;
    platform::SpriteAnimation* roll = counterAnimations[index].Get();
    if (!roll) continue;
    // An unchanged digit stops its reel. The step after the goal is reached has equal values and
    // so brings the rolling reels to rest.
    if (n == o) {
      roll->SetEnabled(false);
      continue;
    }
    // Counting down rolls the reel backwards through the frames of the digit below.
    const std::string prefix = reel + std::to_string(down ? (o + 9) % 10 : o) + "_";
    roll->frames.clear();
    const auto* sprite = roll->GetGameObject().GetComponent<platform::Sprite>();
    if (const platform::Atlas* atlas = sprite ? sprite->atlas.Get() : nullptr)
      for (const std::string& name : atlas->GetListOfSprites())
        if (name.starts_with(prefix)) roll->frames.push_back(name);
    // Play order comes from the names, sorted as text, not from the atlas's order.
    std::sort(roll->frames.begin(), roll->frames.end());
    if (down) std::reverse(roll->frames.begin(), roll->frames.end());
    roll->SetEnabled(true);
    roll->Play();
  }
}

// ---- HVPlayerBonus_V2 ---------------------------------------------------------------------------

void HVPlayerBonus_V2::Awake() {
  HVComponent::Awake();
  if (!bonusLabel) bonusLabel = ChildComponent<platform::Label>(*this, "Bonus");
  if (!digitsDisplay && !bonusLabel) digitsDisplay = ChildComponent<HVDigitsDisplay>(*this, "Digits");
  if (!collectButton) collectButton = ChildComponent<UICompoundButton>(*this, "CollectButton");
  if (UICompoundButton* button = collectButton.Get())
    claimBonus = button->GetGameObject().GetComponent<Actions::HVClaimBonus>();
  // Comes after the lookups, because the update uses the labels and the claim action found above.
  playerBonusData.RegisterListener(this, [this](const std::shared_ptr<PlayerBonusData>& d) { UpdateBonusValue(d); });
  UpdateBonusValue(playerBonusData.Value());
}

void HVPlayerBonus_V2::Show() {
  if (HVDigitsDisplay* digits = digitsDisplay.Get()) digits->displayValue = static_cast<double>(currentValue);
  if (platform::Label* label = bonusLabel.Get()) label->SetText(FormatExtensions::FormatNumber(currentValue));
}

void HVPlayerBonus_V2::UpdateBonusValue(const std::shared_ptr<PlayerBonusData>& data) {
  if (!data) return;
  // Stopped first, so that the old growth cannot add to the new amount.
  StopTask("UpdateBonusCounter");
  // A negative balance shows as none.
  const float balance = std::isfinite(data->balance) ? std::max(0.0f, std::trunc(data->balance)) : 0.0f;
  // Converting NaN, infinity or an amount of -1 or less to an unsigned type is undefined, so these
  // have become 0 by now.
  currentValue = static_cast<std::uint64_t>(balance);
  Show();
  // An hour has 3600 / 0.25 = 14400 ticks, so this rate stays a little under the hourly one: 30000
  // per hour gives 2 coins a tick, 28800 in an hour.
  perSecond = data->per_hour / kRateDivisor;
  // The growth never takes the amount below what the server holds (a cap of 0 or under the balance).
  limit = std::isfinite(data->max) ? std::max(data->max, balance) : balance;
  const Actions::HVClaimBonus* action = claimBonus.Get();
  if (!action || action->canEnable) {
    if (UICompoundButton* button = collectButton.Get()) button->SetIsInactive(currentValue == 0 || !data->ready);
  } else {
    perSecond = 0;  // a claim runs: hold the amount until the next update
  }
  // An inactive object gets the new amount but no growth task.
  if (GetGameObject().ActiveInHierarchy()) StartTask(UpdateBonusCounter(), "UpdateBonusCounter");
}

platform::Task HVPlayerBonus_V2::UpdateBonusCounter() {
  while (true) {
    co_await platform::Seconds(kTick);
    // The fraction is dropped at each tick, not carried over: a rate of 2.7 adds 2. A negative
    // rate adds nothing.
    const auto step = static_cast<std::uint64_t>(std::max(0.0f, std::trunc(perSecond)));
    const auto cap = static_cast<std::uint64_t>(std::max(0.0f, std::trunc(limit)));
    // With a cap of 1000, 990 plus 15 becomes 1000 and stays there.
    currentValue = std::min(cap, currentValue + step);
    Show();
  }
}

}  // namespace HVEngine::UI
