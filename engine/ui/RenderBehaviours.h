#pragma once
// Rendering behaviours scenes put on objects: a camera cut to part of its
// view, a 3D effect sorted among the UI's draw calls, forced redraws of
// colours and clipping that animations drive, and a scene's light probes.
// Main thread only.
#include <cstdint>
#include <memory>

#include "platform/core/Core.h"
#include "platform/media/Camera.h"
#include "platform/media/LightProbes.h"
#include "platform/media/Material.h"
#include "platform/media/RendererComponent.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Widget.h"

namespace HVEngine::UI::Misc {

/// Before its camera renders, the camera shows only `scissorRect` of its
/// view, with the picture where it would have been.
class Scissor : public platform::Component {
  HV_COMPONENT(Scissor, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<Scissor>& t) { t.Field("scissorRect", &Scissor::scissorRect); }

  platform::Rect scissorRect{0, 0, 1, 1};  ///< viewport fractions

  /// Cuts `camera` to `r` (kept on the screen) and moves its projection so
  /// that the picture stays in place. A rectangle left without width or
  /// height leaves the camera as it was.
  static void SetScissorRect(platform::Camera& camera, platform::Rect r);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::uint64_t listener_ = 0;
};

/// Keeps a renderer's material (a particle system, a mesh) at the render
/// queue of a widget's draw call plus `offset`, so that it sorts in front of
/// (positive) or behind (negative) that widget. The material is copied once
/// and the copy's queue touched only when the widget's queue or the offset
/// changed, so the renderer is not re-batched every frame.
class RelativeRenderQueue : public platform::Component {
  HV_COMPONENT(RelativeRenderQueue, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<RelativeRenderQueue>& t) {
    t.Field("target", &RelativeRenderQueue::target).Field("offset", &RelativeRenderQueue::offset);
  }
  RelativeRenderQueue() = default;
  /// A copy makes its own material copy; it keeps what the original was copied from.
  RelativeRenderQueue(const RelativeRenderQueue& other)
      : Component(other), target(other.target), offset(other.offset), originalMaterial(other.originalMaterial) {}

  platform::Handle<platform::Widget> target;
  int offset = 0;
  int lastDepth = -1, lastOffset = -1;
  platform::Handle<platform::RendererComponent> mRenderer;
  std::shared_ptr<platform::Material> mMaterial;         ///< the component's own copy
  std::shared_ptr<platform::Material> originalMaterial;  ///< what the copy was made from

 protected:
  void OnEnable() override;
  void Update() override { SetRenderQueue(); }
  void OnDestroy() override;

 private:
  void SetRenderQueue();
};

/// Each frame the widget on this object and those below it are marked
/// changed, so colours driven by animations are redrawn.
class ForceUpdateColor : public platform::Component {
  HV_COMPONENT(ForceUpdateColor, platform::Component)
 public:
  platform::Handle<platform::Widget> widget;

 protected:
  void Start() override { widget = GetGameObject().GetComponent<platform::Widget>(); }
  void Update() override;
};

/// Each fixed step the panel on this object updates its clipping.
class ForceUpdatePanel : public platform::Component {
  HV_COMPONENT(ForceUpdatePanel, platform::Component)
 public:
  platform::Handle<platform::Panel> panel;

 protected:
  void Start() override { panel = GetGameObject().GetComponent<platform::Panel>(); }
  void FixedUpdate() override {
    if (platform::Panel* p = panel.Get()) p->Refresh();
  }
};

/// Installs its light probes for the scene and puts the previous ones back at destruction.
class HVLightProbes : public platform::Component {
  HV_COMPONENT(HVLightProbes, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<HVLightProbes>& t) { t.Field("lightProbes", &HVLightProbes::lightProbes); }
  platform::Handle<platform::LightProbes> lightProbes;
  platform::Handle<platform::LightProbes> oldProbes;

 protected:
  void Start() override {
    oldProbes = platform::LightProbes::Installed();
    platform::LightProbes::Install(lightProbes.Get());
  }
  void OnDestroy() override { platform::LightProbes::Install(oldProbes.Get()); }
};

}  // namespace HVEngine::UI::Misc
