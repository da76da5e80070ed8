#pragma once
// A picture widget: which sprite of its atlas it shows, by name, and how: as
// it is, sliced or tiled to the widget's size, or filled to a fraction along
// a direction (progress bars), from the other end when inverted.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/ui/Atlas.h"
#include "platform/ui/Widget.h"

namespace platform {

enum class SpriteType { Simple, Sliced, Tiled, Filled, Advanced };
template <>
struct EnumNames<SpriteType> {
  static constexpr std::array kNames{"Simple", "Sliced", "Tiled", "Filled", "Advanced"};
};
enum class FillDirection { Horizontal, Vertical, Radial90, Radial180, Radial360 };
template <>
struct EnumNames<FillDirection> {
  static constexpr std::array kNames{"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"};
};

class Sprite : public Widget {
  HV_COMPONENT(Sprite, Widget)
 public:
  static void Describe(TypeBuilder<Sprite>& t) {
    t.Field("spriteName", &Sprite::spriteName)
        .Field("atlas", &Sprite::atlas)
        .Field("type", &Sprite::type)
        .Field("fillDirection", &Sprite::fillDirection)
        .Field("fillAmount", &Sprite::fillAmount_)
        .Field("invert", &Sprite::invert);
  }

  std::string spriteName;
  Handle<Atlas> atlas;
  SpriteType type = SpriteType::Simple;
  FillDirection fillDirection = FillDirection::Radial360;
  bool invert = false;  ///< fills from the far end

  void SetSpriteName(std::string name);
  void SetAtlas(Atlas* value);
  /// The atlas's entry for `spriteName`, or nullptr.
  const AtlasSprite* GetAtlasSprite() const;

  /// 0..1 of the sprite shown; only a filled sprite is cut by it. Scene data
  /// outside the range reads as its nearest end.
  float FillAmount() const { return std::isnan(fillAmount_) ? 0.0f : std::clamp(fillAmount_, 0.0f, 1.0f); }
  /// Clamped to 0..1; a change asks for a redraw.
  void SetFillAmount(float amount);

  /// A simple, filled or advanced sprite takes its atlas pixel size (times
  /// the atlas's pixel size); sliced and tiled ones keep theirs. Nothing
  /// changes without the atlas entry; only a new size asks for a redraw.
  void MakePixelPerfect() override;

 private:
  float fillAmount_ = 1;
};

}  // namespace platform
