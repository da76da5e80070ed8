#include "platform/ui/Widget.h"

#include <algorithm>

namespace platform {

void Widget::Describe(TypeBuilder<Widget>& t) {
  t.Field("color", &Widget::color)
      .Field("depth", &Widget::depth)
      .Field("width", &Widget::width)
      .Field("height", &Widget::height);
}

void Widget::SetAlpha(float alpha) {
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  if (color.a == alpha) return;
  color.a = alpha;
  MarkAsChanged();
}

}  // namespace platform
