#pragma once
// Where frame n of a sprite sheet lies. A sheet takes its frames from, in this
// order: an XML definition of trimmed and possibly rotated frames packed into
// several textures; a sprite of a UI atlas; an engine sprite; or a regular
// grid of cells on up to seven textures described by the sheet material.
// Callers own the timing: they read canAnimate and MaxFrames and ask for
// frames. Materials, atlases and sprites are views owned by the caller.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Material;
class Texture;
}  // namespace platform

namespace HVEngine {

/// What the frames are computed from of a sheet material.
struct SheetMaterial {
  struct Texture {
    bool present = false;
    float width = 0, height = 0;   ///< pixels
    float scaleX = 0, scaleY = 0;  ///< texture scale: one grid cell in texture units
  };
  std::string shader;
  float animated = 0;                ///< "Animated": non-zero for an animated sheet
  float paddingX = 0, paddingY = 0;  ///< "Padding_X", "Padding_Y", pixels
  float offsetX = 0, offsetY = 0;    ///< "Offset_X", "Offset_Y", pixels
  std::vector<Texture> textures;     ///< texture k is the property HVSpriteSheet::TexturePropertyName(k)

  const Texture* TextureAt(int k) const;
};

/// A UI atlas as a sheet sees it.
struct SheetAtlas {
  SheetMaterial spriteMaterial;                  ///< what the sheet reads of `material`; texture 0 is the atlas picture
  const platform::Material* material = nullptr;  ///< the atlas's own sprite material, whose main texture is the picture
};

/// One sprite of a UI atlas, pixels, y measured from the top.
struct SheetAtlasSprite {
  std::string name;
  float x = 0, y = 0, width = 0, height = 0;
};

/// An engine sprite: the size of its texture and its rectangle there, pixels.
struct Sheet2DSprite {
  platform::Texture* texture = nullptr;  ///< the picture the sprite lies on
  float textureWidth = 0, textureHeight = 0;
  float xMin = 0, yMin = 0, width = 0, height = 0;
};

/// One frame as a material instance shows it.
struct SheetFrame {
  /// Whose picture becomes the main texture. An atlas frame is not applied to
  /// the atlas's own sprite material: that one already shows the atlas.
  enum class Source { Sheet, Atlas, Sprite };
  Source source = Source::Sheet;
  int texture = 0;                          ///< Source::Sheet: the sheet material's texture k
  platform::Texture* picture = nullptr;     ///< Source::Atlas, Source::Sprite: the source's own picture
  float offsetX = 0, offsetY = 0;           ///< main texture offset, texture units
  float scaleX = 1, scaleY = 1;             ///< main texture scale, texture units
  bool shaderFloats = false;                ///< definition frames also set the five floats below
  float rotation = 0;                       ///< "rotation", degrees
  float scaleWidth = 1, scaleHeight = 1;    ///< "scaleWidth", "scaleHeight": fractions of the untrimmed frame
  float offsetWidth = 0, offsetHeight = 0;  ///< "offsetWidth", "offsetHeight": likewise
};

class HVSpriteSheet {
 public:
  /// One frame of a definition.
  struct Sprite {
    int textureID = 0;     ///< texture element holding the frame (0 = the first)
    float x = 0, y = 0;    ///< lower-left corner of the stored rectangle, pixels, y from the bottom
    float w = 0, h = 0;    ///< stored size, pixels (swapped for a rotated frame)
    float oX = 0, oY = 0;  ///< offset of the stored rectangle inside the untrimmed frame
    float oW = 0, oH = 0;  ///< size of the untrimmed frame
    bool rotated = false;  ///< stored turned by 90 degrees
  };

  static constexpr std::string_view kSheetShader = "Halvane/Sprite Sheet";
  static constexpr std::string_view kSymbolShader = "Halvane/Symbol";

  /// "_MainTex" for 0, "_MainTex" and k in decimal after that.
  static std::string TexturePropertyName(int k);

  /// The sheet material; with an atlas, the replacement set while it is in
  /// place, else the atlas's own sprite material.
  const SheetMaterial* material() const;
  /// With an atlas only the replacement changes; else a different material
  /// recounts the frames.
  void Setmaterial(const SheetMaterial* value);
  /// The XML definition text; a different one recounts the frames.
  const std::optional<std::string>& definition() const { return _definition; }
  void Setdefinition(std::optional<std::string> value);

  const SheetAtlas* atlas() const { return _atlas; }
  /// A different atlas drops the sprite and the engine sprite, and recounts.
  void Setatlas(const SheetAtlas* value);
  const SheetAtlasSprite* sprite() const { return _sprite; }
  /// A different atlas sprite drops the engine sprite, and recounts.
  void Setsprite(const SheetAtlasSprite* value);
  const Sheet2DSprite* _2DSprite() const { return _2dsprite; }
  /// A different engine sprite drops the atlas and its sprite, and recounts.
  void Set_2DSprite(const Sheet2DSprite* value);
  /// Drops what the source in use does not need: with an atlas the engine
  /// sprite, the material and the definition; with an engine sprite the
  /// definition.
  void CleanReferences();

  bool canAnimate() const { return _canAnimate; }
  int MaxFrames() const { return maxFrames; }
  int FrameWidth() const { return frameWidth; }
  int FrameHeight() const { return frameHeight; }
  /// Definition source: the frames by frame number.
  const std::vector<Sprite>& Sprites() const { return sprites; }
  /// Grid source: cumulative frame counts per texture.
  const std::vector<int>& Frames() const { return frames; }

  /// Reads an XML definition into the frames; false (logged) at the first
  /// fault, and then the sheet has no frames.
  bool ProcessDefinitionFile(std::string_view xml);

  /// Puts frame frameID into `instance`. False and `instance` untouched when
  /// it is null or the frame does not exist (logged for a definition). Atlas
  /// and engine-sprite sheets have their one frame whatever frameID is.
  bool SetCurrentFrame(SheetFrame* instance, int frameID) const;

 private:
  void UpdateFrameCount();
  void UpdateFrameSize();
  void CountGrid();

  const SheetMaterial* _material = nullptr;
  std::optional<std::string> _definition;
  const SheetAtlas* _atlas = nullptr;
  const SheetMaterial* _atlasMaterial = nullptr;
  const SheetAtlasSprite* _sprite = nullptr;
  const Sheet2DSprite* _2dsprite = nullptr;
  bool _canAnimate = false;
  int maxFrames = 0;
  int frameWidth = 0, frameHeight = 0;
  std::vector<int> frames;
  std::vector<Sprite> sprites;
};

}  // namespace HVEngine
