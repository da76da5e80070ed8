#include "engine/ui/SpriteSheetAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/HVSharedMethods.h"
#include "engine/reelsets/SpriteFrames.h"
#include "platform/media/RendererComponent.h"

namespace HVEngine::UI {

SpriteSheetAnimation::SpriteSheetAnimation(const SpriteSheetAnimation& o)
    : Component(o), frame(o.frame), animSpeed(o.animSpeed), loop(o.loop), definition_(o.definition_) {}

void SpriteSheetAnimation::Awake() {
  if (definition_) anim.Setdefinition(definition_);
}

void SpriteSheetAnimation::Start() {
  uiTexture = GetGameObject().GetComponent<platform::TextureWidget>();
  // The frames are read from the renderer's shared material; a flipbook on a
  // UI texture alone reads them from the texture's material.
  if (auto* r = GetGameObject().GetComponent<platform::RendererComponent>(); r && r->material)
    sheetMaterial_ = r->material;
  else if (const platform::TextureWidget* texture = uiTexture.Get())
    sheetMaterial_ = texture->SharedMaterial();
  if (sheetMaterial_) {
    sheetView_ = std::make_unique<SheetMaterial>(Reelsets::SheetView(*sheetMaterial_));
    anim.Setmaterial(sheetView_.get());
  }
}

void SpriteSheetAnimation::FixedUpdate() {
  const int frames = anim.MaxFrames();
  // A sheet without frames has nothing to play, draw or complete.
  if (frames <= 0) return;
  const auto last = static_cast<float>(frames - 1);
  if (animSpeed != 0) {
    const float old = frame;
    frame = old + animSpeed;
    if (loop) {
      frame = HVSharedMethods::FMOD(frame, static_cast<float>(frames));
      // Backwards the remainder is negative: wrapped into range from the end.
      if (frame < 0) frame += static_cast<float>(frames);
      if (frame >= static_cast<float>(frames)) frame = 0;
    } else {
      frame = std::clamp(frame, 0.0f, last);
      if (frame != old && (frame == 0 || frame == last))
        GetGameObject().SendMessage("OnSpriteAnimationCompleted", {}, false);
    }
  }
  if (!std::isfinite(frame)) frame = 0;
  platform::Material* target = nullptr;
  if (platform::TextureWidget* texture = uiTexture.Get())
    target = texture->GetMaterial();
  else if (auto* r = GetGameObject().GetComponent<platform::RendererComponent>())
    target = r->GetMaterial();
  if (!target) return;
  const int id = std::clamp(static_cast<int>(std::trunc(frame)), 0, frames - 1);
  Reelsets::SetSpriteFrame(anim, sheetMaterial_.get(), target, id);
}

}  // namespace HVEngine::UI
