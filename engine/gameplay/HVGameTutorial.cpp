#include "engine/gameplay/HVGameTutorial.h"

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/HVBaseScreens.h"

namespace HVEngine::Gameplay {

void HVGameTutorial::Awake() {
  HVComponent::Awake();
  PopulateContent();
}

void HVGameTutorial::PopulateContent() {
  // The screens holder is looked up, never made: a tutorial opened outside a game has none.
  const HVBaseScreens* screens = GetInstance<HVBaseScreens>(false);
  platform::GameObject* content = screens ? screens->tutorialScreenContent.Get() : nullptr;
  platform::GameObject* container = GetGameObject().FindChild("GameContentContainer");
  if (content && container) InstantiatePrefab(content, container);
}

void HVGameTutorial::Close() {
  Transitions::TransitionExtensions::ReleaseWithTransition<Transitions::HVFadeTransition>(this, 0);
}

}  // namespace HVEngine::Gameplay
