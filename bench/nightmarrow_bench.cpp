// Nightmarrow's free spin on virtual time, logic only: the shipped game scene
// with its real spin button, network, answer processing, strip shifts, reel
// events and controller, the server's answers handed over in memory.
//   BM_NightmarrowFreeSpin: the reference, a free spin whose answer has no
//     substitutions, spins/s.
//   BM_NightmarrowFreeSpinSubs: the same spin with three substitutions (the
//     strips rewritten twice at the outcome, the cells placed under book
//     overlays after landing), spins/s, and the ratio of its time per spin to
//     the reference's measured just before in the same run (goal: at most 2).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/GameBench.h"
#include "games/nightmarrow/NMGameplay.h"

namespace nightmarrowbench {

using namespace HVEngine;
using HVGS::Nightmarrow::NMNetwork;
using namespace benchfixture;

/// Nightmarrow's network with the server replaced: no start-up, and each
/// free spin hands over the next of a few parsed answers at once.
class BenchNetwork : public NMNetwork {
  HV_COMPONENT(BenchNetwork, NMNetwork)

 public:
  static inline std::vector<SSSpinResponse> answers;
  static inline std::size_t next = 0;

  platform::Task PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) override {
    if (result) result(answers[next++ % answers.size()]);
    co_return;
  }

 protected:
  void Start() override {}
};

/// The shipped scene, no UI camera (nothing is drawn), in its free games.
struct Game {
  HVGS::Nightmarrow::NMGameplay* gameplay = nullptr;
  HVGS::Nightmarrow::NMSpinReelset* button = nullptr;
  Reelsets::Reelset* reelset = nullptr;

  explicit Game(bool withSubs) {
    const Json file = LoadGameScene({"nightmarrow", "nightmarrow", "Nightmarrow", 33});
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
    const std::string reels = Reels(file["feature"]["reelsets"][0]["reels"]);
    BenchNetwork::answers.clear();
    for (int i = 0; i < 12; ++i) {
      const std::string text = R"({"res":{"stop_stops":")" + Stops(i, 0) + R"(","stop_reels":")" + reels +
                               R"(","spin_id":")" + std::to_string(1000 + i) +
                               R"(","paytable_win":0,"feature":{"feature_id":"1","spins_left":"1000000","spins_done":"4"}}})";
      Network::SSSpinResponse answer;
      if (!platform::ParseJson(text, answer)) std::abort();
      auto keys = std::make_shared<NMNetwork::NMFeatureSpinResponse>();
      if (withSubs)
        keys->feature_subs = Json{{"a", {{"0", 2}, {"1", 0}, {"2", "W"}}},
                                  {"b", {{"0", 3}, {"1", 1}, {"2", "W"}}},
                                  {"c", {{"0", 4}, {"1", 2}, {"2", "W"}}}};
      answer.added = std::move(keys);
      BenchNetwork::answers.push_back(std::move(answer));
    }
    BenchNetwork::next = 0;
    OpenSession();
    HVSharedData::freeGames = 1000000;
    Gameplay::BaseGameNetwork::featureID = "1";
    gameplay = platform::GameObject::Find("Gameplay")->GetComponent<HVGS::Nightmarrow::NMGameplay>();
    button = platform::GameObject::Find("UI/SpinButton")->GetComponent<HVGS::Nightmarrow::NMSpinReelset>();
    reelset = platform::GameObject::Find("Reels/Reelset")->GetComponent<Reelsets::Reelset>();
    if (!gameplay || !button || !reelset) std::abort();
    for (int i = 0; i < 10; ++i) Frame();
    // In the middle of a feature, as a resume leaves it: the free-games label
    // shows, so no processed spin takes the count for a new feature (and its pick).
    if (auto* label = gameplay->freeGamesLabel.Get()) label->GetGameObject().SetActive(true);
    gameplay->SetObjectsState(true);
    gameplay->SetLabelContent(true);
    for (int i = 0; i < 2; ++i) Frame();
  }
  ~Game() { EndGameScene(); }
  static void Frame() { platform::Engine::Tick(platform::Time::kFixedDeltaTime); }
  bool AtRest() const { return !reelset->Spinning() && gameplay->HasProcessedSpin() && !button->Blocked(); }
  /// One cycle: the press, then frames of one fixed step until the spin is processed.
  int Spin() {
    button->Spin();
    int frames = 0;
    bool started = false;
    while (frames < 4000) {
      Frame();
      ++frames;
      started = started || reelset->Spinning();
      if (started && AtRest()) return frames;
    }
    std::abort();
  }
};

void BM_NightmarrowFreeSpin(benchmark::State& state) {
  Game g(false);
  TimeSpins(state, g);
}
BENCHMARK(BM_NightmarrowFreeSpin)->Unit(benchmark::kMicrosecond);

void BM_NightmarrowFreeSpinSubs(benchmark::State& state) {
  const double reference = ReferenceRate(Game(false));
  Game g(true);
  const double rate = TimeSpins(state, g);
  state.counters["plain_spins_per_s"] = reference;
  state.counters["time_ratio_to_plain"] = reference / rate;
}
BENCHMARK(BM_NightmarrowFreeSpinSubs)->Unit(benchmark::kMicrosecond);

}  // namespace nightmarrowbench
