/*
 * Tests how HVSpriteSheet turns a frame id into the texture, offset and scale written to a
 * SheetFrame. Frames can come from an XML definition, from a grid derived from the material's
 * tiling, from an atlas sprite or from an engine sprite. The setters choose the source and recount
 * the frames, MaxFrames and canAnimate report the outcome, and SetCurrentFrame fills the frame or
 * returns false. The tests need no scene: materials, atlases and sprites are plain local data that
 * the sheet refers to by pointer.
 */
#include "engine/core/HVSpriteSheet.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace HVEngine {
namespace {

// The digits after the prefix give the frame number, so the order in the text does not matter:
// frame 2 is listed before frame 1. Frame 1 is trimmed, a 30 by 40 picture at (2, 3) inside a 50
// by 60 original, and frame 2 is stored rotated.
constexpr const char* kDefinition = R"(<TextureAtlas>
  <!-- two textures; frame 1 lies on the second -->
  <Texture height="256" prefix="coin_">
    <f n="coin_0000.png" x="0" y="0" w="64" h="32"/>
    <f n="coin_0002.png" x="64" y="0" w="32" h="64" r="y"/>
  </Texture>
  <Texture height="128" prefix="coin_">
    <f n="coin_0001.png" x="10" y="20" w="30" h="40" oX="2" oY="3" oW="50" oH="60"/>
  </Texture>
</TextureAtlas>)";

// The last two arguments are the material's tiling: 1 covers the whole texture, while 0.25 makes a
// grid cell a quarter of it.
SheetMaterial::Texture Tex(float w, float h, float su, float sv) { return {true, w, h, su, sv}; }

SheetMaterial Animated(std::string shader, std::vector<SheetMaterial::Texture> textures) {
  SheetMaterial m;
  m.shader = std::move(shader);
  m.animated = 1;
  m.textures = std::move(textures);
  return m;
}

TEST(SpriteSheetDefinition, FramesComeFromTheirTexturesTrimmedAndRotated) {
  const SheetMaterial m = Animated("Halvane/Symbol", {Tex(256, 256, 1, 1), Tex(128, 128, 1, 1)});
  HVSpriteSheet sheet;
  sheet.Setdefinition(kDefinition);
  sheet.Setmaterial(&m);
  ASSERT_EQ(sheet.MaxFrames(), 3);
  EXPECT_TRUE(sheet.canAnimate());
  // The frame size is the largest original width and the largest original height over all frames,
  // and they may come from different frames: 64 from frames 0 and 2, 60 from frame 1.
  EXPECT_EQ(sheet.FrameWidth(), 64);
  EXPECT_EQ(sheet.FrameHeight(), 60);

  const auto& s = sheet.Sprites();
  EXPECT_EQ(s[0].textureID, 0);
  EXPECT_EQ(s[0].y, 224);  // 256 - (0 + 32): y from the bottom
  EXPECT_EQ(s[1].textureID, 1);
  EXPECT_TRUE(s[2].rotated);
  EXPECT_EQ(s[2].oW, 64);  // untrimmed and rotated: (h, w)
  EXPECT_EQ(s[2].oH, 32);

  SheetFrame f;
  ASSERT_TRUE(sheet.SetCurrentFrame(&f, 1));
  // The first texture's property has no number; later ones end in their index.
  EXPECT_EQ(HVSpriteSheet::TexturePropertyName(f.texture), "_MainTex1");
  EXPECT_FLOAT_EQ(f.offsetX, 10.0f / 128);
  // The definition measures y from the top and the offset from the bottom: 128 - (20 + 40) = 68.
  EXPECT_FLOAT_EQ(f.offsetY, 68.0f / 128);
  EXPECT_FLOAT_EQ(f.scaleX, 30.0f / 128);
  EXPECT_FLOAT_EQ(f.scaleY, 40.0f / 128);
  EXPECT_TRUE(f.shaderFloats);
  EXPECT_EQ(f.rotation, 0);
  // The trimmed picture fills 30 of the original 50 units in width and 40 of 60 in height.
  EXPECT_FLOAT_EQ(f.scaleWidth, 0.6f);
  EXPECT_FLOAT_EQ(f.scaleHeight, 40.0f / 60);
  // The shift is between the centre of the trimmed picture and that of the original, as a share of
  // the original size. Across it is (2 + 15 - 25) / 50 = -0.16; down, with y turned upward, (30 -
  // 3 - 20) / 60 = 7/60.
  EXPECT_FLOAT_EQ(f.offsetWidth, -0.16f);
  EXPECT_FLOAT_EQ(f.offsetHeight, 7.0f / 60);

  ASSERT_TRUE(sheet.SetCurrentFrame(&f, 2));
  EXPECT_EQ(HVSpriteSheet::TexturePropertyName(f.texture), "_MainTex");
  EXPECT_EQ(f.rotation, 90);
  EXPECT_FLOAT_EQ(f.offsetY, 192.0f / 256);
  // For a rotated frame the sides are swapped before comparing: the stored height of 64 is
  // measured against the original width of 64.
  EXPECT_FLOAT_EQ(f.scaleWidth, 1.0f);
}

TEST(SpriteSheetDefinition, AnUnknownFrameIdIsLoggedAndChangesNothing) {
  const SheetMaterial m = Animated("Halvane/Sprite Sheet", {Tex(256, 256, 1, 1), Tex(128, 128, 1, 1)});
  HVSpriteSheet sheet;
  // Material first and definition second, the reverse of the test above; both orders must give a
  // usable sheet.
  sheet.Setmaterial(&m);
  sheet.Setdefinition(kDefinition);
  platform::LogCapture log;
  SheetFrame f;
  // A marker value: if a refused id wrote to the frame, it would be lost.
  f.offsetX = 0.5f;
  for (int id : {3, -1}) {
    EXPECT_FALSE(sheet.SetCurrentFrame(&f, id));
    EXPECT_TRUE(log.Contains("Invalid frame id " + std::to_string(id))) << log.Text();
  }
  EXPECT_EQ(f.offsetX, 0.5f);
  EXPECT_FALSE(sheet.SetCurrentFrame(nullptr, 0));

  const SheetMaterial oneTexture = Animated("Halvane/Symbol", {Tex(256, 256, 1, 1)});
  sheet.Setmaterial(&oneTexture);  // frame 1 needs "_MainTex1"
  // The definition alone does not decide: the frame's texture must also exist in the current
  // material.
  EXPECT_FALSE(sheet.SetCurrentFrame(&f, 1));
  EXPECT_TRUE(log.Contains("_MainTex1, which the material lacks"));
}

TEST(SpriteSheetDefinition, AFaultyDefinitionStopsReadingLeavesNoFramesAndIsLogged) {
  struct Bad {
    const char* textures;  ///< the container's content
    const char* fault;
  };
  // Each row has one fault and the text the log must contain. Frame numbers must run from 0 to the
  // number of frames minus 1 without repeats, counted over all textures: two frames numbered 0 and
  // 2 fail because the highest allowed is 1.
  const Bad cases[] = {
      {R"(<t height="9"><f n="0" x="0" y="0" w="1" h="1"></t>)", "malformed XML at line 1"},
      {R"(<t><f n="0" x="0" y="0" w="1" h="1"/></t>)", "texture 0 lacks the attribute \"height\""},
      {R"(<t height="ten"><f n="0" x="0" y="0" w="1" h="1"/></t>)", "texture 0 has a bad number height=\"ten\""},
      {R"(<t height="9"><f x="0" y="0" w="1" h="1"/></t>)", "frame \"\" lacks the attribute \"n\""},
      {R"(<t height="9"><f n="0" y="0" w="1" h="1"/></t>)", "frame \"0\" lacks the attribute \"x\""},
      {R"(<t height="9"><f n="0" x="1,5" y="0" w="1" h="1"/></t>)", "has a bad number x=\"1,5\""},
      {R"(<t height="9"><f n="0" x="0" y="0" w="1" h="1e99"/></t>)", "has a bad number h=\"1e99\""},
      {R"(<t height="9"><f n="0" x="0" y="0" w="1" h="1" oX="1" oY="1" oH="1"/></t>)", "lacks the attribute \"oW\""},
      {R"(<t height="9" prefix="coin_"><f n="c.png" x="0" y="0" w="1" h="1"/></t>)",
       "shorter than its texture's prefix"},
      {R"(<t height="9"><f n="coin_0007.png" x="0" y="0" w="1" h="1"/></t>)", "a name without a frame number"},
      {R"(<t height="9"><f n="0" x="0" y="0" w="1" h="1"/><f n="2" x="0" y="0" w="1" h="1"/></t>)",
       "frame \"2\" has the frame number 2, outside 0 to 1"},
      {R"(<t height="9"><f n="-1" x="0" y="0" w="1" h="1"/></t>)", "the frame number -1, outside 0 to 0"},
      {R"(<t height="9"><f n="0" x="0" y="0" w="1" h="1"/></t><t height="9"><f n="0" x="0" y="0" w="1" h="1"/></t>)",
       "texture 1, frame \"0\" repeats the frame number 0"},
  };
  for (const Bad& c : cases) {
    HVSpriteSheet sheet;
    // A good definition is read first, so that the empty result below proves the faulty one
    // cleared the earlier frames.
    ASSERT_TRUE(sheet.ProcessDefinitionFile(kDefinition));
    platform::LogCapture log;
    EXPECT_FALSE(sheet.ProcessDefinitionFile(std::string("<a>") + c.textures + "</a>")) << c.fault;
    EXPECT_TRUE(log.Contains(std::string("sprite sheet definition not read: ")) && log.Contains(c.fault))
        << c.fault << "\n"
        << log.Text();
    EXPECT_EQ(sheet.MaxFrames(), 0);
    EXPECT_FALSE(sheet.canAnimate());
    EXPECT_TRUE(sheet.Sprites().empty());
  }
}

TEST(SpriteSheetGrid, FramesRunLeftToRightTopRowFirstAcrossTextures) {
  const SheetMaterial m =
      Animated("Halvane/Sprite Sheet", {Tex(256, 256, 0.25f, 1.0f / 3), Tex(128, 192, 0.5f, 1.0f / 3)});
  HVSpriteSheet sheet;
  sheet.Setmaterial(&m);
  // Running totals: the first texture holds 4 columns by 3 rows, 12 cells, and the second 2 by 3,
  // 6 more. Slots without a texture repeat the total of 18.
  EXPECT_EQ(sheet.Frames(), (std::vector<int>{12, 18, 18, 18, 18, 18, 18}));
  EXPECT_EQ(sheet.MaxFrames(), 18);
  EXPECT_TRUE(sheet.canAnimate());
  EXPECT_EQ(sheet.FrameWidth(), 64);
  // A third of the 256 pixel height is 85.33, reported as a whole number.
  EXPECT_EQ(sheet.FrameHeight(), 85);

  struct Cell {
    int frame, texture;
    float u, v;
  };
  // Frame 4 is the first cell of the second row, so u is 0 and v is 1 - 2/3. Frame 12 equals the
  // first texture's total and so starts the second texture at its top left.
  const Cell cells[] = {
      {0, 0, 0, 2.0f / 3}, {4, 0, 0, 1.0f / 3}, {11, 0, 0.75f, 0}, {12, 1, 0, 2.0f / 3}, {17, 1, 0.5f, 0}};
  for (const Cell& c : cells) {
    SheetFrame f;
    ASSERT_TRUE(sheet.SetCurrentFrame(&f, c.frame)) << c.frame;
    EXPECT_EQ(f.texture, c.texture) << c.frame;
    EXPECT_NEAR(f.offsetX, c.u, 1e-6) << c.frame;
    EXPECT_NEAR(f.offsetY, c.v, 1e-6) << c.frame;
    EXPECT_FLOAT_EQ(f.scaleX, m.textures[static_cast<std::size_t>(c.texture)].scaleX);
    EXPECT_FALSE(f.shaderFloats);
  }
  platform::LogCapture log;
  SheetFrame f;
  EXPECT_FALSE(sheet.SetCurrentFrame(&f, 18));  // beyond the total: ignored silently
  EXPECT_FALSE(sheet.SetCurrentFrame(&f, -1));
  EXPECT_TRUE(log.Entries().empty());
}

TEST(SpriteSheetGrid, PaddingOffsetAndRoundingHalvesToEven) {
  SheetMaterial m = Animated("Halvane/Symbol", {Tex(256, 256, 0.25f, 0.25f)});
  m.paddingX = 96;  // (1 - 0.375) / 0.25 = 2.5 columns: 2
  m.offsetY = 32;   // (1 - 0.125) / 0.25 = 3.5 rows: 4
  HVSpriteSheet sheet;
  sheet.Setmaterial(&m);
  // 2 columns by 4 rows. Rounding halves upward would have given 3 columns and 12 frames.
  EXPECT_EQ(sheet.MaxFrames(), 8);
  SheetFrame f;
  ASSERT_TRUE(sheet.SetCurrentFrame(&f, 1));
  EXPECT_FLOAT_EQ(f.offsetX, 0.25f);
  // The offset of 32 pixels is added to the cell's own place, 0.75 for the top row of four.
  EXPECT_FLOAT_EQ(f.offsetY, 32.0f / 256 + 0.75f);
}

TEST(SpriteSheetGrid, TexturesThatHoldNoCellGiveNoFrames) {
  const float nan = std::nanf("");
  // Zero, negative and NaN tilings or sizes must not reach the division as a cell count. The last
  // entry would give about 1e9 columns and 1e9 rows, a product far beyond the range of an int.
  const SheetMaterial::Texture broken[] = {
      Tex(256, 256, 0, 0.5f),     Tex(256, 256, 0.5f, 0),    Tex(0, 256, 0.5f, 0.5f), Tex(256, 256, nan, 0.5f),
      Tex(256, 256, -0.5f, 0.5f), Tex(256, 256, 2.0f, 0.5f),  // a cell wider than the texture
      Tex(256, 256, 1e-9f, 1e-9f)};
  for (const auto& t : broken) {
    const SheetMaterial m = Animated("Halvane/Symbol", {t});
    platform::LogCapture log;
    HVSpriteSheet sheet;
    sheet.Setmaterial(&m);
    EXPECT_EQ(sheet.MaxFrames(), 0) << t.scaleX;
    EXPECT_FALSE(sheet.canAnimate());
    SheetFrame f;
    EXPECT_FALSE(sheet.SetCurrentFrame(&f, 0));
  }
}

TEST(SpriteSheet, OnlyAnAnimatedSheetMaterialAnimatesAndOnlyAChangeRecounts) {
  SheetMaterial other = Animated("Unlit/Texture", {Tex(256, 256, 0.5f, 0.5f)});
  SheetMaterial still = Animated("Halvane/Symbol", {Tex(256, 256, 0.5f, 0.5f)});
  still.animated = 0;
  // One material has a shader that is not a sheet shader, the other has its animated flag off.
  // Either one reduces the sheet to a single frame, even with a definition of three.
  for (const SheetMaterial* m : {&other, &still}) {
    HVSpriteSheet sheet;
    sheet.Setdefinition(kDefinition);
    sheet.Setmaterial(m);
    EXPECT_EQ(sheet.MaxFrames(), 1);
    EXPECT_FALSE(sheet.canAnimate());
  }

  SheetMaterial grid = Animated("Halvane/Symbol", {Tex(256, 256, 0.5f, 0.5f)});
  HVSpriteSheet sheet;
  sheet.Setmaterial(&grid);
  EXPECT_EQ(sheet.MaxFrames(), 4);
  // The material is edited in place, and the sheet compares only the pointer. The new tiling of 4
  // by 2 is counted only once another material, here null, has been set in between.
  grid.textures[0].scaleX = 0.25f;
  sheet.Setmaterial(&grid);  // the same material: no recount
  EXPECT_EQ(sheet.MaxFrames(), 4);
  sheet.Setmaterial(nullptr);
  EXPECT_EQ(sheet.MaxFrames(), 1);
  sheet.Setmaterial(&grid);
  EXPECT_EQ(sheet.MaxFrames(), 8);
}

TEST(SpriteSheetSprites, AtlasAndEngineSpritesShowOneFrameWhateverTheId) {
  const SheetMaterial grid = Animated("Halvane/Sprite Sheet", {Tex(256, 256, 0.5f, 0.5f)});
  SheetAtlas atlas;
  atlas.spriteMaterial = Animated("Unlit/Transparent Colored", {Tex(512, 256, 1, 1)});
  const SheetAtlasSprite coin{"coin", 64, 32, 100, 50};
  const Sheet2DSprite star{nullptr, 200, 100, 20, 10, 50.7f, 40.2f};

  struct Case {
    const char* what;
    const SheetAtlas* atlas;
    const SheetAtlasSprite* sprite;
    const Sheet2DSprite* engineSprite;
    int frames, width, height;  ///< an engine sprite leaves the grid count of the material as it is
    SheetFrame::Source source;
    float u, v, su, sv;
  };
  // For the atlas sprite, u is 64 / 512, and v is turned to count from the bottom: 1 - (32 + 50) /
  // 256. The engine sprite already counts from the bottom, so v is simply 10 / 100, and its size
  // of 50.7 by 40.2 is cut to 50 by 40.
  const Case cases[] = {
      {"atlas sprite", &atlas, &coin, nullptr, 1, 100, 50, SheetFrame::Source::Atlas, 0.125f, 1 - 82.0f / 256,
       100.0f / 512, 50.0f / 256},
      {"atlas without sprite data", &atlas, nullptr, nullptr, 1, 0, 0, SheetFrame::Source::Atlas, 0, 0, 1, 1},
      {"engine sprite", nullptr, nullptr, &star, 4, 50, 40, SheetFrame::Source::Sprite, 0.1f, 0.1f, 50.7f / 200,
       40.2f / 100},
  };
  for (const Case& c : cases) {
    HVSpriteSheet sheet;
    sheet.Setmaterial(&grid);  // an animated grid of 4 cells on its own
    ASSERT_EQ(sheet.MaxFrames(), 4);
    sheet.Setatlas(c.atlas);
    sheet.Setsprite(c.sprite);
    if (c.engineSprite) sheet.Set_2DSprite(c.engineSprite);
    EXPECT_EQ(sheet.MaxFrames(), c.frames) << c.what;
    EXPECT_EQ(sheet.FrameWidth(), c.width) << c.what;
    EXPECT_EQ(sheet.FrameHeight(), c.height) << c.what;
    // Id 7 is beyond the frame count in each case, yet gives the same picture as id 0.
    for (int id : {0, 7}) {
      SheetFrame f;
      ASSERT_TRUE(sheet.SetCurrentFrame(&f, id)) << c.what;
      EXPECT_EQ(f.source, c.source) << c.what;
      EXPECT_FLOAT_EQ(f.offsetX, c.u) << c.what;
      EXPECT_FLOAT_EQ(f.offsetY, c.v) << c.what;
      EXPECT_FLOAT_EQ(f.scaleX, c.su) << c.what;
      EXPECT_FLOAT_EQ(f.scaleY, c.sv) << c.what;
      EXPECT_FALSE(f.shaderFloats) << c.what;
    }
  }

  platform::LogCapture log;
  SheetAtlas blank;  // no picture to measure the sprite against
  HVSpriteSheet sheet;
  sheet.Setatlas(&blank);
  sheet.Setsprite(&coin);
  SheetFrame f;
  EXPECT_FALSE(sheet.SetCurrentFrame(&f, 0));
  const Sheet2DSprite unsized{nullptr, 0, 0, 1, 1, 1, 1};
  sheet.Set_2DSprite(&unsized);
  EXPECT_FALSE(sheet.SetCurrentFrame(&f, 0));
  // Each of the two refusals, the atlas without a texture and the engine sprite with a texture
  // size of zero, is logged once.
  EXPECT_EQ(log.Count("sprite sheet"), 2) << log.Text();
}

TEST(SpriteSheetSprites, SourcesReplaceEachOtherAndTheAtlasKeepsItsMaterial) {
  SheetAtlas atlas;
  atlas.spriteMaterial = Animated("Unlit/Transparent Colored", {Tex(512, 256, 1, 1)});
  const SheetMaterial grid = Animated("Halvane/Sprite Sheet", {Tex(256, 256, 0.5f, 0.5f)});
  const SheetMaterial replacement = Animated("Halvane/Symbol", {Tex(64, 64, 0.5f, 0.5f)});
  const SheetAtlasSprite coin{"coin", 0, 0, 10, 10};
  const Sheet2DSprite star{nullptr, 100, 100, 0, 0, 10, 10};

  HVSpriteSheet sheet;
  sheet.Setmaterial(&grid);
  sheet.Setdefinition(kDefinition);
  sheet.Setatlas(&atlas);
  EXPECT_EQ(sheet.material(), &atlas.spriteMaterial);
  // The replacement hides the atlas's own material without writing to the atlas or to the sheet
  // material set earlier.
  sheet.Setmaterial(&replacement);  // with an atlas only the replacement changes
  EXPECT_EQ(sheet.material(), &replacement);
  sheet.Setsprite(&coin);
  sheet.Set_2DSprite(&star);
  EXPECT_EQ(sheet.atlas(), nullptr);
  EXPECT_EQ(sheet.sprite(), nullptr);
  // Setting the engine sprite removed the atlas and its sprite, so the sheet material from the
  // start shows again.
  EXPECT_EQ(sheet.material(), &grid);
  sheet.Setatlas(&atlas);
  EXPECT_EQ(sheet._2DSprite(), nullptr);
  sheet.Setsprite(&coin);
  sheet.CleanReferences();  // an atlas needs no definition and no sheet material
  EXPECT_FALSE(sheet.definition().has_value());
  EXPECT_EQ(sheet.sprite(), &coin);
  sheet.Setatlas(nullptr);
  // With the atlas gone nothing is left to show, which proves that CleanReferences also dropped
  // the grid material.
  EXPECT_EQ(sheet.material(), nullptr);

  HVSpriteSheet engine;
  engine.Setdefinition(kDefinition);
  engine.Set_2DSprite(&star);
  engine.CleanReferences();
  EXPECT_FALSE(engine.definition().has_value());
  EXPECT_EQ(engine._2DSprite(), &star);
}

}  // namespace
}  // namespace HVEngine
