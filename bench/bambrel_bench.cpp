// Bambrel's flying wilds, logic only: the shipped game scene's four
// free-games reelsets, each with its flying-wilds handler, 25 wilds in flight
// on each.
//   BM_FlatOffsets: the reference, a plain array of 100 offsets and scales
//     moved toward their cells by the same rule, steps/s.
//   BM_FlyingWildsStep: one fixed step of the 100 flights through the
//     handlers (each wild's offset object, its overlay's scale, the board),
//     steps/s, its ratio to the flat step measured in turns with it in the
//     same run (goal: at most 3 times) and heap allocations per step (goal: none).
// Each step starts every flight again from its first offset, so both sides
// measure flights in the air, never ones that have landed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/GameBench.h"
#include "engine/reelsets/Reelset.h"
#include "games/bambrel/FlyingWilds.h"
#include "games/bambrel/GameNetwork.h"

using benchfixture::allocations;

namespace bambrelbench {

using namespace HVEngine;
using HVGS::Bambrel::BMLFlyingWilds;
using namespace benchfixture;

constexpr int kWilds = 100;
constexpr int kWildsPerReel = 5;

/// The game's network without a server: the bench posts nothing.
class BenchNetwork : public HVGS::Bambrel::GameNetwork {
  HV_COMPONENT(BenchNetwork, HVGS::Bambrel::GameNetwork)

 protected:
  void Start() override {}
};

/// One flight: the handler that flies it, its cell and its offset object.
struct Flight {
  BMLFlyingWilds* handler;
  int reel, row;
  platform::GameObject* object;
  platform::Vec3 start;
};

struct Game {
  std::vector<Flight> flights;

  Game() {
    LoadGameScene({"bambrel_ss", "bambrel_ss", "Bambrel", 38, false}, [](Json& o) {
      if (o["name"] == "Reels")
        for (auto& c : o["children"])
          if (c["name"] == "Feature") c["active"] = true;
    });
    for (int i = 0; i < 10; ++i) platform::Engine::Tick(platform::Time::kFixedDeltaTime);
    for (int set = 0; set < 4; ++set) {
      platform::GameObject* go = platform::GameObject::Find("Reels/Feature/Set" + std::to_string(set) + "/Reelset" + std::to_string(set));
      auto* reelset = go ? go->GetComponent<Reelsets::Reelset>() : nullptr;
      auto* wilds = go ? go->GetComponent<BMLFlyingWilds>() : nullptr;
      if (!reelset || !wilds) std::abort();
      wilds->r = platform::Handle<Reelsets::Reelset>(reelset);
      // Five wilds on each reel's strip, the rest plain symbols: 25 flights a reelset.
      for (int k = 0; k < reelset->ReelsCount(); ++k)
        for (int i = 0; i < reelset->GetReelHeight(k); ++i)
          reelset->SetDirectReelItem(k, i, i < kWildsPerReel ? 0 : 1, false, true);
      wilds->AddWilds();
      for (int k = 0; k < reelset->ReelsCount(); ++k)
        for (int row = 0; row < reelset->GetReelHeight(k); ++row)
          if (platform::GameObject* o = reelset->GetPositionOffset(k, row))
            flights.push_back({wilds, k, row, o, o->GetTransform().LocalPosition()});
    }
    if (flights.size() < static_cast<std::size_t>(kWilds)) std::abort();
    flights.resize(kWilds);
  }
  ~Game() { EndGameScene(); }
  void Step() {
    for (const Flight& f : flights) {
      benchmark::DoNotOptimize(f.handler->UpdateOffset(f.reel, f.row, f.object));
      f.object->GetTransform().SetLocalPosition(f.start);
    }
  }
};

/// The same rule on plain arrays: each axis toward 0 by the larger of 0.05 and a tenth, never past
/// it; the scale down toward 1.
struct Flat {
  std::array<platform::Vec3, kWilds> start{}, at{};
  std::array<float, kWilds> scale{};
  Flat() {
    for (int i = 0; i < kWilds; ++i) {
      const float a = 0.5f + 0.015f * static_cast<float>(i);
      start[static_cast<std::size_t>(i)] = {i % 2 ? a / 5 : -a / 5, i % 3 ? a / 3 : -a / 3, 0};
      scale[static_cast<std::size_t>(i)] = 5;
    }
  }
  static float Toward(float v) {
    const float d = std::max(0.05f, std::abs(v) * 0.1f);
    return v > 0 ? std::max(0.0f, v - d) : std::min(0.0f, v + d);
  }
  void Step() {
    for (std::size_t i = 0; i < at.size(); ++i) {
      platform::Vec3 p = start[i];
      p.x = Toward(p.x);
      p.y = Toward(p.y);
      p.z = std::min(0.0f, p.z + 0.01f);
      float& s = scale[i];
      if (s != 1) s = std::max(1.0f, s - std::max(0.1f, (s - 1) * 0.1f));
      at[i] = p;
      benchmark::DoNotOptimize(p.x != 0 || p.y != 0 || s != 1);
    }
    benchmark::ClobberMemory();
  }
};

void BM_FlatOffsets(benchmark::State& state) {
  Flat flat;
  for (auto _ : state) flat.Step();
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FlatOffsets);

void BM_FlyingWildsStep(benchmark::State& state) {
  Game game;
  Flat flat;
  for (int i = 0; i < 50; ++i) game.Step();  // past each wild's first step (its board count)
  const double ratio = TimesSlower([&] { game.Step(); }, [&] { flat.Step(); });
  const long long before = allocations.load();
  long long steps = 0;
  for (auto _ : state) {
    game.Step();
    ++steps;
  }
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["wilds"] = static_cast<double>(game.flights.size());
  state.counters["x_flat"] = ratio;
  state.counters["allocs/step"] = static_cast<double>(allocations.load() - before) / static_cast<double>(std::max(1LL, steps));
}
BENCHMARK(BM_FlyingWildsStep);

}  // namespace bambrelbench
