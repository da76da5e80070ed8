// EmberwingSS: the dragons' pool (one random dragon per fire reel, the rest
// hidden) and their locks, the fire's end at the animator's state; against
// the local game server the shipped scenes, free spins whose fire reels land
// wild under their dragons and are paid once, a fire whose animator never
// ends it, no fire outside the free games, and a client restarted
// mid-feature.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/gameplay/PlayReport.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "engine/reelsets/PaylineManager.h"
#include "engine/reelsets/SymbolManager.h"
#include "games/emberwing/EventHandler.h"
#include "games/emberwing/GameNetwork.h"
#include "games/emberwing/WildDragon.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "tests/games/ShippedGameFixture.h"

namespace emberwingtest {
namespace {

using namespace shippedgame;
using HVEngine::Gameplay::PlayReport;
using HVGS::EmberwingSS::GameNetwork;
using HVGS::EmberwingSS::StopDragonFire;
using HVGS::EmberwingSS::WildDragon;

constexpr const char* kFreeSpin = "games/emberwing/feature_spin.php";

/// The dragons: an animator that fires until `fireSeconds` pass and then enters "FireOut", bound to the
/// fire's end, and `count` hidden dragon objects.
WildDragon* MakeDragons(int count, float fireSeconds = 1) {
  platform::GameObject* root = platform::GameObject::Create("Dragons");
  auto* anim = root->AddComponent<platform::Animator>();
  using State = platform::Animator::StateDef;
  using Transition = platform::Animator::TransitionDef;
  anim->SetStates({State{"Idle", "", 1, {Transition{"Fire", "DragonFire", true, -1}}},
                   State{"Fire", "", fireSeconds, {Transition{"FireOut", "", true, -1}}},
                   State{"FireOut", "", 1, {Transition{"Idle", "DragonFire", false, -1}}}});
  anim->defaultState = "Idle";
  root->AddComponent<StopDragonFire>()->state = "FireOut";
  auto* dragons = root->AddComponent<WildDragon>();
  dragons->anim = anim;
  for (int d = 0; d < count; ++d) {
    platform::GameObject* dragon = platform::GameObject::Create("Dragon" + std::to_string(d + 1));
    dragon->GetTransform().SetParent(&root->GetTransform());
    dragon->AddComponent<HVGS::EmberwingSS::FlyingDragons>();
    dragon->SetActive(false);
    dragons->reelDragons.emplace_back(dragon);
  }
  platform::Engine::Tick(0);
  return dragons;
}

int IdOf(const WildDragon& w, int reel) {
  for (std::size_t id = 0; id < w.reelDragons.size(); ++id)
    if (w.ReelOf(w.reelDragons[id].Get()) == reel) return static_cast<int>(id);
  return -1;
}

TEST(EmberwingDragons, EachFireReelGetsItsOwnRandomDragonAndEveryOtherHides) {
  platform::Engine::Reset();
  platform::Random::Seed(11);
  WildDragon* w = MakeDragons(5);
  struct Case {
    const char* mask;
    std::vector<int> reels;
  };
  const Case cases[] = {
      {"0,1,0,1,0", {1, 3}}, {"1,1,1,1,1", {0, 1, 2, 3, 4}}, {"0,0,0,0,1", {4}}, {"0,0,0,0,0", {}}, {"0,2,0,0,0", {1}}};
  std::set<int> chosenForReel1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    for (int round = 0; round < 20; ++round) {
      w->StartFire(nullptr, c.mask);
      std::vector<int> reels;
      std::set<const platform::GameObject*> shown;
      for (const auto& [dragon, reel] : w->activeDragons) {
        reels.push_back(reel);
        shown.insert(dragon.Get());
      }
      EXPECT_EQ(reels, c.reels);
      EXPECT_EQ(shown.size(), c.reels.size()) << "a dragon for each reel, none twice";
      for (const auto& d : w->reelDragons) EXPECT_EQ(d.Get()->ActiveSelf(), shown.count(d.Get()) == 1);
      if (c.reels == std::vector<int>{1, 3}) chosenForReel1.insert(IdOf(*w, 1));
    }
  }
  EXPECT_EQ(chosenForReel1.size(), 5u) << "any dragon may fly for a reel";

  // Fewer dragons than fire reels: the picks stop when the pool is empty.
  platform::LogCapture log;
  WildDragon* two = MakeDragons(2);
  two->StartFire(nullptr, "1,1,1,1,1");
  ASSERT_EQ(two->activeDragons.size(), 2u);
  EXPECT_EQ(two->activeDragons[0].second, 0);
  EXPECT_EQ(two->activeDragons[1].second, 1);
  EXPECT_TRUE(log.Contains("names more reels than the 2 dragons"));
  platform::Engine::Reset();
}

TEST(EmberwingDragons, ADragonSettlesOnlyOverItsOwnReelAndKeepsWhereItFirstSettled) {
  platform::Engine::Reset();
  platform::Random::Seed(5);
  WildDragon* w = MakeDragons(5);
  w->StartFire(nullptr, "0,0,0,0,1");
  const int id = IdOf(*w, 4);
  ASSERT_GE(id, 0);
  platform::GameObject* dragon = w->reelDragons[static_cast<std::size_t>(id)].Get();
  const int hidden = (id + 1) % 5;
  const auto canStop = [](platform::GameObject* d, const std::string& arg) {
    d->SendMessage("CanStop", platform::Arg(arg), true);
  };
  // Its flight passes reel 2 first: not its reel.
  canStop(dragon, std::to_string(id) + ",2");
  EXPECT_FALSE(w->Locked(dragon));
  w->StopDragon(hidden, 4);
  EXPECT_TRUE(w->lockedDragons.empty()) << "a dragon not in this fire";
  dragon->GetTransform().SetLocalPosition({120, 40, 0});
  canStop(dragon, std::to_string(id) + ",4");
  ASSERT_TRUE(w->Locked(dragon));
  // The rest of the flight moves it; each frame puts it back.
  dragon->GetTransform().SetLocalPosition({300, 90, 0});
  platform::Engine::Tick(0.02);
  EXPECT_FLOAT_EQ(dragon->GetTransform().LocalPosition().x, 120);
  EXPECT_FLOAT_EQ(dragon->GetTransform().LocalPosition().y, 40);
  // A repeated event keeps the first place.
  dragon->GetTransform().SetLocalPosition({500, 10, 0});
  canStop(dragon, std::to_string(id) + ",4");
  platform::Engine::Tick(0.02);
  EXPECT_EQ(w->lockedDragons.size(), 1u);
  EXPECT_FLOAT_EQ(dragon->GetTransform().LocalPosition().x, 120);
  // Arguments that are not two indices, and indices past the dragons, do nothing.
  platform::LogCapture log;
  for (const char* bad : {"4", "a,b", "", "-1,4", "9,4", "4,"}) canStop(dragon, bad);
  EXPECT_EQ(w->lockedDragons.size(), 1u);
  EXPECT_EQ(log.Count("not \"dragon,reel\""), 5) << log.Text();
  // The next fire starts with no dragon settled.
  w->StartFire(nullptr, "1,0,0,0,0");
  EXPECT_TRUE(w->lockedDragons.empty());
  platform::Engine::Reset();
}

TEST(EmberwingDragons, TheFireEndsWhenTheAnimatorEntersTheBoundStateAndTheBlockGoesAfterTheLanding) {
  platform::Engine::Reset();
  platform::Random::Seed(3);
  WildDragon* w = MakeDragons(5, 1.0f);
  PlayReport::TakeLines();
  PlayReport::TakeFailures();
  w->StartFire(nullptr, "0,1,0,1,0");
  EXPECT_TRUE(w->CheckBlockModal());
  EXPECT_TRUE(w->anim.Get()->GetBool("DragonFire"));
  for (int reel : {1, 3}) w->StopDragon(IdOf(*w, reel), reel);
  double t = 0;
  while (w->Firing() && t < 5) {
    platform::Engine::Tick(0.02);
    t += 0.02;
  }
  EXPECT_FALSE(w->Firing());
  EXPECT_NEAR(t, 1.0, 0.1) << "at the state's entry";
  EXPECT_FALSE(w->anim.Get()->GetBool("DragonFire"));
  EXPECT_TRUE(w->CheckBlockModal()) << "until the reels have landed";
  for (int i = 0; i < 110 && w->CheckBlockModal(); ++i) platform::Engine::Tick(0.02);
  EXPECT_FALSE(w->CheckBlockModal());
  EXPECT_EQ(PlayReport::TakeLines(), std::vector<std::string>{"fire: 2 dragons over reels 1 3 (server 0,1,0,1,0)"});
  EXPECT_TRUE(PlayReport::TakeFailures().empty());

  // A dragon that never settled shows the fire's reels wrong: reported as a failure.
  w->StartFire(nullptr, "1,0,0,0,1");
  w->StopDragon(IdOf(*w, 4), 4);
  w->EndFire(false);
  EXPECT_EQ(PlayReport::TakeLines(), std::vector<std::string>{"fire: 1 dragon over reel 4 (server 1,0,0,0,1)"});
  const auto failures = PlayReport::TakeFailures();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("names reels 0 4"), std::string::npos) << failures[0];
  platform::Engine::Reset();
}

class Emberwing : public ShippedGameFixture {
 protected:
  void Open(const std::function<void(Json&)>& edit = nullptr, const std::string& key = "emberwing",
            const std::string& scene = "Emberwing") {
    OpenGame("emberwing.bundle", key, scene, edit);
    reelset = ReelsetAt(0);
    ASSERT_TRUE(reelset);
  }
  static GameNetwork* Net() { return dynamic_cast<GameNetwork*>(HVEngine::Network::HVNetwork::Instance()); }
  static WildDragon* Dragons() { return HVComponent::GetInstance<WildDragon>(false); }
  /// From the trigger until the first free spin has gone out; `freeStops` are the free spins' first stops.
  void ToTheFreeSpins(const Json& freeStops = Json::array()) {
    Json items = Json::array({file["trigger_stops"]});
    for (const auto& stops : freeStops) items.push_back(stops);
    Script(serverKey, items);
    ASSERT_TRUE(Tap("UI/SpinButton"));
    ASSERT_TRUE(RunGame([] { return Count(kFreeSpin) == 1; }, 60)) << "the feature's dialog starts the free spins";
  }
  /// The free spins until one breathes fire: true with its outcome just set.
  bool ToAFire() {
    for (int spins = 0; spins < 30; ++spins) {
      const int posts = Count(kFreeSpin);  // the spin under way has gone out
      if (!RunGame([this] { return Dragons()->Firing() || AtRest(); }, 60)) return false;
      if (Dragons()->Firing()) return true;
      if (HVSharedData::freeGames == 0) return false;
      if (!RunGame([posts] { return Count(kFreeSpin) > posts; }, 60)) return false;
    }
    return false;
  }
  /// The landed window's cells of one reel.
  std::vector<int> Column(int reel) const {
    std::vector<int> ids;
    for (int row = 0; row < 3; ++row) ids.push_back(reelset->GetSymbolID(reel, row));
    return ids;
  }

  Reelset* reelset = nullptr;
};

TEST_F(Emberwing, BothShippedScenesPlayTheServersSymbolsAndEveryComponentAndEventIsKnown) {
  for (const auto& [key, scene] : {std::pair{"emberwing", "Emberwing"}, std::pair{"emberwing_vip", "EmberwingVIP"}}) {
    SCOPED_TRACE(scene);
    platform::LogCapture log;
    Open(nullptr, key, scene);
    EXPECT_EQ(log.Count("error"), 0) << log.Text();
    ExpectSymbolsMatchTheServer(reelset);
    std::vector<std::string> types, unbound;
    for (const std::string& s : {std::string(scene), std::string(scene) + "Loader"}) {
      ComponentTypes(ShippedScenes("emberwing.bundle")[s]["objects"], types);
      UnboundEvents(ShippedScenes("emberwing.bundle")[s]["objects"], unbound);
    }
    for (const std::string& t : types) EXPECT_TRUE(platform::TypeInfo::Find(t)) << t;
    EXPECT_TRUE(unbound.empty()) << unbound.front();
    EXPECT_EQ(std::string(net->GetType().Name()),
              key == std::string("emberwing") ? "HVGS.EmberwingSS.GameNetwork" : "HVGS.EmberwingSS.GameNetworkVIP");
    ASSERT_TRUE(Dragons());
    EXPECT_EQ(Dragons()->reelDragons.size(), 5u) << "one per reel a mask can name";
    Restart();
  }
}

TEST_F(Emberwing, AFireLandsItsReelsWildUnderTheirDragonsAndTheSpinIsPaidOnce) {
  Open();
  // Every free spin shows aces across the middle row: a fire's wild reels join that line.
  const Json aceRow = Stops(file, Reels(file["feature"]["reelsets"][0]), "AAAAA");
  ToTheFreeSpins(Json::array({aceRow, aceRow, aceRow, aceRow, aceRow, aceRow, aceRow, aceRow, aceRow, aceRow, aceRow,
                              aceRow, aceRow, aceRow}));
  ASSERT_TRUE(ToAFire()) << "about one free spin in four has fire";
  const std::string mask = *Net()->WildMask();
  const std::vector<std::string> entries = Split(mask);
  std::vector<int> fireReels;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i] != "0") fireReels.push_back(static_cast<int>(i));
  // The outcome is set: the reels spin on and the button waits.
  EXPECT_TRUE(reelset->Spinning());
  EXPECT_TRUE(button->Blocked());
  RunFor(2.2);
  EXPECT_TRUE(reelset->Spinning()) << "150 cells more: still spinning after the outcome's wait";
  EXPECT_TRUE(button->Blocked()) << "the dragons are modal until the reels land";
  ASSERT_TRUE(RunGame([&] { return AtRest(); }, 30));
  // Each fire reel has settled a dragon over it and shows wilds.
  std::vector<int> settled;
  for (const auto& [d, at] : Dragons()->lockedDragons) settled.push_back(Dragons()->ReelOf(d.Get()));
  std::sort(settled.begin(), settled.end());
  EXPECT_EQ(settled, fireReels);
  for (int reel : fireReels) EXPECT_EQ(Column(reel), (std::vector<int>{0, 0, 0})) << "reel " << reel;
  // The window pays what an independent reading of it pays, once: line by line and the scatters.
  auto* panel = HVComponent::GetInstance<HVEngine::PlayerBetLines>(false);
  ASSERT_TRUE(panel && reelset->reelIDs && reelset->currentSpinStops);
  std::vector<int> stops;
  for (const std::string& s : Split(*reelset->currentSpinStops)) stops.push_back(std::stoi(s));
  const double expected = ExpectedWin(file, Split(*reelset->reelIDs), stops, panel->BetValue(), "base");
  double shown = 0;
  for (const auto& line : reelset->paylines.Get()->CurrentConfig()->paylines) shown += line.Active ? line.PayAmount : 0;
  shown += reelset->symbols.Get()->GetSymbolData(1)->pays;
  EXPECT_GT(expected, 0);
  EXPECT_DOUBLE_EQ(shown, expected) << "mask " << mask;
  EXPECT_DOUBLE_EQ(reelset->currentWin, expected);
}

TEST_F(Emberwing, TheFeatureDialogShowsItsContentLateAndAFreeSpinsScattersShowTheExtraSpinsCount) {
  Open();
  // The first free spin lands the trigger's scatters again: extra free games.
  Script(serverKey, Json::array({file["trigger_stops"], file["trigger_stops"]}));
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<HVGS::EmberwingSS::FeatureDialog>(); }, 30));
  auto* dialog = HVComponent::GetInstance<HVGS::EmberwingSS::FeatureDialog>(false);
  platform::GameObject* content = dialog->GetGameObject().FindChild("Content");
  ASSERT_TRUE(content);
  EXPECT_FALSE(content->ActiveSelf());
  RunFor(dialog->contentDelay - 0.2);
  EXPECT_FALSE(content->ActiveSelf());
  RunFor(0.3);
  EXPECT_TRUE(content->ActiveSelf()) << "after contentDelay";
  ASSERT_TRUE(RunGame([] { return HVComponent::GetInstance<HVGS::EmberwingSS::ExtraSpinsWon>(false, false); }, 60));
  auto* popup = HVComponent::GetInstance<HVGS::EmberwingSS::ExtraSpinsWon>(false, false);
  RunFor(0.1);
  const auto* value = popup->GetGameObject().FindChild("VALUE")->GetComponent<platform::Label>();
  // The trigger stops' scatters, read off the game file's strips.
  std::size_t scatters = 0;
  const std::vector<std::string> reels = Reels(file["feature"]["reelsets"][0]);
  for (std::size_t r = 0; r < reels.size(); ++r) {
    const std::vector<std::string> strip = Strip(file, reels[r]);
    for (int row = 0; row < 3; ++row)
      scatters +=
          strip[(file["trigger_stops"][r].get<std::size_t>() + static_cast<std::size_t>(row)) % strip.size()] == "S";
  }
  ASSERT_GE(scatters, 3u);
  EXPECT_EQ(value->Text(), std::to_string(file["feature"]["free_games"][scatters - 1].get<int>()));
  EXPECT_EQ(popup->spins.Get()->Text(), value->Text()) << "copied from the label's count";
  const platform::Handle<HVGS::EmberwingSS::ExtraSpinsWon> shown(popup);
  RunFor(HVGS::EmberwingSS::ExtraSpinsWon::kShowSeconds + 0.2);
  EXPECT_FALSE(shown.Get()) << "gone after its time";
}

TEST_F(Emberwing, AFireWhoseAnimatorNeverEndsItEndsTenSecondsOnAndNormalSpinsNeverBreatheFire) {
  // The dragons' animator without the behaviour that ends the fire.
  Open([](Json& scene) {
    for (auto& o : scene["objects"])
      if (o["name"] == "Reels")
        for (auto& c : o["children"])
          if (c["name"] == "Dragons") {
            Json kept = Json::array();
            for (const auto& comp : c["components"])
              if (comp["type"] != "HVGS.EmberwingSS.StopDragonFire") kept.push_back(comp);
            c["components"] = kept;
          }
  });
  // A mask kept from before does not make a paid spin breathe fire.
  Net()->SetWildMask("0,1,0,1,0");
  Script(serverKey, Json::array({Json::array({0, 0, 0, 0, 0})}));
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunGame([&] { return Count("games/emberwing/spin.php") == 1 && AtRest(); }, 30));
  EXPECT_FALSE(Dragons()->Firing());
  EXPECT_TRUE(Dragons()->activeDragons.empty());

  platform::LogCapture log;
  ToTheFreeSpins();
  ASSERT_TRUE(ToAFire());
  RunFor(9.5);
  EXPECT_TRUE(Dragons()->Firing());
  RunFor(0.6);
  EXPECT_FALSE(Dragons()->Firing());
  EXPECT_TRUE(log.Contains("did not reach the end of the fire within 10 s"));
  ASSERT_TRUE(RunGame([&] { return AtRest(); }, 10)) << "the spin ends and the button comes free";
}

TEST_F(Emberwing, ARestartInTheMiddleOfAFireResumesTheFreeSpinsWithFreshDragons) {
  Open();
  ToTheFreeSpins();
  ASSERT_TRUE(ToAFire());
  const int posts = Count(kFreeSpin);
  Restart();
  Open();
  EXPECT_EQ(HVSharedData::lastSpinType, "free");
  // The resumed feature's next free spin goes out at once; its own answer alone can start a fire.
  ASSERT_TRUE(RunGame([posts] { return Count(kFreeSpin) == posts + 1; }, 60)) << "the free spins go on";
  ASSERT_TRUE(RunGame([this] { return AtRest(); }, 60));
  EXPECT_FALSE(Dragons()->Firing());
  EXPECT_FALSE(Dragons()->CheckBlockModal());
  ASSERT_TRUE(Net()->WildMask());
  EXPECT_EQ(Split(*Net()->WildMask()).size(), 5u);
  EXPECT_EQ(Dragons()->lockedDragons.size(), Dragons()->activeDragons.size());
}

}  // namespace
}  // namespace emberwingtest
