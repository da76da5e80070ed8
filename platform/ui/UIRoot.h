#pragma once
// The root of a UI hierarchy: how virtual pixels map to the screen. With
// constrained scaling the screen is always `manualHeight` virtual pixels high.
#include <string>

#include "platform/core/Core.h"

namespace platform {

enum class UIScaling { Flexible, Constrained, ConstrainedOnMobiles };

/// Written as its name: "Flexible", "Constrained", "ConstrainedOnMobiles".
template <>
struct JsonCodec<UIScaling> {
  static bool Read(const Json& j, UIScaling& out, JsonError& err) {
    std::string name;
    if (!ReadJson(j, name, err)) return false;
    if (name == "Flexible")
      out = UIScaling::Flexible;
    else if (name == "Constrained")
      out = UIScaling::Constrained;
    else if (name == "ConstrainedOnMobiles")
      out = UIScaling::ConstrainedOnMobiles;
    else {
      err.message = "unknown scaling style \"" + name + "\"";
      return false;
    }
    return true;
  }
  static void Write(Json& j, const UIScaling& v) {
    j = v == UIScaling::Flexible ? "Flexible" : v == UIScaling::Constrained ? "Constrained" : "ConstrainedOnMobiles";
  }
};

class UIRoot : public Component {
  HV_COMPONENT(UIRoot, Component)
 public:
  using Scaling = UIScaling;
  static void Describe(TypeBuilder<UIRoot>& t) {
    t.Field("scalingStyle", &UIRoot::scalingStyle).Field("manualHeight", &UIRoot::manualHeight);
  }

  Scaling scalingStyle = Scaling::Constrained;
  int manualHeight = 768;  ///< virtual pixels from the bottom to the top of the screen
};

}  // namespace platform
