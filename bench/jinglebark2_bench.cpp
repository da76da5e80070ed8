// Jinglebark2's parachuting monkeys, logic only: the shipped game scene's
// reelset with its monkey handler, a monkey falling down each of the five
// reels and fifteen cells (every visible one) named for conversion.
//   BM_FlatScan: the reference, the same cells as a plain array: each monkey
//     turns the named cells it has passed into symbol 0, steps/s.
//   BM_MonkeyStep: one tween step of the five monkeys through the handler
//     (each monkey's height read as a row, the named cells it passed turned
//     into symbol 0 on the reelset, their overlays deleted), steps/s, its
//     ratio to the flat scan measured just before in the same run (goal: at
//     most 2 times) and heap allocations per step (goal: none).
// Each step puts the cells back to a plain symbol afterwards on both sides, so
// every step converts all fifteen.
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
#include "engine/core/HVSharedData.h"
#include "engine/reelsets/Reelset.h"
#include "games/jinglebark2/JK2EventHandler.h"
#include "games/jinglebark2/JK2Network.h"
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

namespace jinglebark2bench {

using namespace HVEngine;
using HVGS::Jinglebark2::JK2EventHandler;
using platform::Json;

constexpr int kReels = 5;
constexpr int kRows = 3;
/// A plain symbol the cells go back to after each step.
constexpr int kPlain = 2;

Json ReadJsonFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::optional<Json> doc = platform::ParseJsonText(text.str());
  if (!doc) std::abort();
  return *doc;
}

/// The game's network without a server: the bench posts nothing.
class BenchNetwork : public HVGS::Jinglebark2::JK2Network {
  HV_COMPONENT(BenchNetwork, HVGS::Jinglebark2::JK2Network)

 protected:
  void Start() override {}
};

struct Game {
  Reelsets::Reelset* reelset = nullptr;
  JK2EventHandler* handler = nullptr;
  std::vector<JK2EventHandler::PathParams> monkeys;

  Game() {
    platform::Engine::Reset();
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    platform::Random::Seed(39);
    const Json file = ReadJsonFile(std::string(HV_GAMES_DIR) + "/jinglebark_2_ss.json");
    for (const auto& [id, strip] : file["strips"].items())
      HVPlayerPrefs::SetString("reel" + id, strip.get<std::string>());
    Json scene =
        ReadJsonFile(std::string(HV_SOURCE_DIR) + "/data/Bundles/jinglebark_2_ss.bundle")["scenes"]["Jinglebark2"];
    for (auto& o : scene["objects"]) {
      if (o["name"] == "Network") o["components"][0]["type"] = "BenchNetwork";
      if (o["name"] == "UI") o["components"] = {{{"type", "UIRoot"}}};
    }
    platform::SceneManager::RegisterScene("Jinglebark2", scene);
    if (!platform::SceneManager::LoadScene("Jinglebark2")) std::abort();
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
    for (int k = 0; k < kReels; ++k) {
      platform::GameObject* node = go->FindChild("monkey_" + std::to_string(k) + "_-3");
      if (!node) std::abort();
      monkeys.push_back(
          {platform::Handle<Reelsets::Reelset>(reelset), platform::Handle<platform::GameObject>(node), k, -3});
      // Inside the window, below its lowest row: a monkey that has passed every cell of its reel.
      node->GetTransform().SetLocalPosition({(static_cast<float>(k) + 0.5f) / kReels, 0.05f, 0});
    }
    if (handler->monkeyCount != 0 || handler->activeMonkeys != kReels) std::abort();
  }
  ~Game() {
    platform::Engine::Reset();
    HVPlayerPrefs::instance.reset();
  }
  void Reset() {
    for (int k = 0; k < kReels; ++k)
      for (int row = 0; row < kRows; ++row) reelset->SetReelItem(k, row, kPlain, false);
  }
  void Step() {
    for (const auto& m : monkeys) handler->MonkeyParachuteUpdate(m);
    benchmark::DoNotOptimize(reelset->GetSymbolID(kReels - 1, kRows - 1));
    Reset();
  }
};

/// The same cells and the same rule on a plain array.
struct Flat {
  struct Sub {
    int reel, pos;
  };
  std::array<int, kReels * kRows> cells{};
  std::array<Sub, kReels * kRows> subs{};
  std::array<float, kReels> heights{};
  Flat() {
    for (int k = 0; k < kReels; ++k) {
      heights[static_cast<std::size_t>(k)] = 0.05f;
      for (int row = 0; row < kRows; ++row) subs[static_cast<std::size_t>(k * kRows + row)] = {k, row};
    }
    cells.fill(kPlain);
  }
  void Step() {
    for (int k = 0; k < kReels; ++k) {
      const int row = std::max(0, static_cast<int>((heights[static_cast<std::size_t>(k)] + 0.2f) * kRows));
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

void BM_FlatScan(benchmark::State& state) {
  Flat flat;
  for (auto _ : state) flat.Step();
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FlatScan);

void BM_MonkeyStep(benchmark::State& state) {
  Game game;
  Flat flat;
  for (int i = 0; i < 50; ++i) game.Step();
  const int before = game.handler->Converted();
  game.Step();
  if (game.handler->Converted() - before != kReels * kRows) std::abort();  // every step converts all fifteen
  const double flatRate = Rate([&] { flat.Step(); }, 0.2);
  const double gameRate = Rate([&] { game.Step(); }, 0.2);
  const long long allocs = allocations.load();
  long long steps = 0;
  for (auto _ : state) {
    game.Step();
    ++steps;
  }
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["monkeys"] = static_cast<double>(game.monkeys.size());
  state.counters["x_flat"] = flatRate / gameRate;
  state.counters["allocs/step"] =
      static_cast<double>(allocations.load() - allocs) / static_cast<double>(std::max(1LL, steps));
}
BENCHMARK(BM_MonkeyStep);

}  // namespace jinglebark2bench
