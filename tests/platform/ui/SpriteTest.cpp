// Sprites: atlas entries, fill, pixel-perfect sizes; the texture widget; the
// flipbook's end message.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/media/Texture.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAnimation.h"
#include "platform/ui/TextureWidget.h"

using namespace platform;

namespace {
/// Counts the flipbook's end messages.
class FlipbookEnd : public Component {
  HV_COMPONENT(FlipbookEnd, Component)
 public:
  // Registers the handler under the message's name, so a message sent by that name can reach this
  // component.
  static void Describe(TypeBuilder<FlipbookEnd>& t) {
    t.Message("OnSpriteAnimationCompleted", &FlipbookEnd::OnSpriteAnimationCompleted);
  }
  void OnSpriteAnimationCompleted() { ++ends; }
  int ends = 0;
};

class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    atlas = GameObject::CreateTemplate("LobbyAtlas")->AddComponent<Atlas>();
    // Each entry is a name, x, y, width and height: "coin" starts at x 40 and is 64 by 64. The
    // names are out of alphabetical order, so a sorted list would show up in the order test.
    atlas->sprites = {{"star", 0, 0, 31, 30}, {"coin", 40, 0, 64, 64}, {"bar", 0, 80, 400, 20}};
  }
  void TearDown() override { Engine::Reset(); }
  Atlas* atlas = nullptr;
};
}  // namespace

TEST_F(SpriteTest, AtlasListsItsSpritesInItsOwnOrder) {
  EXPECT_EQ(atlas->GetListOfSprites(), (std::vector<std::string>{"star", "coin", "bar"}));
  ASSERT_NE(atlas->GetSprite("coin"), nullptr);
  EXPECT_EQ(atlas->GetSprite("coin")->x, 40);
  // Lookup is case-sensitive, and a name the atlas lacks gives null.
  EXPECT_EQ(atlas->GetSprite("Coin"), nullptr);
}

TEST_F(SpriteTest, PixelPerfectTakesTheAtlasSizeUnlessSlicedOrTiled) {
  // Simple and Filled sprites take the entry's size times the atlas's pixelSize: "star" at 2 gives
  // 31 * 2 = 62 by 30 * 2 = 60. Sliced, Tiled and unknown names keep the 100 by 100 of a new
  // sprite.
  const struct {
    SpriteType type;
    const char* name;
    float pixelSize;
    int w, h;
  } cases[] = {
      {SpriteType::Simple, "star", 1, 31, 30},  {SpriteType::Filled, "bar", 1, 400, 20},
      {SpriteType::Simple, "star", 2, 62, 60},  {SpriteType::Sliced, "coin", 1, 100, 100},
      {SpriteType::Tiled, "coin", 1, 100, 100}, {SpriteType::Simple, "missing", 1, 100, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one atlas, so each sets its own pixelSize; otherwise the 2 of the third case
    // would carry into those after it.
    atlas->pixelSize = c.pixelSize;
    auto* s = GameObject::Create("S")->AddComponent<Sprite>();
    s->SetAtlas(atlas);
    s->type = c.type;
    s->SetSpriteName(c.name);
    s->MakePixelPerfect();
    EXPECT_EQ(s->width, c.w);
    EXPECT_EQ(s->height, c.h);
  }
  // With no atlas there is no entry to measure, so the width stays at 100 although a name is set.
  auto* lone = GameObject::Create("NoAtlas")->AddComponent<Sprite>();
  lone->spriteName = "star";
  lone->MakePixelPerfect();
  EXPECT_EQ(lone->width, 100);
}

TEST_F(SpriteTest, FillAmountIsAFractionAndOnlyAChangeRedraws) {
  auto* s = GameObject::Create("Bar")->AddComponent<Sprite>();
  const struct {
    // NaN compares false with every number and can slip through a plain range check, so it has its
    // own row and must come out as 0.
    float in, out;
  } cases[] = {{0.25f, 0.25f}, {1.5f, 1}, {-1, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    s->SetFillAmount(c.in);
    EXPECT_EQ(s->FillAmount(), c.out);
  }
  // The last row leaves the fill at 0, so setting 0 again is no change. A new last row with
  // another result would break the count below.
  const auto changes = s->ChangeCount();
  s->SetFillAmount(0);
  s->SetSpriteName(s->spriteName);
  EXPECT_EQ(s->ChangeCount(), changes);
}

TEST_F(SpriteTest, TextureWidgetShowsItsTextureAtItsPixelSize) {
  auto* w = GameObject::Create("Avatar")->AddComponent<TextureWidget>();
  w->MakePixelPerfect();
  EXPECT_EQ(w->width, 100) << "no texture: the size stays";
  Texture picture("avatar_17", 128, 96);
  w->SetMainTexture(&picture);
  w->MakePixelPerfect();
  EXPECT_EQ(w->MainTexture(), &picture);
  EXPECT_EQ(w->width, 128);
  EXPECT_EQ(w->height, 96);
  auto material = std::make_shared<Material>("Unlit/Transparent", "default_thumb_material");
  w->SetMaterial(material);
  EXPECT_EQ(w->GetMaterial(), material.get());
}

TEST_F(SpriteTest, AFlipbookPassTellsItsObjectOnceAtItsLastFrameAndALoopNever) {
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "looping" : "once");
    auto* go = GameObject::Create("Chest");
    auto* sprite = go->AddComponent<Sprite>();
    auto* end = go->AddComponent<FlipbookEnd>();
    auto* flip = go->AddComponent<SpriteAnimation>();
    // Four frames at 10 per second make one pass of 0.4 s.
    flip->frames = {"open1", "open2", "open3", "open4"};
    flip->framesPerSecond = 10;
    flip->loop = loop;
    flip->Play();
    for (int i = 0; i < 3; ++i) Engine::Tick(0.1);
    EXPECT_EQ(end->ends, 0) << "0.3 of 0.4 s";
    // This brings the total to 1.3 s: well past the single end of the one-shot, and past three
    // ends of the loop, which still sends nothing.
    for (int i = 0; i < 10; ++i) Engine::Tick(0.1);
    EXPECT_EQ(end->ends, loop ? 0 : 1);
    if (!loop) {
      EXPECT_EQ(sprite->spriteName, "open4");
    }
    // Play starts the finished flipbook over, and 0.5 s is enough to reach its end a second time.
    flip->Play();
    for (int i = 0; i < 5; ++i) Engine::Tick(0.1);
    EXPECT_EQ(end->ends, loop ? 0 : 2) << "played again, told again";
    Engine::Destroy(go);
    Engine::Tick(0);
  }
}
