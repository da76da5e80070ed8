#pragma once
// Position, rotation (Euler degrees, kept as set) and scale of an object
// relative to its parent, with world point transforms.
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  /// Degrees, read back exactly as set.
  Vec3 LocalEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vec3 e) { localEuler_ = e; }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  Vec3 Position() const;
  void SetPosition(Vec3 world);
  /// World rotation as a matrix and as Euler degrees.
  Mat3 Rotation() const;
  Vec3 EulerAngles() const;
  void SetEulerAngles(Vec3 world);
  Vec3 LossyScale() const;

  /// Local position, rotation and scale as one matrix (parent space).
  Mat4 LocalMatrix() const { return Mat4::TRS(localPosition_, localEuler_, localScale_); }
  /// From this object's space to the world: the parents' matrices, then its own.
  Mat4 LocalToWorldMatrix() const { return parent_ ? parent_->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix(); }

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  Transform* Parent() const;
  /// Re-parents; with `worldPositionStays` the world position, rotation and
  /// scale are kept (as far as a non-uniform parent scale allows).
  void SetParent(Transform* parent, bool worldPositionStays = false);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Transform& ancestor) const;
  Transform* Root();

  GameObject& GetGameObject() const { return owner_; }

 private:
  friend class GameObject;
  friend struct CloneAccess;
  friend struct EngineAccess;
  friend class Engine;
  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_;
  Vec3 localEuler_;
  Vec3 localScale_{1, 1, 1};
};

}  // namespace platform
