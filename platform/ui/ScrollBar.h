#pragma once
// A scroll bar: a slider whose value (0 at the start of the content: left or
// top, 1 at its end) says where the view is, and whose bar size says how much
// of the content the view shows. A scroll view keeps both current; moving the
// value moves the view.
#include "platform/ui/Slider.h"

namespace platform {

class ScrollBar : public Slider {
  HV_COMPONENT(ScrollBar, Slider)
 public:
  static void Describe(TypeBuilder<ScrollBar>& t) { t.Field("barSize", &ScrollBar::barSize); }
  ScrollBar() { SetValue(0); }

  float barSize = 1;  ///< 0..1: the share of the content in view
};

}  // namespace platform
