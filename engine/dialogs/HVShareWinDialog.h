#pragma once
// The share-your-win panel. The big-win overlay opens it from its template
// once its spin block is over; the next spin closes it: the close animation
// on its first child, then the object goes a second later. Only the first
// close acts.
#include "engine/core/HVComponent.h"
#include "platform/ui/TextureWidget.h"

namespace HVEngine::Dialogs {

class HVShareWinDialog : public HVComponent {
  HV_COMPONENT(HVShareWinDialog, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVShareWinDialog>& t) {
    t.Attribute(HVDialogAttribute{true});
    t.Field("screenshot", &HVShareWinDialog::screenshot);
  }

  static constexpr const char* kCloseAnimation = "SharePanelsCloseAnim";
  static constexpr double kCloseSeconds = 1;

  /// Filled by the template's own tools.
  platform::Handle<platform::TextureWidget> screenshot;
  /// The close has begun.
  bool releasing = false;

  void Release() override;

 private:
  static platform::Task CloseLater(platform::Handle<HVShareWinDialog> self);
};

}  // namespace HVEngine::Dialogs
