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
  renderer_ = GetGameObject().GetComponent<platform::RendererComponent>();
  // The frames are read from the renderer's shared material; a flipbook on a
  // UI texture alone reads them from the texture's material.
  if (const platform::RendererComponent* r = renderer_.Get(); r && r->material)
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
  const std::shared_ptr<platform::Material>* target = nullptr;
  if (platform::TextureWidget* texture = uiTexture.Get()) {
    target = &texture->SharedMaterial();
  } else if (platform::RendererComponent* r = renderer_.Get()) {
    r->GetMaterial();  // the renderer's own instance, made on first use
    target = &r->material;
  }
  if (!target || !*target) return;
  const int id = std::clamp(static_cast<int>(std::trunc(frame)), 0, frames - 1);
  // At half a frame a step every frame is shown twice: drawn once. The last
  // target is held, so a new material is never taken for it.
  if (id == drawn_ && *target == drawnOn_) return;
  if (Reelsets::SetSpriteFrame(anim, sheetMaterial_.get(), target->get(), id)) {
    drawn_ = id;
    drawnOn_ = *target;
  }
}

}  // namespace HVEngine::UI
