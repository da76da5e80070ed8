/*
 * Changes what a sprite shows and how much of it, asking for a redraw only when the stored value
 * really differs. The atlas entry is looked up by name on each call rather than kept, so a new
 * atlas or name counts from the next lookup.
 */
#include "platform/ui/Sprite.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Sprite::SetSpriteName(std::string name) {
  if (name == spriteName) return;
  spriteName = std::move(name);
  MarkAsChanged();
}

void Sprite::SetAtlas(Atlas* value) {
  if (atlas == Handle<Atlas>(value)) return;
  atlas = value;
  MarkAsChanged();
}

const AtlasSprite* Sprite::GetAtlasSprite() const {
  const Atlas* a = atlas.Get();
  return a ? a->GetSprite(spriteName) : nullptr;
}

void Sprite::SetFillAmount(float amount) {
  // NaN is no fraction: taken as empty rather than stored.
  amount = std::isnan(amount) ? 0 : std::clamp(amount, 0.0f, 1.0f);
  if (amount == fillAmount_) return;
  fillAmount_ = amount;
  MarkAsChanged();
}

void Sprite::MakePixelPerfect() {
  const AtlasSprite* s = GetAtlasSprite();
  if (!s || type == SpriteType::Sliced || type == SpriteType::Tiled) return;
  const float scale = atlas->pixelSize;
  // Rounded to the nearest pixel, halves upwards: an entry 33 wide at scale 0.5 gives 16.5, so 17.
  const int w = static_cast<int>(std::lround(static_cast<float>(s->width) * scale));
  const int h = static_cast<int>(std::lround(static_cast<float>(s->height) * scale));
  if (w == width && h == height) return;
  width = w;
  height = h;
  MarkAsChanged();
}

}  // namespace platform
