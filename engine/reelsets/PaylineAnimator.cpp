/*
 * Cycles through the paying lines on the fixed-step clock. StartPaylineAnimation fills the queue
 * and sets the earliest time; FixedUpdate counts animStart down, rests the buttons of the line
 * shown, advances currentPayline and has the reelset animate the next line before ShowButtons
 * informs the listeners and updates panel and buttons. currentPayline is a position in
 * validPaylines, not a line index, so it has to be translated through that list before use. An
 * empty queue is what stops the loop.
 */
#include "engine/reelsets/PaylineAnimator.h"

#include <string>

#include "engine/reelsets/Reelset.h"
#include "platform/core/Engine.h"
#include "platform/media/Animation.h"

namespace HVEngine::Reelsets {

void PaylineAnimator::Start() { reelset = GetGameObject().GetComponent<Reelset>(); }

// Looks the reelset up again whenever the handle is empty, so the public calls also work before
// Start has run or after the component was replaced.
Reelset* PaylineAnimator::Owner() {
  if (!reelset.Get()) reelset = GetGameObject().GetComponent<Reelset>();
  return reelset.Get();
}

void PaylineAnimator::StartPaylineAnimation(float delay) {
  refTime = platform::Time::FixedTime() + delay;
  validPaylines.clear();
  initialDraw = true;
  currentPayline = -1;
  animStart = 0;
  Reelset* rs = Owner();
  PaylineManager* manager = rs ? rs->paylines.Get() : nullptr;
  const PaylineConfig* config = manager ? manager->CurrentConfig() : nullptr;
  // Without a configuration the queue stays empty, and FixedUpdate then does nothing.
  if (!config) return;
  for (int k = 0; k < config->PaylineCount(); ++k)
    if (config->paylines[static_cast<std::size_t>(k)].PayAmount > 0) validPaylines.push_back(k);
}

void PaylineAnimator::StopPaylineAnimation() {
  // Has to run before the queue is cleared, since the queue translates the position into the line
  // whose buttons are reset.
  if (currentPayline >= 0 && currentPayline < static_cast<int>(validPaylines.size())) {
    ResetButtons(validPaylines[static_cast<std::size_t>(currentPayline)]);
    currentPayline = -1;
  }
  validPaylines.clear();
  HidePanel();
}

void PaylineAnimator::StopAllPaylineAnims() {
  currentPayline = -1;
  validPaylines.clear();
  HidePanel();
  Reelset* rs = Owner();
  PaylineManager* manager = rs ? rs->paylines.Get() : nullptr;
  const PaylineConfig* config = manager ? manager->CurrentConfig() : nullptr;
  if (!config) return;
  for (int k = 0; k < config->PaylineCount(); ++k) ResetButtons(k);
}

void PaylineAnimator::FixedUpdate() {
  if (platform::Time::FixedTime() + platform::Time::kTimeSlack < refTime || validPaylines.empty()) return;
  // A line shows for AnimateTime steps: the step that counts down to 0 shows the next.
  if (animStart > 0 && --animStart > 0) return;
  Reelset* rs = Owner();
  if (!rs) return;
  const int queued = static_cast<int>(validPaylines.size());
  // A single queued line is left out: it stays shown, so its buttons must not be put to rest on
  // every step.
  if (queued > 1 && currentPayline >= 0 && currentPayline < queued)
    ResetButtons(validPaylines[static_cast<std::size_t>(currentPayline)]);
  if (rs->drawPayLineNoBox && queued >= 2 && initialDraw) {
    // Ribbon mode first shows every line at once, steady.
    rs->paylineLineFrame = 0;
    // Direction 0 holds the blink phase at 0, which is below the limit for drawing, so the lines
    // stay visible.
    rs->paylineAnimDirection = 0;
    rs->ClearPaylineBoxes();
    PaylineManager* manager = rs->paylines.Get();
    const PaylineConfig* config = manager ? manager->CurrentConfig() : nullptr;
    for (int k : validPaylines)
      if (const PaylineData* line = config ? config->GetPaylineData(k) : nullptr) rs->ShowPaylineBoxes(k, line->color);
    // Whole-number division: an AnimateTime of 50 holds this picture for 12 steps, and one below 4
    // gives 0, so the next step already moves on to the first line.
    animStart = AnimateTime / 4;
    initialDraw = false;
    return;
  }
  if (queued == 1 && currentPayline == 0) return;  // a single line stays
  if (rs->drawPayLineNoBox) {
    rs->paylineLineFrame = 0.5f;  // the line shown blinks
    rs->paylineAnimDirection = 1;
  }
  // From -1 this starts at position 0; with three lines queued, position 2 wraps to (2 + 1) % 3 =
  // 0.
  currentPayline = (currentPayline + 1) % queued;
  const int paylineID = validPaylines[static_cast<std::size_t>(currentPayline)];
  rs->AnimatePayline(paylineID);
  animStart = AnimateTime;
  ShowButtons(paylineID);
}

void PaylineAnimator::ShowButtons(int paylineID) {
  Reelset* rs = Owner();
  if (!rs) return;
  // The listeners are asked in order; one may change the reelset, so each is looked up again.
  for (std::size_t i = 0; i < rs->handlers.size(); ++i) {
    ReelsetEventHandler* h = rs->handlers[i].Get();
    if (h && h->GetGameObject().ActiveInHierarchy()) h->OnPaylineAnim(rs, paylineID);
    // A null result means that a listener removed the reelset, and the loop ends before its
    // handler list is read again.
    rs = Owner();
    if (!rs) return;
  }
  HVPaylinePayout* panel = paylinePayout.Get();
  if (!panel && !AnimateButtons) return;
  CollectButtons(paylineID);
  // The panel is filled only when the line has at least one button, because its sprite comes from
  // the first one found.
  if (buttons_.empty()) return;
  if (panel) {
    panel->GetGameObject().SetActive(true);
    if (const auto* sprite = buttons_.front()->GetComponentInChildren<platform::Sprite>(true))
      panel->SetPaylineSprite(sprite->spriteName);
    PaylineManager* manager = rs->paylines.Get();
    const PaylineConfig* config = manager ? manager->CurrentConfig() : nullptr;
    if (const PaylineData* line = config ? config->GetPaylineData(paylineID) : nullptr) {
      panel->SetTotal(line->PayAmount);
      panel->SetSymbolID(line->SymbolID);
      panel->SetSymbolCount(line->SymbolCount);
    }
  }
  if (!AnimateButtons) return;
  for (platform::GameObject* button : buttons_) {
    auto* animation = button->GetComponent<platform::Animation>();
    platform::AnimationState* state = animation ? animation->State(kButtonClip) : nullptr;
    if (!state) break;
    state->SetTime(0);
    state->SetSpeed(1);
    animation->Play(kButtonClip);
  }
}

void PaylineAnimator::ResetButtons(int paylineID) {
  if (!AnimateButtons) return;
  CollectButtons(paylineID);
  for (platform::GameObject* button : buttons_) {
    auto* animation = button->GetComponent<platform::Animation>();
    platform::AnimationState* state = animation ? animation->State(kButtonClip) : nullptr;
    // A button without the clip is passed over, and the remaining ones are still reset.
    if (!state) continue;
    state->SetTime(0);
    state->SetSpeed(0);  // shows its first frame, still
    animation->Play(kButtonClip);
  }
}

void PaylineAnimator::CollectButtons(int paylineID) {
  buttons_.clear();
  Reelset* rs = Owner();
  PaylineManager* manager = rs ? rs->paylines.Get() : nullptr;
  const PaylineConfig* config = manager ? manager->CurrentConfig() : nullptr;
  platform::GameObject* holder = config ? config->PaylineButtons.Get() : nullptr;
  if (!holder) return;
  const std::string name = std::to_string(paylineID + 1);
  const platform::Transform& groups = holder->GetTransform();
  for (int g = 0; g < groups.ChildCount(); ++g) {
    const platform::Transform& group = *groups.GetChild(g);
    for (int b = 0; b < group.ChildCount(); ++b) {
      platform::GameObject& button = group.GetChild(b)->GetGameObject();
      if (button.Name() == name) {
        buttons_.push_back(&button);
        // At most one button is taken from a group, the first child with the name; the search then
        // goes on with the next group.
        break;
      }
    }
  }
}

void PaylineAnimator::HidePanel() {
  if (HVPaylinePayout* panel = paylinePayout.Get()) panel->GetGameObject().SetActive(false);
}

}  // namespace HVEngine::Reelsets
