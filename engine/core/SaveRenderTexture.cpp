/*
 * Draws a Save button while enabled and writes the camera's render texture to capture.png in the
 * app's data folder. Save renders the camera afresh, reads the pixels back, divides the colours by
 * their alpha and encodes them as PNG. Each save uses the same path, so it replaces the previous
 * picture.
 */
#include "engine/core/SaveRenderTexture.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/data/PrefsStore.h"
#include "platform/media/Camera.h"
#include "platform/media/RenderTexture.h"
#include "platform/ui/ImmediateGui.h"

namespace HVTools {

using platform::Color32;

namespace {
// The alpha must not be 0, as it is the divisor. A colour of 64 at alpha 128 gives 127.5, rounded
// to 128; a colour above its alpha, such as 200 at 100, would give 510 and is held at 255.
std::uint8_t Unpremultiply(std::uint8_t c, std::uint8_t a) {
  return static_cast<std::uint8_t>(std::min(255.0, std::round(c * 255.0 / a)));
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // Written beside and renamed, so a failed write never leaves half a picture.
  const std::string temp = path + ".part";
  {
    // The inner block closes the stream before the file is renamed.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}
}  // namespace

void SaveRenderTexture::OnEnable() {
  // The pass holds a handle instead of the bare pointer, so a draw after this component has gone
  // does nothing.
  platform::Handle<SaveRenderTexture> self(this);
  guiPass = platform::ImmediateGui::AddPass(this, [self] {
    if (SaveRenderTexture* s = self.Get()) s->DrawSaveButton();
  });
}

void SaveRenderTexture::OnDisable() {
  platform::ImmediateGui::RemovePass(guiPass);
  guiPass = 0;
}

void SaveRenderTexture::DrawSaveButton() {
  if (platform::ImmediateGui::Button("Save")) Save();
}

std::optional<std::string> SaveRenderTexture::Save() {
  auto* camera = GetGameObject().GetComponent<platform::Camera>();
  // A missing camera, a missing target and a target of another texture kind all end up null and
  // share the error below.
  auto* target = camera ? dynamic_cast<platform::RenderTexture*>(camera->targetTexture.Get()) : nullptr;
  if (!target || target->Width() <= 0 || target->Height() <= 0) {
    platform::LogError("SaveRenderTexture: \"" + GetGameObject().Name() + "\" has no camera rendering into a texture");
    return std::nullopt;
  }
  const std::filesystem::path& folder = platform::AppDataFolder();
  if (folder.empty()) {
    platform::LogError("SaveRenderTexture: the app has no data folder");
    return std::nullopt;
  }
  camera->Render();
  // ReadPixels takes no source, so the target has to be made active before it is called.
  platform::RenderTexture::SetActive(target);
  platform::Texture2D picture(target->Width(), target->Height(), platform::Texture2D::Format::ARGB32, false);
  picture.ReadPixels();
  std::vector<Color32> pixels = picture.GetPixels32();
  // Fully transparent pixels are left as they are, which keeps the division away from alpha 0.
  for (Color32& p : pixels)
    if (p.a > 0) p = {Unpremultiply(p.r, p.a), Unpremultiply(p.g, p.a), Unpremultiply(p.b, p.a), p.a};
  picture.SetPixels32(std::move(pixels));
  const std::string path = folder.string() + "/capture.png";
  platform::Log(path);
  const std::vector<std::uint8_t> png = picture.EncodeToPNG();
  const bool written = !png.empty() && WriteFile(path, png);
  // Done before the result is tested, so the target does not stay active after a failed write
  // either.
  platform::RenderTexture::SetActive(nullptr);
  if (!written) {
    platform::LogError("SaveRenderTexture: cannot write " + path);
    return std::nullopt;
  }
  return path;
}

}  // namespace HVTools
