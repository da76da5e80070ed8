// StrawquillSS against the local game server: both rows' URL tables with the
// choice, the feature keys of answers and of a resume, three golden eggs of
// one spin revealing in turn however often they replay, the shipped scenes
// against the server's game file, a whole feature through the pick (its
// labels, its first second, the choice the server takes) and its eggs, a
// choice refused and the automatic pick armed again, a bad offer, and
// restarts at the pick and mid-feature.
#include <gtest/gtest.h>

#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/PickScreen.h"
#include "engine/gameplay/PlayReport.h"
#include "games/strawquill/GameNetwork.h"
#include "games/strawquill/Gameplay.h"
#include "games/strawquill/PickFeature.h"
#include "engine/core/FormatExtensions.h"
#include "engine/network/SpinReport.h"
#include "platform/media/Animation.h"
#include "platform/ui/Sprite.h"
#include "tests/games/AnswerProblem.h"
#include "tests/games/ShippedGameFixture.h"

namespace strawquilltest {
namespace {

using namespace shippedgame;
using HVEngine::Gameplay::PlayReport;
using HVGS::StrawquillSS::GameNetwork;
using HVGS::StrawquillSS::STQGoldeneggcontroller;
using HVGS::StrawquillSS::STQGoldenEggFeature;

// Both controllers get a glow object and an animation that are off at first, so what is on after
// AnimateNow was switched on by it. The hover part checks that the sprite's name gains the suffix
// _mouse_over and loses it again, going back to "red".
TEST(StrawquillDecor, TheScatterPlaysItsClipsTheWildDoesNotAndAGambleSpriteSwapsOnHover) {
  platform::Engine::Reset();
  // Returns an inactive glow and an animation that doesn't start by itself. If it played
  // automatically, the check on the wild below could not tell the controller's doing from the
  // component's own.
  const auto make = [](const std::string& name) {
    auto* glow = platform::GameObject::Create(name + "Glow");
    glow->SetActive(false);
    auto* clip = platform::GameObject::Create(name + "Clip");
    auto* a = clip->AddComponent<platform::Animation>();
    a->SetPlayAutomatically(false);
    a->SetClip(platform::MakeAnimationClip("shine", 1.0f));
    return std::pair{glow, a};
  };
  auto [scatGlow, scatAnim] = make("Scatter");
  auto* scatter = platform::GameObject::Create("Scatter")->AddComponent<HVGS::StrawquillSS::STQScatController>();
  scatter->objects = {platform::Handle<platform::GameObject>(scatGlow)};
  scatter->animations = {platform::Handle<platform::Animation>(scatAnim)};
  auto [wildGlow, wildAnim] = make("Wild");
  auto* wild = platform::GameObject::Create("Wild")->AddComponent<HVGS::StrawquillSS::STQWildController>();
  wild->objects = {platform::Handle<platform::GameObject>(wildGlow)};
  wild->animations = {platform::Handle<platform::Animation>(wildAnim)};
  scatter->AnimateNow();
  wild->AnimateNow();
  EXPECT_TRUE(scatGlow->ActiveSelf());
  EXPECT_TRUE(scatAnim->IsPlaying());
  EXPECT_TRUE(wildGlow->ActiveSelf());
  EXPECT_FALSE(wildAnim->IsPlaying()) << "the wild's clips are set but not played";

  auto* go = platform::GameObject::Create("Red");
  auto* sprite = go->AddComponent<platform::Sprite>();
  sprite->spriteName = "red";
  auto* hover = go->AddComponent<HVGS::StrawquillSS::STQGambleButtons>();
  hover->type = 1;
  hover->symbolSprite = platform::Handle<platform::Sprite>(sprite);
  hover->OnHover(true);
  EXPECT_EQ(sprite->spriteName, "red_mouse_over");
  hover->OnHover(false);
  EXPECT_EQ(sprite->spriteName, "red");
  platform::Engine::Reset();
}

// An egg's bonus pays a multiple of the total bet or free spins: past reason, it fails the answer.
TEST(StrawquillAnswers, EggBonusesOutOfReasonFailTheAnswer) {
  using Raw = HVGS::StrawquillSS::STQFeatureSpinResponseRaw;
  // A "w" entry is a win and an "s" entry is free spins, and both pass with a plain positive
  // count. The problem names the entry by its member, so of "w2" and "w-3" it is b that is
  // reported.
  EXPECT_EQ(gametests::AnswerProblemOf<Raw>(R"({"paytable_win":0,"feature_bonuses":{"a":"w2","b":"s5"}})"), std::nullopt);
  EXPECT_EQ(gametests::AnswerProblemOf<Raw>(R"({"paytable_win":0,"feature_bonuses":{"a":"w2","b":"w-3"}})"),
            "feature_bonuses.b \"w-3\" is no win");
}

// The two rows share their types and differ in the folder. Types are matched by exact case, so
// Feature_Choose finds nothing, and a file name need not repeat its type: gamble_finish leads to
// spin_gamble_finish.php.
TEST(StrawquillURLs, BothRowsAnswerEveryTypeTheChoiceIncluded) {
  platform::Engine::Reset();
  Network::GameInfo::Data.reset();
  HVGS::HVGameInfoBuilder::Build();
  const struct {
    std::optional<std::string_view> type;
    std::optional<std::string> plain, vip;
  } cases[] = {{"feature_choose", "games/strawquill_ss/feature_choose.php", "games/strawquill_vip/feature_choose.php"},
               {"spin", "games/strawquill_ss/spin.php", "games/strawquill_vip/spin.php"},
               {"gamble_finish", "games/strawquill_ss/spin_gamble_finish.php", "games/strawquill_vip/spin_gamble_finish.php"},
               {"Feature_Choose", std::nullopt, std::nullopt},
               {std::nullopt, std::nullopt, std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(Network::GameInfo::GetGameURL("strawquill_ss", c.type), c.plain);
    EXPECT_EQ(Network::GameInfo::GetGameURL("strawquill_vip", c.type), c.vip);
  }
  EXPECT_EQ(Network::GameInfo::Data->get("strawquill_vip")->GameName, "StrawquillVIP");
  Network::GameInfo::Data.reset();
}

// A win is its number times the total bet, so w5 at 40 shows 200 and w250 at 100 shows 25,000 with
// a separator. Spins ignore the bet and take the plural from 2 up, so s0 reads "spin". An unknown
// letter or a missing number leaves both texts empty.
TEST(StrawquillEggs, AnEntryShowsItsPrizeAtTheBetOrItsSpinsInTheirWord) {
  const struct {
    const char* entry;
    double bet;
    const char *number, *word;
  } cases[] = {{"w5", 40, "200", "win"},   {"w250", 100, "25,000", "win"}, {"s1", 40, "1", "free\nspin"},
               {"s2", 40, "2", "free\nspins"}, {"s0", 40, "0", "free\nspin"}, {"x3", 40, "", ""}, {"w", 40, "", ""}};
  for (const auto& c : cases) {
    const auto [number, word] = STQGoldeneggcontroller::EntryText(c.entry, c.bet);
    EXPECT_EQ(number, c.number) << c.entry;
    EXPECT_EQ(word, c.word) << c.entry;
  }
}

// Both rows run through this fixture, since their scenes lie in one bundle and the key given to
// Open chooses between them. The tests either feed the game hand-built answers through Free or
// play against the local server and use WaitForPick and Symbol to tap.
class Strawquill : public ShippedGameFixture {
 protected:
  void Open(const std::string& key = "strawquill_ss") {
    OpenGame("strawquill_ss.bundle", key, key == "strawquill_vip" ? "StrawquillVIP" : "Strawquill");
    stq = dynamic_cast<GameNetwork*>(net);
    ASSERT_TRUE(stq);
  }
  // Builds the answer as the game sees it after parsing. The feature's values are text, as the
  // server sends them, and the bonuses travel in `added`, which holds this game's own part and
  // must be of its response type for the game to find them.
  static Network::SSSpinResponse Free(const Json& bonuses, const std::vector<std::pair<std::string, std::string>>& feature) {
    Network::SSSpinResponse a;
    a.res.emplace();
    a.res->feature.emplace();
    for (const auto& [k, v] : feature) (*a.res->feature)[k] = Json(v);
    HVGS::StrawquillSS::STQFeatureSpinData d;
    d.feature_bonuses = bonuses;
    a.added = std::make_shared<const HVGS::StrawquillSS::STQFeatureSpinResponse>(d);
    return a;
  }
  /// Waits for the pick and for it to take taps.
  STQGoldenEggFeature* WaitForPick() {
    EXPECT_TRUE(RunGame([] { return HVComponent::InstanceExists<STQGoldenEggFeature>(); }, 60));
    auto* pick = HVComponent::GetInstance<STQGoldenEggFeature>(false);
    // The pick refuses taps in its first second, so a test that taps as soon as the screen exists
    // would fail. If no pick came, null is returned after the failure is recorded, and the callers
    // assert on it.
    if (pick) {
      EXPECT_TRUE(RunGame([&] { return pick->PickOpen(); }, 3));
    }
    return pick;
  }
  // Finds a choice by its object name, such as PIG or COW. The same word is what selectedFeature
  // holds once the choice has been taken.
  static platform::GameObject* Symbol(const std::string& type) { return platform::GameObject::Find(type); }
  GameNetwork* stq = nullptr;
};

TEST_F(Strawquill, TheShippedScenesLoadWithoutAComplaintAndPlayTheServersSymbols) {
  for (const char* key : {"strawquill_ss", "strawquill_vip"}) {
    SCOPED_TRACE(key);
    platform::LogCapture log;
    // The first round has left the plain game open, so the client is restarted before the VIP
    // scene is loaded from the same bundle.
    if (std::string(key) == "strawquill_vip") Restart();
    Open(key);
    EXPECT_EQ(log.Count("error"), 0) << log.Text();
    ExpectSymbolsMatchTheServer(ReelsetAt(0));
  }
  std::vector<std::string> types;
  for (const char* scene : {"Strawquill", "StrawquillLoader", "StrawquillVIP", "StrawquillVIPLoader"})
    ComponentTypes(ShippedScenes("strawquill_ss.bundle")[scene]["objects"], types);
  for (const std::string& t : types) EXPECT_TRUE(platform::TypeInfo::Find(t)) << t;
}

TEST_F(Strawquill, AnswersQueueTheirBonusesInMemberOrderAndTheTriggerEmptiesTheQueue) {
  Open();
  Reelset* r = ReelsetAt(0);
  // The keys are out of alphabetical order on purpose: sorted by key the queue would start with s3
  // from "a", but it must start with w5 from "z". The number 7 under "m" is no text and is left
  // out, so four members give three entries.
  stq->CustomProcessFeatureSS(r, Free(Json{{"z", "w5"}, {"a", "s3"}, {"m", 7}, {"b", "s1"}}, {{"spins_done", "2"}}));
  EXPECT_EQ(std::vector<std::string>(GameNetwork::feature_bonuses.begin(), GameNetwork::feature_bonuses.end()),
            (std::vector<std::string>{"w5", "s3", "s1"}))
      << "member order, whatever the keys; no text, no entry";
  // A trigger's answer brings the offer and no bonuses. The three entries queued above must go
  // with it, or the first eggs of the new feature would show prizes from an earlier spin.
  Network::SSSpinResponse trigger;
  trigger.res.emplace();
  trigger.res->feature.emplace();
  (*trigger.res->feature)["feature_freespins"] = Json("10,15,20,25,30");
  stq->CustomProcessFeatureSS(r, trigger);
  EXPECT_TRUE(GameNetwork::feature_bonuses.empty());
  EXPECT_EQ(STQGoldenEggFeature::freespins_values, (std::vector<std::string>{"10", "15", "20", "25", "30"}));
  stq->CustomProcessFeatureSS(r, Free(Json::object(), {{"spins_done", "3"}}));
  EXPECT_EQ(STQGoldenEggFeature::freespins_values.size(), 5u) << "an answer without the offer keeps it";
  // Stands in for a feature the server reports as still open. It is a static member, so the reset
  // at the end keeps the next test from resuming it.
  Network::HVNetworkGame::unfinishedFeature = Network::SSFeatureData{};
  (*Network::HVNetworkGame::unfinishedFeature)["feature_type"] = Json("HORSE");
  (*Network::HVNetworkGame::unfinishedFeature)["feature_freespins"] = Json("30,25,20,15,10");
  stq->CustomResumeFeature();
  EXPECT_EQ(STQGoldenEggFeature::selectedFeature, "HORSE");
  EXPECT_EQ(STQGoldenEggFeature::freespins_values.front(), "30");
  Network::HVNetworkGame::unfinishedFeature.reset();
}

TEST_F(Strawquill, ThreeEggsRevealInTurnTakeOneEntryEachAndHoldTheButtonAndAutoplay) {
  Open();
  auto* bets = HVComponent::GetInstance<HVEngine::PlayerBetLines>(false);
  ASSERT_TRUE(bets);
  platform::GameObject* prefab = nullptr;  // under the inactive "Templates", which Find skips
  // AllRoots lists inactive roots as well, and FindChild then reaches the egg under Templates.
  for (platform::GameObject* root : platform::Engine::AllRoots())
    if (root->Name() == "Templates") prefab = root->FindChild("Symbols/Egg");
  ASSERT_TRUE(prefab);
  std::vector<STQGoldeneggcontroller*> eggs;
  for (int i = 0; i < 3; ++i) {
    platform::GameObject* egg = platform::GameObject::Instantiate(*prefab);
    egg->SetActive(true);
    eggs.push_back(egg->GetComponent<STQGoldeneggcontroller>());
  }
  RunFor(0.1);
  // NewSpin comes before the queue is filled. It treats entries still waiting as prizes that no
  // egg showed and reports them as a failure, as the end of this test checks.
  STQGoldeneggcontroller::NewSpin();
  GameNetwork::feature_bonuses = {"w5", "s1", "s2"};
  const double bet = bets->TotalBet();
  for (auto* e : eggs) e->AnimateNow();
  EXPECT_TRUE(button->Blocked());
  const auto shown = [](STQGoldeneggcontroller* e) {
    return e->bonusNumber.Get()->Text() + "|" + e->bonusText.Get()->Text();
  };
  // The first egg reveals at once and each further one about a second after the one before: egg 0
  // shows by 0.05 s, egg 1 by 1.05 s and egg 2 by 2.05 s. Until its turn an egg's two texts are
  // empty, which `shown` gives as "|".
  RunFor(0.05);
  EXPECT_EQ(shown(eggs[0]), HVEngine::FormatExtensions::FormatNumber(5 * bet) + "|win");
  EXPECT_EQ(shown(eggs[1]), "|");
  RunFor(1.0);
  EXPECT_EQ(shown(eggs[1]), "1|free\nspin");
  // The win display replays the eggs: each shows its own entry again and takes no other.
  for (auto* e : eggs) e->AnimateNow();
  // Two eggs have revealed, so s2 alone is left. Had the replay taken an entry for an egg already
  // shown, the queue would be empty here and the third egg would have nothing to show.
  EXPECT_EQ(GameNetwork::feature_bonuses.size(), 1u);
  RunFor(1.0);
  EXPECT_EQ(shown(eggs[2]), "2|free\nspins");
  EXPECT_TRUE(GameNetwork::feature_bonuses.empty());
  EXPECT_EQ(shown(eggs[0]), HVEngine::FormatExtensions::FormatNumber(5 * bet) + "|win");
  EXPECT_TRUE(button->Blocked());
  EXPECT_TRUE(controller->ShouldDelayAutoplay());
  // This brings the clock to about 3.1 s, just past one second after the third reveal at about 2
  // s. The 1.5 s further down lead to about 4.6 s, past the 2.5 s for which autoplay is held.
  RunFor(1.05);
  button->Activate(false);
  EXPECT_FALSE(button->Blocked()) << "1 s after the last reveal";
  EXPECT_TRUE(controller->ShouldDelayAutoplay()) << "autoplay waits 2.5 s after it";
  RunFor(1.5);
  EXPECT_FALSE(controller->ShouldDelayAutoplay());
  const std::vector<std::string> lines = PlayReport::TakeLines();
  ASSERT_FALSE(lines.empty());
  // The report puts what the eggs showed next to the entries the server sent, so a difference
  // between the two can be read from one line.
  EXPECT_EQ(lines.back(), "eggs: " + HVEngine::FormatExtensions::FormatNumber(5 * bet) + " win, 1 free spin, 2 free spins (server w5, s1, s2)");
  // A new spin: an egg shown again takes the staggered path again.
  STQGoldeneggcontroller::NewSpin();
  GameNetwork::feature_bonuses = {"w1"};
  // Egg 1 is used because it has revealed before. NewSpin must clear that, or the egg would show
  // its old entry again and leave w1 in the queue.
  eggs[1]->AnimateNow();
  EXPECT_TRUE(button->Blocked()) << "held again, not revealed at once";
  RunFor(0.05);
  EXPECT_EQ(shown(eggs[1]), HVEngine::FormatExtensions::FormatNumber(bet) + "|win");
  // An entry no egg shows is a difference a player would see.
  GameNetwork::feature_bonuses = {"s3"};
  STQGoldeneggcontroller::NewSpin();
  // The s3 was still waiting when the next spin began, and that one entry makes exactly one
  // failure.
  EXPECT_EQ(PlayReport::TakeFailures().size(), 1u);
}

TEST_F(Strawquill, APickTakesTheServersOfferAndItsFreeSpinsRevealEveryEgg) {
  Open();
  ScriptTrigger();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<STQGoldenEggFeature>(); }, 60));
  auto* pick = HVComponent::GetInstance<STQGoldenEggFeature>(false);
  // The screen exists but is still within its first second, so the tap must be refused. The same
  // tap is made again below, once WaitForPick has seen the pick open.
  EXPECT_FALSE(Tap(Symbol("PIG"))) << "no taps in the first second";
  pick = WaitForPick();
  ASSERT_TRUE(pick);
  ASSERT_EQ(STQGoldenEggFeature::freespins_values.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pick->feature_labels[static_cast<std::size_t>(i)].Get()->Text(), STQGoldenEggFeature::freespins_values[static_cast<std::size_t>(i)]);
  // PIG is the fourth choice, hence index 3. Its count is read before the tap and must replace the
  // free games that the trigger gave.
  const int offered = std::stoi(STQGoldenEggFeature::freespins_values[3]);
  ASSERT_TRUE(Tap(Symbol("PIG")));
  ASSERT_TRUE(RunGame([] { return !HVComponent::InstanceExists<STQGoldenEggFeature>(); }, 10));
  EXPECT_EQ(Count("games/strawquill_ss/feature_choose.php"), 1);
  EXPECT_EQ(STQGoldenEggFeature::selectedFeature, "PIG");
  EXPECT_EQ(HVSharedData::freeGames, offered);
  // The time allowed grows with the number of spins chosen, at 60 s of game time each, with ten
  // more because eggs can award further free spins.
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<HVFeatureWins>(); }, 60.0 * (offered + 10)));
  EXPECT_TRUE(PlayReport::TakeFailures().empty()) << "every egg entry showed";
  // An empty list of failures would also come from a feature without a single egg. Counting the
  // egg lines makes sure that the check above had something to test.
  int eggLines = 0;
  for (const std::string& l : PlayReport::TakeLines()) eggLines += l.starts_with("eggs: ");
  EXPECT_GT(eggLines, 0) << "the seed's free spins hold eggs";
  auto* wins = HVComponent::GetInstance<HVFeatureWins>(false);
  // The target of the count-up is compared once the counting has started, and half a cent is
  // allowed for rounding in the sum of the wins.
  ASSERT_TRUE(RunGame([&] { return wins->CountStarted(); }, 3));
  RunFor(0.1);
  EXPECT_NEAR(wins->Target(), *Network::SpinReport::featureWin, 0.005);
}

TEST_F(Strawquill, ARefusedChoiceKeepsThePickOpenAndArmsTheAutomaticPickAgain) {
  Open();
  // One refusal is scripted and no more, so the second automatic choice is expected to go through
  // and close the pick.
  ScriptAnswers("games/strawquill_ss/feature_choose.php",
                Json::array({Json{{"data", Json::object()}, {"meta", {{"status", "error"}, {"status_reason", "busy"}}}}}));
  ScriptTrigger();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  STQGoldenEggFeature* pick = WaitForPick();
  ASSERT_TRUE(pick);
  // Nobody taps: the automatic pick posts after 20 s, is refused, and picks again 20 s later.
  ASSERT_TRUE(RunGame([&] { return Count("games/strawquill_ss/feature_choose.php") == 1; }, 22));
  // A refused choice has to clear the clicked state. While it is set the pick counts as decided,
  // and neither a player nor the timer could choose again.
  ASSERT_TRUE(RunGame([&] { return !pick->IsClicked(); }, 5));
  EXPECT_TRUE(HVComponent::InstanceExists<STQGoldenEggFeature>());
  ASSERT_TRUE(RunGame([&] { return Count("games/strawquill_ss/feature_choose.php") == 2; }, 22));
  ASSERT_TRUE(RunGame([] { return !HVComponent::InstanceExists<STQGoldenEggFeature>(); }, 10));
  EXPECT_GT(HVSharedData::freeGames, 0);
}

TEST_F(Strawquill, AnOfferThatIsNoPositiveCountKeepsTheTriggersFreeSpins) {
  Open();
  // Set by hand in place of a trigger's answer. "0", "x" and "-5" are no usable counts, so each of
  // them falls back to the 10 free games in force, while "10" and "25" are taken as they are. That
  // makes three complaints in the log.
  STQGoldenEggFeature::freespins_values = {"10", "0", "x", "-5", "25"};
  HVSharedData::freeGames = 10;
  auto* holder = dynamic_cast<HVGS::StrawquillSS::Screens*>(controller->GameScreens());
  platform::LogCapture log;
  auto* pick = HVComponent::GetInstance(holder->goldeneggFeature.Get());
  // Gives the new screen a few frames to read the offer before its spins are compared.
  RunFor(0.1);
  EXPECT_EQ(pick->spins, (std::vector<int>{10, 10, 10, 10, 25}));
  EXPECT_EQ(log.Count("is no positive whole number"), 3) << log.Text();
}

TEST_F(Strawquill, ARestartAtThePickOffersTheSameAndOneMidFeatureKeepsTheChoice) {
  Open();
  ScriptTrigger();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(WaitForPick());
  // A copy, because the static list is filled again when the game reopens and the two are then
  // compared.
  const std::vector<std::string> offer = STQGoldenEggFeature::freespins_values;
  Restart();
  Open();
  STQGoldenEggFeature* pick = WaitForPick();
  ASSERT_TRUE(pick) << "the pick again";
  EXPECT_EQ(STQGoldenEggFeature::freespins_values, offer);
  ASSERT_TRUE(Tap(Symbol("COW")));
  // Waiting for rest as well as for the request puts the restart between two free spins, with the
  // first one finished and the feature still open on the server.
  ASSERT_TRUE(RunGame([&] { return Count("games/strawquill_ss/feature_spin.php") == 1 && AtRest(); }, 30));
  Restart();
  Open();
  EXPECT_EQ(HVSharedData::lastSpinType, "free");
  EXPECT_EQ(STQGoldenEggFeature::selectedFeature, "COW");
  EXPECT_FALSE(HVComponent::InstanceExists<STQGoldenEggFeature>()) << "no pick mid-feature";
  // The count includes the free spin from before the restart, so reaching 2 shows that the feature
  // went on by itself with the choice already made.
  ASSERT_TRUE(RunGame([&] { return Count("games/strawquill_ss/feature_spin.php") >= 2; }, 30));
}

}  // namespace
}  // namespace strawquilltest
