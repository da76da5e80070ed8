/*
 * Looks up and stores property overrides by name in a plain list, and makes a renderer's own
 * material copy on first request.
 */
#include "platform/media/RendererComponent.h"

namespace platform {

Texture* MaterialPropertyBlock::GetTexture(std::string_view name) const {
  for (const auto& [key, texture] : textures_)
    if (key == name) return texture.Get();
  return nullptr;
}

void MaterialPropertyBlock::SetTexture(std::string_view name, Texture* texture) {
  for (auto& [key, value] : textures_)
    if (key == name) {
      value = texture;
      return;
    }
  textures_.emplace_back(std::string(name), texture);
}

void RendererComponent::SetPropertyBlock(const MaterialPropertyBlock& block) {
  propertyBlock_ = block;
  ++blockWrites_;
}

Material* RendererComponent::GetMaterial() {
  if (!material) return nullptr;
  // Later calls return the same copy until a different shared material is set, which is then
  // copied in its turn.
  if (!HasInstance()) {
    auto copy = std::make_shared<Material>(*material);
    copy->SetName(material->Name() + " (Instance)");
    material = copy;
    instance_ = std::move(copy);
  }
  return material.get();
}

}  // namespace platform
