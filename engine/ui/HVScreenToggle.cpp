/*
 * Start collects and sorts the pages under the parent once; after that the pages' own active flags
 * are the only record of which one is open. OnClick changes those flags and then has the live
 * toggles recompute their buttons, since one button's step changes what the other may do.
 */
#include "engine/ui/HVScreenToggle.h"

#include <algorithm>

#include "platform/ui/Button.h"

namespace HVEngine::UI {

bool HVScreenToggle::CompareScreens(const HVScreenContainer* a, const HVScreenContainer* b) {
  return a->GetGameObject().Name() < b->GetGameObject().Name();
}

void HVScreenToggle::Start() {
  HVComponent::Start();
  const platform::GameObject* parent = GetGameObject().Parent();
  const platform::GameObject& root = parent ? *parent : GetGameObject();
  // Inactive pages must be included, as the pages not open now are switched off.
  std::vector<HVScreenContainer*> found = root.GetComponentsInChildren<HVScreenContainer>(true);
  // Names compare as text, so "Page10" comes before "Page2"; equal names keep the order found.
  std::stable_sort(found.begin(), found.end(), CompareScreens);
  screens.assign(found.begin(), found.end());
  UpdateState();
}

int HVScreenToggle::GetScreenID() const {
  for (std::size_t i = 0; i < screens.size(); ++i)
    if (const HVScreenContainer* s = screens[i].Get(); s && s->GetGameObject().ActiveSelf()) return static_cast<int>(i);
  return -1;
}

void HVScreenToggle::UpdateState() {
  platform::Button* button = GetGameObject().GetComponent<platform::Button>();
  if (!button) return;
  // On the last of three pages, next gives 2 + 1 = 3 and the button goes off. With no page open,
  // next leads to page 0.
  const int target = GetScreenID() + direction;
  const bool active = !screens.empty() && target >= 0 && target < static_cast<int>(screens.size());
  button->SetIsEnabled(active);
}

void HVScreenToggle::OnClick() {
  const int target = GetScreenID() + direction;
  if (target < 0 || target >= static_cast<int>(screens.size())) return;
  for (std::size_t i = 0; i < screens.size(); ++i)
    if (HVScreenContainer* s = screens[i].Get()) s->GetGameObject().SetActive(static_cast<int>(i) == target);
  if (const auto toggles = GetInstances<HVScreenToggle>())
    for (HVScreenToggle* toggle : *toggles)
      if (HVComponentExtensions::isValid(toggle)) toggle->UpdateState();
}

}  // namespace HVEngine::UI
