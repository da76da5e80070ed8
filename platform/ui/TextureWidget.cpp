/*
 * Swaps the texture or material a widget draws with, asking for a redraw only if a different one
 * is given, and fits the widget to its texture.
 */
#include "platform/ui/TextureWidget.h"

namespace platform {

void TextureWidget::SetMainTexture(Texture* texture) {
  if (mainTexture_ == Handle<Texture>(texture)) return;
  mainTexture_ = texture;
  MarkAsChanged();
}

void TextureWidget::SetMaterial(std::shared_ptr<Material> material) {
  if (material == material_) return;
  material_ = std::move(material);
  MarkAsChanged();
}

void TextureWidget::MakePixelPerfect() {
  const Texture* t = mainTexture_.Get();
  if (!t) return;
  width = t->Width();
  height = t->Height();
  MarkAsChanged();
}

}  // namespace platform
