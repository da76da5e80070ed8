#pragma once
// The newsletter opt-in. It has no behaviour of its own: its join button
// sends the opt-in and closes it with a fade; its template comes with the
// scene or the opener.
#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVNewsletter : public HVComponent {
  HV_COMPONENT(HVNewsletter, HVComponent)
};

}  // namespace HVEngine::Dialogs
