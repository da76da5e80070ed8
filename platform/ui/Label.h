#pragma once
// A text widget. Fonts and layout are editor data; the text is what code reads.
#include <string>

#include "platform/ui/Widget.h"

namespace platform {

class Label : public Widget {
  HV_COMPONENT(Label, Widget)
 public:
  static void Describe(TypeBuilder<Label>& t) { t.Field("text", &Label::text_); }

  const std::string& Text() const { return text_; }
  void SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    MarkAsChanged();
  }

 private:
  std::string text_;
};

}  // namespace platform
