#pragma once
// A picture widget: which sprite of its atlas it shows, by name.
#include <string>

#include "platform/ui/Widget.h"

namespace platform {

class Sprite : public Widget {
  HV_COMPONENT(Sprite, Widget)
 public:
  static void Describe(TypeBuilder<Sprite>& t) { t.Field("spriteName", &Sprite::spriteName); }
  std::string spriteName;
};

}  // namespace platform
