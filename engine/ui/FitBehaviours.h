#pragma once
// Small components that fit objects to the screen and to each other. The UI
// is laid out for a virtual screen 768 units high; several of these adapt it
// to the real shape. Each leaves its object as it was where the numbers give
// no answer (a camera 0 pixels high, a scale or field of view of 0).
// Main thread only.
#include "platform/core/Core.h"
#include "platform/media/Camera.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UICamera.h"

namespace HVEngine::UI::Misc {

/// The virtual screen's height in UI units.
constexpr float kVirtualHeight = 768;

/// At the first frame the panel on this object clips the full width of the
/// virtual screen, from x = 0.
class AdjustClipSize : public platform::Component {
  HV_COMPONENT(AdjustClipSize, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<AdjustClipSize>& t) { t.Field("camera", &AdjustClipSize::camera); }
  platform::Handle<platform::UICamera> camera;

 protected:
  void Start() override;
};

/// Each frame: a 4:3 object of its height with its bottom-right corner on the parent's origin.
class HVAdjustAnchor : public platform::Component {
  HV_COMPONENT(HVAdjustAnchor, platform::Component)
 protected:
  void Update() override;
};

/// Each frame: the distance (local z) at which one unit of the object's
/// height fills its camera's view height.
class HVAnchorDepth : public platform::Component {
  HV_COMPONENT(HVAnchorDepth, platform::Component)
 public:
  platform::Handle<platform::Camera> cam;  ///< the camera of the anchor on this object

 protected:
  void Start() override;
  void Update() override;
};

/// The once rule of HVFill, HVFillClip, HVOffset and HVResize: with a target
/// they follow it in the first frame only (`runOnlyOnce`) or in every frame.
/// Whether to apply now; marks it applied.
inline bool DueOnce(bool hasTarget, bool runOnlyOnce, bool& executed) {
  if (!hasTarget || (runOnlyOnce && executed)) return false;
  executed = true;
  return true;
}

/// Stretches the object from its position to its target's far edge on each enabled axis.
class HVFill : public platform::Component {
  HV_COMPONENT(HVFill, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<HVFill>& t);
  platform::Handle<platform::GameObject> target;
  bool runOnlyOnce = false, executed = false;
  bool onX = true, onY = true, onZ = true;

 protected:
  void Start() override { executed = false; }
  void Update() override;
};

/// The panel on this object clips exactly the filled part of the target
/// sprite, grown by `resize` and moved by `offset`.
class HVFillClip : public platform::Component {
  HV_COMPONENT(HVFillClip, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<HVFillClip>& t);
  platform::Handle<platform::Sprite> target;
  bool runOnlyOnce = false, executed = false;
  bool onX = true, onY = true;
  platform::Vec2 resize, offset;
  platform::Handle<platform::Panel> panel;

 protected:
  void Start() override;
  void Update() override;
};

/// Sits at its target's local position plus `offset`.
class HVOffset : public platform::Component {
  HV_COMPONENT(HVOffset, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<HVOffset>& t);
  platform::Handle<platform::GameObject> target;
  platform::Vec3 offset;
  bool runOnlyOnce = false, executed = false;

 protected:
  void Start() override { executed = false; }
  void Update() override;
};

/// Takes its target's local scale plus `resize`.
class HVResize : public platform::Component {
  HV_COMPONENT(HVResize, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<HVResize>& t);
  platform::Handle<platform::GameObject> target;
  platform::Vec3 resize;
  bool runOnlyOnce = false, executed = false;

 protected:
  void Start() override { executed = false; }
  void Update() override;
};

/// From the first frame on: 2 x w / h by 2 world units, the full view of an
/// orthographic camera of size 1 on a screen w by h pixels.
class HVFullScreen : public platform::Component {
  HV_COMPONENT(HVFullScreen, platform::Component)
 public:
  platform::Handle<platform::Camera> uicamera;  ///< on this object or its nearest parent with one

 protected:
  void Start() override;
  void Update() override;

 private:
  void Apply();
};

/// At the first frame the grid on this object's grandparent lays out again.
class HVGridReposition : public platform::Component {
  HV_COMPONENT(HVGridReposition, platform::Component)
 protected:
  void Start() override;
};

}  // namespace HVEngine::UI::Misc
