#pragma once
// The screen the app draws on: a size only, since nothing is shown headless.
// The runner and tests set it; 1920 x 1080 until then.
#include "platform/core/Statics.h"

namespace platform {

class Screen {
 public:
  static int Width() { return width_; }
  static int Height() { return height_; }
  /// Sizes below 1 pixel are taken as 1.
  static void SetSize(int width, int height) {
    width_ = width < 1 ? 1 : width;
    height_ = height < 1 ? 1 : height;
  }
  HV_STATICS(Screen);

 private:
  static inline int width_ = 1920;
  static inline int height_ = 1080;
};

inline void Screen::ResetStatics() { SetSize(1920, 1080); }

}  // namespace platform
