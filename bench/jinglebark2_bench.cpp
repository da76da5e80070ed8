// Jinglebark2's parachuting monkeys, logic only: the shipped game scene's
// reelset with its monkey handler, a monkey falling down each of the five
// reels and fifteen cells (every visible one) named for conversion.
//   BM_FlatScan: the reference, the same step on plain arrays: each monkey's
//     eased progress and its point on the two-node path, then the named cells
//     it has passed turned into symbol 0, steps/s.
//   BM_MonkeyStep: one step of the five monkeys' tweens: each tween's eased
//     point on its path written to its object, and its update call through the
//     handler (the object's height read as a row, the named cells it passed
//     turned into symbol 0 on the reelset, their overlays deleted), steps/s,
//     its ratio to the flat step measured in turns with it in the same run
//     (goal: at most 2 times) and heap allocations per step (goal: none).
// The monkeys hang below the window's last row, their tweens running: each
// step updates them where they are (no time passes), and puts the cells back to
// a plain symbol afterwards on both sides, so every step converts all fifteen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/GameBench.h"
#include "engine/reelsets/Reelset.h"
#include "games/jinglebark2/JK2EventHandler.h"
#include "games/jinglebark2/JK2Network.h"
#include "platform/media/PathTween.h"

using benchfixture::allocations;

namespace jinglebark2bench {

using namespace HVEngine;
using HVGS::Jinglebark2::JK2EventHandler;
using namespace benchfixture;

constexpr int kReels = 5;
constexpr int kRows = 3;
/// A plain symbol the cells go back to after each step.
constexpr int kPlain = 2;
/// Below this height a monkey has passed all three rows (its row, (y + 0.2) x 3, is 0).
constexpr float kBelowRows = 0.1f;

/// The game's network without a server: the bench posts nothing.
class BenchNetwork : public HVGS::Jinglebark2::JK2Network {
  HV_COMPONENT(BenchNetwork, HVGS::Jinglebark2::JK2Network)

 protected:
  void Start() override {}
};

struct Game {
  Reelsets::Reelset* reelset = nullptr;
  JK2EventHandler* handler = nullptr;
  std::vector<platform::PathTween*> tweens;

  Game() {
    LoadGameScene({"jinglebark_2_ss", "jinglebark_2_ss", "Jinglebark2", 39, false});
    for (int i = 0; i < 10; ++i) platform::Engine::Tick(platform::Time::kFixedDeltaTime);
    platform::GameObject* go = platform::GameObject::Find("Reels/Reelset");
    reelset = go ? go->GetComponent<Reelsets::Reelset>() : nullptr;
    handler = go ? go->GetComponent<JK2EventHandler>() : nullptr;
    auto* net = platform::GameObject::Find("Network")->GetComponent<BenchNetwork>();
    if (!reelset || !handler || !net || reelset->ReelsCount() != kReels) std::abort();
    // A monkey on every reel; every visible cell named.
    net->monkey_mask = HVGS::Jinglebark2::JK2Network::MonkeyMask{};
    net->featureSubs.emplace();
    for (int k = 0; k < kReels; ++k) {
      net->monkey_mask->emplace_back(std::to_string(k), 1);
      for (int row = 0; row < kRows; ++row) net->featureSubs->push_back({k, row, std::string("W")});
    }
    Reset();
    handler->canAddMonkeys = true;
    if (!handler->AddParachutingMonkeys(reelset)) std::abort();
    for (int i = 0; i < 15; ++i) platform::Engine::Tick(platform::Time::kFixedDeltaTime);  // launched at 0.25 s
    std::vector<platform::GameObject*> nodes;
    for (int k = 0; k < kReels; ++k) {
      platform::GameObject* node = go->FindChild("monkey_" + std::to_string(k) + "_-3");
      auto* tween = node ? node->GetComponent<platform::PathTween>() : nullptr;
      if (!tween || !tween->Running()) std::abort();
      nodes.push_back(node);
      tweens.push_back(tween);
    }
    // The fall goes on until every monkey is below the lowest row, still inside the window and
    // falling: a monkey that has passed every cell of its reel.
    for (int i = 0; i < 1000 && nodes.back()->GetTransform().LocalPosition().y > kBelowRows; ++i)
      platform::Engine::Tick(platform::Time::kFixedDeltaTime);
    for (std::size_t k = 0; k < tweens.size(); ++k)
      if (!tweens[k]->Running() || nodes[k]->GetTransform().LocalPosition().y > kBelowRows) std::abort();
    if (handler->monkeyCount != 0 || handler->activeMonkeys != kReels) std::abort();
  }
  ~Game() { EndGameScene(); }
  void Reset() {
    for (int k = 0; k < kReels; ++k)
      for (int row = 0; row < kRows; ++row) reelset->SetReelItem(k, row, kPlain, false);
  }
  void Step() {
    for (platform::PathTween* t : tweens) t->Advance(0);
    benchmark::DoNotOptimize(reelset->GetSymbolID(kReels - 1, kRows - 1));
    Reset();
  }
};

/// The same step on plain arrays: each monkey's progress eased (sine in) onto its two-node path (a
/// curve that starts and stops on its nodes), its height stored, then the rule on the cells.
struct Flat {
  struct Sub {
    int reel, pos;
  };
  struct Monkey {
    float from, to, elapsed, seconds, y;
  };
  std::array<int, kReels * kRows> cells{};
  std::array<Sub, kReels * kRows> subs{};
  std::array<Monkey, kReels> monkeys{};
  explicit Flat(const Game& game) {
    for (int k = 0; k < kReels; ++k) {
      const platform::PathTween& t = *game.tweens[static_cast<std::size_t>(k)];
      monkeys[static_cast<std::size_t>(k)] = {t.Nodes().front().y, t.Nodes().back().y, t.Elapsed(), t.Duration(), 0};
      for (int row = 0; row < kRows; ++row) subs[static_cast<std::size_t>(k * kRows + row)] = {k, row};
    }
    cells.fill(kPlain);
  }
  void Step() {
    for (int k = 0; k < kReels; ++k) {
      Monkey& m = monkeys[static_cast<std::size_t>(k)];
      const float u = 1 - std::cos(m.elapsed / m.seconds * std::numbers::pi_v<float> / 2);
      m.y = m.from + (m.to - m.from) * (0.5f * u + 1.5f * u * u - u * u * u);
      benchmark::DoNotOptimize(m.y);
      const int row = std::max(0, static_cast<int>((m.y + 0.2f) * kRows));
      if (row >= kRows) continue;
      for (int r = 0; r < kRows - row; ++r) {
        int& cell = cells[static_cast<std::size_t>(k * kRows + r)];
        if (cell == 0) continue;
        const bool named =
            std::any_of(subs.begin(), subs.end(), [&](const Sub& s) { return s.reel == k && s.pos == r; });
        if (named) cell = 0;
      }
    }
    benchmark::DoNotOptimize(cells.back());
    benchmark::ClobberMemory();
    cells.fill(kPlain);
  }
};

void BM_FlatScan(benchmark::State& state) {
  const Game game;
  Flat flat(game);
  for (auto _ : state) flat.Step();
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FlatScan);

void BM_MonkeyStep(benchmark::State& state) {
  Game game;
  Flat flat(game);
  for (int i = 0; i < 50; ++i) game.Step();
  const int before = game.handler->Converted();
  game.Step();
  if (game.handler->Converted() - before != kReels * kRows) std::abort();  // every step converts all fifteen
  const double ratio = TimesSlower([&] { game.Step(); }, [&] { flat.Step(); });
  const long long allocs = allocations.load();
  long long steps = 0;
  for (auto _ : state) {
    game.Step();
    ++steps;
  }
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["monkeys"] = static_cast<double>(game.tweens.size());
  state.counters["x_flat"] = ratio;
  state.counters["allocs/step"] =
      static_cast<double>(allocations.load() - allocs) / static_cast<double>(std::max(1LL, steps));
}
BENCHMARK(BM_MonkeyStep);

}  // namespace jinglebark2bench
