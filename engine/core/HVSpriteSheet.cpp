/*
 * Turns a frame number into the texture, offset and scale that show it. A setter given a new
 * source recounts the frames first and measures them second, because a definition's frame size
 * comes from the sprites the count has just read. SetCurrentFrame changes nothing in the sheet: it
 * picks the source, works out the rectangle from the stored counts or sprites and hands over a
 * finished SheetFrame. Positions measured from the top are flipped on the way, since texture
 * offsets count from the bottom.
 */
#include "engine/core/HVSpriteSheet.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/data/Number.h"
#include "platform/data/Xml.h"
#include "platform/media/Material.h"

namespace HVEngine {
namespace {
constexpr int kGridTextures = 7;
/// More cells than any texture holds; keeps the running totals in range.
constexpr double kMaxCells = 1 << 24;

/// Float to int without the undefined conversion of NaN or huge values.
int TruncToInt(double v) {
  // NaN fails both comparisons and so gives 0. Other values are clamped to the range of int before
  // the cast, which drops the fraction: 99.9 becomes 99.
  if (!(v > 0)) return v < 0 ? static_cast<int>(std::max(v, double(std::numeric_limits<int>::min()))) : 0;
  return static_cast<int>(std::min(v, double(std::numeric_limits<int>::max())));
}

struct Cells {
  int cols = 0, rows = 0;
};

/// Columns and rows of a grid texture; none for a missing texture or one whose
/// size or cell scale cannot hold a cell.
Cells GridCells(const SheetMaterial& m, const SheetMaterial::Texture* t) {
  if (!t || !t->present) return {};
  const double w = t->width, h = t->height, su = t->scaleX, sv = t->scaleY;
  if (!(w > 0 && h > 0 && su > 0 && sv > 0)) return {};
  // nearbyint rounds halves to even in the default rounding mode.
  const double cols = std::nearbyint((1.0 - m.paddingX / w - m.offsetX / w) / su);
  // Rounding absorbs the error of a float scale: with scaleY 0.1 and no padding or offset the
  // quotient is about 9.9999999, which has to count as 10 rows.
  const double rows = std::nearbyint((1.0 - m.paddingY / h - m.offsetY / h) / sv);
  if (!(cols >= 1 && rows >= 1)) return {};  // also NaN and infinity
  // Tested on the doubles, before any cast to int; an infinite count ends here too. Seven textures
  // of at most 16777216 cells add up to 117440512, which an int holds.
  if (cols * rows > kMaxCells) {
    platform::LogError("sprite sheet grid of " + std::to_string(static_cast<long long>(std::min(cols, 1e18))) + " by " +
                       std::to_string(static_cast<long long>(std::min(rows, 1e18))) + " cells ignored");
    return {};
  }
  return {static_cast<int>(cols), static_cast<int>(rows)};
}

bool ReadNumber(const pugi::xml_node& node, const char* name, float& out, std::string& error) {
  const pugi::xml_attribute a = node.attribute(name);
  if (!a) {
    error = std::string("lacks the attribute \"") + name + "\"";
    return false;
  }
  double v = 0;
  if (!platform::ParseDouble(a.value(), v) || std::fabs(v) > std::numeric_limits<float>::max()) {
    error = std::string("has a bad number ") + name + "=\"" + a.value() + "\"";
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

/// The frame number in a frame name such as "coin_0007.png" after a prefix of
/// `prefixLength` characters.
bool FrameNumber(std::string_view name, std::size_t prefixLength, std::int64_t& out, std::string& error) {
  // Cuts at the first dot, then drops the prefix by length without comparing its characters: with
  // length 5, "coin_0007.png" becomes "coin_0007" and then "0007".
  std::string_view stem = name.substr(0, name.find('.'));
  if (stem.size() < prefixLength) {
    error = "has a name shorter than its texture's prefix";
    return false;
  }
  stem.remove_prefix(prefixLength);
  if (!platform::ParseInt64(stem, out)) {
    error = "has a name without a frame number";
    return false;
  }
  return true;
}

// Works in two passes: the first counts the frame elements to fix the valid numbers, the second
// stores each frame at the index its name gives, whatever the document order. A failure can leave
// `sprites` partly filled, so the caller has to clear it.
bool ReadDefinition(std::string_view xml, std::vector<HVSpriteSheet::Sprite>& sprites, std::string& error) {
  pugi::xml_document doc;
  if (!platform::ParseXml(xml, doc, &error)) return false;
  const pugi::xml_node container =
      doc.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
  if (!container) {
    error = "no element";
    return false;
  }
  std::size_t count = 0;
  for (const pugi::xml_node& texture : container.children())
    if (texture.type() == pugi::node_element)
      for (const pugi::xml_node& frame : texture.children()) count += frame.type() == pugi::node_element;
  if (count > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    error = "too many frames";
    return false;
  }
  sprites.assign(count, {});
  std::vector<bool> seen(count, false);

  int k = -1;
  for (const pugi::xml_node& texture : container.children()) {
    if (texture.type() != pugi::node_element) continue;
    ++k;
    const std::string where = "texture " + std::to_string(k);
    float height = 0;
    if (!ReadNumber(texture, "height", height, error)) {
      error = where + " " + error;
      return false;
    }
    const std::size_t prefixLength = std::string_view(texture.attribute("prefix").value()).size();
    for (const pugi::xml_node& frame : texture.children()) {
      if (frame.type() != pugi::node_element) continue;
      const pugi::xml_attribute n = frame.attribute("n");
      const std::string at = where + ", frame \"" + n.value() + "\" ";
      auto fail = [&](const std::string& why) {
        error = at + why;
        return false;
      };
      if (!n) return fail("lacks the attribute \"n\"");
      std::int64_t id = 0;
      std::string why;
      if (!FrameNumber(n.value(), prefixLength, id, why)) return fail(why);
      if (id < 0 || id >= static_cast<std::int64_t>(count))
        return fail("has the frame number " + std::to_string(id) + ", outside 0 to " + std::to_string(count - 1));
      if (seen[static_cast<std::size_t>(id)]) return fail("repeats the frame number " + std::to_string(id));

      HVSpriteSheet::Sprite s;
      s.textureID = k;
      // The presence of "r" alone marks the frame as rotated; its value is not read.
      s.rotated = static_cast<bool>(frame.attribute("r"));
      float y = 0;
      if (!ReadNumber(frame, "x", s.x, why) || !ReadNumber(frame, "y", y, why) || !ReadNumber(frame, "w", s.w, why) ||
          !ReadNumber(frame, "h", s.h, why))
        return fail(why);
      // Turns y from the top into the lower edge measured from the bottom: in a texture 512 high,
      // y 10 and h 100 give 402.
      s.y = height - (y + s.h);
      // Once "oX" is there, the other three are required. Without it the frame counts as
      // untrimmed, and its full size is the stored one, with the sides exchanged when it is
      // rotated.
      if (frame.attribute("oX")) {
        if (!ReadNumber(frame, "oX", s.oX, why) || !ReadNumber(frame, "oY", s.oY, why) ||
            !ReadNumber(frame, "oW", s.oW, why) || !ReadNumber(frame, "oH", s.oH, why))
          return fail(why);
      } else {
        s.oW = s.rotated ? s.h : s.w;
        s.oH = s.rotated ? s.w : s.h;
      }
      sprites[static_cast<std::size_t>(id)] = s;
      seen[static_cast<std::size_t>(id)] = true;
    }
  }
  return true;  // count frames, none repeated, all in range: each of 0..count-1 once
}
}  // namespace

const SheetMaterial::Texture* SheetMaterial::TextureAt(int k) const {
  if (k < 0 || static_cast<std::size_t>(k) >= textures.size()) return nullptr;
  return &textures[static_cast<std::size_t>(k)];
}

std::string HVSpriteSheet::TexturePropertyName(int k) {
  return k == 0 ? std::string("_MainTex") : "_MainTex" + std::to_string(k);
}

const SheetMaterial* HVSpriteSheet::material() const {
  if (_atlas) return _atlasMaterial ? _atlasMaterial : &_atlas->spriteMaterial;
  return _material;
}

void HVSpriteSheet::Setmaterial(const SheetMaterial* value) {
  if (_atlas) {
    _atlasMaterial = value;
    return;
  }
  if (value == _material) return;
  _material = value;
  UpdateFrameCount();
  UpdateFrameSize();
}

void HVSpriteSheet::Setdefinition(std::optional<std::string> value) {
  if (value == _definition) return;
  _definition = std::move(value);
  UpdateFrameCount();
  UpdateFrameSize();
}

void HVSpriteSheet::Setatlas(const SheetAtlas* value) {
  if (value == _atlas) return;
  _atlas = value;
  _sprite = nullptr;
  _2dsprite = nullptr;
  UpdateFrameCount();
  UpdateFrameSize();
}

void HVSpriteSheet::Setsprite(const SheetAtlasSprite* value) {
  if (value == _sprite) return;
  _sprite = value;
  _2dsprite = nullptr;
  UpdateFrameCount();
  UpdateFrameSize();
}

void HVSpriteSheet::Set_2DSprite(const Sheet2DSprite* value) {
  if (value == _2dsprite) return;
  _sprite = nullptr;
  _2dsprite = value;
  // SetCurrentFrame asks for an atlas before an engine sprite, so an atlas left in place would
  // hide the new sprite.
  _atlas = nullptr;
  UpdateFrameCount();
  UpdateFrameSize();
}

// SetCurrentFrame tests the definition before the other sources, so dropping it is what lets the
// atlas or the engine sprite show.
void HVSpriteSheet::CleanReferences() {
  if (_atlas) {
    _2dsprite = nullptr;
    _material = nullptr;
    _definition.reset();
  } else if (_2dsprite) {
    _definition.reset();
    _atlas = nullptr;
  }
}

bool HVSpriteSheet::ProcessDefinitionFile(std::string_view xml) {
  std::string error;
  if (!ReadDefinition(xml, sprites, error)) {
    sprites.clear();
    maxFrames = 0;
    _canAnimate = false;
    platform::LogError("sprite sheet definition not read: " + error);
    return false;
  }
  maxFrames = static_cast<int>(sprites.size());
  _canAnimate = maxFrames > 1;
  return true;
}

void HVSpriteSheet::UpdateFrameCount() {
  // The count goes above one here only with one of the two shaders and a non-zero `animated`. A
  // definition then wins over the grid, and an atlas without a definition rules the grid out and
  // counts as a single still frame.
  const bool animatedSheet = _material && (_material->shader == kSheetShader || _material->shader == kSymbolShader) &&
                             _material->animated != 0;
  if (animatedSheet && _definition) {
    frames.clear();
    ProcessDefinitionFile(*_definition);
    return;
  }
  if (animatedSheet && !_atlas) {
    CountGrid();
    return;
  }
  frames.assign(1, 0);
  maxFrames = 1;
  _canAnimate = false;
}

void HVSpriteSheet::CountGrid() {
  // Running totals let SetCurrentFrame find the texture by comparison: textures of 8, 0 and 3
  // cells give 8, 8, 11 and then 11 to the end.
  frames.assign(kGridTextures, 0);
  int total = 0;
  for (int t = 0; t < kGridTextures; ++t) {
    const Cells c = GridCells(*_material, _material->TextureAt(t));
    total += c.cols * c.rows;
    frames[static_cast<std::size_t>(t)] = total;
  }
  maxFrames = total;
  _canAnimate = maxFrames > 1;
}

// For a definition the largest width and the largest height are taken separately: frames of 40 by
// 10 and 20 by 30 give 40 by 30, a box that holds both.
void HVSpriteSheet::UpdateFrameSize() {
  if (_definition) {
    double w = 0, h = 0;
    for (const Sprite& s : sprites) {
      w = std::max<double>(w, s.oW != 0 ? s.oW : s.w);
      h = std::max<double>(h, s.oH != 0 ? s.oH : s.h);
    }
    frameWidth = TruncToInt(w);
    frameHeight = TruncToInt(h);
  } else if (_atlas) {
    frameWidth = _sprite ? TruncToInt(_sprite->width) : 0;
    frameHeight = _sprite ? TruncToInt(_sprite->height) : 0;
  } else if (_2dsprite) {
    frameWidth = TruncToInt(_2dsprite->width);
    frameHeight = TruncToInt(_2dsprite->height);
  } else if (_material) {
    const SheetMaterial::Texture* main = _material->TextureAt(0);
    const bool present = main && main->present;
    frameWidth = present ? TruncToInt(double(main->scaleX) * main->width) : 0;
    frameHeight = present ? TruncToInt(double(main->scaleY) * main->height) : 0;
  }
}

bool HVSpriteSheet::SetCurrentFrame(SheetFrame* instance, int frameID) const {
  if (!instance) return false;
  if (_definition) {
    if (frameID < 0 || static_cast<std::size_t>(frameID) >= sprites.size()) {
      platform::LogError("Invalid frame id " + std::to_string(frameID));
      return false;
    }
    const Sprite& s = sprites[static_cast<std::size_t>(frameID)];
    const SheetMaterial::Texture* t = _material ? _material->TextureAt(s.textureID) : nullptr;
    if (!t || !t->present || !(t->width > 0 && t->height > 0)) {
      platform::LogError("sprite sheet frame " + std::to_string(frameID) + " lies on " +
                         TexturePropertyName(s.textureID) + ", which the material lacks");
      return false;
    }
    SheetFrame f;
    f.texture = s.textureID;
    f.offsetX = s.x / t->width;
    f.offsetY = s.y / t->height;
    f.scaleX = s.w / t->width;
    f.scaleY = s.h / t->height;
    f.shaderFloats = true;
    if (s.rotated) {
      f.rotation = 90;
      // The rectangle is stored on its side, so h is the upright width and w the upright height.
      // Stored as 40 by 80 in a frame of 100 by 50, with oX and oY both 5, it gets scales 80 / 100
      // = 0.8 and 40 / 50 = 0.8. The offsets run from the centre of the full frame to that of the
      // rectangle: (5 + (80 - 100) / 2) / 100 = -0.05 and ((50 - 40) / 2 - 5) / 50 = 0.
      f.scaleWidth = s.h / s.oW;
      f.scaleHeight = s.w / s.oH;
      f.offsetWidth = (s.oX + (s.h - s.oW) / 2) / s.oW;
      f.offsetHeight = ((s.oH - s.w) / 2 - s.oY) / s.oH;
    } else {
      f.rotation = 0;
      f.scaleWidth = s.w / s.oW;
      f.scaleHeight = s.h / s.oH;
      f.offsetWidth = (s.oX + (s.w - s.oW) / 2) / s.oW;
      f.offsetHeight = ((s.oH - s.h) / 2 - s.oY) / s.oH;
    }
    *instance = f;
    return true;
  }
  if (_atlas) {
    SheetFrame f;
    f.source = SheetFrame::Source::Atlas;
    f.picture = _atlas->material ? _atlas->material->MainTexture() : nullptr;
    if (_sprite) {
      const SheetMaterial::Texture* t = _atlas->spriteMaterial.TextureAt(0);
      if (!t || !t->present || !(t->width > 0 && t->height > 0)) {
        platform::LogError("sprite sheet atlas sprite \"" + _sprite->name + "\" lies on an atlas without a picture");
        return false;
      }
      f.offsetX = _sprite->x / t->width;
      // The sprite's y runs down from the top, so its lower edge is flipped: y 0 and height 64 in
      // a picture 256 high give 1 - 64 / 256 = 0.75.
      f.offsetY = 1 - (_sprite->y + _sprite->height) / t->height;
      f.scaleX = _sprite->width / t->width;
      f.scaleY = _sprite->height / t->height;
    } else {
      f.offsetX = f.offsetY = 0;
      f.scaleX = f.scaleY = 1;
    }
    *instance = f;
    return true;
  }
  if (_2dsprite) {
    const Sheet2DSprite& r = *_2dsprite;
    if (!(r.textureWidth > 0 && r.textureHeight > 0)) {
      platform::LogError("sprite sheet engine sprite lies on a texture without a size");
      return false;
    }
    SheetFrame f;
    f.source = SheetFrame::Source::Sprite;
    f.picture = r.texture;
    f.offsetX = r.xMin / r.textureWidth;
    f.offsetY = r.yMin / r.textureHeight;
    f.scaleX = r.width / r.textureWidth;
    f.scaleY = r.height / r.textureHeight;
    *instance = f;
    return true;
  }
  // A negative number has to be refused here, as it would lie below the first total and pass the
  // search.
  if (!_material || frameID < 0) return false;
  // The first total above frameID names the texture, and the strict comparison passes over
  // textures without cells. With totals 8, 8, 11, frame 9 falls on texture 2, and taking off the 8
  // before it leaves cell 1.
  const auto found = std::find_if(frames.begin(), frames.end(), [&](int total) { return frameID < total; });
  if (found == frames.end()) return false;  // beyond the last cell
  const int t = static_cast<int>(found - frames.begin());
  const int m = t == 0 ? frameID : frameID - frames[static_cast<std::size_t>(t - 1)];
  const SheetMaterial::Texture* tex = _material->TextureAt(t);
  const Cells c = GridCells(*_material, tex);
  // Having columns also means that `tex` is not null and has a size, which the lines below rely
  // on.
  if (c.cols == 0) return false;
  // Cells are numbered by rows from the top left, while the offset counts from the bottom: in a
  // grid of 4 by 2, cell 5 is column 1, row 1, and lies 2 - 1 - 1 = 0 steps up.
  const int column = m % c.cols, row = m / c.cols;
  SheetFrame f;
  f.texture = t;
  f.offsetX = _material->offsetX / tex->width + tex->scaleX * static_cast<float>(column);
  f.offsetY = _material->offsetY / tex->height + tex->scaleY * static_cast<float>(c.rows - 1 - row);
  f.scaleX = tex->scaleX;
  f.scaleY = tex->scaleY;
  *instance = f;
  return true;
}

}  // namespace HVEngine
