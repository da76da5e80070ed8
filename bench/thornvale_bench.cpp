// Thornvale's spin cycle on virtual time, logic only: the shipped game scene
// with its real spin button, network, answer processing, strip shifts, reel
// events, win counters and controller, the server's answers handed over in
// memory instead of over HTTP.
//   BM_ThornvaleBaseSpin: the reference, a base-game spin of the one base
//     reelset, spins/s.
//   BM_ThornvaleFeatureSpin: a free spin of all four feature reelsets at
//     once, spins/s, and the ratio to the base spin measured just before in
//     the same run (goal: at least 300 feature spins/s).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/GameBench.h"
#include "games/thornvale/Gameplay.h"

namespace thornvalebench {

using namespace HVEngine;
using HVGS::Thornvale::GameNetwork;
using namespace benchfixture;

/// Thornvale's network with the server replaced: no start-up, and each post
/// hands over the next of a few parsed answers at once.
class BenchNetwork : public GameNetwork {
  HV_COMPONENT(BenchNetwork, GameNetwork)

 public:
  static inline std::vector<SSSpinResponse> normal;
  static inline std::vector<HVGS::Thornvale::TVMultiSpinResponseSet> feature;
  static inline std::size_t next = 0;

  platform::Task PostSpinToServerSS(Form form, Reelset* r, SpinResult result) override {
    UpdatePendingBet(r);
    potentialFreeSpins = 10;
    if (result) result(normal[next++ % normal.size()]);
    co_return;
  }
  platform::Task PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) override {
    // Reelset 0 comes first in every spin: it moves on to the next shared answer.
    if (r && r->multiReelsetIndex == 0) ++next;
    if (result) result(Extract(feature[next % feature.size()], r));
    co_return;
  }

 protected:
  void Start() override {}
};

/// Thornvale's shipped scene, no UI camera (nothing is drawn), with the
/// feature laid out as a resume leaves it when every reelset is open.
struct Game {
  HVGS::Thornvale::Gameplay* gameplay = nullptr;
  HVGS::Thornvale::SpinReelset* button = nullptr;

  explicit Game(bool inFeature) {
    const Json file = LoadGameScene({"thornvale", "thornvale", "Thornvale", 21});
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
    BenchNetwork::normal.clear();
    BenchNetwork::feature.clear();
    const std::string base = Reels(file["base"]["reels"]);
    for (int i = 0; i < 12; ++i) {
      Network::SSSpinResponse answer;
      if (!platform::ParseJson(R"({"res":)" + SpinData(Stops(i, 0), base, i) + "}", answer)) std::abort();
      BenchNetwork::normal.push_back(std::move(answer));
      std::string parts = R"({"res":{)";
      for (std::size_t k = 0; k < file["feature"]["reelsets"].size(); ++k) {
        const char* block = k == 0 ? R"(,"feature":{"feature_id":"1","spins_left":"1000000","spins_done":"7",)"
                                     R"("spins_to_next_reelset":{"1":0,"2":0,"3":0}})"
                                   : "";
        parts += (k ? "," : "") + std::string("\"") + std::to_string(k) + "\":" +
                 SpinData(Stops(i, static_cast<int>(k) + 1), Reels(file["feature"]["reelsets"][k]["reels"]), i, block);
      }
      HVGS::Thornvale::TVMultiSpinResponseSet set;
      if (!platform::ParseJson(parts + "}}", set)) std::abort();
      BenchNetwork::feature.push_back(std::move(set));
    }
    BenchNetwork::next = 0;
    OpenSession();
    gameplay = platform::GameObject::Find("Gameplay")->GetComponent<HVGS::Thornvale::Gameplay>();
    button = platform::GameObject::Find("UI/SpinButton")->GetComponent<HVGS::Thornvale::SpinReelset>();
    if (!gameplay || !button) std::abort();
    for (int i = 0; i < 10; ++i) Frame();
    if (inFeature) {
      auto* net = platform::GameObject::Find("Network")->GetComponent<GameNetwork>();
      net->spinsLeft = Json{{"1", 0}, {"2", 0}, {"3", 0}};
      HVSharedData::freeGames = 1000000;
      HVSharedData::lastSpinType = "free";
      Gameplay::BaseGameNetwork::featureID = "1";
      gameplay->ResumeFeature();  // every reelset open; it presses the button once
      RunToRest();
      if (gameplay->GetActiveReelsets().size() != 4) std::abort();
    }
  }
  ~Game() { EndGameScene(); }
  static void Frame() { platform::Engine::Tick(platform::Time::kFixedDeltaTime); }
  bool AtRest() {
    for (auto* r : gameplay->GetActiveReelsets())
      if (r->Spinning()) return false;
    return gameplay->HasProcessedSpin() && !button->Blocked();
  }
  int RunToRest() {
    int frames = 0;
    bool started = false;
    while (frames < 4000) {
      Frame();
      ++frames;
      for (auto* r : gameplay->GetActiveReelsets()) started = started || r->Spinning();
      if (started && AtRest()) return frames;
    }
    std::abort();
  }
  /// One cycle: the press, then frames of one fixed step until the spin is processed.
  int Spin() {
    button->Spin();
    return RunToRest();
  }
};

void BM_ThornvaleBaseSpin(benchmark::State& state) {
  Game g(false);
  TimeSpins(state, g);
}
BENCHMARK(BM_ThornvaleBaseSpin)->Unit(benchmark::kMicrosecond);

void BM_ThornvaleFeatureSpin(benchmark::State& state) {
  const double reference = ReferenceRate(Game(false));
  Game g(true);
  const double rate = TimeSpins(state, g);
  state.counters["base_spins_per_s"] = reference;
  state.counters["ratio_to_base"] = rate / reference;
}
BENCHMARK(BM_ThornvaleFeatureSpin)->Unit(benchmark::kMicrosecond);

}  // namespace thornvalebench
