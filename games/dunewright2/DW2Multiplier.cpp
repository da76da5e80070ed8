/*
 * Runs one show of a multiplier as a coroutine over scene objects, whose active flags are also the
 * state that the queries read. ShowMultiplier clears both sets of value objects, raises the flying
 * holder, plays its clip to the end and swaps to the resting object. AnimationPlaying covers the
 * frame before the flight with the pending flag and the rest with the holder's own flag, so the
 * two must overlap. EndAnimation changes only the clip's speed, and ShowMultiplier still does the
 * landing.
 */
#include "games/dunewright2/DW2Multiplier.h"

#include "engine/core/HVAttributes.h"

namespace HVGS::Dunewright2 {

namespace {
void SetActive(const platform::Handle<platform::GameObject>& h, bool active) {
  if (platform::GameObject* go = h.Get()) go->SetActive(active);
}

/// The value of the first active object of `holders`; 0 for none.
int ActiveValue(const std::vector<platform::Handle<platform::GameObject>>& holders) {
  const auto& values = MultiplierDisplay::posibleMultipliers;
  // The lists run in parallel, so an active third holder gives entry 2 of posibleMultipliers;
  // holders past the end of the value list are not looked at.
  for (std::size_t i = 0; i < holders.size() && i < values.size(); ++i)
    if (const platform::GameObject* go = holders[i].Get(); go && go->ActiveSelf()) return values[i];
  return 0;
}
}  // namespace

void DW2Multiplier::Describe(platform::TypeBuilder<DW2Multiplier>& t) {
  t.Attribute(HVEngine::HV3DAttribute{true});
  t.Field("multiplierHolders", &DW2Multiplier::multiplierHolders)
      .Field("multiplierHoldersInPosition", &DW2Multiplier::multiplierHoldersInPosition)
      .Field("multiplierHolder", &DW2Multiplier::multiplierHolder)
      .Field("multiplierHolderInPosition", &DW2Multiplier::multiplierHolderInPosition)
      .Field("finalX", &DW2Multiplier::finalX);
}

void DW2Multiplier::HideAll() {
  for (const auto& h : multiplierHolders) SetActive(h, false);
  for (const auto& h : multiplierHoldersInPosition) SetActive(h, false);
}

platform::Animation* DW2Multiplier::Flight() const {
  platform::GameObject* holder = multiplierHolder.Get();
  return holder ? holder->GetComponent<platform::Animation>() : nullptr;
}

void DW2Multiplier::Start() {
  MultiplierDisplay::Start();
  // A show asked for before the first frame has set the holders already.
  if (pending) return;
  HideAll();
  SetActive(multiplierHolder, true);
}

platform::Task DW2Multiplier::ShowMultiplier(int n) {
  HideAll();
  SetActive(finalX, false);
  SetActive(multiplierHolder, true);
  co_await platform::NextFrame();
  pending = false;
  const int i = IndexOf(n);
  if (i < 0) {
    // Nothing flies in: a holder left up would hold the spin button for ever.
    SetActive(multiplierHolder, false);
    co_return;
  }
  const auto at = static_cast<std::size_t>(i);
  if (at < multiplierHolders.size()) SetActive(multiplierHolders[at], true);
  if (platform::Animation* flight = Flight()) {
    // EndAnimation may have left this state at double speed for the previous value.
    if (platform::AnimationState* s = flight->Clip() ? flight->State(flight->Clip()->name) : nullptr) s->SetSpeed(1);
    flight->Play();
    // Named before it is awaited (see style.md).
    const platform::Handle<platform::Animation> clip(flight);
    // The handle is resolved anew on each test, so a clip player destroyed in mid-flight ends the
    // wait.
    const auto flying = [clip] { return clip.Get() && clip.Get()->IsPlaying(); };
    co_await platform::While(flying);
  }
  // Lowering the holder is what makes AnimationPlaying false and lets the spin go on; it happens
  // also when there was no clip to play.
  SetActive(multiplierHolder, false);
  if (at < multiplierHoldersInPosition.size()) SetActive(multiplierHoldersInPosition[at], true);
  SetActive(finalX, true);
  if (platform::GameObject* rest = multiplierHolderInPosition.Get())
    if (auto* landing = rest->GetComponent<platform::Animation>()) landing->Play();
}

bool DW2Multiplier::AnimationPlaying() const {
  if (pending) return true;
  const platform::GameObject* holder = multiplierHolder.Get();
  return holder && holder->ActiveSelf();
}

void DW2Multiplier::EndAnimation() {
  platform::Animation* flight = Flight();
  if (!flight || !flight->IsPlaying() || !flight->Clip()) return;
  if (platform::AnimationState* s = flight->State(flight->Clip()->name)) s->SetSpeed(2);
}

int DW2Multiplier::Shown() const {
  const int resting = ActiveValue(multiplierHoldersInPosition);
  return resting ? resting : ActiveValue(multiplierHolders);
}

}  // namespace HVGS::Dunewright2
