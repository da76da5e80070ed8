/*
 * Holds pixels in memory, row by row from the bottom, and converts them to and from PNG with
 * libpng's simplified API. The pixel vector has to match width times height, since GetPixel and
 * SetPixel check coordinates against the size and then index directly. ReadPixels copies from
 * whichever render texture was last made active, so SetActive has to come first. PNG rows run from
 * the top, so both conversions flip them with a negative stride.
 */
#include "platform/media/RenderTexture.h"

#include <algorithm>

#include <png.h>

namespace platform {

PixelTexture::PixelTexture(std::string name, int width, int height)
    : Texture(std::move(name), std::max(0, width), std::max(0, height)),
      pixels_(static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height())) {}

Color32 PixelTexture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return {};
  // In a texture 4 wide, pixel (1, 2) is at index 2 * 4 + 1 = 9.
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width()) + static_cast<std::size_t>(x)];
}

void PixelTexture::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width()) + static_cast<std::size_t>(x)] = c;
}

bool PixelTexture::SetPixels32(std::vector<Color32> pixels) {
  // A vector of another length would break the indexing, so it is refused and the old pixels stay.
  if (pixels.size() != pixels_.size()) return false;
  pixels_ = std::move(pixels);
  return true;
}

// Does not compare the vector with the new size: the caller must pass exactly width * height
// pixels.
void PixelTexture::Resize(int width, int height, std::vector<Color32> pixels) {
  SetSize(width, height);
  pixels_ = std::move(pixels);
}

namespace {
Handle<RenderTexture>& ActiveSlot() {
  static Handle<RenderTexture> active;
  return active;
}
}  // namespace

RenderTexture* RenderTexture::Active() { return ActiveSlot().Get(); }
void RenderTexture::SetActive(RenderTexture* texture) { ActiveSlot() = texture; }

bool Texture2D::ReadPixels() {
  const RenderTexture* source = RenderTexture::Active();
  if (!source) return false;
  // Copies pixel for pixel from the bottom-left corner, with no scaling when the sizes differ.
  for (int y = 0; y < Height(); ++y)
    for (int x = 0; x < Width(); ++x) SetPixel(x, y, source->GetPixel(x, y));
  return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
  static_assert(sizeof(Color32) == 4, "pixels are handed to libpng as packed RGBA bytes");
  std::vector<std::uint8_t> png;
  if (Width() <= 0 || Height() <= 0) return png;  // PNG has no empty images
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(Width());
  image.height = static_cast<png_uint_32>(Height());
  // Set before the stride is computed, because PNG_IMAGE_ROW_STRIDE depends on the format: 3 RGBA
  // pixels give 12.
  image.format = PNG_FORMAT_RGBA;
  // Negative stride: the pixels are stored bottom row first, the file starts at the top.
  const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  png_alloc_size_t size = 0;
  // This libpng macro takes the image and size without &, and only measures the output; the second
  // call writes it.
  if (!png_image_write_get_memory_size(image, size, 0, GetPixels32().data(), stride, nullptr)) {
    png_image_free(&image);
    return {};
  }
  png.resize(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, GetPixels32().data(), stride, nullptr)) {
    png_image_free(&image);
    return {};
  }
  // Trims the buffer to the byte count reported by the write.
  png.resize(size);
  return png;
}

bool Texture2D::LoadImage(std::string_view png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
    png_image_free(&image);
    return false;
  }
  // Checked after the header is read but before pixels are allocated. The 64-bit product cannot
  // wrap as a 32-bit one could.
  if (image.width == 0 || image.height == 0 ||
      static_cast<std::uint64_t>(image.width) * image.height > kMaxDecodedPixels) {
    png_image_free(&image);
    return false;
  }
  // Replaces the file's own format, so libpng converts whatever it holds to 8-bit RGBA to match
  // Color32.
  image.format = PNG_FORMAT_RGBA;
  std::vector<Color32> pixels(static_cast<std::size_t>(image.width) * image.height);
  // Negative stride: the file starts at the top row, the pixels are stored bottom row first.
  const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), stride, nullptr)) {
    png_image_free(&image);
    return false;
  }
  // Reached only after a complete decode, so a failed load leaves the texture's size and pixels as
  // they were.
  Resize(static_cast<int>(image.width), static_cast<int>(image.height), std::move(pixels));
  return true;
}

}  // namespace platform
