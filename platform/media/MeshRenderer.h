#pragma once
// A mesh shown by a scene object with a material, and a collider shaped by a
// mesh. State only: the headless layer draws nothing retained, and a mesh
// collider takes its tap box from the mesh's bounds.
#include <memory>

#include "platform/core/Core.h"
#include "platform/media/Material.h"
#include "platform/media/Mesh.h"
#include "platform/media/RendererComponent.h"

namespace platform {

class MeshRenderer : public RendererComponent {
  HV_COMPONENT(MeshRenderer, RendererComponent)
 public:
  std::shared_ptr<const Mesh> mesh;  ///< shared by copies of the object
};

class MeshCollider : public Collider {
  HV_COMPONENT(MeshCollider, Collider)
 public:
  bool convex = false;  ///< the mesh's hull rather than its triangles

  const std::shared_ptr<const Mesh>& SharedMesh() const { return mesh_; }
  /// The tap box becomes the mesh's bounds (none without a mesh).
  void SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
    mesh_ = std::move(mesh);
    kind = Kind::Box;
    center = mesh_ ? mesh_->bounds.Center() : Vec3{};
    size = mesh_ ? mesh_->bounds.max - mesh_->bounds.min : Vec3{};
  }

 private:
  std::shared_ptr<const Mesh> mesh_;
};

}  // namespace platform
