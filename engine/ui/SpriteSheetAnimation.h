#pragma once
// Plays the frames of a sprite sheet on a material at a fixed rate per fixed
// step, looping or once: on the UI texture's material when the object has a
// texture widget, else on the renderer's own material instance. A run that
// does not loop stops at its end and sends "OnSpriteAnimationCompleted" to
// its object; a negative speed plays it back to the start and signals there.
// Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/HVSpriteSheet.h"
#include "platform/core/Core.h"
#include "platform/media/Material.h"
#include "platform/media/RendererComponent.h"
#include "platform/ui/TextureWidget.h"

namespace HVEngine::UI {

class SpriteSheetAnimation : public platform::Component {
  HV_COMPONENT(SpriteSheetAnimation, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<SpriteSheetAnimation>& t) {
    t.Field("frame", &SpriteSheetAnimation::frame)
        .Field("animSpeed", &SpriteSheetAnimation::animSpeed)
        .Field("loop", &SpriteSheetAnimation::loop)
        .Field("definition", &SpriteSheetAnimation::definition_);
  }
  SpriteSheetAnimation() = default;
  /// A copy takes the settings and the definition; it reads its own object's material.
  SpriteSheetAnimation(const SpriteSheetAnimation& other);

  float frame = 0;         ///< the current frame position
  float animSpeed = 0.5f;  ///< frames per fixed step: 25 a second
  bool loop = true;
  HVSpriteSheet anim;
  platform::Handle<platform::TextureWidget> uiTexture;

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  platform::Handle<platform::RendererComponent> renderer_;  ///< the renderer on this object, found at the first frame
  std::optional<std::string> definition_;                   ///< the sheet's XML frame definition, from scene data
  std::shared_ptr<platform::Material> sheetMaterial_;       ///< the material the frames are read from
  std::unique_ptr<SheetMaterial> sheetView_;                ///< what the sheet reads of it
  std::shared_ptr<platform::Material> drawnOn_;             ///< where the last frame went
  int drawn_ = -1;                                          ///< the last frame drawn there
};

}  // namespace HVEngine::UI
