// Cell animation per fixed step (frames, pulse, scale), the calls that start,
// light and stop animations, the busy test and the cell visits.
#include "platform/core/Log.h"
#include "tests/engine/reelsets/RenderFixture.h"

namespace HVEngine::Reelsets::testing {
namespace {

/// Records "animend B 2 1", "scale 2 1", "cell 2 1".
class CellListener : public ReelsetEventHandler {
  HV_COMPONENT(CellListener, ReelsetEventHandler)

 public:
  std::vector<std::string> events;
  // The symbol is written as its numeric id, not its name: the end of B on reel 2, row 1 reads
  // "animend 1 2 1".
  void SymbolAnimationEnd(Reelset*, int symbolID, int rID, int sID) override {
    events.push_back("animend " + std::to_string(symbolID) + " " + std::to_string(rID) + " " + std::to_string(sID));
  }
  void OnSymbolScaleComplete(Reelset*, int reelID, int row) override {
    events.push_back("scale " + std::to_string(reelID) + " " + std::to_string(row));
  }
  void SymbolCallback(Reelset*, int rID, int sID) override {
    events.push_back("cell " + std::to_string(rID) + " " + std::to_string(sID));
  }
  // Counts the events that begin with `prefix`. Searching backwards from position 0 can match only
  // at the start of the text, so "scale" does not match inside another event. The cell is not
  // looked at unless the prefix names it.
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& e : events) n += e.rfind(prefix, 0) == 0;
    return n;
  }
};

class CellAnimationTest : public RenderTestBase {
 protected:
  // Every strip is written from index 0, so rows 0, 1 and 2 show A, B and C, which the tests below
  // count on. A failed ASSERT leaves SetUp at once and GoogleTest then skips the test body, so
  // `listener` is not used while null.
  void SetUp() override {
    RenderTestBase::SetUp();
    ASSERT_TRUE(Build());
    Paint();
    for (int r = 0; r < 5; ++r) SetStrip(r, "A,B,C,D,E", 0);
    listener = machine->AddComponent<CellListener>();
    reelset->UpdateLinks();
  }

  /// Gives symbol `name` a sprite sheet of `frames` frames in one row.
  void Sheet(const std::string& name, int frames) {
    auto texture = std::make_unique<platform::Texture>("sheet" + name, 64 * frames, 64);
    auto m = std::make_unique<platform::Material>(std::string(HVSpriteSheet::kSheetShader));
    m->SetFloat("Animated", 1);
    m->SetMainTexture(texture.get());
    // One frame is 1/frames of the sheet's width: with 8 frames the scale is 0.125, and frame 7
    // starts at offset 0.875.
    m->SetMainTextureScale({1.0f / static_cast<float>(frames), 1});
    m->SetColor({1, 1, 1, 1});
    symbols->GetSymbolData(name)->Setmaterial(m.get());
    // The symbol and the material were given raw pointers. Moving the owners into these lists
    // keeps both objects alive after the call, and a move does not change their addresses.
    textures.push_back(std::move(texture));
    materials.push_back(std::move(m));
    // Cells take their copies when the symbol is written.
    for (int r = 0; r < 5; ++r) SetStrip(r, "A,B,C,D,E", 0);
  }

  /// The cell at visible row `row` of reel `reel`.
  ReelSymbol& Cell(int reel, int row) {
    // `row` is counted from the reel's current `startup`, so the same row names another strip cell
    // once `startup` changes. It may be negative: with startup 3, row -2 is strip index 1.
    ReelData& r = reelset->reels[static_cast<std::size_t>(reel)];
    return *r.Cell(static_cast<long long>(r.startup) + row);
  }

  CellListener* listener = nullptr;
};

// The expected values follow from a quarter frame per step: 27 steps reach 6.75 and 28 reach 7,
// the last of 8 frames. A looping cell goes on through 7.75 before it wraps to 0, and backwards
// from 0 it wraps to 7.75.
TEST_F(CellAnimationTest, FrameStepsOfASpriteSheet) {
  const struct {
    const char* what;
    bool loop;
    float direction, start;
    int steps;
    float frame;
    bool animated;
    int ends;
  } cases[] = {
      {"forward, one step before the last frame", false, 1, 0, 27, 6.75f, true, 0},
      {"forward: stops on the last frame", false, 1, 0, 28, 7, false, 1},
      {"forward: stays stopped", false, 1, 0, 40, 7, false, 1},
      {"looping: the last quarter", true, 1, 0, 31, 7.75f, true, 0},
      {"looping: wraps to 0", true, 1, 0, 32, 0, true, 0},
      {"backward at frame 0: stops at once", false, -1, 0, 1, 0, false, 1},
      {"backward from frame 4", false, -1, 4, 16, 0, false, 1},
      {"backward looping wraps to the end", true, -1, 0, 1, 7.75f, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Writes the strips again for each case, so the cell starts from a new copy. The animation
    // fields must be set after this call, not before it.
    Sheet("B", 8);
    listener->events.clear();
    ReelSymbol& cell = Cell(2, 1);
    ASSERT_EQ(cell.symbolID, symbols->GetSymbolID("B"));
    cell.animated = true;
    cell.loopAnimation = c.loop;
    cell.animDirection = c.direction;
    cell.frameID = c.start;
    for (int i = 0; i < c.steps; ++i) Step();
    EXPECT_FLOAT_EQ(cell.frameID, c.frame);
    EXPECT_EQ(cell.animated, c.animated);
    // The case with 40 steps runs 12 steps past the end and still expects one event, so a stopped
    // cell must not report again.
    EXPECT_EQ(listener->Count("animend"), c.ends);
    if (c.ends) {
      EXPECT_EQ(listener->events[0], "animend 1 2 1");
    }
    // The copy shows the whole frame: one eighth of the sheet per frame.
    EXPECT_FLOAT_EQ(cell.material->MainTextureOffset().x, static_cast<float>(static_cast<int>(c.frame)) / 8);
  }
}

TEST_F(CellAnimationTest, TheCopyShowsTheCurrentFrameAtEveryStep) {
  // The copy may show another frame than the cell's frameID: a frame set
  // mid-sheet, or a copy written afresh at frame 0 while the cell animates
  // (a permanent symbol placed on it). The next step shows the right one.
  const struct {
    const char* what;
    bool rewrite;  ///< the copy is written again at frame 0 before the step
  } cases[] = {{"frame set mid-sheet", false}, {"copy written at frame 0 while it animates", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Sheet("B", 8);
    ReelSymbol& cell = Cell(2, 1);
    cell.animated = true;
    cell.loopAnimation = true;
    cell.animDirection = 1;
    Step();  // the copy shows frame 0
    ASSERT_FLOAT_EQ(cell.material->MainTextureOffset().x, 0);
    // Chosen so that the next step crosses no frame boundary: 5.5 becomes 5.75 and both lie in
    // frame 5. Code that moved the offset only when the whole frame changes would leave the copy
    // on frame 0 here.
    cell.frameID = 5.5f;
    if (c.rewrite) {
      reelset->StorePermanentSymbol(2, 1, false, true, false, true);
      reelset->PlacePermanentSymbols();
      // Set again after the symbol is placed, so that the next step advances the frame whatever
      // the placing did to the flag.
      cell.animated = true;
      ASSERT_FLOAT_EQ(cell.material->MainTextureOffset().x, 0) << "written at frame 0";
    }
    Step();
    EXPECT_FLOAT_EQ(cell.frameID, 5.75f);
    EXPECT_FLOAT_EQ(cell.material->MainTextureOffset().x, 5.0f / 8) << "frame 5 at once, not after 1/animSpeed steps";
    reelset->DeleteAllPermanentSymbols();
  }
}

// These cells have no sprite sheet, so the step changes the alpha instead of a frame. With
// ALPHA_STEP 0.05 the way from 1 to 0 takes 1 / 0.05 = 20 steps, and the 60 steps below cover the
// fall and the climb with some to spare.
TEST_F(CellAnimationTest, AStillPictureAnimatesByPulsingItsAlpha) {
  reelset->ALPHA_STEP = 0.05f;
  reelset->ALPHA_MAX = 1;
  for (bool lit : {true, false}) {
    SCOPED_TRACE(lit ? "lit" : "dimmed");
    ReelSymbol& cell = Cell(0, 0);
    cell.animated = true;
    cell.fullBright = lit;
    cell.frameID = 0;
    cell.animDirection = 1;
    // The first step at which the alpha reaches 0, and the first after it at which it is back at
    // 1. If either is never reached it stays -1, and the lower bounds below fail.
    int darkest = -1, back = -1;
    for (int i = 1; i <= 60; ++i) {
      Step();
      const platform::Color colour = cell.material->GetColor();
      const platform::Color& tint = lit ? reelset->fullBrightColor : reelset->darkColor;
      ASSERT_EQ(colour.r, tint.r);
      ASSERT_EQ(colour.b, tint.b);
      // Compared with a tolerance because 0.05 has no exact float form, so repeated steps may end
      // slightly beside 0 or 1. The bounds of 19 to 21 steps allow for the same rounding.
      if (darkest < 0 && colour.a <= 1e-5f) darkest = i;
      if (darkest > 0 && back < 0 && colour.a >= 1 - 1e-5f) back = i;
    }
    EXPECT_GE(darkest, 19);
    EXPECT_LE(darkest, 21) << "falls from 1 to 0 over about 20 steps";
    EXPECT_GE(back - darkest, 19);
    EXPECT_LE(back - darkest, 21) << "and climbs back over about 20 more";
    EXPECT_TRUE(cell.animated) << "a pulse never ends by itself";
  }
}

// Steps needed are distance divided by speed: 0.5 / 0.1 = 5 going up and 0.5 / 0.125 = 4 going
// down, so the speed is positive in both directions. A cell already at its target, or one with
// speed 0, never reports completion.
TEST_F(CellAnimationTest, ScaleStepsTowardsTheTarget) {
  const struct {
    float scale, target, speed;
    int completeAt;  // -1: never
  } cases[] = {{1, 1.5f, 0.1f, 5}, {2, 1.5f, 0.125f, 4}, {1, 1, 0.3f, -1}, {1, 1.5f, 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.scale << " to " << c.target << " by " << c.speed);
    listener->events.clear();
    ReelSymbol& cell = Cell(3, 2);
    cell.scale = c.scale;
    cell.targetScale = c.target;
    cell.scaleSpeed = c.speed;
    int completed = -1;
    for (int i = 1; i <= 10; ++i) {
      Step();
      if (completed < 0 && listener->Count("scale") > 0) completed = i;
    }
    EXPECT_EQ(completed, c.completeAt);
    // Ten steps run in every case, so this also shows that completion is reported once and not
    // again while the cell rests at its target.
    EXPECT_EQ(listener->Count("scale"), c.completeAt > 0 ? 1 : 0);
    if (c.completeAt > 0) {
      // Exact equality on purpose: five additions of 0.1f need not give 1.5 exactly, so the last
      // step has to end on the target itself.
      EXPECT_EQ(cell.scale, c.target);
      EXPECT_EQ(listener->events[0], "scale 3 2");
    }
  }
}

TEST_F(CellAnimationTest, AnOffsetObjectIsLetGoWhenItsCallbackSaysSo) {
  platform::GameObject* holder = platform::GameObject::Create("Holder");
  int asked = 0;
  reelset->SetPositionOffset(1, 2, holder, true, true, [&asked](int reel, int row, platform::GameObject*) {
    EXPECT_EQ(reel, 1);
    EXPECT_EQ(row, 2);
    // Returns true for the first two calls and false for the third. False lets the object go, so
    // `asked` stays at 3 although five steps run.
    return ++asked < 3;
  });
  EXPECT_EQ(reelset->GetPositionOffset(1, 2), holder);
  EXPECT_TRUE(Cell(1, 2).OffsetOverlaysOnly);
  EXPECT_TRUE(Cell(1, 2).AdditiveOffset);
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(reelset->GetPositionOffset(1, 2), nullptr);
  EXPECT_EQ(platform::GameObject::Find("Holder"), nullptr) << "destroyed";
  EXPECT_TRUE(Cell(1, 2).AdditiveOffset) << "the other offset fields stay";
  EXPECT_EQ(reelset->GetPositionOffset(9, 0), nullptr);
}

TEST_F(CellAnimationTest, AnimateSymbolStartsCellsAndLinkedOverlays) {
  OverlayManager* manager = machine->GetComponent<OverlayManager>();
  manager->SetOverlayCount(1);
  manager->GetOverlayData(0)->SetSymbolID(symbols->GetSymbolID("S"));
  manager->GetOverlayData(0)->SetAutoGenerate(false);
  // Row-bound on reel 0 row 1, strip-bound on reel 4's row 2, one outside the window.
  reelset->AddOverlay(0, 1, 0, true, true, 2, false, 0, 1, true, false, false, false);
  reelset->AddOverlay(4, 2, 0, true, true, 3, true, 0, 1, true, false, false, false);
  reelset->AddOverlay(4, 4, 0, true, true, 0, true, 0, 1, true, false, false, false);
  // Dimmed by hand, so that the check of `fullBright` below proves that starting the animation
  // lights the overlay.
  reelset->reels[0].overlays[0].fullBright = false;

  // The result speaks for cells only: no cell shows S, so it is false, yet the overlays linked to
  // S are started by the same call. The two -1 arguments leave reel and row open.
  EXPECT_FALSE(reelset->AnimateSymbol(symbols->GetSymbolID("S"), -1, -1)) << "no S in the window";
  const SymbolOverlay& rowBound = reelset->reels[0].overlays[0];
  EXPECT_TRUE(rowBound.animated && rowBound.resetAnimation && rowBound.fullBright);
  EXPECT_EQ(rowBound.currentFrame, 2);
  EXPECT_TRUE(reelset->reels[4].overlays[0].animated);
  EXPECT_FALSE(reelset->reels[4].overlays[1].animated) << "below the window";

  // Reel 2, row 1 only; its sound once per spin.
  const int b = symbols->GetSymbolID("B");
  symbols->GetSymbolData(b)->animSound = platform::MakeAudioClip("Bee", 1);
  EXPECT_TRUE(reelset->AnimateSymbol(b, 2, 1));
  // The repeated call still returns true because the cell is found again. Only the sound is held
  // back, which the single entry in `alreadyAnimated` shows further down.
  EXPECT_TRUE(reelset->AnimateSymbol(b, 2, 1));
  EXPECT_FALSE(reelset->AnimateSymbol(b, 2, 0)) << "row 0 shows A";
  for (int r = 0; r < 5; ++r)
    for (int row = 0; row < 3; ++row) EXPECT_EQ(Cell(r, row).animated, r == 2 && row == 1) << r << " " << row;
  EXPECT_TRUE(Cell(2, 1).resetAnimation);
  EXPECT_EQ(ReelsetPaylines::alreadyAnimated.size(), 1u);
  EXPECT_FALSE(reelset->AnimateSymbol(-1, -1, -1)) << "empty cells are no symbol";
  EXPECT_FALSE(reelset->AnimateSymbol(99, -1, -1));
}

TEST_F(CellAnimationTest, SymbolSoundsPlayOncePerSpin) {
  const int a = symbols->GetSymbolID("A"), w = symbols->GetSymbolID("W"), s = symbols->GetSymbolID("S");
  SymbolData& A = *symbols->GetSymbolData(a);
  SymbolData& W = *symbols->GetSymbolData(w);
  SymbolData& S = *symbols->GetSymbolData(s);
  A.animSound = platform::MakeAudioClip("Apple", 1);
  PaylineData line;
  line.SymbolID = a;
  const struct {
    const char* what;
    SymbolData* symbol;
    bool onLine, deferred;
    std::size_t played;
  } cases[] = {
      {"a symbol's own sound", &A, false, false, 1},
      {"the same clip again: not again", &A, true, false, 1},
      {"a wild without a sound plays the line's paying symbol's", &W, true, false, 1},
      {"a wild off a line plays nothing", &W, false, false, 0},
      {"a deferred sound on a line is left to the display", &A, true, true, 0},
      {"a deferred scatter sound is left to the display", &S, false, true, 0},
      {"a scatter's sound", &S, false, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The record of played sounds is not tied to one reelset object and would carry over from case
    // to case, so each case starts with it empty.
    ReelsetPaylines::alreadyAnimated.clear();
    c.symbol->deferAnimSound = c.deferred;
    // The case is recognised by its address, which works because the loop takes `c` by reference;
    // with a copy the addresses would never match. The clip is then played twice, and the expected
    // single entry shows that the second call added nothing.
    if (&c == &cases[1]) reelset->PlaySymbolAnimationSound(&A, nullptr);  // played once already
    reelset->PlaySymbolAnimationSound(c.symbol, c.onLine ? &line : nullptr);
    EXPECT_EQ(ReelsetPaylines::alreadyAnimated.size(), c.played);
    c.symbol->deferAnimSound = false;
  }
}

TEST_F(CellAnimationTest, TerminateAnimationsStopsEveryCellAndOverlay) {
  Sheet("B", 8);
  OverlayManager* manager = machine->GetComponent<OverlayManager>();
  manager->SetOverlayCount(1);
  reelset->AddOverlay(3, 0, 0, true, true, 2, true, 0, 1, true, false, false, true);
  // Moved off the start frame 2, so that going back to it can be seen in the first pass of the
  // loop.
  reelset->reels[3].overlays[0].currentFrame = 5;
  // An empty cell before B: the cells after it are stopped all the same.
  reelset->SetDirectReelItem(2, 0, -1, true, true);
  // Both modes stop every cell. Without a reset a forward cell jumps to its last frame, 7 of 0 to
  // 7, and its end is reported; with a reset it goes to frame 0 silently. For the backward cell
  // both ways lead to frame 0.
  for (bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "reset" : "to the end");
    listener->events.clear();
    ReelSymbol& forward = Cell(2, 1);
    forward.animated = true;
    forward.loopAnimation = false;
    forward.animDirection = 1;
    forward.frameID = 3;
    ReelSymbol& looping = Cell(4, 1);
    looping.animated = true;
    looping.loopAnimation = true;
    looping.animDirection = -1;
    looping.frameID = 2;
    reelset->TerminateAnimations(reset);
    EXPECT_FALSE(forward.animated);
    EXPECT_FALSE(looping.animated);
    EXPECT_TRUE(forward.resetAnimation && looping.resetAnimation);
    EXPECT_EQ(forward.frameID, reset ? 0 : 7);
    EXPECT_EQ(looping.frameID, 0) << "backward: frame 0";
    EXPECT_FLOAT_EQ(forward.material->MainTextureOffset().x, reset ? 0.0f : 7.0f / 8);
    // Only the non-looping cell reports, at its place from the top (strip index 1 of startup 0).
    EXPECT_EQ(listener->events, reset ? std::vector<std::string>{} : std::vector<std::string>{"animend 1 2 1"});
    const SymbolOverlay& o = reelset->reels[3].overlays[0];
    EXPECT_FALSE(o.animated);
    EXPECT_TRUE(o.resetAnimation);
    EXPECT_EQ(o.currentFrame, 2) << "back to its start frame";
  }
}

TEST_F(CellAnimationTest, RunningWhileSpinningOrANonLoopingAnimationPlays) {
  Sheet("B", 8);
  EXPECT_FALSE(reelset->Running());
  ReelSymbol& cell = Cell(1, 1);
  cell.animated = true;
  cell.loopAnimation = true;
  EXPECT_FALSE(reelset->Running()) << "looping cells do not keep it busy";
  symbols->GetSymbolData("B")->spinAnimated = true;
  EXPECT_TRUE(reelset->Running()) << "unless their symbol animates while spinning";
  symbols->GetSymbolData("B")->spinAnimated = false;
  cell.loopAnimation = false;
  EXPECT_TRUE(reelset->Running());
  cell.animated = false;
  // A cell two rows above the window counts only for a symbol reaching into it.
  reelset->reels[1].startup = 3;  // rows -2, -1 show B, C
  Cell(1, -2).animated = true;
  EXPECT_FALSE(reelset->Running());
  Cell(1, -2).animated = false;
  // Cells left to travel are enough to make the reelset busy, with no cell animating.
  reelset->reels[1].spin = 2;
  EXPECT_TRUE(reelset->Running());
}

TEST_F(CellAnimationTest, HighlightSymbolLightsOneCell) {
  reelset->NoHighlights();
  reelset->HighlightSymbol(3, 2);
  // There is no reel 9, so this call must change nothing. The loop below checks all five strip
  // cells of each reel, not just the three visible ones.
  reelset->HighlightSymbol(9, 0);
  reelset->HighlightSymbol(3, 5);  // not below the strip length
  for (int r = 0; r < 5; ++r)
    for (int row = 0; row < 5; ++row) EXPECT_EQ(Cell(r, row).fullBright, r == 3 && row == 2) << r << " " << row;
}

TEST_F(CellAnimationTest, VisitsReportLandingRows) {
  PaylineManager* lines = machine->GetComponent<PaylineManager>();
  PaylineConfig& config = lines->configs.emplace_back();
  config.SetReelCount(5);
  // The rows are given counting from 1, while the visits report them from 0: {1, 2, 3, 2, 1} comes
  // back as rows 0, 1, 2, 1, 0.
  config.AddPayline({Payline_LeftToRight, {1, 2, 3, 2, 1}});
  // Every strip is A,B,C,D,E. Reels 1-4 rest showing B, C, D; reel 0 shows
  // A, B, C now and, with 3 cells to travel, lands showing C, D, E.
  for (int r = 1; r < 5; ++r) reelset->reels[static_cast<std::size_t>(r)].startup = 1;
  ReelData& reel0 = reelset->reels[0];
  reel0.spin = 3;
  reel0.spinState = SpinState_Spin;
  // The landing start is 0 - 3, wrapped on a strip of 5 to index 2, which is C. The mark is
  // therefore on the cell that will be at row 0, not on the one there now.
  reel0.Cell(reel0.TargetStartup())->validPaylines[0] = true;  // C at landing row 0
  Cell(2, 1).validPaylines[0] = true;                          // C
  // Makes every landing D count as winning without a line mark: row 1 on reel 0 and row 2 on the
  // others. With the two marked C cells that gives the 7 winning cells expected below.
  symbols->GetSymbolData("D")->pays = 4;

  // Reel 0 shows B now but lands on C, D, E, so the symbol visit must leave it out and find B only
  // at row 0 of reels 1 to 4.
  const int b = symbols->GetSymbolID("B");
  const struct {
    const char* what;
    std::function<int()> visit;
    std::vector<std::string> cells;
  } cases[] = {
      {"winning cells and paying symbols",
       [&] { return reelset->ForEachWinningItem(); },
       {"cell 0 0", "cell 0 1", "cell 1 2", "cell 2 1", "cell 2 2", "cell 3 2", "cell 4 2"}},
      {"a line's cells",
       [&] { return reelset->ForEachPaylineItem(0, false); },
       {"cell 0 0", "cell 1 1", "cell 2 2", "cell 3 1", "cell 4 0"}},
      {"a line's winning cells", [&] { return reelset->ForEachPaylineItem(0, true); }, {"cell 0 0", "cell 2 2"}},
      {"a line past the configuration", [&] { return reelset->ForEachPaylineItem(1, false); }, {}},
      {"a symbol's cells",
       [&] { return reelset->ForEachSymbol(b, false); },
       {"cell 1 0", "cell 2 0", "cell 3 0", "cell 4 0"}},
      {"a symbol's winning cells", [&] { return reelset->ForEachSymbol(b, true); }, {}},
      {"a symbol past the table", [&] { return reelset->ForEachSymbol(8, false); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    listener->events.clear();
    EXPECT_EQ(c.visit(), static_cast<int>(c.cells.size()));
    EXPECT_EQ(listener->events, c.cells);
  }

  // On an inactive object only the symbol visit reaches the listener.
  machine->SetActive(false);
  listener->events.clear();
  // The returned count does not depend on the listener being reached: it is still 7 while no event
  // arrives.
  EXPECT_EQ(reelset->ForEachWinningItem(), 7);
  EXPECT_TRUE(listener->events.empty());
  EXPECT_EQ(reelset->ForEachSymbol(b, false), 4);
  EXPECT_EQ(listener->events.size(), 4u);
}

}  // namespace
}  // namespace HVEngine::Reelsets::testing
