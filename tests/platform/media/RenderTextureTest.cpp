/*
 * Checks pixel storage, reading back from the active render texture, and PNG encoding. Row 0 of a
 * texture is its bottom row while a PNG starts at the top, so the encoder has to turn the rows
 * over. The file is checked twice: its header byte by byte, and its picture by decoding it with
 * libpng.
 */
#include "platform/media/RenderTexture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <png.h>

using namespace platform;

TEST(RenderTextureTest, ReadsTheActiveRenderTextureBack) {
  RenderTexture target("Target", 3, 2);
  target.SetPixel(2, 1, {1, 2, 3, 4});
  target.SetPixel(5, 5, {9, 9, 9, 9});  // outside: ignored
  Texture2D copy(3, 2);
  EXPECT_FALSE(copy.ReadPixels());  // nothing active
  RenderTexture::SetActive(&target);
  ASSERT_TRUE(copy.ReadPixels());
  RenderTexture::SetActive(nullptr);
  EXPECT_EQ(copy.GetPixel(2, 1), (Color32{1, 2, 3, 4}));
  EXPECT_EQ(copy.GetPixel(0, 0), Color32{});
  // Reading outside the picture gives the zero colour rather than failing.
  EXPECT_EQ(copy.GetPixel(-1, 0), Color32{});
  // A 3 x 2 texture needs 6 pixels, so 5 are refused.
  EXPECT_FALSE(copy.SetPixels32(std::vector<Color32>(5)));
}

/// The picture libpng reads back from a PNG file, top row first; empty when it cannot.
std::vector<Color32> DecodePng(const std::vector<std::uint8_t>& file, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
  image.format = PNG_FORMAT_RGBA;
  // PNG_IMAGE_SIZE counts bytes, at four per RGBA pixel. libpng writes straight into the vector,
  // so Color32 must be exactly four bytes in r, g, b, a order.
  std::vector<Color32> pixels(PNG_IMAGE_SIZE(image) / 4);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return pixels;
}

TEST(RenderTextureTest, EncodesAStandardRgbaPngTopRowFirst) {
  Texture2D t(3, 2);
  t.SetPixel(0, 0, {255, 0, 0, 255});
  t.SetPixel(1, 0, {0, 255, 0, 128});
  t.SetPixel(2, 0, {1, 2, 3, 4});
  t.SetPixel(0, 1, {0, 0, 255, 255});
  t.SetPixel(1, 1, {10, 20, 30, 0});
  const std::vector<std::uint8_t> file = t.EncodeToPNG();
  // 8 signature bytes and a 25-byte IHDR chunk; the fixed offsets read below need all of them.
  ASSERT_GE(file.size(), 33u);
  const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 8), signature);
  // IHDR: 3 x 2, 8 bits per sample, colour type 6 (RGBA), no interlace.
  EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "IHDR");
  // Width and height are four bytes each, highest first, so the small sizes here sit in the last
  // bytes, 19 and 23.
  EXPECT_EQ(file[19], 3);
  EXPECT_EQ(file[23], 2);
  EXPECT_EQ(file[24], 8);
  EXPECT_EQ(file[25], 6);
  EXPECT_EQ(file[28], 0);
  int w = 0, h = 0;
  const std::vector<Color32> rows = DecodePng(file, w, h);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  // The file's first row is the texture's top row (y = 1).
  const std::vector<Color32> expected = {{0, 0, 255, 255}, {10, 20, 30, 0},  {0, 0, 0, 0},
                                         {255, 0, 0, 255}, {0, 255, 0, 128}, {1, 2, 3, 4}};
  // The fully transparent pixel keeps its 10, 20, 30, and the pixel that was not set comes out as
  // zeros.
  EXPECT_EQ(rows, expected);
}

TEST(RenderTextureTest, AnEmptyTextureEncodesToNothing) {
  EXPECT_TRUE(Texture2D(0, 4).EncodeToPNG().empty());
  EXPECT_TRUE(Texture2D(4, 0).EncodeToPNG().empty());
}
