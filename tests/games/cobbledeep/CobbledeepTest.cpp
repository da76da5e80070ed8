// Cobbledeep against the local game server: its URL table and row, the
// shipped scene against the server's game file, the substitutions that land
// in their converted look and turn after the spin, the dynamite pick's
// values around the server's grant, the pick from the dialog to the first
// free spin, and a client restarted at the pick and mid-feature.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/gameplay/HVFeatureDialog.h"
#include "games/cobbledeep/CQMiniFeature.h"
#include "games/cobbledeep/KJEventHandler.h"
#include "games/cobbledeep/KJGameplay.h"
#include "games/cobbledeep/KJNetwork.h"
#include "games/cobbledeep/KJSymbols.h"
#include "tests/games/ShippedGameFixture.h"

namespace cobbledeeptest {
namespace {

using namespace shippedgame;
using HVGS::Cobbledeep::CQMiniFeature;
using HVGS::Cobbledeep::KJEventHandler;
using HVGS::Cobbledeep::KJNetwork;

TEST(CobbledeepURLs, EachRequestTypeHasItsFileInTheGamesFolderAndTheRowBindsIt) {
  platform::Engine::Reset();
  Network::GameInfo::Data.reset();
  HVGS::HVGameInfoBuilder::Build();
  const struct {
    std::optional<std::string_view> type;
    std::optional<std::string> path;
  } cases[] = {{"start_session", "games/cobbledeep_ss/game_session.php"},
               {"feature_spin", "games/cobbledeep_ss/feature_spin.php"},
               {"gamble_finish", "games/cobbledeep_ss/spin_gamble_finish.php"},
               {"awards", "games/cobbledeep_ss/get_awards.php"},
               {"feature_choose", std::nullopt},
               {"Spin", std::nullopt},
               {std::nullopt, std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(KJNetwork::GameURLSS(c.type), c.path) << c.type.value_or("(null)");
    EXPECT_EQ(Network::GameInfo::GetGameURL("cobbledeep_ss", c.type), c.path);
  }
  EXPECT_EQ(Network::GameInfo::Data->get("cobbledeep_ss")->GameName, "Cobbledelve");
  Network::GameInfo::Data.reset();
}

TEST(CobbledeepLooks, ASubstituteLandsAsIdPlus11AndOneWithoutALookAsItself) {
  // Only 2 to 12 have a converted look. 13 and 20 are looks already and must not be shifted a
  // second time, and 0, 1 and the negative id come back unchanged.
  const struct {
    int id, look;
  } cases[] = {{2, 13}, {5, 16}, {12, 23}, {0, 0}, {1, 1}, {13, 13}, {20, 20}, {-1, -1}};
  for (const auto& c : cases) {
    // A new capture for each case keeps an earlier message from counting. The message must appear
    // exactly when the id comes back unchanged.
    platform::LogCapture log;
    EXPECT_EQ(KJEventHandler::ConvertedLook(c.id), c.look) << c.id;
    EXPECT_EQ(log.Contains("no converted look"), c.look == c.id) << c.id;
  }
}

TEST(CobbledeepPick, TheFirstAndLastClicksShowTheGrantAndThoseBetweenDistinctDecoys) {
  platform::Engine::Reset();
  platform::Random::Seed(7);
  // 10, 12, 16 and 20 are also decoy values, while 15 and 0 are not. With a target of 10 only 12,
  // 16 and 20 remain as decoys, which is just enough for the longest pick: 5 clicks less the first
  // and last leave 3 to fill.
  for (int target : {10, 12, 15, 16, 20, 0}) {
    std::set<int> lengths;
    for (int draw = 0; draw < 60; ++draw) {
      auto* go = platform::GameObject::Create("Pick");
      auto* pick = go->AddComponent<CQMiniFeature>();
      // targetSpins is static and BuildSpinValues reads it, so it has to be set before the values
      // are built.
      CQMiniFeature::targetSpins = target;
      pick->BuildSpinValues();
      SCOPED_TRACE(::testing::Message() << target << " " << draw);
      ASSERT_GE(pick->clicksleft, 3);
      ASSERT_LE(pick->clicksleft, 5);
      lengths.insert(pick->clicksleft);
      ASSERT_EQ(static_cast<int>(pick->spinValues.size()), pick->clicksleft);
      // A click shows the entry at clicksleft - 1: the first click the last entry.
      EXPECT_EQ(pick->GetSpinsValue(pick->clicksleft), target);
      EXPECT_EQ(pick->GetSpinsValue(1), target);
      std::set<int> decoys;
      for (int click = 2; click < pick->clicksleft; ++click) {
        const int v = pick->GetSpinsValue(click);
        EXPECT_TRUE(v == 10 || v == 12 || v == 16 || v == 20) << v;
        EXPECT_NE(v, target);
        decoys.insert(v);
      }
      EXPECT_EQ(static_cast<int>(decoys.size()), pick->clicksleft - 2) << "distinct";
      // The total is the grant itself and not the sum of the values shown.
      EXPECT_EQ(pick->totalSpins, target);
      // Numbers outside the list give 0 instead of reading past it: 0 would be entry -1, and 9
      // would be entry 8 of at most five.
      EXPECT_EQ(pick->GetSpinsValue(0), 0);
      EXPECT_EQ(pick->GetSpinsValue(9), 0);
      HVEngine::HVComponent::SafeDestroy(go);
    }
    EXPECT_EQ(lengths.size(), 3u) << "3, 4 and 5 clicks";
  }
  platform::Engine::Reset();
}

class Cobbledeep : public ShippedGameFixture {
 protected:
  void Open() {
    OpenGame("cobbledeep_ss.bundle", "cobbledeep_ss", "Cobbledelve");
    kj = dynamic_cast<KJNetwork*>(net);
    ASSERT_TRUE(kj);
    reelset = ReelsetAt(0);
    handler = reelset->GetGameObject().GetComponent<KJEventHandler>();
    ASSERT_TRUE(handler);
  }
  // Builds one free spin's answer in the shape the client reads, with the reels of the game file's
  // first feature reelset. The spin counts are sent as text, and left = 0 marks the last free
  // spin.
  Json Free(double win, const Json& subs, int left, int done) const {
    const auto reels = file["feature"]["reelsets"][0]["reels"].get<std::vector<std::string>>();
    Json part = SpinPart(reels, Stops(file, reels, "AKQJT"), win);
    part["feature_subs"] = subs;
    part["feature"] = {{"feature_id", "scripted"}, {"spins_left", std::to_string(left)},
                       {"spins_done", std::to_string(done)}};
    return Json{{"data", {{"res", part}}}};
  }
  /// Taps the dynamites until the pick ends; the values shown, in order.
  std::vector<std::string> PlayPick() {
    std::vector<std::string> shown;
    // A pick has at most five clicks, so D1 to D5 are enough, each tapped once and in order. The
    // loop also ends when the pick closes or a dynamite cannot be tapped.
    for (int i = 1; i <= 5 && HVComponent::InstanceExists<CQMiniFeature>(); ++i) {
      auto* pick = HVComponent::GetInstance<CQMiniFeature>(false);
      const std::string path = "UI3D/" + pick->GetGameObject().Name() + "/D" + std::to_string(i);
      // The existence test stands before each use of pick in these conditions, because the pointer
      // is no longer valid once the pick has been destroyed.
      if (!RunGame([&] { return !HVComponent::InstanceExists<CQMiniFeature>() || pick->dynamiteClickAvailable; }, 10)) break;
      if (!HVComponent::InstanceExists<CQMiniFeature>() || !Tap(platform::GameObject::Find(path))) break;
      platform::GameObject* d = platform::GameObject::Find(path);
      auto* label = d ? d->FindChild("Spins")->GetComponent<platform::Label>() : nullptr;
      RunGame([&] { return label && !label->Text().empty(); }, 4);
      // A missing label is recorded as "?", so the list still has one entry for each tap and a
      // comparison with the grant fails.
      shown.push_back(label ? label->Text() : "?");
      RunGame([&] { return !HVComponent::InstanceExists<CQMiniFeature>() || pick->dynamiteClickAvailable ||
                           pick->clicksleft <= 0; }, 5);
      if (!HVComponent::InstanceExists<CQMiniFeature>() || pick->clicksleft <= 0) break;
    }
    return shown;
  }
  KJNetwork* kj = nullptr;
  Reelset* reelset = nullptr;
  KJEventHandler* handler = nullptr;
};

TEST_F(Cobbledeep, TheShippedSceneLoadsWithoutAComplaintAndPlaysTheServersSymbols) {
  platform::LogCapture log;
  Open();
  EXPECT_EQ(log.Count("error"), 0) << log.Text();
  ExpectSymbolsMatchTheServer(reelset);
  const auto* table = reelset->symbols.Get();
  // Ties the + 11 of ConvertedLook to the shipped symbol table: ids 13 to 23 must be the converted
  // forms of 2 to 12, in the same order.
  for (int id = 2; id <= 12; ++id)
    EXPECT_EQ(table->GetSymbolData(id + 11)->name(), table->GetSymbolData(id)->name() + "_C") << id;
  std::vector<std::string> types;
  for (const char* scene : {"Cobbledelve", "CobbledelveLoader"})
    ComponentTypes(ShippedScenes("cobbledeep_ss.bundle")[scene]["objects"], types);
  for (const std::string& t : types) EXPECT_TRUE(platform::TypeInfo::Find(t)) << t;
  // The clips' events are scene data: each reaches a method of its object.
  std::vector<std::string> unbound;
  for (const char* scene : {"Cobbledelve", "CobbledelveLoader"}) UnboundEvents(ShippedScenes("cobbledeep_ss.bundle")[scene]["objects"], unbound);
  EXPECT_TRUE(unbound.empty()) << unbound.front();
}

TEST_F(Cobbledeep, TheWildLightsItsEffectsPlaysTheClipsItHasAndLetsItsDynamiteGo) {
  Open();
  platform::GameObject* templ = nullptr;
  for (platform::GameObject* root : platform::Engine::AllRoots())
    if (root->Name() == "Templates") templ = root->FindChild("Symbols/Wild");
  ASSERT_TRUE(templ);
  // The second round removes R/Body, and with it the two clips that are checked only in the first.
  // AnimateNow must then still light the effects and drop the dynamite without them.
  for (bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "its whole hierarchy" : "without its effect clips");
    // A copy is used so that the template keeps its R/Body and its dynamite for the other round.
    platform::GameObject* wild = platform::GameObject::Instantiate(*templ);
    wild->SetActive(true);
    if (!whole) HVComponent::SafeDestroy(wild->FindChild("R/Body"));
    RunFor(0.1);
    auto* symbol = wild->GetComponent<HVGS::Cobbledeep::KJWildController>();
    ASSERT_TRUE(symbol);
    symbol->AnimateNow();
    EXPECT_TRUE(wild->FindChild("Sparkles")->ActiveSelf());
    EXPECT_TRUE(wild->FindChild("FireExp")->ActiveSelf());
    if (whole) {
      EXPECT_TRUE(wild->FindChild("R/Body/Chain/dynamite")->GetComponent<platform::Animation>()->IsPlaying());
      EXPECT_TRUE(wild->FindChild("R/Body/Text/WILD_text")->GetComponent<platform::Animation>()->IsPlaying());
    }
    // 1.4 s is just past the 1.3 s after which the dynamite goes.
    RunFor(1.4);
    EXPECT_FALSE(wild->FindChild("Dynamite")) << "gone 1.3 s after the wild animated";
    EXPECT_FALSE(wild->FindChild("Sparkles"));
    HVComponent::SafeDestroy(wild);
  }
}

TEST_F(Cobbledeep, TheDialogOpensThePickWhoseLastDynamiteShowsTheServersGrantThenTheFreeSpinsStart) {
  Open();
  ScriptTrigger();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunGame([&] { return HVComponent::InstanceExists<CQMiniFeature>(); }, 60));
  const int grant = CQMiniFeature::targetSpins;
  EXPECT_EQ(grant, HVSharedData::freeGames);
  EXPECT_GT(grant, 0);
  // The dialog is still up: a press now closes it and opens nothing more.
  ASSERT_TRUE(HVComponent::InstanceExists<HVFeatureDialog>());
  auto* pick = HVComponent::GetInstance<CQMiniFeature>(false);
  ASSERT_TRUE(RunGame([&] { return pick->dynamiteClickAvailable; }, 3));
  // Copied before the press, since a pick started a second time would build new values and the
  // comparison would show it.
  const std::vector<int> values = pick->spinValues;
  button->UnregisterStateUpdater("CheckFeatureDialog");
  button->Spin();
  // One second gives a second pick or an early free spin time to appear. The checks that follow
  // find one pick, the same values and no request.
  RunFor(1);
  EXPECT_FALSE(HVComponent::InstanceExists<HVFeatureDialog>());
  EXPECT_EQ(HVComponent::GetInstances<CQMiniFeature>()->size(), 1u);
  EXPECT_EQ(pick->spinValues, values) << "started once";
  EXPECT_EQ(Count("games/cobbledeep_ss/feature_spin.php"), 0);
  const std::vector<std::string> shown = PlayPick();
  ASSERT_FALSE(shown.empty());
  // The grant shows at both ends of the pick, so the first and last texts are equal whatever
  // number of clicks was drawn; a grant of 12 reads "12", a line break and "SPINS".
  EXPECT_EQ(shown.front(), std::to_string(grant) + "\nSPINS");
  EXPECT_EQ(shown.back(), std::to_string(grant) + "\nSPINS");
  ASSERT_TRUE(RunGame([&] { return platform::GameObject::Find("Label_MULTI"); }, 5));
  EXPECT_EQ(platform::GameObject::Find("Label_MULTI")->GetComponent<platform::Label>()->Text(),
            std::to_string(grant) + " FREE SPINS");
  ASSERT_TRUE(RunGame([&] { return Count("games/cobbledeep_ss/feature_spin.php") == 1; }, 20)) << "the first free spin";
}

TEST_F(Cobbledeep, ASubstitutionLandsConvertedAndTurnsIntoItsSymbolAfterTheSpin) {
  Open();
  // Symbol 5 at reel 2, row 1; another whose symbol has no look; one outside the reels.
  const Json subs = {{"a", {{"0", 2}, {"1", 1}, {"2", "HELMET"}}},
                     {"b", {{"0", 4}, {"1", 0}, {"2", "W"}}},
                     {"c", {{"0", 7}, {"1", 0}, {"2", "PICK"}}}};
  // The answers are scripted before the spin that triggers the feature. They count down 2, 1, 0
  // spins left, and only the first carries substitutions.
  ScriptAnswers("games/cobbledeep_ss/feature_spin.php",
                Json::array({Free(0, subs, 2, 1), Free(0, Json::object(), 1, 2), Free(0, Json::object(), 0, 3)}));
  ScriptTrigger();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunGame([&] { return HVComponent::InstanceExists<CQMiniFeature>(); }, 60));
  PlayPick();
  platform::LogCapture log;
  // This catches the moment between landing and turning: the reels have stopped, but
  // convertSymbols is still set. Later the converted looks would already be gone.
  ASSERT_TRUE(RunGame([&] { return handler->convertSymbols && !reelset->Spinning(); }, 40));
  EXPECT_EQ(reelset->GetSymbolID(2, 1), 16) << "lands in the converted look";
  EXPECT_EQ(reelset->GetSymbolID(4, 0), 0) << "a wild has no look: itself";
  EXPECT_TRUE(log.Contains("outside 'Reelset'"));
  ASSERT_TRUE(RunGame([&] { return !handler->convertSymbols; }, 3));
  EXPECT_EQ(reelset->GetSymbolID(2, 1), 5) << "turned 1.5 s after the look animated";
  // The next free spin has none: it completes after 0.2 s, nothing converted.
  ASSERT_TRUE(RunGame([&] { return Count("games/cobbledeep_ss/feature_spin.php") == 2 && handler->convertSymbols; }, 30));
  ASSERT_TRUE(RunGame([&] { return !handler->convertSymbols; }, 5)) << "0.2 s after landing";
  // Converted looks begin at 2 + 11 = 13, so ids below 13 in all fifteen cells mean that none was
  // left behind.
  for (int r = 0; r < 5; ++r)
    for (int row = 0; row < 3; ++row) EXPECT_LT(reelset->GetSymbolID(r, row), 13);
}

TEST_F(Cobbledeep, ARestartAtThePickPicksTheSameGrantAgainAndOneMidFeatureGoesOnWithTheFreeSpins) {
  Open();
  ScriptTrigger();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunGame([&] { return HVComponent::InstanceExists<CQMiniFeature>(); }, 60));
  const int grant = CQMiniFeature::targetSpins;
  Restart();
  // The static value survives the restart because the test stays in one process. Setting it to -1
  // makes sure that the grant found later came from the server again.
  CQMiniFeature::targetSpins = -1;
  Open();
  ASSERT_TRUE(RunGame([&] { return HVComponent::InstanceExists<CQMiniFeature>(); }, 60)) << "the pick again";
  EXPECT_EQ(CQMiniFeature::targetSpins, grant);
  PlayPick();
  ASSERT_TRUE(RunGame([&] { return Count("games/cobbledeep_ss/feature_spin.php") == 2; }, 60));
  // The second free spin has to be finished before the restart, so that the client comes back
  // between two spins and not within one.
  ASSERT_TRUE(RunGame([&] { return AtRest() && !HVSharedData::reelsPending.Value(); }, 30));
  Restart();
  // -1 is used here as a marker: if it is still there after opening, no pick has set a grant.
  CQMiniFeature::targetSpins = -1;
  Open();
  EXPECT_EQ(HVSharedData::lastSpinType, "free");
  EXPECT_EQ(CQMiniFeature::targetSpins, -1) << "no pick mid-feature";
  ASSERT_TRUE(RunGame([&] { return HVComponent::InstanceExists<HVFeatureWins>(); }, 60 * grant));
  // The count covers the spins before and after the restart. With a grant of 10 that is 2 and then
  // 8; a spin played twice would make it 11.
  EXPECT_EQ(Count("games/cobbledeep_ss/feature_spin.php"), grant) << "every free spin once";
}

}  // namespace
}  // namespace cobbledeeptest
