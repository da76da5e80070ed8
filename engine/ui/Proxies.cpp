/*
 * Copies plain fields into a widget's colour, a material's colour and a sprite's name once per
 * frame. The two colour proxies write through handles filled in Start and do nothing while those
 * are empty; the sprite proxy looks its sprite up on demand.
 */
#include "engine/ui/Proxies.h"

#include <cmath>

namespace HVEngine::UI::Misc {

void UIColorProxy::Update() {
  platform::Widget* w = mWidget.Get();
  if (!w || w->color == color) return;
  w->color = color;
  w->MarkAsChanged();
}

void MaterialColorProxy::Update() {
  platform::RendererComponent* r = _r.Get();
  if (!r) return;
  platform::Material* m = sharedMaterial ? r->SharedMaterial() : r->GetMaterial();
  if (m) m->SetColor(color);
}

platform::Sprite* UISpriteProxy::Widget() {
  if (!mWidget) mWidget = GetGameObject().GetComponent<platform::Sprite>();
  return mWidget.Get();
}

void UISpriteProxy::Update() {
  platform::Sprite* sprite = Widget();
  if (!sprite) return;
  // Truncated towards zero; anything outside int's range is past the list anyway.
  const float id = std::isnan(spriteID) ? -1.0f : std::trunc(spriteID);
  // With three names, 2.9 picks index 2 and -0.5 picks 0, while 3 and -1 are rejected.
  const int index = id < 0 || id >= static_cast<float>(spriteList.size()) ? -1 : static_cast<int>(id);
  if (index < 0) {
    // Limited before the cast, since converting a float beyond int's range is undefined; INT_MIN
    // stays reserved for "nothing logged".
    const int bad = id < -2e9f ? INT_MIN + 1 : id > 2e9f ? INT_MAX : static_cast<int>(id);
    if (bad != badIndex_) {
      badIndex_ = bad;
      platform::LogWarning("Sprite ID incorrect: " + GetGameObject().Name());
    }
    return;
  }
  badIndex_ = INT_MIN;
  const std::string& name = spriteList[static_cast<std::size_t>(index)];
  if (sprite->spriteName != name) sprite->SetSpriteName(name);
  if (makePixelPerfect) sprite->MakePixelPerfect();
}

}  // namespace HVEngine::UI::Misc
