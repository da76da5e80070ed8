#pragma once
// A sprite atlas: one picture holding many sprites, each a named rectangle of
// pixels. It sits on an object of its own (a template), which sprites refer
// to; the names are what sprites choose by.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Core.h"
#include "platform/media/Material.h"

namespace platform {

struct AtlasSprite {
  std::string name;
  int x = 0, y = 0;           ///< pixels from the picture's top-left corner
  int width = 0, height = 0;  ///< pixels

  template <class F>
  void Fields(F&& f) {
    f("name", name);
    f("x", x);
    f("y", y);
    f("width", width);
    f("height", height);
  }
};

class Atlas : public Component {
  HV_COMPONENT(Atlas, Component)
 public:
  static void Describe(TypeBuilder<Atlas>& t) {
    t.Field("sprites", &Atlas::sprites).Field("pixelSize", &Atlas::pixelSize);
  }

  std::vector<AtlasSprite> sprites;          ///< in the atlas's own order
  float pixelSize = 1;                       ///< virtual pixels per texel
  std::shared_ptr<Material> spriteMaterial;  ///< shows the picture; shared by its sprites

  /// The sprite of that name, or nullptr.
  const AtlasSprite* GetSprite(std::string_view name) const;
  /// Every sprite's name, in the atlas's order.
  std::vector<std::string> GetListOfSprites() const;
};

}  // namespace platform
