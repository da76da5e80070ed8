#pragma once
// What shows an object with a material: the base of the mesh and particle
// renderers. The shared material is the one the object was given: copies of
// the object and every renderer given it show the same one. The instance is
// the renderer's own copy, made when code first asks for it so as to change
// this object alone; from then on it is the material the renderer shows.
#include <memory>

#include "platform/core/Core.h"
#include "platform/media/Material.h"

namespace platform {

class RendererComponent : public Component {
  HV_COMPONENT(RendererComponent, Component)
 public:
  RendererComponent() = default;
  /// A copy shows the same material; an instance stays the original's own.
  RendererComponent(const RendererComponent& other)
      : Component(other), material(other.material), visible(other.visible) {}

  std::shared_ptr<Material> material;  ///< the shared material; null for none
  bool visible = true;

  Material* SharedMaterial() const { return material.get(); }
  void SetSharedMaterial(std::shared_ptr<Material> shared) {
    material = std::move(shared);
    if (instance_ != material) instance_.reset();
  }
  /// The renderer's own instance: on first use a copy of the shared material,
  /// named with " (Instance)" added, which becomes the shared material. Null
  /// without a material.
  Material* GetMaterial();
  /// The shared material is this renderer's own instance.
  bool HasInstance() const { return material && material == instance_; }

 private:
  /// The instance made; kept while it may still be the shared material.
  std::shared_ptr<Material> instance_;
};

}  // namespace platform
