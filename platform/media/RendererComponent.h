#pragma once
// What shows an object with a material: the base of the mesh and particle
// renderers. The shared material is the one the object was given: copies of
// the object and every renderer given it show the same one. The instance is
// the renderer's own copy, made when code first asks for it so as to change
// this object alone; from then on it is the material the renderer shows.
// A property block overrides properties of whatever material is shown, for
// this renderer alone, without making an instance (video players write
// their picture into one).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Core.h"
#include "platform/media/Material.h"
#include "platform/media/Texture.h"

namespace platform {

/// Per-renderer overrides of material properties; textures only, as far as
/// the code uses them. A texture that is destroyed reads as unset.
class MaterialPropertyBlock {
 public:
  bool IsEmpty() const { return textures_.empty(); }
  void Clear() { textures_.clear(); }
  /// Null when the block does not set the property.
  Texture* GetTexture(std::string_view name) const;
  void SetTexture(std::string_view name, Texture* texture);
  bool operator==(const MaterialPropertyBlock&) const = default;

 private:
  std::vector<std::pair<std::string, Handle<Texture>>> textures_;
};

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

  /// Copies the renderer's property block into `block` (empty when none was set).
  void GetPropertyBlock(MaterialPropertyBlock& block) const { block = propertyBlock_; }
  void SetPropertyBlock(const MaterialPropertyBlock& block);
  /// How often SetPropertyBlock was called.
  std::uint64_t PropertyBlockWrites() const { return blockWrites_; }

 private:
  /// The instance made; kept while it may still be the shared material.
  std::shared_ptr<Material> instance_;
  MaterialPropertyBlock propertyBlock_;
  std::uint64_t blockWrites_ = 0;
};

}  // namespace platform
