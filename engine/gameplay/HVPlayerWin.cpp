/*
 * Carries changes of playerWin to a counter that runs up to the new amount, or straight to the
 * label when its object has no counter. Awake has to settle the label first, because the counter
 * is looked up on the label's object. The Space key and a tap both end in CompleteCount.
 */
#include "engine/gameplay/HVPlayerWin.h"

#include "engine/core/FormatExtensions.h"
#include "engine/gameplay/gambles/HVGamble.h"
#include "platform/core/Input.h"
#include "platform/ui/UICamera.h"

namespace HVEngine::Gameplay {

void HVPlayerWin::Awake() {
  HVComponent::Awake();
  if (!winLabel.Get())
    if (platform::GameObject* child = GetGameObject().FindChild("Value"))
      winLabel = child->GetComponent<platform::Label>();
  if (platform::Label* label = winLabel.Get()) winCounter = label->GetGameObject().GetComponent<UI::HVCounter>();
  playerWin.RegisterListener(this, [this](double v) { UpdateValue(v); });
  // The listener holds a handle instead of `this`, so a key that comes after the meter is gone
  // finds null and does nothing.
  const platform::Handle<HVPlayerWin> self(this);
  keyListener = platform::Input::AddKeyListener([self](int key) {
    if (HVPlayerWin* meter = self.Get()) meter->OnKey(key);
  });
}

void HVPlayerWin::Start() {
  UpdateValue();
  if (!bigWinFX.Get()) bigWinFX = GetGameObject().FindChild("BigWinFX");
}

void HVPlayerWin::OnDestroy() {
  platform::Input::RemoveKeyListener(keyListener);
  HVComponent::OnDestroy();
}

void HVPlayerWin::OnKey(int keyCode) {
  if (keyCode != platform::keys::Space) return;
  platform::RaycastHit hit;
  // The ray is cast at the meter's own position; hitting another object means that one lies on
  // top, and the key is ignored.
  if (platform::UICamera::Raycast(GetGameObject().GetTransform().Position(), hit) && hit.object == &GetGameObject())
    CompleteCount();
}

void HVPlayerWin::UpdateValue(double) {
  // A change during a gamble is dropped, not queued: the meter keeps its amount until the next
  // call after the gamble has closed.
  if (InstanceExists<Gambles::HVGamble>()) return;
  const double w = playerWin.Value();
  UI::HVCounter* counter = winCounter.Get();
  if (!counter) {
    if (platform::Label* label = winLabel.Get()) label->SetText(FormatExtensions::FormatNumber(w, true));
    return;
  }
  // Zero is set as the current value, not as a target, so a cleared win doesn't count down.
  if (w == 0) {
    counter->SetCurrentValue(0);
    return;
  }
  counter->SetTargetValue(w);
  if (terminateInSeconds > 0) counter->TerminateInSeconds(terminateInSeconds);
}

void HVPlayerWin::CompleteCount() {
  if (UI::HVCounter* counter = winCounter.Get()) counter->Terminate();
}

double HVPlayerWin::CurrentValue() const {
  const UI::HVCounter* counter = winCounter.Get();
  return counter ? counter->CurrentValue() : 0;
}

void HVPlayerWin::SetCurrentValue(double value) {
  if (UI::HVCounter* counter = winCounter.Get()) counter->SetCurrentValue(value);
}

double HVPlayerWin::TargetValue() const {
  const UI::HVCounter* counter = winCounter.Get();
  return counter ? counter->TargetValue() : 0;
}

void HVPlayerWin::ShowBigWinFX() {
  if (platform::GameObject* fx = bigWinFX.Get()) fx->SetActive(true);
}

void HVPlayerWin::HideBigWinFX() {
  if (platform::GameObject* fx = bigWinFX.Get()) fx->SetActive(false);
}

}  // namespace HVEngine::Gameplay
