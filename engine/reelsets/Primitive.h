#pragma once
// Mesh builders: a grid plane, a box, a UV sphere and a cylinder (or cone),
// each also wrapped in a new scene object with a renderer and a collider.
// Every call builds a new mesh; nothing is cached. The reel window uses one
// of them: its unit plane, turned into the two quads it is drawn with.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/media/Mesh.h"

namespace platform {
class GameObject;
}

namespace HVEngine::Reelsets {

class Primitive {
 public:
  /// A grid in the x-z plane centred on the origin, named "PlaneMesh";
  /// none when a division count is not positive or the grid is too large
  /// for its indices.
  static std::unique_ptr<platform::Mesh> CreatePlaneMesh(float width, float depth, int widthDivisions,
                                                         int depthDivisions);
  /// 36 vertices, six per face, named "BoxMesh".
  static std::unique_ptr<platform::Mesh> CreateBoxMesh(float width, float height, float depth);
  /// Rings between two poles, named "SphereMesh"; none for fewer than one
  /// slice or two stacks, or more than the indices can count.
  static std::unique_ptr<platform::Mesh> CreateSphereMesh(float radius, int slices, int stacks);
  /// Rings between two caps, named "CylinderMesh"; a cone when one radius is
  /// 0; none when both radii are at or below 0, for fewer than one slice or
  /// stack, or more than the indices can count.
  static std::unique_ptr<platform::Mesh> CreateCylinderMesh(float bottomRadius, float topRadius, float length,
                                                            int slices, int stacks);
  /// The triangles of a ring mesh (sphere or cylinder) of `vertexCount`
  /// vertices: bottom fan, sides, top fan; `indexCount` entries.
  static std::vector<int> CreateIndexBuffer(int vertexCount, int indexCount, int slices);

  // New scene objects named "Plane", "Box", "Sphere" and "Cylinder", each with
  // its mesh, a renderer of a new "Diffuse" material and a collider; null
  // when the builder makes no mesh.
  static platform::GameObject* CreatePlane(float width, float depth, int widthDivisions, int depthDivisions);
  static platform::GameObject* CreateBox(float width, float height, float depth);
  static platform::GameObject* CreateSphere(float radius, int slices, int stacks);
  static platform::GameObject* CreateCylinder(float bottomRadius, float topRadius, float length, int slices,
                                              int stacks);
};

/// A demonstration: at start it makes one of each shape beside the others.
class CreateTestShapes : public platform::Component {
  HV_COMPONENT(CreateTestShapes, platform::Component)

 protected:
  void Start() override;
};

}  // namespace HVEngine::Reelsets
