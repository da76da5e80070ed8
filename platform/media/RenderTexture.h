#pragma once
// Textures with pixels: a render texture that cameras draw into, and a plain
// 32-bit texture that reads one back and encodes it as PNG. Headless nothing
// draws, so a render texture holds what was last written into it. Pixels are
// stored bottom row first, as the renderer addresses them.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/media/Texture.h"

namespace platform {

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color32&) const = default;
};

/// Width x height RGBA pixels, bottom row first.
class PixelTexture : public Texture {
 public:
  PixelTexture(std::string name, int width, int height);

  /// Transparent black outside the texture.
  Color32 GetPixel(int x, int y) const;
  /// Ignored outside the texture.
  void SetPixel(int x, int y, Color32 c);
  const std::vector<Color32>& GetPixels32() const { return pixels_; }
  /// False, nothing changed, unless there is one pixel per texel.
  bool SetPixels32(std::vector<Color32> pixels);

 protected:
  /// A new size with its width x height pixels, bottom row first.
  void Resize(int width, int height, std::vector<Color32> pixels);

 private:
  std::vector<Color32> pixels_;
};

class RenderTexture : public PixelTexture {
 public:
  RenderTexture(std::string name, int width, int height, int depthBits = 0)
      : PixelTexture(std::move(name), width, height), depthBits_(depthBits) {}
  int DepthBits() const { return depthBits_; }

  /// The texture reads come from; null is the screen.
  static RenderTexture* Active();
  static void SetActive(RenderTexture* texture);

 private:
  int depthBits_ = 0;
};

class Texture2D : public PixelTexture {
 public:
  enum class Format { ARGB32, RGBA32 };
  Texture2D(int width, int height, Format format = Format::ARGB32, bool mipmaps = false)
      : PixelTexture({}, width, height), format_(format), mipmaps_(mipmaps) {}
  Format GetFormat() const { return format_; }
  bool HasMipmaps() const { return mipmaps_; }

  /// Copies the active render texture's pixels from (x, y) into this one at
  /// the same place; false when none is active.
  bool ReadPixels();
  /// A PNG file (8-bit RGBA, top row first); empty for a texture without pixels or when encoding fails.
  std::vector<std::uint8_t> EncodeToPNG() const;
  /// Replaces size and pixels with those of a PNG file; false (nothing
  /// changed) when the bytes are no readable PNG or larger than kMaxDecodedPixels.
  bool LoadImage(std::string_view png);
  /// Pixels a decoded picture may have: a downloaded file chooses its own size.
  static constexpr std::uint64_t kMaxDecodedPixels = 4096ull * 4096ull;

 private:
  Format format_;
  bool mipmaps_;
};

}  // namespace platform
