/*
 * Registers the scene fields, lights the anticipation objects and takes the multiplier display
 * down. OnRespin switches an object on and leaves the switching off to a task; FreeMultiplierLabel
 * picks a free-games label at its start and watches it in every fixed step.
 */
#include "games/ironcask/Gameplay.h"

namespace ironcask {

void Screens::Describe(platform::TypeBuilder<Screens>& t) { t.Field("maskFeature", &Screens::maskFeature); }

void Gameplay::Describe(platform::TypeBuilder<Gameplay>& t) {
  t.Field("freeMultiplierLabel", &Gameplay::freeMultiplierLabel);
}

void EventHandler::Describe(platform::TypeBuilder<EventHandler>& t) {
  t.Field("anticipationObjects", &EventHandler::anticipationObjects);
}

void EventHandler::OnRespin(Reelset* reelset, int reelID) {
  EventHandlerBase::OnRespin(reelset, reelID);
  // A respin of reel 1 lights entry 2. A reelID of -1 is let through and lights entry 0; an index
  // past the list lights nothing.
  const auto next = static_cast<std::size_t>(reelID + 1);
  if (reelID < -1 || next >= anticipationObjects.size()) return;
  platform::GameObject* o = anticipationObjects[next].Get();
  if (!o) return;
  o->SetActive(true);
  StartTask(HideLater(platform::Handle<platform::GameObject>(o)));
}

platform::Task EventHandler::HideLater(platform::Handle<platform::GameObject> shown) {
  co_await platform::Seconds(kAnticipationSeconds);
  if (platform::GameObject* o = shown.Get()) o->SetActive(false);
}

}  // namespace ironcask

// ---- the multiplier display ---------------------------------------------------------------------

void FreeMultiplierLabel::Start() {
  HVComponent::Start();
  if (const auto labels = GetInstances<HVEngine::Gameplay::FreeGamesLabel>())
    for (HVEngine::Gameplay::FreeGamesLabel* l : *labels)
      if (l->GetGameObject().ActiveInHierarchy()) {
        // An active label wins over the others, since FixedUpdate takes an inactive one for the
        // end of the free games.
        obj = l;
        break;
      }
  if (!obj.Get()) obj = GetInstance<HVEngine::Gameplay::FreeGamesLabel>(false);
}

void FreeMultiplierLabel::FixedUpdate() {
  HVEngine::Gameplay::FreeGamesLabel* label = obj.Get();
  if (label && label->GetGameObject().ActiveInHierarchy()) return;
  // The free games are over.
  if (label) label->GetGameObject().SetActive(false);
  // Switches off the child that HVAnimationStop switched on, so that the next feature does not
  // show two multipliers.
  const int index = ironcask::MaskFeature::multiplier;
  platform::Transform& t = GetGameObject().GetTransform();
  if (index >= 0 && index < t.ChildCount())
    if (platform::Transform* child = t.GetChild(index)) child->GetGameObject().SetActive(false);
  GetGameObject().SetActive(false);
}
