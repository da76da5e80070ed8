/*
 * Fills a payline panel through four child parts looked up once in Awake. Until that lookup has
 * found them all, the setters return early and the values passed to them are dropped, not stored
 * for later.
 */
#include "engine/reelsets/HVPaylinePayout.h"

#include <string>

#include "engine/core/FormatExtensions.h"

namespace HVEngine::Reelsets {
namespace {
template <class T>
T* Part(const platform::GameObject& panel, std::string_view name) {
  const platform::Transform& t = panel.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) {
    // The first child of that name decides: if it lacks the component the result is null, even
    // when a later child of the same name has it.
    platform::GameObject& child = t.GetChild(i)->GetGameObject();
    if (child.Name() == name) return child.GetComponent<T>();
  }
  return nullptr;
}
}  // namespace

void HVPaylinePayout::Awake() {
  HVComponent::Awake();
  const platform::GameObject& panel = GetGameObject();
  symbol_ = Part<platform::Sprite>(panel, "Symbol");
  payline_ = Part<platform::Sprite>(panel, "Payline");
  count_ = Part<platform::Label>(panel, "Count");
  total_ = Part<platform::Label>(panel, "Total");
  ready = symbol_.Get() && payline_.Get() && count_.Get() && total_.Get();
}

void HVPaylinePayout::SetSymbolID(int /*value*/) {
  if (!ready) return;
  if (platform::Sprite* s = symbol_.Get()) s->MarkAsChanged();
}

void HVPaylinePayout::SetSymbolCount(int value) {
  if (!ready) return;
  symbolCount = value;
  if (platform::Label* l = count_.Get()) l->SetText(std::to_string(value) + "x");
}

void HVPaylinePayout::SetTotal(double value) {
  if (!ready) return;
  total = value;
  if (platform::Label* l = total_.Get()) l->SetText(FormatExtensions::FormatNumber(value, true, "="));
}

void HVPaylinePayout::SetPaylineSprite(std::string name) {
  if (!ready) return;
  // ready is not updated after Awake, so the handle is tested again in case the sprite has gone
  // since.
  if (platform::Sprite* s = payline_.Get()) {
    s->spriteName = std::move(name);
    s->MarkAsChanged();
  }
}

}  // namespace HVEngine::Reelsets
