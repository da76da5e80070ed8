/*
 * Checks that SetSpriteFrame gives a material the picture and the texture rectangle of one frame,
 * whichever source the sheet draws from. A table holds a case for either texture of a grid, one
 * for an atlas and one for an engine sprite; each case builds its own sheet and a copy of the grid
 * material without a picture. A last block covers a target that must stay untouched, for which the
 * call returns false.
 */
#include "engine/reelsets/SpriteFrames.h"

#include <gtest/gtest.h>

#include "platform/media/Material.h"
#include "platform/media/Texture.h"

namespace HVEngine::Reelsets {
namespace {

/// Each source shows its frame with its own picture: the sheet material's
/// texture for a grid, the atlas picture for an atlas, the sprite's texture
/// for an engine sprite.
TEST(SpriteFrames, AFrameShowsThePictureOfItsOwnSource) {
  platform::Texture cells("cells", 256, 256), second("cells2", 128, 128), atlasPicture("atlas", 512, 256),
      spritePicture("star", 200, 100);
  platform::Material grid("Halvane/Sprite Sheet", "grid");
  grid.SetFloat("Animated", 1);
  grid.SetTexture("_MainTex", &cells);
  // A scale of 0.5 each way cuts a texture into 2 x 2 cells, so frames 0 to 3 lie on the first
  // texture and frame 4 is the top left cell of the second.
  grid.SetTextureScale("_MainTex", {0.5f, 0.5f});
  grid.SetTexture("_MainTex1", &second);
  grid.SetTextureScale("_MainTex1", {0.5f, 0.5f});
  const SheetMaterial gridView = SheetView(grid);

  platform::Material atlasMaterial("Unlit/Transparent Colored", "atlas");
  atlasMaterial.SetMainTexture(&atlasPicture);
  SheetAtlas atlas{SheetView(atlasMaterial), &atlasMaterial};
  const SheetAtlasSprite coin{"coin", 64, 32, 100, 50};
  const Sheet2DSprite star{&spritePicture, 200, 100, 20, 10, 50, 40};

  enum Kind { kGrid, kAtlas, kSprite };
  const struct {
    const char* what;
    Kind kind;
    int frame;
    const platform::Texture* picture;
    // Offsets count from the bottom of the picture. The coin's y of 32 counts from the top and
    // becomes (256 - 32 - 50) / 256; the star's 10 is used as it is, 10 / 100.
    platform::Vec2 offset, scale;
  } cases[] = {
      {"grid, first texture", kGrid, 1, &cells, {0.5f, 0.5f}, {0.5f, 0.5f}},
      {"grid, second texture", kGrid, 4, &second, {0, 0.5f}, {0.5f, 0.5f}},
      {"atlas sprite", kAtlas, 3, &atlasPicture, {64.0f / 512, 1 - 82.0f / 256}, {100.0f / 512, 50.0f / 256}},
      {"engine sprite", kSprite, 0, &spritePicture, {0.1f, 0.1f}, {0.25f, 0.4f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HVSpriteSheet sheet;
    sheet.Setmaterial(&gridView);
    if (c.kind == kAtlas) {
      sheet.Setatlas(&atlas);
      sheet.Setsprite(&coin);
    }
    if (c.kind == kSprite) sheet.Set_2DSprite(&star);
    // The copy starts without a picture, so the one found afterwards was set by the call.
    platform::Material copy = grid;
    copy.SetMainTexture(nullptr);
    ASSERT_TRUE(SetSpriteFrame(sheet, &grid, &copy, c.frame));
    EXPECT_EQ(copy.MainTexture(), c.picture);
    EXPECT_FLOAT_EQ(copy.MainTextureOffset().x, c.offset.x);
    EXPECT_FLOAT_EQ(copy.MainTextureOffset().y, c.offset.y);
    EXPECT_FLOAT_EQ(copy.MainTextureScale().x, c.scale.x);
    EXPECT_FLOAT_EQ(copy.MainTextureScale().y, c.scale.y);
    if (c.kind != kGrid) {
      platform::Material noSheet = copy;
      EXPECT_TRUE(SetSpriteFrame(sheet, nullptr, &noSheet, c.frame)) << "needs no sheet material";
    }
  }

  // The atlas's own sprite material already shows the atlas: it is left as it is.
  HVSpriteSheet sheet;
  sheet.Setatlas(&atlas);
  sheet.Setsprite(&coin);
  // An offset unlike the coin's own 64 / 512 = 0.125, so that a write would show.
  atlasMaterial.SetMainTextureOffset({0.3f, 0.3f});
  EXPECT_FALSE(SetSpriteFrame(sheet, &grid, &atlasMaterial, 0));
  EXPECT_EQ(atlasMaterial.MainTexture(), &atlasPicture);
  EXPECT_FLOAT_EQ(atlasMaterial.MainTextureOffset().x, 0.3f);
}

}  // namespace
}  // namespace HVEngine::Reelsets
