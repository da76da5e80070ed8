/*
 * Drives the timed steps of the game's feature dialogs and pop-ups. Each Start runs the base Start
 * first, then sets the scatters going and leaves the rest to a task or a delayed release.
 * FirstChild finds the object that the dialogs show or fade, and is null for an object without
 * children, in which case that step is skipped.
 */
#include "games/emberwing/Gameplay.h"

#include "engine/core/HVSharedData.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "platform/media/Animator.h"

namespace HVGS::EmberwingSS {

namespace {

platform::GameObject* FirstChild(platform::GameObject& object) {
  platform::Transform& t = object.GetTransform();
  return t.ChildCount() > 0 ? &t.GetChild(0)->GetGameObject() : nullptr;
}

}  // namespace

// Does nothing when there is no controller or no active reelset.
void AnimateScatters() {
  Gameplay* game = HVEngine::HVComponent::GetInstance<Gameplay>(false);
  const std::vector<HVEngine::Reelsets::Reelset*> active =
      game ? game->GetActiveReelsets() : std::vector<HVEngine::Reelsets::Reelset*>{};
  if (!active.empty()) active.front()->AnimateSymbol(kScatterSymbol, -1, -1);
}

void FeatureDialog::Start() {
  HVFeatureDialog::Start();
  AnimateScatters();
  StartTask(ShowContent(), "ShowContent");
}

platform::Task FeatureDialog::ShowContent() {
  co_await platform::Seconds(contentDelay);
  if (platform::GameObject* content = FirstChild(GetGameObject())) content->SetActive(true);
}

void ExtraSpinsWon::Start() {
  HVComponent::Start();
  AnimateScatters();
  const platform::GameObject* value = GetGameObject().FindChild("VALUE");
  // The label's text is copied once, here; if VALUE, its label or the target label is missing, the
  // pop-up keeps its own text.
  const platform::Label* written = value ? value->GetComponent<platform::Label>() : nullptr;
  if (platform::Label* l = spins.Get(); l && written) l->SetText(written->Text());
  DelayedRelease(kShowSeconds);
}

platform::Task TotalFeatureWins::DelayedDismiss() {
  // The modal block is lifted before the button's conditions are run again, so that they see the
  // new state. Gambling is allowed only after the fade's second, just before the release.
  SetBlockModal(false);
  if (auto* button = GetInstance<HVEngine::Gameplay::DefaultSpinReelset>(false)) button->ProcessStateUpdaters(false);
  if (platform::GameObject* first = FirstChild(GetGameObject()))
    if (auto* animator = first->GetComponent<platform::Animator>()) animator->SetBool(kFadeOut, true);
  co_await platform::Seconds(1);
  HVEngine::HVSharedData::canGamble.SetValue(true);
  Release();
}

}  // namespace HVGS::EmberwingSS
