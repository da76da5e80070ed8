#include "platform/media/RenderTexture.h"

#include <algorithm>
#include <array>

namespace platform {

PixelTexture::PixelTexture(std::string name, int width, int height)
    : Texture(std::move(name), std::max(0, width), std::max(0, height)),
      pixels_(static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height())) {}

Color32 PixelTexture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return {};
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width()) + static_cast<std::size_t>(x)];
}

void PixelTexture::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width()) + static_cast<std::size_t>(x)] = c;
}

bool PixelTexture::SetPixels32(std::vector<Color32> pixels) {
  if (pixels.size() != pixels_.size()) return false;
  pixels_ = std::move(pixels);
  return true;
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
  for (int y = 0; y < Height(); ++y)
    for (int x = 0; x < Width(); ++x) SetPixel(x, y, source->GetPixel(x, y));
  return true;
}

namespace {
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
  Put32(out, static_cast<std::uint32_t>(body.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  Put32(out, Crc32(out.data() + start, out.size() - start));
}
}  // namespace

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
  const auto w = static_cast<std::size_t>(Width()), h = static_cast<std::size_t>(Height());
  // Raw scanlines: filter byte 0, then RGBA; the file's first row is the top.
  std::vector<std::uint8_t> raw;
  raw.reserve(h * (1 + 4 * w));
  for (std::size_t row = 0; row < h; ++row) {
    raw.push_back(0);
    for (std::size_t x = 0; x < w; ++x) {
      const Color32 c = GetPixel(static_cast<int>(x), static_cast<int>(h - 1 - row));
      raw.insert(raw.end(), {c.r, c.g, c.b, c.a});
    }
  }
  // zlib stream of stored blocks (at most 65535 bytes each) and the Adler-32 sum.
  std::vector<std::uint8_t> z{0x78, 0x01};
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<std::uint8_t>(n & 0xFF));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
    z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, (b << 16) | a);

  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  Put32(header, static_cast<std::uint32_t>(w));
  Put32(header, static_cast<std::uint32_t>(h));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  return png;
}

}  // namespace platform
