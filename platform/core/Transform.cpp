/*
 * Stores position, Euler rotation and scale relative to the parent, and works out world values by
 * recursing up the parent links. World setters go the other way, converting into the parent's
 * space before storing. A parent's child list and a scene's root list mirror those links, so
 * SetParent changes them together and then hands the owner to the engine's Activate.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/EngineState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform {

Transform* Transform::Parent() const { return parent_; }

Mat3 Transform::Rotation() const {
  const Mat3 local = Mat3::FromEuler(localEuler_);
  return parent_ ? parent_->Rotation() * local : local;
}

// A root returns its angles exactly as set; a child's pass through a matrix, so the same rotation
// may come back as different numbers.
Vec3 Transform::EulerAngles() const { return parent_ ? Rotation().ToEuler() : localEuler_; }

void Transform::SetEulerAngles(Vec3 world) {
  if (!parent_) {
    localEuler_ = world;
    return;
  }
  // A rotation matrix's transpose is its inverse, so this removes the parent's turn: world 120
  // under a parent at 90 about the same axis stores 30.
  localEuler_ = (parent_->Rotation().Transposed() * Mat3::FromEuler(world)).ToEuler();
}

Vec3 Transform::LossyScale() const { return parent_ ? Scale(parent_->LossyScale(), localScale_) : localScale_; }

Vec3 Transform::TransformPoint(Vec3 p) const {
  // Scale, then rotate, then move: with scale 2, no rotation and position x = 5, a point at x = 1
  // lands at 7.
  const Vec3 inParent = localPosition_ + Mat3::FromEuler(localEuler_) * Scale(localScale_, p);
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  const Vec3 r = Mat3::FromEuler(localEuler_).Transposed() * (inParent - localPosition_);
  // A zero scale has no inverse, so that axis yields 0 instead of infinity.
  auto inv = [](float s) { return s == 0 ? 0.0f : 1.0f / s; };
  return {r.x * inv(localScale_.x), r.y * inv(localScale_.y), r.z * inv(localScale_.z)};
}

Vec3 Transform::Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vec3 world) { localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world; }

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

int Transform::SiblingIndex() const {
  if (!parent_) {
    if (Scene* s = owner_.GetScene()) {
      auto it = std::find(s->roots.begin(), s->roots.end(), &owner_);
      return it == s->roots.end() ? 0 : static_cast<int>(it - s->roots.begin());
    }
    return 0;
  }
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& list = parent_->children_;
  // Removing first makes the index count only the other siblings: in [A, B, C], moving A to 2
  // gives [B, C, A].
  std::erase(list, this);
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = parent_; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // A cycle would make the walks up the parent links endless.
  if (parent && (parent == this || parent->IsChildOf(*this))) {
    LogError("Cannot parent '" + owner_.Name() + "' under its own descendant");
    return;
  }
  auto& e = EngineAccess::Get();
  // World values must be read before the links change, since they depend on the old parents.
  const Vec3 worldPos = Position();
  const Mat3 worldRot = Rotation();
  const Vec3 worldScale = LossyScale();
  Scene* oldScene = owner_.GetScene();
  if (parent_) {
    std::erase(parent_->children_, this);
  } else if (owner_.scene_) {
    std::erase(owner_.scene_->roots, &owner_);
    owner_.scene_ = nullptr;
  }
  const bool wasTemplateRoot = !parent_ && owner_.template_;
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    owner_.template_ = false;
  } else {
    owner_.template_ = wasTemplateRoot;
    if (!owner_.template_) {
      // A detached child becomes a root of its former scene, or of the active one if it had none.
      owner_.scene_ = oldScene ? oldScene : e.active;
      owner_.scene_->roots.push_back(&owner_);
    }
  }
  if (worldPositionStays) {
    SetPosition(worldPos);
    localEuler_ = (parent_ ? parent_->Rotation().Transposed() * worldRot : worldRot).ToEuler();
    const Vec3 ps = parent_ ? parent_->LossyScale() : Vec3{1, 1, 1};
    // World scale 6 under a parent scale of 2 stores 3; a zero parent scale keeps the world value
    // undivided.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
  }
  e.Activate(owner_);
}

}  // namespace platform
