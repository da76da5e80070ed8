#include "platform/media/RendererComponent.h"

namespace platform {

Material* RendererComponent::GetMaterial() {
  if (!material) return nullptr;
  if (!HasInstance()) {
    auto copy = std::make_shared<Material>(*material);
    copy->SetName(material->Name() + " (Instance)");
    material = copy;
    instance_ = std::move(copy);
  }
  return material.get();
}

}  // namespace platform
