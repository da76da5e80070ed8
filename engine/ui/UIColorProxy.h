#pragma once
// Copies a colour field, which animation curves can drive, into the widget
// on its object each frame. Main thread only.
#include "platform/core/Core.h"
#include "platform/ui/Widget.h"

namespace HVEngine::UI {

class UIColorProxy : public platform::Component {
  HV_COMPONENT(UIColorProxy, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<UIColorProxy>& t) { t.Field("color", &UIColorProxy::color); }

  platform::Color color{1, 1, 1, 1};
  /// The widget on this object, found at the first frame; none leaves the proxy idle.
  platform::Handle<platform::Widget> mWidget;

 protected:
  void Start() override { mWidget = GetGameObject().GetComponent<platform::Widget>(); }
  void Update() override {
    if (platform::Widget* w = mWidget.Get()) w->color = color;
  }
};

}  // namespace HVEngine::UI
