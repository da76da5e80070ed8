// Bambrel's flying wilds, logic only: the shipped game scene's four
// free-games reelsets, each with its flying-wilds handler, 25 wilds in flight
// on each.
//   BM_FlatOffsets: the reference, a plain array of 100 offsets and scales
//     moved toward their cells by the same rule, steps/s.
//   BM_FlyingWildsStep: one fixed step of the 100 flights through the
//     handlers (each wild's offset object, its overlay's scale, the board),
//     steps/s, its ratio to the flat step measured just before in the same
//     run (goal: at most 3 times) and heap allocations per step (goal: none).
// Each step starts every flight again from its first offset, so both sides
// measure flights in the air, never ones that have landed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/HVPlayerPrefs.h"
#include "games/bambrel/FlyingWilds.h"
#include "games/bambrel/GameNetwork.h"
#include "engine/reelsets/Reelset.h"
#include "platform/core/Core.h"
#include "platform/data/PrefsStore.h"
#include "platform/scene/SceneManager.h"

namespace {
std::atomic<long long> allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace bambrelbench {

using namespace HVEngine;
using HVGS::Bambrel::BMLFlyingWilds;
using platform::Json;

constexpr int kWilds = 100;
constexpr int kWildsPerReel = 5;

Json ReadJsonFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::optional<Json> doc = platform::ParseJsonText(text.str());
  if (!doc) std::abort();
  return *doc;
}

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
    platform::Engine::Reset();
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    platform::Random::Seed(38);
    const Json file = ReadJsonFile(std::string(HV_GAMES_DIR) + "/bambrel_ss.json");
    for (const auto& [id, strip] : file["strips"].items()) HVPlayerPrefs::SetString("reel" + id, strip.get<std::string>());
    Json scene = ReadJsonFile(std::string(HV_SOURCE_DIR) + "/data/Bundles/bambrel_ss.bundle")["scenes"]["Bambrel"];
    for (auto& o : scene["objects"]) {
      if (o["name"] == "Network") o["components"][0]["type"] = "BenchNetwork";
      if (o["name"] == "UI") o["components"] = {{{"type", "UIRoot"}}};
      if (o["name"] == "Reels")
        for (auto& c : o["children"])
          if (c["name"] == "Feature") c["active"] = true;
    }
    platform::SceneManager::RegisterScene("Bambrel", scene);
    if (!platform::SceneManager::LoadScene("Bambrel")) std::abort();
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
  ~Game() {
    platform::Engine::Reset();
    HVPlayerPrefs::instance.reset();
  }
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

template <class F>
double Rate(F&& step, double seconds) {
  const auto start = std::chrono::steady_clock::now();
  long long n = 0;
  double elapsed = 0;
  while (elapsed < seconds) {
    for (int i = 0; i < 100; ++i) step();
    n += 100;
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  return static_cast<double>(n) / elapsed;
}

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
  const double flatRate = Rate([&] { flat.Step(); }, 0.2);
  const double gameRate = Rate([&] { game.Step(); }, 0.2);
  const long long before = allocations.load();
  long long steps = 0;
  for (auto _ : state) {
    game.Step();
    ++steps;
  }
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["wilds"] = static_cast<double>(game.flights.size());
  state.counters["x_flat"] = flatRate / gameRate;
  state.counters["allocs/step"] = static_cast<double>(allocations.load() - before) / static_cast<double>(std::max(1LL, steps));
}
BENCHMARK(BM_FlyingWildsStep);

}  // namespace bambrelbench
