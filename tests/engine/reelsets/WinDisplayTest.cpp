// The win display: the animator's line cycle, scatter wins, one line shown
// or highlighted on the window, its buttons and payout panel, and symbol
// sounds once per spin.
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/HVMusicSource.h"
#include "engine/reelsets/PaylineAnimator.h"
#include "platform/core/Log.h"
#include "platform/media/Animation.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Material.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "tests/engine/reelsets/WinFixture.h"

namespace HVEngine::Reelsets::testing {
namespace {

/// Records each line the animator shows, with the fixed step it came in.
class LineRecorder : public ReelsetEventHandler {
  HV_COMPONENT(LineRecorder, ReelsetEventHandler)

 public:
  // Steps() raises this before it runs the fixed step, so a line shown in the first step is
  // recorded with 1, not 0.
  int step = 0;
  std::vector<std::pair<int, int>> shown;  ///< (step, line)
  void OnPaylineAnim(Reelset*, int paylineID) override { shown.emplace_back(step, paylineID); }
};

constexpr PaylineOrder LTR = Payline_LeftToRight, RTL = Payline_RightToLeft;

class WinDisplayTest : public WinTestBase {
 protected:
  /// The machine with `count` straight lines on the middle row and a line
  /// animator showing each for `animateTime` steps.
  void BuildDisplay(int count, int animateTime) {
    // The lines all lie on the same row, so tests tell them apart by index alone. The animator
    // gets its AnimateTime before Tick(0) starts it. The window set last has no run on the middle
    // row, B C D E A, so a line pays only through Pay() or a window the test sets itself.
    BuildWins();
    std::vector<std::pair<PaylineOrder, std::vector<int>>> defs(static_cast<std::size_t>(count),
                                                                {LTR, {2, 2, 2, 2, 2}});
    SetLines(defs);
    recorder = machine->AddComponent<LineRecorder>();
    animator = machine->AddComponent<PaylineAnimator>();
    animator->AnimateTime = animateTime;
    reelset->UpdateLinks();
    lineMaterial = std::make_unique<platform::Material>("Unlit");
    boxMaterial = std::make_unique<platform::Material>("Unlit");
    reelset->paylineLine = lineMaterial.get();
    reelset->paylineBox = boxMaterial.get();
    platform::Engine::Tick(0);  // the animator starts
    SetWindow({"ABCDE", "BCDEA", "CDEAB"});
  }

  void Pay(const std::vector<int>& paying) {
    // Writes the result straight into the records, without CheckValidPaylines(). The cells get no
    // win marks from it, and a later evaluation of the window would replace these amounts.
    for (int k : paying) lines->configs[0].paylines[static_cast<std::size_t>(k)].PayAmount = 5;
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) {
      ++recorder->step;
      Step();
    }
  }

  const ReelSymbol& CellAt(int r, int row) const {
    const ReelData& reel = reelset->reels[static_cast<std::size_t>(r)];
    // The row counts from 0 at the top; adding startup turns it into a strip index. That is the
    // cell on show only while the reel rests: with startup 0, row 1 is strip index 1.
    return *reel.Cell(static_cast<long long>(row) + reel.startup);
  }
  /// The window's animated cells as "reel:row".
  std::set<std::string> Animated() const {
    std::set<std::string> out;
    for (int r = 0; r < reelset->ReelsCount(); ++r)
      for (int row = 0; row < 3; ++row)
        if (CellAt(r, row).animated) out.insert(std::to_string(r) + ":" + std::to_string(row));
    return out;
  }

  LineRecorder* recorder = nullptr;
  PaylineAnimator* animator = nullptr;
  std::unique_ptr<platform::Material> lineMaterial, boxMaterial;
};

TEST_F(WinDisplayTest, PayingLinesAreShownInIndexOrderEachForAnimateTimeSteps) {
  BuildDisplay(20, 5);
  Pay({7, 2, 12});
  animator->StartPaylineAnimation(0);
  Steps(16);
  EXPECT_EQ(recorder->shown, (std::vector<std::pair<int, int>>{{1, 2}, {6, 7}, {11, 12}, {16, 2}}));
  // The line shown is the one drawn.
  ASSERT_FALSE(reelset->paylineLines.empty());
  EXPECT_EQ(reelset->paylineLines.front().id, 2);

  animator->StopPaylineAnimation();
  Steps(10);
  EXPECT_EQ(recorder->shown.size(), 4u);
  EXPECT_EQ(animator->currentPayline, -1);
}

TEST_F(WinDisplayTest, ASingleLineIsShownOnceAndStays) {
  BuildDisplay(5, 4);
  Pay({3});
  animator->StartPaylineAnimation(0);
  // Thirty steps hold eight periods of 4, starting on 1, 5, 9 and so on to 29, yet the hook comes
  // once: a cycle with one line does not restart it.
  Steps(30);
  EXPECT_EQ(recorder->shown, (std::vector<std::pair<int, int>>{{1, 3}}));
  EXPECT_EQ(reelset->paylineBoxes.size(), 5u);
}

TEST_F(WinDisplayTest, RibbonModeFirstDrawsEveryLineTogetherForAQuarterOfAnimateTime) {
  const struct {
    std::vector<int> paying;
    std::vector<std::pair<int, int>> shown;  ///< within 13 steps
  } cases[] = {
      {{1, 3, 5, 6}, {{3, 1}, {11, 3}}},  // the all-lines picture on steps 1 and 2
      {{4}, {{1, 4}}},                    // one line: no such picture
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paying.size());
    // Each case builds its own machine, so the fixture is set up and torn down by hand. The
    // framework calls both once more around the whole test, so SetUp() and TearDown() must bear
    // being run twice in a row.
    SetUp();
    BuildDisplay(8, 8);
    reelset->drawPayLineNoBox = true;
    Pay(c.paying);
    animator->StartPaylineAnimation(0);
    Steps(1);
    if (c.paying.size() > 1) {
      EXPECT_EQ(reelset->paylineLines.size(), 4 * c.paying.size()) << "every line's four segments";
      EXPECT_TRUE(reelset->paylineBoxes.empty());
      EXPECT_EQ(reelset->paylineAnimDirection, 0);
      EXPECT_LT(reelset->paylineLineFrame, 0.5f) << "shown, steady";
    }
    Steps(12);
    EXPECT_EQ(recorder->shown, c.shown);
    EXPECT_EQ(reelset->paylineLines.size(), 4u) << "one line now";
    TearDown();
  }
}

TEST_F(WinDisplayTest, APayingScatterDelaysTheCycleByTwoSeconds) {
  const struct {
    const char* name;
    bool scatterPays, animateOnLand;
    bool reported;
  } cases[] = {
      {"a paying scatter", true, false, true},
      {"a symbol that only animates on landing", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    BuildDisplay(3, 4);
    SetWindow({"ABSDE", "BCDEA", "CDEAB"});
    Pay({1});
    SymbolData* s = symbols->GetSymbolData(Id('S'));
    s->pays = c.scatterPays ? 20 : 0;
    symbols->GetSymbolData(Id('A'))->animateOnLand = c.animateOnLand;
    // The result says whether a scatter pays, not whether anything moves: with animateOnLand the
    // three A cells animate and the answer is still false, so the line cycle need not wait.
    const bool reported = reelset->AnimateWinningScatters();
    EXPECT_EQ(reported, c.reported);
    std::set<std::string> expected;
    if (c.scatterPays) expected.insert("2:0");
    if (c.animateOnLand) expected.insert({"0:0", "4:1", "3:2"});
    EXPECT_EQ(Animated(), expected);

    // The gameplay's delay: 2 s after a reported scatter win, at 50 fixed steps a second.
    animator->StartPaylineAnimation(reported ? 2.0f : 0.0f);
    // 2 s at 50 steps a second put the first line on step 100; 110 steps leave room to see it, and
    // a single paying line is recorded once.
    Steps(110);
    ASSERT_EQ(recorder->shown.size(), 1u);
    EXPECT_EQ(recorder->shown[0].first, reported ? 100 : 1);
    TearDown();
  }
}

TEST_F(WinDisplayTest, AShownLineAnimatesOnlyItsWinningCellsAtTheirHeads) {
  BuildDisplay(1, 4);
  // Right to left over reels 4, 3 and 2 on the middle row.
  SetLines({{RTL, {2, 2, 2, 2, 2}}, {LTR, {1, 1, 3, 3, 3}}});
  SetWindow({"ABCDE", "BCAAA", "CDEAB"});
  // AnimatePayline() picks cells by the marks this evaluation leaves on them, so it has to run
  // after the window and the lines are set.
  reelset->CheckValidPaylines();
  ASSERT_GT(lines->configs[0].paylines[0].PayAmount, 0);
  // Overlays of A: row-bound on 3:1, strip-bound on 4:1 (index 1 with the
  // reel at rest on 0), and two off the line's winning cells.
  OverlayManager* overlays = machine->GetComponent<OverlayManager>();
  overlays->SetOverlayCount(1);
  overlays->GetOverlayData(0)->SetSymbolID(Id('A'));
  overlays->GetOverlayData(0)->SetAutoGenerate(false);
  reelset->AddOverlay(3, 1, 0, true, true, 2, false, 0, 1, true, false, false, false);
  reelset->AddOverlay(4, 1, 0, true, true, 2, true, 0, 1, true, false, false, false);
  reelset->AddOverlay(3, 0, 0, true, true, 2, false, 0, 1, true, false, false, true);
  reelset->AddOverlay(1, 1, 0, true, true, 2, false, 0, 1, true, false, false, true);
  // Frame 5 differs from the start frame 2 given to AddOverlay(), so the rewind shows.
  for (int r : {3, 4}) reelset->reels[static_cast<std::size_t>(r)].overlays[0].currentFrame = 5;
  reelset->AnimatePayline(0);
  EXPECT_EQ(Animated(), (std::set<std::string>{"2:1", "3:1", "4:1"}));
  for (int r = 0; r < 5; ++r)
    for (int row = 0; row < 3; ++row) EXPECT_EQ(CellAt(r, row).fullBright, r >= 2 && row == 1) << r << ":" << row;
  // Packs animated, fullBright and the frame into one text: "112" is animated, bright, frame 2,
  // and "002" is still, dim, frame 2.
  const auto overlayState = [&](int r, std::size_t i) {
    const SymbolOverlay& o = reelset->reels[static_cast<std::size_t>(r)].overlays[i];
    return std::to_string(o.animated) + std::to_string(o.fullBright) + std::to_string(static_cast<int>(o.currentFrame));
  };
  EXPECT_EQ(overlayState(3, 0), "112") << "rewound to its start frame";
  EXPECT_EQ(overlayState(4, 0), "112");
  EXPECT_EQ(overlayState(3, 1), "002") << "follows its cell, still";
  EXPECT_EQ(overlayState(1, 0), "002");

  // A symbol two reels wide and two rows tall: its one visible cell, on its
  // first reel and row, animates for both reels the line crosses it on.
  const int t = Id('T');
  for (int r : {0, 1})
    for (int row : {0, 1}) reelset->SetDirectReelItem(r, row, t, true, r == 0 && row == 0);
  for (int r : {0, 1}) reelset->reels[static_cast<std::size_t>(r)].symbols[0].validPaylines[1] = true;
  reelset->AnimatePayline(1);
  EXPECT_EQ(Animated(), (std::set<std::string>{"0:0"}));
}

TEST_F(WinDisplayTest, HighlightingALineLightsItsCellsWithoutAnimation) {
  BuildDisplay(20, 4);
  lines->configs[0].paylines[4].elements = {1, 2, 3, 2, 1};
  lines->configs[0].paylines[4].color = {0.5f, 1, 0, 1};
  reelset->paylineLine->SetColor({1, 0, 0, 1});
  reelset->AnimateWinningScatters();
  // Set by hand so that there is an animation to lose: a refused id must leave it running, an
  // accepted one must end it.
  reelset->reels[2].symbols[0].animated = true;

  {
    platform::LogCapture log;
    reelset->HighlightPayline(30);
    EXPECT_TRUE(log.Contains("Invalid payline id")) << log.Text();
    EXPECT_TRUE(CellAt(2, 0).animated) << "nothing changed";
    EXPECT_TRUE(reelset->paylineBoxes.empty());
  }
  reelset->HighlightPayline(4);
  EXPECT_TRUE(Animated().empty());
  for (int r = 0; r < 5; ++r)
    for (int row = 0; row < 3; ++row) {
      // Rows 1, 2, 3, 2, 1 of the line are 0, 1, 2, 1, 0 counted from the top: reel 3 gives 4 - 3
      // = 1.
      const int onLine = r < 3 ? r : 4 - r;
      EXPECT_EQ(CellAt(r, row).fullBright, row == onLine) << r << ":" << row;
    }
  ASSERT_EQ(reelset->paylineBoxes.size(), 5u);
  // Its own colour, not tinted by the line material's.
  EXPECT_EQ(reelset->paylineBoxes[1].material->GetColor(), (platform::Color{0.5f, 1, 0, 1}));

  // Animation multiplies the line's colour by the material's, channel by channel: (0.5, 1, 0, 1)
  // times (1, 0, 0, 1) leaves (0.5, 0, 0, 1).
  reelset->AnimatePayline(4);
  EXPECT_EQ(reelset->paylineBoxes[1].material->GetColor(), (platform::Color{0.5f, 0, 0, 1})) << "tinted";

  reelset->FullHighlight();
  EXPECT_TRUE(reelset->paylineBoxes.empty());
  EXPECT_TRUE(reelset->paylineLines.empty());
  for (int r = 0; r < 5; ++r) EXPECT_TRUE(CellAt(r, 1).fullBright);
}

TEST_F(WinDisplayTest, EachClipPlaysOncePerSpinAndAWildBorrowsThePayingSymbolsSound) {
  const struct {
    const char* name;
    bool wildSound;
    std::vector<std::string> clips;  ///< one-shots after showing both lines
  } cases[] = {
      {"a wild without a sound", false, {"AHit"}},
      {"a wild with its own", true, {"WHit", "AHit"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    BuildDisplay(3, 4);
    platform::GameObject::Create("Music")->AddComponent<HVMusicSource>();
    platform::Engine::Tick(0);
    symbols->GetSymbolData(Id('A'))->animSound = platform::MakeAudioClip("AHit", 1);
    symbols->GetSymbolData(Id('W'))->animSound = c.wildSound ? platform::MakeAudioClip("WHit", 1) : nullptr;
    SetLines({{LTR, {1, 1, 1, 1, 1}}, {LTR, {2, 2, 2, 2, 2}}, {LTR, {3, 3, 3, 3, 3}}});
    SetWindow({"WAAED", "AAACB", "CDEAB"});
    reelset->CheckValidPaylines();
    platform::AudioLog::Clear();
    reelset->AnimatePayline(0);
    reelset->AnimatePayline(1);
    reelset->AnimatePayline(0);
    std::vector<std::string> clips;
    for (const auto& e : platform::AudioLog::OfKind(platform::AudioEventKind::OneShot)) clips.push_back(e.clip);
    EXPECT_EQ(clips, c.clips);

    // A new spin may play them again.
    reelset->Spin(0, 10, true, false);
    reelset->AnimatePayline(1);
    EXPECT_EQ(platform::AudioLog::OfKind(platform::AudioEventKind::OneShot).size(), c.clips.size() + 1);
    // The record of played sounds is static, so it is not tied to one machine and has to be
    // emptied by a spin or by this call.
    ReelsetPaylines::ResetAnimationSounds();
    reelset->AnimatePayline(1);
    EXPECT_EQ(platform::AudioLog::OfKind(platform::AudioEventKind::OneShot).size(), c.clips.size() + 2);
    TearDown();
  }
}

TEST_F(WinDisplayTest, ButtonsPulseUpToTheFirstWithoutTheClipAndThePanelShowsTheLine) {
  BuildDisplay(5, 4);
  Pay({2, 3});
  lines->configs[0].paylines[2].SymbolID = Id('C');
  lines->configs[0].paylines[2].SymbolCount = 3;
  lines->configs[0].paylines[2].PayAmount = 1250;

  // Three groups; the second group's button of line 3 has no clip.
  platform::GameObject* holder = platform::GameObject::Create("Buttons");
  std::vector<platform::Animation*> clips;
  for (int g = 0; g < 3; ++g) {
    platform::GameObject* group = platform::GameObject::Create("Group" + std::to_string(g), holder);
    for (int n = 1; n <= 5; ++n) {
      platform::GameObject* button = platform::GameObject::Create(std::to_string(n), group);
      if (n == 3 && g == 0) button->AddComponent<platform::Sprite>()->spriteName = "line3";
      auto* animation = button->AddComponent<platform::Animation>();
      animation->AddClip(platform::MakeAnimationClip(g == 1 && n == 3 ? "other" : PaylineAnimator::kButtonClip, 1,
                                                     platform::WrapMode::Loop),
                         g == 1 && n == 3 ? "other" : PaylineAnimator::kButtonClip);
      if (n == 3) clips.push_back(animation);
    }
  }
  lines->configs[0].PaylineButtons = holder;

  platform::GameObject* panelObject = platform::GameObject::Create("Panel");
  for (const char* part : {"Symbol", "Payline", "Count", "Total"}) {
    platform::GameObject* child = platform::GameObject::Create(part, panelObject);
    if (std::string(part) == "Count" || std::string(part) == "Total")
      child->AddComponent<platform::Label>();
    else
      child->AddComponent<platform::Sprite>();
  }
  auto* panel = panelObject->AddComponent<HVPaylinePayout>();
  ASSERT_TRUE(panel->ready);
  animator->paylinePayout = panel;

  animator->StartPaylineAnimation(0);
  Steps(1);
  const auto pulsing = [&](int i) {
    const platform::AnimationState* s = clips[static_cast<std::size_t>(i)]->State(PaylineAnimator::kButtonClip);
    return s && clips[static_cast<std::size_t>(i)]->IsPlaying(PaylineAnimator::kButtonClip) && s->Speed() == 1;
  };
  EXPECT_TRUE(pulsing(0));
  EXPECT_FALSE(pulsing(2)) << "after the button without the clip";
  EXPECT_TRUE(panelObject->ActiveSelf());
  EXPECT_EQ(panelObject->FindChild("Count")->GetComponent<platform::Label>()->Text(), "3x");
  EXPECT_EQ(panelObject->FindChild("Total")->GetComponent<platform::Label>()->Text(), "=1,250");
  EXPECT_EQ(panelObject->FindChild("Payline")->GetComponent<platform::Sprite>()->spriteName, "line3");

  // The next line: line 3's buttons are reset, the one without the clip skipped.
  Steps(4);
  // Line index 2 came on step 1 and index 3 comes on step 5. Starting the pulse ends at the first
  // button without the clip, but the reset passes over it and reaches group 2; group 1 is left out
  // here as it has no such state.
  for (int i : {0, 2}) {
    const platform::AnimationState* s = clips[static_cast<std::size_t>(i)]->State(PaylineAnimator::kButtonClip);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Speed(), 0) << i;
    EXPECT_EQ(s->Time(), 0) << i;
  }
  // The stop also takes the panel away and leaves no line counted as valid, though indices 2 and 3
  // were paying during the cycle.
  animator->StopAllPaylineAnims();
  EXPECT_FALSE(panelObject->ActiveSelf());
  EXPECT_FALSE(animator->CheckValidPaylines());
}

TEST_F(WinDisplayTest, WithoutPanelOrButtonAnimationLinesStillCycleAndRaiseTheHook) {
  BuildDisplay(4, 3);
  animator->AnimateButtons = false;
  Pay({0, 3});
  animator->StartPaylineAnimation(0);
  // With 3 steps a line the changes fall on steps 1, 4 and 7, as they would with buttons and
  // panel.
  Steps(7);
  EXPECT_EQ(recorder->shown, (std::vector<std::pair<int, int>>{{1, 0}, {4, 3}, {7, 0}}));
}

}  // namespace
}  // namespace HVEngine::Reelsets::testing
