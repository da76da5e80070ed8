/*
 * Switches between tabs that share a parent: a click turns off the screens of the other tabs, then
 * turns on its own and moves the highlight. Awake has to copy the button's sprite names before
 * SetHighlight runs, because highlighting overwrites the normal and pressed names in the button
 * itself.
 */
#include "engine/gameplay/HVHelpScreenButton.h"

#include "platform/ui/Button.h"
#include "platform/ui/Sprite.h"

namespace HVEngine::Gameplay {

void HVHelpScreenButton::Awake() {
  HVComponent::Awake();
  if (const auto* button = GetGameObject().GetComponent<platform::Button>()) {
    normal = button->normalSprite;
    hover = button->hoverSprite;
    pressed = button->pressedSprite;
  }
}

void HVHelpScreenButton::Start() {
  // A screen that is already active marks its tab as selected without a click.
  if (const platform::GameObject* shown = screen.Get(); shown && shown->ActiveSelf()) SetHighlight(true);
}

void HVHelpScreenButton::SetHighlight(bool state) {
  if (auto* button = GetGameObject().GetComponent<platform::Button>()) {
    button->normalSprite = state ? hover : normal;
    button->pressedSprite = state ? hover : pressed;
  }
  if (platform::GameObject* background = GetGameObject().FindChild("Background"))
    if (auto* sprite = background->GetComponent<platform::Sprite>()) {
      sprite->spriteName = state ? hover : normal;
      sprite->MarkAsChanged();
    }
}

void HVHelpScreenButton::OnClick() {
  const platform::GameObject* parent = GetGameObject().Parent();
  if (const auto tabs = GetInstances<HVHelpScreenButton>())
    for (HVHelpScreenButton* tab : *tabs) {
      // Tabs under another parent form a group of their own and keep their state.
      if (!tab || tab == this || tab->GetGameObject().Parent() != parent) continue;
      if (platform::GameObject* other = tab->screen.Get()) other->SetActive(false);
      tab->SetHighlight(false);
    }
  if (platform::GameObject* shown = screen.Get()) shown->SetActive(true);
  SetHighlight(true);
}

}  // namespace HVEngine::Gameplay
