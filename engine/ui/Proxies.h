#pragma once
// Proxies copy a plain field, which animation curves can drive, into a
// property curves cannot reach: a widget's colour, a material's colour, a
// particle size, a sprite chosen by number. Main thread only.
#include <climits>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/RendererComponent.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Widget.h"

namespace HVEngine::UI::Misc {

/// Each frame the widget on this object takes `color`.
class UIColorProxy : public platform::Component {
  HV_COMPONENT(UIColorProxy, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<UIColorProxy>& t) { t.Field("color", &UIColorProxy::color); }
  platform::Color color;
  platform::Handle<platform::Widget> mWidget;

 protected:
  void Start() override { mWidget = GetGameObject().GetComponent<platform::Widget>(); }
  void Update() override;
};

/// Each frame the renderer's material takes `color`: the shared one when
/// `sharedMaterial`, else the renderer's own instance (headless the app is
/// always running, so the editor's preview case does not arise).
class MaterialColorProxy : public platform::Component {
  HV_COMPONENT(MaterialColorProxy, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<MaterialColorProxy>& t) {
    t.Field("color", &MaterialColorProxy::color).Field("sharedMaterial", &MaterialColorProxy::sharedMaterial);
  }
  platform::Color color;
  bool sharedMaterial = false;
  platform::Handle<platform::RendererComponent> _r;

 protected:
  void Start() override { _r = GetGameObject().GetComponent<platform::RendererComponent>(); }
  void Update() override;
};

/// Each fixed step the particle system on this object starts its particles at `startSize`.
class ParticleProxy : public platform::Component {
  HV_COMPONENT(ParticleProxy, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<ParticleProxy>& t) { t.Field("startSize", &ParticleProxy::startSize); }
  float startSize = 1;
  platform::Handle<platform::ParticleSystem> target;

 protected:
  void Start() override { target = GetGameObject().GetComponent<platform::ParticleSystem>(); }
  void FixedUpdate() override {
    if (platform::ParticleSystem* p = target.Get()) p->startSize = startSize;
  }
};

/// Each frame the sprite on this object shows the name at `spriteID`
/// (truncated) of `spriteList`, resized to its pixel size when
/// `makePixelPerfect`. An index outside the list (negative ones included)
/// leaves the sprite as it is and is logged once until the index changes.
/// The list comes with the scene: headless the app always runs, and only the
/// editor fills it from the atlas.
class UISpriteProxy : public platform::Component {
  HV_COMPONENT(UISpriteProxy, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<UISpriteProxy>& t) {
    t.Field("spriteID", &UISpriteProxy::spriteID)
        .Field("spriteList", &UISpriteProxy::spriteList)
        .Field("makePixelPerfect", &UISpriteProxy::makePixelPerfect);
  }
  float spriteID = 0;
  std::vector<std::string> spriteList;
  bool makePixelPerfect = true;

  /// The sprite on this object. Valid this frame.
  platform::Sprite* Widget();

 protected:
  void Update() override;

 private:
  platform::Handle<platform::Sprite> mWidget;
  int badIndex_ = INT_MIN;  ///< the bad index last logged
};

}  // namespace HVEngine::UI::Misc
