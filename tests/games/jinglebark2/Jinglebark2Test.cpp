// Jinglebark2: the wheel's rest angle, effect and pointer for each count, the
// answer keys as read, and against the local game server the shipped scene,
// a feature from the trigger through the wheel to free spins whose monkeys
// convert the named cells of their reels only (a press while they fall
// speeds them up, a mask key that is no reel adds none), and a client
// restarted at the wheel and mid-feature.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/PlayReport.h"
#include "games/jinglebark2/JK2EventHandler.h"
#include "games/jinglebark2/JK2Gameplay.h"
#include "games/jinglebark2/JK2Network.h"
#include "games/jinglebark2/JK2WheelFeature.h"
#include "platform/core/Log.h"
#include "platform/media/PathTween.h"
#include "tests/games/ShippedGameFixture.h"

namespace jinglebark2test {
namespace {

using namespace shippedgame;
using HVGS::Jinglebark2::JK2EventHandler;
using HVGS::Jinglebark2::JK2Flipper;
using HVGS::Jinglebark2::JK2Network;
using HVGS::Jinglebark2::JK2WheelFeature;

// Has to match the path the module builds for "feature_spin", since the scripted answers and the
// request counts below are looked up by this text.
constexpr const char* kFreeSpin = "games/jinglebark_2_ss/feature_spin.php";

// std::fmod keeps the sign of its first argument, so a negative remainder is lifted by one turn:
// 750 gives 30, and -30 gives 330. A wheel that has turned several times can then be compared with
// a slice angle in [0, 360).
float Wrapped(float a) {
  const float w = std::fmod(a, 360.0f);
  return w < 0 ? w + 360 : w;
}

// Borrowed pointers into one round's scene. The engine creates the objects and the struct frees
// nothing, so a Wheel must not be used after the next Engine::Reset.
struct Wheel {
  JK2WheelFeature* screen;
  platform::GameObject* wheel;
  JK2Flipper* flipper;
};

// Builds the smallest scene the wheel screen can run in. The screen's fields and the pointer
// component are in place before the first tick, so the components' first frame finds them. The
// tick has zero length, which leaves the wheel at its start angle for the caller to read.
Wheel MakeWheel() {
  platform::GameObject* root = platform::GameObject::Create("WheelFeature");
  platform::GameObject* wheel = platform::GameObject::Create("Wheel", root);
  platform::GameObject* e1 = platform::GameObject::Create("Effect1", root);
  platform::GameObject* e2 = platform::GameObject::Create("Effect2", root);
  // Both effects start switched off, so one found active at the end of a spin was switched on by
  // the screen.
  e1->SetActive(false);
  e2->SetActive(false);
  platform::GameObject* pointer = platform::GameObject::Create("Flipper", root);
  auto* screen = root->AddComponent<JK2WheelFeature>();
  screen->wheelAnimation = wheel;
  screen->effect1 = e1;
  screen->effect2 = e2;
  auto* flipper = pointer->AddComponent<JK2Flipper>();
  platform::Engine::Tick(0);
  return {screen, wheel, flipper};
}

// Steps one spin by hand at 0.02 s a tick and checks four things: the rest angle, which effect
// shows, how far the pointer bends and how often it ticked. The count has to be in freeGames
// before the wheel is built, and the start angle has to be read before the spin, because both the
// expected rest and the expected ticks are worked out from it.
TEST(Jinglebark2Wheel, EachCountRestsOnItsSliceWhateverTheStartAndAnyOtherWhereItStarted) {
  // The slice of each count, as the game's art places them; a count without one turns twice.
  const struct {
    int count;
    // No value means the count has no slice, and the wheel is then expected to rest where it
    // started.
    std::optional<float> angle;
    bool bigEffect;
  } cases[] = {{12, 0, false},   {8, 30, false},   {20, 90, true},
               {10, 120, false}, {15, 150, false}, {7, std::nullopt, false}};
  for (const auto& c : cases) {
    // The start angle is random, so each count is tried from three starts.
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(testing::Message() << c.count << " round " << round);
      platform::Engine::Reset();
      HVSharedData::freeGames = c.count;
      const Wheel w = MakeWheel();
      const float start = w.wheel->GetTransform().LocalEulerAngles().y;
      EXPECT_EQ(std::fmod(start, 30.0f), 0) << "a random multiple of 30";
      EXPECT_FALSE(w.screen->spinning);
      w.screen->BeginSpin();
      w.screen->BeginSpin();  // a second start changes nothing
      EXPECT_TRUE(w.screen->spinning);
      // The seeds lie outside the range the pointer can reach, so the first sample replaces both.
      float low = 360, high = -360;
      for (int step = 0; step < 220; ++step) {  // 4.4 s
        platform::Engine::Tick(0.02);
        const float z = w.flipper->GetTransform().LocalEulerAngles().z;
        low = std::min(low, z);
        high = std::max(high, z);
      }
      EXPECT_FALSE(w.screen->effect1.Get()->ActiveSelf() || w.screen->effect2.Get()->ActiveSelf()) << "before 4.5 s";
      // 35 more ticks add 0.7 s to the 4.4 s already run, which carries the spin past the 4.5 s
      // mark at which the effects may show.
      for (int step = 0; step < 35; ++step) platform::Engine::Tick(0.02);  // 5.1 s
      EXPECT_FALSE(w.screen->spinning);
      const float rest = Wrapped(w.wheel->GetTransform().LocalEulerAngles().y);
      EXPECT_NEAR(rest, c.angle.value_or(Wrapped(start)), 0.01f);
      EXPECT_EQ(w.screen->effect2.Get()->ActiveSelf(), c.bigEffect);
      EXPECT_EQ(w.screen->effect1.Get()->ActiveSelf(), !c.bigEffect);
      // The default bend table spans -65 .. -10 degrees about the pointer's rest at 180.
      EXPECT_GE(low, 115 - 0.01f);
      EXPECT_LE(high, 170 + 0.01f);
      // One tick per slice middle (30k + 15) the pointer saw pass.
      const float end = start + (c.angle ? *c.angle + 720 - start : 720);
      // Taking off 15 and dividing by 30 turns slice middles into whole numbers. Start and end are
      // multiples of 30, so both quotients end in .5 and rounding noise cannot tip the floor. For
      // 8 free games from a start of 90, end is 750: floor(24.5) - floor(2.5) = 22 ticks. A count
      // without a slice turns 720 degrees and gives 24.
      const int middles = static_cast<int>(std::floor((end - 15) / 30) - std::floor((start - 15) / 30));
      EXPECT_EQ(w.flipper->ticks, middles);
      // At rest the pointer swings back by 10 degrees a step.
      const float z = w.flipper->GetTransform().LocalEulerAngles().z;
      platform::Engine::Tick(0.02);
      EXPECT_NEAR(w.flipper->GetTransform().LocalEulerAngles().z, std::min(180.0f, z + 10), 0.01f);
      // From the deepest bend, 115, the pointer is 65 degrees short and needs seven steps of 10.
      // Eleven steps in all therefore also show that it stops at 180 and does not swing past.
      for (int step = 0; step < 10; ++step) platform::Engine::Tick(0.02);
      EXPECT_NEAR(w.flipper->GetTransform().LocalEulerAngles().z, 180, 0.01f);
    }
  }
  platform::Engine::Reset();
}

// Clicks both wheel buttons while no wheel screen exists. Neither click may create the screen or a
// modal. Each button hides itself, and the log says why nothing else happened.
TEST(Jinglebark2Wheel, ALateTapOnTheStartBuildsNoWheel) {
  platform::Engine::Reset();
  platform::LogCapture log;
  platform::GameObject* b = platform::GameObject::Create("Begin");
  auto* begin = b->AddComponent<HVGS::Jinglebark2::JK2WheelBeginSpin>();
  platform::GameObject* s = platform::GameObject::Create("Stop");
  auto* stop = s->AddComponent<HVGS::Jinglebark2::JK2WheelStopSpin>();
  platform::Engine::Tick(0);
  begin->OnClick();
  stop->OnClick();
  EXPECT_FALSE(HVComponent::InstanceExists<JK2WheelFeature>());
  EXPECT_FALSE(HVComponent::ModalExists());
  EXPECT_FALSE(b->ActiveSelf());
  EXPECT_FALSE(s->ActiveSelf());
  EXPECT_TRUE(log.Contains("no wheel open"));
  platform::Engine::Reset();
}

TEST(Jinglebark2Answers, TheMaskIsTakenOnlyAsAMapOfIntegersInItsOrder) {
  // A brace pair that begins with a text becomes a key and its value, so this is an object. Its
  // keys run 0, 3, 1, and the expected mask lists them in the same order.
  const Json mask = {{"0", 0}, {"3", 1}, {"1", 2}};
  EXPECT_EQ(JK2Network::ReadMonkeyMask(&mask), (JK2Network::MonkeyMask{{"0", 0}, {"3", 1}, {"1", 2}}));
  // One case for each way to be refused: a number written as text, a fraction, an array, a bare
  // text, and a whole number too large for 32 bits.
  const Json cases[] = {Json{{"0", "1"}}, Json{{"0", 1.5}}, Json::array({1, 0}), Json("0,1"), Json{{"0", 1e12}}};
  for (const Json& c : cases) EXPECT_FALSE(JK2Network::ReadMonkeyMask(&c)) << c.dump();
  // A null pointer gives no mask at all, while the empty object below gives a mask without
  // entries. Callers can tell the two apart.
  EXPECT_FALSE(JK2Network::ReadMonkeyMask(nullptr));
  const Json empty = Json::object();
  EXPECT_EQ(JK2Network::ReadMonkeyMask(&empty), JK2Network::MonkeyMask{});
}

class Jinglebark2 : public ShippedGameFixture {
 protected:
  // Runs again after every Restart, because the pointers fetched here belong to the scene just
  // opened. An ASSERT that fails in this helper leaves the helper only, and the calling test
  // carries on.
  void Open() {
    OpenGame("jinglebark_2_ss.bundle", "jinglebark_2_ss", "Jinglebark2");
    jk = dynamic_cast<JK2Network*>(net);
    ASSERT_TRUE(jk);
    reelset = ReelsetAt(0);
    ASSERT_TRUE(reelset);
    handler = reelset->GetGameObject().GetComponent<JK2EventHandler>();
    ASSERT_TRUE(handler);
  }
  // Null while no wheel screen is open, so callers test the result before using it.
  static JK2WheelFeature* TheWheel() { return HVComponent::GetInstance<JK2WheelFeature>(false); }
  std::vector<std::string> FreeReels() const {
    return file["feature"]["reelsets"][0]["reels"].get<std::vector<std::string>>();
  }
  /// Per reel the first stop whose three cells hold neither the wild (symbol 0) nor the scatter.
  std::vector<int> PlainStops() const {
    // Landing without wilds lets the tests tell a converted cell from one that landed wild. A
    // strip with no such stop fails the test but still adds an entry, which keeps one stop per
    // reel.
    std::vector<int> out;
    for (const auto& id : FreeReels()) {
      const auto strip = Strip(file, id);
      const int n = static_cast<int>(strip.size());
      int found = -1;
      for (int stop = 0; stop < n && found < 0; ++stop) {
        bool plain = true;
        for (int w = 0; w < 3; ++w) {
          // The strip is a ring. With 30 symbols, stop 29 shows positions 29, 0 and 1.
          const std::string& s = strip[static_cast<std::size_t>((stop + w) % n)];
          plain = plain && s != "W" && s != "S";
        }
        if (plain) found = stop;
      }
      EXPECT_GE(found, 0) << id;
      out.push_back(found);
    }
    return out;
  }
  /// The symbol id the file's strips put at (reel, row) for `stops`.
  int Landed(const std::vector<int>& stops, int reel, int row) const {
    const auto strip = Strip(file, FreeReels()[static_cast<std::size_t>(reel)]);
    // The row is added to the stop and wrapped round the strip. The symbol's name is then turned
    // into an id by the open scene's table, so Open must have run first.
    const auto at = static_cast<std::size_t>(stops[static_cast<std::size_t>(reel)] + row) % strip.size();
    return reelset->symbols.Get()->GetSymbolID(strip[at]);
  }
  // Builds a whole free-spin answer that wins 0 and lands on the given stops. The two spin counts
  // are written as texts, and the result is wrapped in data and res.
  Json Free(const std::vector<int>& stops, const Json& mask, const Json& subs, int left, int done) const {
    Json part = SpinPart(FreeReels(), stops, 0);
    part["monkey_mask"] = mask;
    part["feature_subs"] = subs;
    part["feature"] = {
        {"feature_id", "scripted"}, {"spins_left", std::to_string(left)}, {"spins_done", std::to_string(done)}};
    return Json{{"data", {{"res", part}}}};
  }
  /// From the trigger to the wheel's start button.
  void ToTheWheel() {
    // The trigger's answer has to be scripted before the press that asks for it. The feature
    // dialog comes up first, and the wheel's start button is there only some time later.
    ScriptTrigger();
    ASSERT_TRUE(Tap("UI/SpinButton"));
    ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<HVEngine::Gameplay::HVFeatureDialog>(); }, 30));
    ASSERT_TRUE(RunGame([] { return TheWheel() && TheWheel()->StartButton(); }, 30)) << "the feature's start opens it";
  }
  platform::PathTween* Fall(int reel) const {
    // A monkey is found by the name of its object, for example "monkey_1_-3" for reel 1. The
    // result is null when the object is missing or carries no tween, which is also the case once
    // the monkey has landed.
    platform::GameObject* node = handler->GetGameObject().FindChild("monkey_" + std::to_string(reel) + "_-3");
    return node ? node->GetComponent<platform::PathTween>() : nullptr;
  }
  JK2Network* jk = nullptr;
  Reelset* reelset = nullptr;
  JK2EventHandler* handler = nullptr;
};

TEST_F(Jinglebark2, TheShippedScenePlaysTheServersSymbolsAndEveryComponentIsKnown) {
  // Capturing starts before Open so that errors logged while the scene loads are counted.
  platform::LogCapture log;
  Open();
  EXPECT_EQ(log.Count("error"), 0) << log.Text();
  ExpectSymbolsMatchTheServer(reelset);
  EXPECT_EQ(reelset->symbols.Get()->GetSymbolData(0)->name(), "W") << "the monkeys convert to the wild";
  std::vector<std::string> types;
  for (const char* scene : {"Jinglebark2", "Jinglebark2Loader"})
    ComponentTypes(ShippedScenes("jinglebark_2_ss.bundle")[scene]["objects"], types);
  for (const std::string& t : types) EXPECT_TRUE(platform::TypeInfo::Find(t)) << t;
  EXPECT_EQ(JK2Network::GameURLSS("feature_spin"), "games/jinglebark_2_ss/feature_spin.php");
  EXPECT_EQ(JK2Network::GameURLSS("feature_choose"), std::nullopt);
}

// Plays three scripted free spins that all land on the same stops. The first sends monkeys down
// reels 1 and 3, the second has mask keys that match no reel, and the third has no monkey. With
// equal stops, any difference on the reels comes from a conversion.
TEST_F(Jinglebark2, TheWheelShowsTheGrantAndMonkeysConvertTheNamedCellsOfTheirReelsOnly) {
  Open();
  const std::vector<int> stops = PlainStops();
  // Reels 1 and 3 get a monkey; the cell named on reel 0 has none passing it.
  const Json subs = {{"a", {{"0", 1}, {"1", 0}, {"2", "W"}}},
                     {"b", {{"0", 1}, {"1", 2}, {"2", "W"}}},
                     {"c", {{"0", 3}, {"1", 1}, {"2", "W"}}},
                     {"d", {{"0", 0}, {"1", 1}, {"2", "W"}}}};
  // In a mask the key is the reel, and the value 1 sends a monkey there. In a triple, "0" is the
  // reel and "1" the row. The first answer therefore names four cells, of which the one at reel 0,
  // row 1 has no monkey.
  ScriptAnswers(kFreeSpin, Json::array({Free(stops, {{"0", 0}, {"1", 1}, {"2", 0}, {"3", 1}, {"4", 0}}, subs, 2, 1),
                                        Free(stops, {{"0", 0}, {"7", 1}, {"x", 1}}, Json::object(), 1, 2),
                                        Free(stops, {{"0", 0}, {"1", 0}}, Json::object(), 0, 3)}));
  ToTheWheel();
  const int granted = HVSharedData::freeGames;
  EXPECT_EQ(jk->monkey_mask, std::nullopt) << "the triggering answer is no free-spin answer";
  // The tap may be refused, or taken without effect. The check fails only if it is taken and a
  // free spin has gone out.
  EXPECT_FALSE(Tap("UI/SpinButton") && Count(kFreeSpin) > 0) << "nothing spins under the wheel";
  ASSERT_TRUE(Tap(TheWheel()->StartButton()));
  EXPECT_FALSE(TheWheel()->StartButton()) << "pressed once";
  const platform::Handle<JK2WheelFeature> wheel(TheWheel());
  EXPECT_TRUE(wheel.Get()->spinning);
  ASSERT_TRUE(RunGame([&] { return !wheel.Get()->spinning; }, 6));
  const std::map<int, float> slices{{12, 0}, {8, 30}, {20, 90}, {10, 120}, {15, 150}};
  ASSERT_TRUE(slices.contains(granted)) << "the server grants 8, 10, 12, 15 or 20";
  EXPECT_NEAR(Wrapped(wheel.Get()->wheelAnimation.Get()->GetTransform().LocalEulerAngles().y), slices.at(granted),
              0.01f);
  EXPECT_EQ(Count(kFreeSpin), 0) << "2 s at rest first";

  // The first free spin: it lands, two monkeys wait above reels 1 and 3 and hold the button.
  ASSERT_TRUE(RunGame([&] { return handler->monkeyCount > 0; }, 30));
  EXPECT_EQ(Count(kFreeSpin), 1);
  // The two counters part later: monkeyCount drops to 0 when the monkeys are launched,
  // activeMonkeys when they have landed.
  EXPECT_EQ(handler->monkeyCount, 2);
  EXPECT_EQ(handler->activeMonkeys, 2);
  EXPECT_EQ(handler->MonkeyReels(), (std::vector<int>{1, 3}));
  EXPECT_TRUE(button->Blocked());
  // The named cells must still show what landed, because a conversion may not appear before its
  // monkey has come down.
  for (int r = 0; r < 5; ++r)
    for (int row = 0; row < 3; ++row) EXPECT_EQ(reelset->GetSymbolID(r, row), Landed(stops, r, row)) << r << ":" << row;
  // Launched together 0.25 s later; a press then speeds them up instead of spinning.
  ASSERT_TRUE(RunGame([&] { return handler->monkeyCount == 0; }, 0.3));
  EXPECT_FALSE(button->Blocked());
  ASSERT_TRUE(Fall(1) && Fall(3));
  RunFor(0.5);
  // Both values are read before the press, since the press rewrites the duration.
  const float total = Fall(1)->Duration(), run = Fall(1)->Elapsed();
  EXPECT_FLOAT_EQ(total, 3) << "(3 rows + 3 below) x 0.5 s";
  ASSERT_TRUE(Tap("UI/SpinButton"));
  RunFor(0.02);  // the press is taken at the next fixed step
  // The time already run stays and the rest shrinks to a third: at 0.5 s of 3 s the new duration
  // is 0.5 + 2.5 x 0.33 = 1.325 s. The tolerance covers the fixed step that passes before the
  // press is taken.
  EXPECT_NEAR(Fall(1)->Duration(), run + (total - run) * 0.33f, 0.05);
  EXPECT_EQ(Count(kFreeSpin), 1) << "no spin";
  platform::LogCapture log;
  ASSERT_TRUE(RunGame([&] { return handler->activeMonkeys == 0; }, 3));
  // Converted: the named cells of the monkeys' reels; everything else as landed.
  const int wild = 0;
  for (int r = 0; r < 5; ++r)
    for (int row = 0; row < 3; ++row) {
      // Reel 1 is named at rows 0 and 2 and reel 3 at row 1. The cell named on reel 0 must keep
      // its landed symbol.
      const bool named = (r == 1 && (row == 0 || row == 2)) || (r == 3 && row == 1);
      EXPECT_EQ(reelset->GetSymbolID(r, row), named ? wild : Landed(stops, r, row)) << r << ":" << row;
    }
  EXPECT_EQ(handler->Converted(), 3);
  const auto lines = HVEngine::Gameplay::PlayReport::TakeLines();
  // The report sets the 3 cells converted against the 4 the server named.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "monkeys on reels 1 3: 3 cells wild (server 4)"), lines.end());
  EXPECT_FALSE(Fall(1) || Fall(3)) << "gone at landing";
  // The base end ran once: the next free spin goes out; its mask names no reel and adds no monkey.
  ASSERT_TRUE(RunGame([&] { return Count(kFreeSpin) == 2; }, 20));
  ASSERT_TRUE(RunGame([&] { return Count(kFreeSpin) == 3; }, 20)) << "a mask of no reel ends the spin";
  EXPECT_TRUE(log.Contains("is no reel of the reelset"));
  EXPECT_EQ(handler->activeMonkeys, 0);
  for (int r = 0; r < 5; ++r)
    for (int row = 0; row < 3; ++row)
      EXPECT_EQ(reelset->GetSymbolID(r, row), Landed(stops, r, row)) << "strips rebuilt for the next spin";
}

// Destroys the one monkey in mid-fall, so its tween can no longer report a landing. The second
// free spin goes out only if the handler still counts that monkey as done.
TEST_F(Jinglebark2, AMonkeyWhoseObjectIsGoneCountsAsLanded) {
  Open();
  const std::vector<int> stops = PlainStops();
  ScriptAnswers(kFreeSpin, Json::array({Free(stops, {{"2", 1}}, Json::object(), 1, 1),
                                        Free(stops, Json::object(), Json::object(), 0, 2)}));
  ToTheWheel();
  ASSERT_TRUE(Tap(TheWheel()->StartButton()));
  ASSERT_TRUE(RunGame([&] { return Fall(2) != nullptr; }, 40));
  platform::Engine::Destroy(&Fall(2)->GetGameObject());
  ASSERT_TRUE(RunGame([&] { return Count(kFreeSpin) == 2; }, 20)) << "the spin ends all the same";
}

TEST_F(Jinglebark2, ARestartAtTheWheelOpensItAgainAndOneMidFeaturePlaysOnReadingTheOpenFeaturesKeys) {
  Open();
  ToTheWheel();
  const int granted = HVSharedData::freeGames;
  Restart();
  Open();
  ASSERT_TRUE(RunGame([] { return TheWheel() && TheWheel()->StartButton(); }, 40)) << "the wheel again";
  EXPECT_EQ(HVSharedData::freeGames, granted);
  ASSERT_TRUE(Tap(TheWheel()->StartButton()));
  // The second free spin's answer is in once its reels have landed.
  ASSERT_TRUE(RunGame([&] { return Count(kFreeSpin) == 2; }, 90));
  // Two waits are needed. Before the reels start they are not spinning either, so waiting for the
  // stop alone could succeed too early.
  ASSERT_TRUE(RunGame([&] { return reelset->Spinning(); }, 5));
  ASSERT_TRUE(RunGame([&] { return !reelset->Spinning() && AtRest(); }, 30));
  ASSERT_TRUE(jk->monkey_mask);
  Restart();
  Open();
  EXPECT_EQ(HVSharedData::lastSpinType, "free");
  EXPECT_FALSE(TheWheel()) << "no wheel once a free spin was played";
  ASSERT_TRUE(RunGame([&] { return Count(kFreeSpin) == 3; }, 60)) << "the free spins go on";
  // The open feature's keys as a session brings them back: a mask that is no map of integers is none.
  ASSERT_TRUE(RunGame([&] { return AtRest(); }, 30));
  Network::HVNetworkGame::unfinishedFeature.emplace();
  // The reference points into the static optional filled just above and is good until the reset at
  // the end of the test.
  auto& open = *Network::HVNetworkGame::unfinishedFeature;
  open["spins_left"] = "3";
  open["spins_done"] = "4";
  open["feature_subs"] = Json{{"a", {{"0", 2}, {"1", 1}, {"2", "W"}}}, {"b", 7}};
  open["monkey_mask"] = Json{{"0", 0}, {"2", 1}};
  // Called directly on the keys written above, which tests the reading without another restart.
  jk->CustomResumeFeature();
  EXPECT_EQ(jk->monkey_mask, (JK2Network::MonkeyMask{{"0", 0}, {"2", 1}}));
  ASSERT_TRUE(jk->featureSubs);
  ASSERT_EQ(jk->featureSubs->size(), 1u) << "a value that is no triple is skipped";
  EXPECT_EQ(jk->featureSubs->front().reel, 2);
  EXPECT_EQ(jk->featureSubs->front().pos, 1);
  open["feature_subs"] = "none";
  open["monkey_mask"] = Json{{"0", "1"}};
  jk->CustomResumeFeature();
  // The two keys fail differently: substitutions that are no object become an empty list, while a
  // bad mask becomes no mask at all.
  EXPECT_EQ(jk->featureSubs, std::vector<JK2Network::SubTriple>{});
  EXPECT_EQ(jk->monkey_mask, std::nullopt);
  // The open feature is static and would otherwise be seen by the next test in this process.
  Network::HVNetworkGame::unfinishedFeature.reset();
}

}  // namespace
}  // namespace jinglebark2test
