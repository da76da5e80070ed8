// Tidewhistle on virtual time, logic only: the shipped game scene with its
// real spin button, network, answer processing, strip shifts, reel events
// and controller, the server's answers handed over in memory.
//   BM_TidewhistleBaseSpin: the reference, a paid spin of the base machine, spins/s.
//   BM_TidewhistleFreeSpin: a free spin of the free-game machine whose answer
//     carries the pot block (three new pot values each spin, read and shown
//     on the pot labels), spins/s, and its ratio to the base spin measured
//     just before in the same run (goal: at most 1.5 times the base spin's time).
//   BM_TidewhistlePotLabels: a frame of 300 pot labels while the pots hold,
//     beside a flat loop comparing 300 values to the ones shown; writes and
//     heap allocations per frame (goal: none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/GameBench.h"
#include "bench/AllocationCounter.h"
#include "games/tidewhistle/TWGameplay.h"
#include "platform/ui/Label.h"

using benchfixture::allocations;

namespace tidewhistlebench {

using namespace HVEngine;
using HVGS::Tidewhistle::TWNetwork;
using namespace benchfixture;

/// Tidewhistle's network with the server replaced: each post hands over the
/// next of a few parsed answers at once; free answers take the game's own wrap.
class BenchNetwork : public TWNetwork {
  HV_COMPONENT(BenchNetwork, TWNetwork)

 public:
  static inline std::vector<SSSpinResponse> normal;
  static inline std::vector<TWFeatureSpinResponseRaw> feature;
  static inline std::size_t next = 0;

  platform::Task PostSpinToServerSS(Form form, Reelset* r, SpinResult result) override {
    UpdatePendingBet(r);
    if (result) result(normal[next++ % normal.size()]);
    co_return;
  }
  platform::Task PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) override {
    if (result) result(WrapFeatureAnswer(feature[next++ % feature.size()]));
    co_return;
  }

 protected:
  void Start() override {}
};

struct Game {
  HVGS::Tidewhistle::TWGameplay* gameplay = nullptr;
  HVGS::Tidewhistle::TWSpinReelset* button = nullptr;

  explicit Game(bool inFeature) {
    const Json file = LoadGameScene({"tidewhistle", "tidewhistle", "Tidewhistle", 32});
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
    BenchNetwork::normal.clear();
    BenchNetwork::feature.clear();
    const std::string base = Reels(file["base"]["reels"]);
    const std::string free = Reels(file["feature"]["wild_reelsets"]["2"]["reels"]);
    for (int i = 0; i < 12; ++i) {
      Network::SSSpinResponse answer;
      if (!platform::ParseJson(R"({"res":)" + SpinData(Stops(i, 0), base, i) + "}", answer)) std::abort();
      BenchNetwork::normal.push_back(std::move(answer));
      const std::string pots = R"(,"feature":{"feature_id":"1","spins_left":"1000000","spins_done":"7",)"
                               R"("freespins":"10","nr_wilds":"2"},"jackpots":{"polly":")" +
                               std::to_string(500 + i) + R"(","peggy":")" + std::to_string(1200 + i) +
                               R"(","pirate":")" + std::to_string(3100 + i) + R"(","awarded":""})";
      TWNetwork::TWFeatureSpinResponseRaw raw;
      if (!platform::ParseJson(R"({"res":)" + SpinData(Stops(i, 1), free, i, pots) + "}", raw)) std::abort();
      BenchNetwork::feature.push_back(std::move(raw));
    }
    BenchNetwork::next = 0;
    OpenSession();
    gameplay = platform::GameObject::Find("Gameplay")->GetComponent<HVGS::Tidewhistle::TWGameplay>();
    button = platform::GameObject::Find("UI/SpinButton")->GetComponent<HVGS::Tidewhistle::TWSpinReelset>();
    if (!gameplay || !button) std::abort();
    for (int i = 0; i < 10; ++i) Frame();
    if (inFeature) {
      HVSharedData::freeGames = 1000000;
      HVSharedData::lastSpinType = "free";
      Gameplay::BaseGameNetwork::featureID = "1";
      gameplay->ResumeFeature();  // the free-game machine shown; it presses the button once
      RunToRest();
      if (!gameplay->FeatureMachine()->GetGameObject().ActiveInHierarchy()) std::abort();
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
  int Spin() {
    button->Spin();
    return RunToRest();
  }
};

void BM_TidewhistleBaseSpin(benchmark::State& state) {
  Game g(false);
  TimeSpins(state, g);
}
BENCHMARK(BM_TidewhistleBaseSpin)->Unit(benchmark::kMicrosecond);

void BM_TidewhistleFreeSpin(benchmark::State& state) {
  const double reference = ReferenceRate(Game(false));
  Game g(true);
  const double rate = TimeSpins(state, g);
  state.counters["base_spins_per_s"] = reference;
  // Time of a free spin over the time of a base spin.
  state.counters["time_ratio_to_base"] = reference / rate;
  if (TWNetwork::pollyPot < 500) state.SkipWithError("the free answers' pots were not read");
}
BENCHMARK(BM_TidewhistleFreeSpin)->Unit(benchmark::kMicrosecond);

constexpr int kLabels = 300;

void BM_TidewhistlePotLabels(benchmark::State& state) {
  platform::Engine::Reset();
  std::vector<platform::Label*> labels;
  for (int i = 0; i < kLabels; ++i) {
    platform::GameObject* go = platform::GameObject::Create("Pot" + std::to_string(i));
    labels.push_back(go->AddComponent<platform::Label>());
    go->AddComponent<HVGS::Tidewhistle::TWJackpot>()->jackpotType =
        static_cast<HVGS::Tidewhistle::JackpotType>(i % 3);
  }
  TWNetwork::pollyPot = 5000;
  TWNetwork::peggyPot = 12340;
  TWNetwork::piratePot = 31200;
  for (int i = 0; i < 5; ++i) platform::Engine::Tick(platform::Time::kFixedDeltaTime);
  // The flat reference: the same compares over plain values.
  std::vector<std::int64_t> shown(kLabels), pots{5000, 12340, 31200};
  for (int i = 0; i < kLabels; ++i) shown[static_cast<std::size_t>(i)] = pots[static_cast<std::size_t>(i % 3)];
  long long changed = 0;
  const auto flatStart = std::chrono::steady_clock::now();
  const int flatRounds = 200000;
  for (int k = 0; k < flatRounds; ++k)
    for (int i = 0; i < kLabels; ++i) {
      const std::int64_t v = pots[static_cast<std::size_t>(i % 3)];
      if (v != shown[static_cast<std::size_t>(i)]) ++changed;
      benchmark::DoNotOptimize(shown[static_cast<std::size_t>(i)]);
    }
  const double flatNs =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - flatStart).count() / flatRounds;
  std::vector<std::uint64_t> before;
  for (platform::Label* l : labels) before.push_back(l->ChangeCount());
  const long long allocsBefore = allocations.load();
  long long frames = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    platform::Engine::Tick(platform::Time::kFixedDeltaTime);
    ++frames;
  }
  const double frameNs =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / static_cast<double>(frames);
  const long long allocs = allocations.load() - allocsBefore;
  long long writes = 0;
  for (std::size_t i = 0; i < labels.size(); ++i) writes += static_cast<long long>(labels[i]->ChangeCount() - before[i]);
  state.counters["flat_compare_ns"] = flatNs;
  state.counters["ratio_to_flat"] = frameNs / std::max(1e-9, flatNs);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["labels_rewritten"] = static_cast<double>(writes + changed);
  platform::Engine::Reset();
}
BENCHMARK(BM_TidewhistlePotLabels)->Unit(benchmark::kMicrosecond);

}  // namespace tidewhistlebench
