#pragma once
// The reel engine's side of sprite sheets: a sheet reads its frames from a
// view of a material's properties, and a frame is shown by writing it into a
// material copy.
#include "engine/core/HVSpriteSheet.h"

namespace platform {
class Material;
}

namespace HVEngine::Reelsets {

/// What a sheet reads of `material`: shader, "Animated", paddings, offsets and
/// the textures "_MainTex" .. "_MainTex6" with their sizes and scales.
SheetMaterial SheetView(const platform::Material& material);

/// Shows frame `frameID` of `sheet`, whose material is `sheetMaterial`, on
/// `copy`: the picture holding the frame becomes the main texture, with its
/// offset and scale (for grid and definition frames the sheet material's
/// texture, for an atlas the atlas picture, for an engine sprite its own
/// texture), and a definition frame also writes the five shader floats. False
/// and `copy` untouched when `copy` is null or is the atlas's own sprite
/// material, when a grid or definition sheet has no `sheetMaterial`, or when
/// the frame does not exist.
bool SetSpriteFrame(const HVSpriteSheet& sheet, const platform::Material* sheetMaterial, platform::Material* copy,
                    int frameID);

}  // namespace HVEngine::Reelsets
