#pragma once
// The share-your-win dialog. The big-win overlay opens it from its template;
// the next spin closes it.
#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVShareWinDialog : public HVComponent {
  HV_COMPONENT(HVShareWinDialog, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVShareWinDialog>& t) { t.Attribute(HVDialogAttribute{true}); }
};

}  // namespace HVEngine::Dialogs
