#include "engine/reelsets/ReelsetOverlays.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/reelsets/SpriteFrames.h"
#include "tests/engine/reelsets/RenderFixture.h"

namespace HVEngine::Reelsets::testing {
namespace {
using platform::DrawCall;
using platform::DrawKind;

constexpr double kEps = 1e-5;

/// Records the overlay hooks as "end <overlay> <reel> <index>" and "frame ...".
class OverlayListener : public ReelsetEventHandler {
  HV_COMPONENT(OverlayListener, ReelsetEventHandler)
 public:
  std::vector<std::string> events;
  void OverlayOnAnimationEnd(ReelsetOverlays*, int overlayID, int reelID, int instanceID) override {
    events.push_back("end " + std::to_string(overlayID) + " " + std::to_string(reelID) + " " +
                     std::to_string(instanceID));
  }
  void OverlayOnFrameChange(ReelsetOverlays*, int overlayID, int reelID, int instanceID) override {
    events.push_back("frame " + std::to_string(overlayID) + " " + std::to_string(reelID) + " " +
                     std::to_string(instanceID));
  }
};

class ReelsetOverlaysTest : public RenderTestBase {
 protected:
  void SetUp() override {
    RenderTestBase::SetUp();
    ASSERT_TRUE(Build([](platform::Json& scene) { Fields(scene, "Reelset")["clipOffset"] = 0.5; }));
    Paint();
    for (int r = 0; r < 5; ++r) SetStrip(r, "A,B,C,D,E,A,B,C,D,E", 0);
    manager = machine->GetComponent<OverlayManager>();
    listener = machine->AddComponent<OverlayListener>();
    reelset->UpdateLinks();
  }

  /// A template drawn from a sprite sheet of `frames` frames in one row.
  OverlayData& Template(int id, int frames, int queue = 3000, int depth = 0) {
    if (manager->OverlayCount() <= id) manager->SetOverlayCount(id + 1);
    auto texture = std::make_unique<platform::Texture>("sheet" + std::to_string(id), 64 * frames, 64);
    auto m = std::make_unique<platform::Material>(std::string(HVSpriteSheet::kSheetShader));
    m->SetFloat("Animated", frames > 1 ? 1.0f : 0.0f);
    m->SetMainTexture(texture.get());
    m->SetMainTextureScale({1.0f / static_cast<float>(frames), 1});
    m->SetColor({1, 1, 1, 1});
    m->SetRenderQueue(queue);
    OverlayData& t = *manager->GetOverlayData(id);
    t.depth = depth;
    t.Setmaterial(m.get());
    textures.push_back(std::move(texture));
    materials.push_back(std::move(m));
    return t;
  }
  /// A strip-bound, clipped, deletable overlay with nothing else asked for.
  void Add(int reel, int row, int overlayID, bool animated = false, bool spin = true, bool clip = true) {
    reelset->AddOverlay(reel, row, overlayID, clip, true, 0, spin, 0, 1, true, false, false, animated);
  }
  SymbolOverlay& Live(int reel, int index) {
    return reelset->reels[static_cast<std::size_t>(reel)].overlays[static_cast<std::size_t>(index)];
  }

  OverlayManager* manager = nullptr;
  OverlayListener* listener = nullptr;
};

TEST_F(ReelsetOverlaysTest, AStripBoundOverlayFollowsItsCellAndARowBoundOneStays) {
  Template(0, 1);
  SetStrip(0, "A,B,C,D,E,A,B,C,D,E,A,B,C,D,E,A,B,C,D,E", 17);
  Add(0, 1, 0);
  Add(0, 1, 0, false, false);
  EXPECT_EQ(Live(0, 0).symbolID, 18) << "kept as a strip index";
  const struct { int startup, stripBound, rowBound; } cases[] = {{17, 1, 1}, {16, 2, 1}, {19, 19, 1}};
  for (const auto& c : cases) {
    reelset->reels[0].startup = c.startup;
    EXPECT_EQ(reelset->GetOverlayLocation(0, 0), c.stripBound) << c.startup;
    EXPECT_EQ(reelset->GetOverlayLocation(0, 1), c.rowBound) << c.startup;
  }
  // Ignored: an unknown template, a row past the strip, a reel outside the reelset.
  Add(0, 1, 7);
  Add(0, 20, 0);
  Add(5, 1, 0);
  Add(-1, 1, 0);
  EXPECT_EQ(reelset->GetOverlayCount(0), 2);
  EXPECT_EQ(reelset->GetOverlayLocation(0, 9), -1);
  EXPECT_EQ(reelset->GetOverlayScale(3, 0), (platform::Vec2{1, 1}));
  reelset->DeleteOverlay(0, 0);
  EXPECT_EQ(reelset->GetOverlayLocation(0, 0), -1) << "deleted, waiting for the purge";
  EXPECT_FALSE(reelset->CanDeleteOverlay(0, 0));
  EXPECT_EQ(reelset->GetOverlayCount(0), 2);
  reelset->PurgeOverlays();
  EXPECT_EQ(reelset->GetOverlayCount(0), 1);
}

TEST_F(ReelsetOverlaysTest, DeletingByRowTakesTheFirstDeletableOrEveryOne) {
  Template(0, 1);
  Add(2, 1, 0);
  Add(2, 1, 0, false, false);
  Add(2, 1, 0);
  reelset->SetCanDeleteOverlay(2, 0, false);
  reelset->DeleteOverlay(2, 1, false);
  EXPECT_EQ(reelset->GetOverlayLocation(2, 0), 1) << "not deletable";
  EXPECT_EQ(reelset->GetOverlayLocation(2, 1), -1) << "the first deletable one";
  EXPECT_EQ(reelset->GetOverlayLocation(2, 2), 1);
  reelset->DeleteOverlay(2, 1, true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(reelset->GetOverlayLocation(2, i), -1) << i;
}

// Where an overlay is drawn, how far it is pushed forward and at which queue.
TEST_F(ReelsetOverlaysTest, OverlaysArePushedAndQueuedByTheirState) {
  Template(0, 1, 3000, 2);  // queue 3000 + 2 + 1 = 3003 as an overlay
  OverlayData& under = Template(1, 1, 3000);
  under.underlay = true;  // 2999
  OverlayData& popup = Template(2, 1, 3000);
  popup.underlay = popup.popup = true;
  OverlayData& wide = Template(3, 1, 3000);
  wide.scale = {2, 1};
  wide.offset = {0.5f, 0};
  Add(0, 1, 0, true);                // animated and fully inside: pushed, +5
  Add(1, 1, 0);                      // still: not pushed
  Add(2, 9, 0, true);                // strip index 9 shows in the row above the window: not fully inside
  Add(3, 1, 0, false, true, false);  // not clipped: always pushed
  Add(4, 0, 1, true);
  Add(4, 1, 2, true);
  Add(4, 2, 3);
  const auto& calls = Frame();
  const struct {
    int reel, row;
    DrawKind kind;
    double z;
    int queue;
  } cases[] = {
      {0, 1, DrawKind::Overlay, -1.0, 3008}, {1, 1, DrawKind::Overlay, 0, 3003},  {2, -1, DrawKind::Overlay, 0, 3008},
      {3, 1, DrawKind::Overlay, -1.0, 3003}, {4, 0, DrawKind::Underlay, 0, 2999}, {4, 1, DrawKind::Underlay, 0, 3004},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "reel " << c.reel << " row " << c.row);
    const DrawCall* d = At(c.kind, c.reel, c.row);
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(d->matrix.GetPosition().x, ReelCentreX(c.reel, 5), kEps);
    EXPECT_NEAR(d->matrix.GetPosition().y, RowCentreY(c.row, 1, 3, 3), kEps);
    EXPECT_NEAR(d->matrix.GetPosition().z, c.z, kEps);
    EXPECT_EQ(d->material.renderQueue, c.queue);
  }
  // Twice as wide and moved by half a reel times that scale: centred one reel further right.
  const DrawCall* w = At(DrawKind::Overlay, 4, 2);
  EXPECT_NEAR(w->matrix.GetPosition().x, 0.8 + 0.2 + 0.1, kEps);
  EXPECT_NEAR(Extent(*w).x, 0.4, kEps);
  // Underlays come before the cells, overlays after them.
  std::size_t lastUnder = 0, firstCell = calls.size(), lastCell = 0, firstOver = calls.size();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const DrawKind k = calls[i].context.kind;
    if (k == DrawKind::Underlay) lastUnder = i;
    if (k == DrawKind::Cell) firstCell = std::min(firstCell, i), lastCell = i;
    if (k == DrawKind::Overlay) firstOver = std::min(firstOver, i);
  }
  EXPECT_LT(lastUnder, firstCell);
  EXPECT_LT(lastCell, firstOver);
}

TEST_F(ReelsetOverlaysTest, EachOverlayGoesOnTheLayerItsStateAndPlaceAskFor) {
  // Layers: 2 the reelset's own, 9 no clip, 11 animation. An animated
  // overlay fully inside the window goes on the animation layer; a clipped
  // one on the no-clip layer only while fully inside and still (or
  // animated); an unclipped one always; underlays stay on the reelset's.
  Template(0, 1);
  OverlayData& under = Template(1, 1);
  under.underlay = true;
  reelset->useNoClipLayer = true;
  reelset->noClipLayer = 9;
  reelset->useAnimLayer = true;
  reelset->animLayer = 11;
  machine->SetLayer(2);
  Add(0, 1, 0, true);                // animated, inside
  Add(1, 1, 0);                      // still, inside, at rest
  Add(2, 9, 0);                      // clipped, the row above the window
  Add(3, 9, 0, false, true, false);  // unclipped, the row above the window
  Add(4, 1, 1, true);                // an animated underlay
  const struct {
    bool spinning;
    int reel, row;
    DrawKind kind;
    int layer;
  } cases[] = {
      {false, 0, 1, DrawKind::Overlay, 11}, {false, 1, 1, DrawKind::Overlay, 9},  {false, 2, -1, DrawKind::Overlay, 2},
      {false, 3, -1, DrawKind::Overlay, 9}, {false, 4, 1, DrawKind::Underlay, 2}, {true, 1, 1, DrawKind::Overlay, 2},
      {true, 3, -1, DrawKind::Overlay, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.spinning ? "spinning" : "at rest") << ", reel " << c.reel);
    for (int r = 0; r < 5; ++r) reelset->reels[static_cast<std::size_t>(r)].spin = c.spinning ? 5 : 0;
    Frame();
    const DrawCall* d = At(c.kind, c.reel, c.row);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->layer, c.layer);
  }
}

TEST_F(ReelsetOverlaysTest, AnOverlayOnAnInnerRowWithAPositionObjectIsQueuedOneAbove) {
  Template(0, 1, 3000, 2);  // 3003 as an overlay
  platform::GameObject* holder = platform::GameObject::Create("holder");
  for (int row : {1, 9}) {  // an inner row, and the row above the window
    ReelData& reel = reelset->reels[row == 1 ? 0 : 1];
    reel.symbols[static_cast<std::size_t>(row)].PositionOffset = holder;
  }
  Add(0, 1, 0);
  Add(1, 9, 0);
  Frame();
  EXPECT_EQ(At(DrawKind::Overlay, 0, 1)->material.renderQueue, 3004) << "one above the queue it keeps";
  EXPECT_EQ(At(DrawKind::Overlay, 1, -1)->material.renderQueue, 3003) << "outside the inner rows: as it is";
}

TEST_F(ReelsetOverlaysTest, RepopulationRevivesOverlaysInPlaceAndPurgesTheRest) {
  Template(0, 1).SetSymbolID(symbols->GetSymbolID("B"));
  SetStrip(0, "A,B,C,D,E,A,B,C,D,E", 0);
  reelset->PopulateWithOverlays(false);
  ASSERT_EQ(reelset->GetOverlayCount(0), 2);
  EXPECT_EQ(Live(0, 0).symbolID, 1);
  EXPECT_EQ(Live(0, 1).symbolID, 6);
  platform::Material* first = Live(0, 0).material;
  platform::Material* second = Live(0, 1).material;
  Live(0, 0).animated = true;
  Live(0, 0).scale = {3, 3};
  // B moves from 6 to 8: the same two overlays, reset, on the new cells.
  reelset->SetDirectReelItem(0, 6, symbols->GetSymbolID("A"), false, true);
  reelset->SetDirectReelItem(0, 8, symbols->GetSymbolID("B"), false, true);
  reelset->PopulateWithOverlays(false);
  ASSERT_EQ(reelset->GetOverlayCount(0), 2);
  EXPECT_EQ(Live(0, 0).material, first);
  EXPECT_EQ(Live(0, 1).material, second);
  EXPECT_EQ(Live(0, 1).symbolID, 8);
  EXPECT_FALSE(Live(0, 0).animated);
  EXPECT_EQ(Live(0, 0).scale, (platform::Vec2{1, 1}));
  // One B left: the overlay not placed again is purged.
  reelset->SetDirectReelItem(0, 8, symbols->GetSymbolID("C"), false, true);
  reelset->PopulateWithOverlays(false);
  ASSERT_EQ(reelset->GetOverlayCount(0), 1);
  EXPECT_EQ(Live(0, 0).material, first);
  // A template no longer automatic is dropped at the next population.
  manager->GetOverlayData(0)->SetAutoGenerate(false);
  reelset->PopulateWithOverlays(false);
  EXPECT_EQ(reelset->GetOverlayCount(0), 0);
}

TEST_F(ReelsetOverlaysTest, AnimationStepsFollowTheLoopMode) {
  const struct {
    const char* what;
    AnimationLoop mode;
    bool loop;
    int frames;
    float start, speed;
    int steps;
    float frame;  // after the steps
    bool animated;
    int ends;
  } cases[] = {
      {"ping-pong up to the last frame", Anim_PingPong, true, 9, 0, 0.5f, 16, 8, true, 0},
      {"ping-pong clamped and turned", Anim_PingPong, true, 9, 0, 0.5f, 17, 8, true, 0},
      {"ping-pong on the way back", Anim_PingPong, true, 9, 0, 0.5f, 18, 7.5f, true, 0},
      {"loop before the wrap", Anim_Loop, true, 10, 2, 1, 7, 9, true, 0},
      {"loop wraps to its start frame", Anim_Loop, true, 10, 2, 1, 8, 2, true, 0},
      {"loop starting at the frame count holds the last frame", Anim_Loop, true, 10, 10, 1, 3, 9, true, 0},
      {"loop starting past the frame count holds the last frame", Anim_Loop, true, 10, 12, 0.5f, 3, 9.5f, true, 0},
      {"play once stops on its last frame", Anim_PlayOnce, true, 10, 0, 1, 12, 9, false, 1},
      {"a loop told not to loop plays once", Anim_Loop, false, 10, 0, 1, 12, 9, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    OverlayData& t = Template(0, c.frames);
    t.loop = c.mode;
    t.animSpeed = c.speed;
    reelset->AddOverlay(0, 1, 0, true, c.loop, c.start, true, 0, 1, true, true, false, true);
    for (int i = 0; i < c.steps; ++i) reelset->UpdateOverlayAnimations(reelset->reels[0]);
    const SymbolOverlay& o = Live(0, 0);
    EXPECT_TRUE(std::isfinite(o.currentFrame));
    EXPECT_FLOAT_EQ(o.currentFrame, c.frame);
    EXPECT_EQ(o.animated, c.animated);
    EXPECT_EQ(static_cast<int>(listener->events.size()), c.ends);
    if (c.ends) {
      EXPECT_EQ(listener->events[0], "end 0 0 0");
    }
    // The copy shows the whole frame the overlay stands on.
    platform::Material shown(*t.material());
    ASSERT_TRUE(SetSpriteFrame(t.animation, t.material(), &shown, static_cast<int>(c.frame)));
    EXPECT_EQ(o.material->MainTextureOffset(), shown.MainTextureOffset());
  }
}

TEST_F(ReelsetOverlaysTest, FrameChangesAndPulsesReachTheMaterial) {
  OverlayData& t = Template(0, 10);
  t.animSpeed = 0.5f;
  reelset->AddOverlay(0, 1, 0, true, true, 0, true, 0, 1, true, false, true, true);
  for (int i = 0; i < 4; ++i) reelset->UpdateOverlayAnimations(reelset->reels[0]);
  EXPECT_EQ(listener->events, (std::vector<std::string>{"frame 0 0 0", "frame 0 0 0"})) << "at 1.0 and 2.0";
  // A still picture pulses: alpha falls by the step, tinted dark when dimmed.
  Template(1, 1);
  Add(1, 0, 1, true);
  Live(1, 0).fullBright = false;
  reelset->UpdateOverlayAnimations(reelset->reels[1]);
  const platform::Color c = Live(1, 0).material->GetColor();
  EXPECT_FLOAT_EQ(c.a, 0.95f);
  EXPECT_FLOAT_EQ(c.r, reelset->darkColor.r);
}

TEST_F(ReelsetOverlaysTest, AnOverlayWhoseTemplateIsGoneIsDeletedWhenDrawn) {
  Template(0, 1);
  Add(0, 1, 0);
  manager->SetOverlayCount(0);
  Frame();
  EXPECT_TRUE(Find(DrawKind::Overlay).empty());
  EXPECT_EQ(reelset->GetOverlayCount(0), 0) << "purged after the draw";
}

}  // namespace
}  // namespace HVEngine::Reelsets::testing
