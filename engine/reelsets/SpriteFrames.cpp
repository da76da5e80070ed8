/*
 * Moves sprite sheet data between materials and the sheet logic in both directions. One function
 * reads a material's padding, offsets and textures into a plain SheetMaterial; the other asks the
 * sheet for a frame and writes the resulting picture, offset and scale onto a material copy.
 */
#include "engine/reelsets/SpriteFrames.h"

#include <string>

#include "platform/media/Material.h"
#include "platform/media/Texture.h"

namespace HVEngine::Reelsets {
namespace {
/// The sheet shaders know up to seven textures.
constexpr int kSheetTextures = 7;
}  // namespace

SheetMaterial SheetView(const platform::Material& material) {
  SheetMaterial view;
  view.shader = material.Shader();
  view.animated = material.GetFloat("Animated");
  view.paddingX = material.GetFloat("Padding_X");
  view.paddingY = material.GetFloat("Padding_Y");
  view.offsetX = material.GetFloat("Offset_X");
  view.offsetY = material.GetFloat("Offset_Y");
  // Slot k always stands for the property TexturePropertyName(k), so an absent texture keeps its
  // place, marked not present, instead of shifting later ones down.
  view.textures.resize(kSheetTextures);
  for (int k = 0; k < kSheetTextures; ++k) {
    const std::string name = HVSpriteSheet::TexturePropertyName(k);
    SheetMaterial::Texture& t = view.textures[static_cast<std::size_t>(k)];
    const platform::Texture* texture = material.GetTexture(name);
    t.present = texture != nullptr;
    if (!texture) continue;
    t.width = static_cast<float>(texture->Width());
    t.height = static_cast<float>(texture->Height());
    const platform::Vec2 scale = material.GetTextureScale(name);
    t.scaleX = scale.x;
    t.scaleY = scale.y;
  }
  return view;
}

// True means the copy was written. Every false return comes before the first write, so a refused
// frame leaves the copy showing what it showed before.
bool SetSpriteFrame(const HVSpriteSheet& sheet, const platform::Material* sheetMaterial, platform::Material* copy,
                    int frameID) {
  if (!copy) return false;
  // The atlas's own sprite material already shows the atlas.
  if (sheet.atlas() && !sheet.definition() && copy == sheet.atlas()->material) return false;
  SheetFrame frame;
  if (!sheet.SetCurrentFrame(&frame, frameID)) return false;
  platform::Texture* picture = frame.picture;
  // A frame from the sheet carries a texture number, not a picture, so only this case needs
  // sheetMaterial.
  if (frame.source == SheetFrame::Source::Sheet) {
    if (!sheetMaterial) return false;
    picture = sheetMaterial->GetTexture(HVSpriteSheet::TexturePropertyName(frame.texture));
  }
  copy->SetMainTexture(picture);
  copy->SetMainTextureOffset({frame.offsetX, frame.offsetY});
  copy->SetMainTextureScale({frame.scaleX, frame.scaleY});
  // Without shaderFloats these five properties keep the values the copy already had.
  if (frame.shaderFloats) {
    copy->SetFloat("rotation", frame.rotation);
    copy->SetFloat("scaleWidth", frame.scaleWidth);
    copy->SetFloat("scaleHeight", frame.scaleHeight);
    copy->SetFloat("offsetWidth", frame.offsetWidth);
    copy->SetFloat("offsetHeight", frame.offsetHeight);
  }
  return true;
}

}  // namespace HVEngine::Reelsets
