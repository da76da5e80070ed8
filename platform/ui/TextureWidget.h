#pragma once
// A widget showing a whole texture (an avatar, a screenshot, a video frame)
// through a material of its own, which code may replace or draw frames on.
#include <memory>

#include "platform/media/Material.h"
#include "platform/media/Texture.h"
#include "platform/ui/Widget.h"

namespace platform {

class TextureWidget : public Widget {
  HV_COMPONENT(TextureWidget, Widget)
 public:
  Texture* MainTexture() const { return mainTexture_.Get(); }
  /// A change asks for a redraw.
  void SetMainTexture(Texture* texture);
  /// The material it draws with; null for the default one.
  Material* GetMaterial() const { return material_.get(); }
  const std::shared_ptr<Material>& SharedMaterial() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> material);
  /// Takes the texture's size in pixels; nothing without a texture.
  void MakePixelPerfect() override;

 private:
  Handle<Texture> mainTexture_;
  std::shared_ptr<Material> material_;  ///< shared by copies of the object
};

}  // namespace platform
