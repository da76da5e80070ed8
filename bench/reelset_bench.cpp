// The reel engine's per-fixed-step cost and its whole-spin throughput.
//   BM_Animate/5x3, /6x4: one Animate() with every reel spinning and every
//     cell animating its sprite sheet (goals: 3 us and 5 us per step), beside
//     a flat array update of the same cells measured in the same run.
//   BM_FullSpin: one spin as the gameplay drives it, logic only, from the
//     start to the last reel at rest (goal: 2,000 spins/s).
//   BM_SpinMemory: 100,000 spins; reports heap allocations and resident
//     memory before and after (goal: flat).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/HVComponent.h"
#include "engine/reelsets/Reelset.h"
#include "platform/core/Core.h"
#include "platform/media/Material.h"
#include "platform/media/Texture.h"
#include "platform/scene/SceneData.h"

using benchfixture::allocations;

namespace {
using namespace HVEngine::Reelsets;

/// Resident memory in kB, from /proc.
long ResidentKb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4;
}

/// A reel machine of `reels` x `rows` with eight symbols on a 4x4 grid sheet each.
struct Machine {
  platform::Texture texture{"symbols", 512, 512};
  std::vector<std::unique_ptr<platform::Material>> materials;
  Reelset* reelset = nullptr;

  Machine(int reels, int rows, bool animated) {
    platform::Engine::Reset();
    platform::Json symbols = platform::Json::array();
    for (const char* name : {"A", "B", "C", "D", "E", "W", "S", "T"}) {
      platform::Json s = {{"name", name}, {"spinAnimated", animated}, {"maxInstances", std::vector<int>(reels, 5)}};
      if (std::string(name) == "T") s["size"] = 2;
      symbols.push_back(s);
    }
    platform::Json reelList = platform::Json::array();
    for (int r = 0; r < reels; ++r) reelList.push_back({{"visibleSymbols", rows}});
    const platform::Json scene = {{"objects",
                                   {{{"name", "Reels"},
                                     {"components",
                                      {{{"type", "SymbolManager"}, {"fields", {{"symbols", symbols}}}},
                                       {{"type", "OverlayManager"}},
                                       {{"type", "PaylineManager"}},
                                       {{"type", "PayoutManager"}},
                                       {{"type", "ReelsetEventHandler"}},
                                       {{"type", "Reelset"}, {"fields", {{"reels", reelList}}}}}}}}}};
    platform::SceneData::BuildScene(scene, platform::Engine::ActiveScene());
    reelset = platform::GameObject::Find("Reels")->GetComponent<Reelset>();
    SymbolManager* table = reelset->symbols.Get();
    for (int i = 0; i < table->SymbolCount(); ++i) {
      auto m = std::make_unique<platform::Material>(std::string(HVEngine::HVSpriteSheet::kSheetShader));
      m->SetFloat("Animated", 1);
      m->SetTexture("_MainTex", &texture);
      m->SetTextureScale("_MainTex", {0.25f, 0.25f});
      m->SetColor({1, 1, 1, 1});
      table->GetSymbolData(i)->Setmaterial(m.get());
      materials.push_back(std::move(m));
    }
    for (int r = 0; r < reels; ++r) reelset->SetReelHeight(r, 30, true);
  }
  ~Machine() { platform::Engine::Reset(); }

  /// One spin as the gameplay drives it: endless start, answer after 10 steps,
  /// re-timing, stops once every reel has moved, then on to rest.
  int Spin(int stop) {
    const int count = reelset->ReelsCount();
    int started[8];
    for (int r = 0; r < count; ++r) {
      started[r] = reelset->GetReelStartSymbol(r);
      reelset->Spin(r, 100000, true, false);
    }
    int steps = 0;
    for (; steps < 10; ++steps) reelset->Animate();
    reelset->NormalizeSpin(2 - steps * platform::Time::kFixedDeltaTime, 8, false);
    for (bool passed = false; !passed; ++steps) {
      passed = true;
      for (int r = 0; r < count; ++r)
        passed = passed && (reelset->GetReelStartSymbol(r) != started[r] || reelset->GetRemainingSpin(r) == 0);
      if (!passed) reelset->Animate();
    }
    reelset->ResetOffset();
    for (int r = 0; r < count; ++r) reelset->SetReelStartSymbol(r, reelset->TargetStartup(r) - (stop + r) % 30, true);
    while (reelset->Spinning()) {
      reelset->Animate();
      ++steps;
    }
    return steps;
  }
};

/// The flat reference of one Animate: every drawn cell of every reel in a
/// plain array, its scale and sprite frame stepped and the frame's grid cell
/// written as a texture offset, and each reel's spin stepped.
struct FlatCells {
  struct Cell {
    float scale = 1, targetScale = 1, scaleSpeed = 0, frame = 0;
    int shown = -1;
    float offsetX = 0, offsetY = 0;
  };
  struct Reel {
    float spin = 100000, offset = 0;
    int startup = 0;
  };
  std::vector<Cell> cells;
  std::vector<Reel> reels;
  int rowsPerReel = 0, frames = 16, columns = 4;
  float speed = 0.25f, spinSpeed = 0.35f;

  void Step() {
    for (std::size_t r = 0; r < reels.size(); ++r) {
      for (int row = 0; row < rowsPerReel; ++row) {
        Cell& c = cells[r * static_cast<std::size_t>(rowsPerReel) + static_cast<std::size_t>(row)];
        if (c.scale != c.targetScale) c.scale = std::min(c.targetScale, c.scale + c.scaleSpeed);
        c.frame += speed;
        if (c.frame >= static_cast<float>(frames)) c.frame -= static_cast<float>(frames);
        const int whole = static_cast<int>(c.frame);
        if (whole == c.shown) continue;
        c.shown = whole;
        c.offsetX = 0.25f * static_cast<float>(whole % columns);
        c.offsetY = 0.25f * static_cast<float>(columns - 1 - whole / columns);
      }
      Reel& reel = reels[r];
      const float step = std::min(spinSpeed, reel.spin);
      reel.spin -= step;
      const float p = reel.offset + step;
      const float whole = std::trunc(p);
      reel.offset = p - whole;
      reel.startup = (reel.startup - static_cast<int>(whole) + 30) % 30;
      if (reel.spin < 1000) reel.spin = 100000;
    }
  }
};

/// Microseconds per step of the flat reference over `steps` steps.
double FlatAnimateMicros(const Reelset& reelset, long long steps) {
  FlatCells flat;
  const ReelData& first = reelset.reels[0];
  // The rows Animate visits: the window with its border and padding rows, one above and one below.
  flat.rowsPerReel = first.visibleSymbols + 2 * reelset.border + reelset.borderTop + reelset.borderBottom +
                     first.paddingTop + first.paddingBottom + 2;
  flat.reels.resize(reelset.reels.size());
  flat.cells.resize(flat.reels.size() * static_cast<std::size_t>(flat.rowsPerReel));
  const auto start = std::chrono::steady_clock::now();
  for (long long i = 0; i < steps; ++i) {
    flat.Step();
    benchmark::ClobberMemory();
  }
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  benchmark::DoNotOptimize(flat.cells.data());
  return us / static_cast<double>(steps ? steps : 1);
}

void BM_Animate(benchmark::State& state) {
  Machine m(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
  auto start = [&] {
    for (int r = 0; r < m.reelset->ReelsCount(); ++r) m.reelset->Spin(r, 100000, true, false);
  };
  start();
  const int frames = m.reelset->symbols->GetSymbolData(0)->animation.MaxFrames();
  long long steps = 0;
  const auto began = std::chrono::steady_clock::now();
  for (auto _ : state) {
    m.reelset->Animate();
    if (m.reelset->GetRemainingSpin(0) < 1000) start();
    ++steps;
  }
  const double animateUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - began).count() /
                           static_cast<double>(steps ? steps : 1);
  const double flatUs = FlatAnimateMicros(*m.reelset, steps);
  state.counters["flat_us"] = flatUs;
  state.counters["ratio_vs_flat"] = animateUs / flatUs;
  state.counters["sheet_frames"] = frames;
  state.counters["animated"] =
      m.reelset->reels[0].symbols[static_cast<std::size_t>(m.reelset->GetReelStartSymbol(0))].animated;
}
BENCHMARK(BM_Animate)->Args({5, 3})->Args({6, 4})->Unit(benchmark::kMicrosecond);

void BM_FullSpin(benchmark::State& state) {
  Machine m(5, 3, false);
  long long steps = 0;
  int stop = 0;
  const auto began = std::chrono::steady_clock::now();
  for (auto _ : state) steps += m.Spin(stop++);
  const double spinUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - began).count() /
                        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  // Flat: the same number of steps of the flat cell and motion update per spin.
  const long long perSpin = steps / std::max<benchmark::IterationCount>(state.iterations(), 1);
  const double flatUs = FlatAnimateMicros(*m.reelset, perSpin * 1000) * static_cast<double>(perSpin);
  state.counters["flat_us"] = flatUs;
  state.counters["ratio_vs_flat"] = spinUs / flatUs;
  state.counters["spins_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["steps_per_spin"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FullSpin)->Unit(benchmark::kMicrosecond);

void BM_SpinMemory(benchmark::State& state) {
  for (auto _ : state) {
    Machine m(5, 3, true);
    for (int i = 0; i < 1000; ++i) m.Spin(i);  // warm: the pool holds its copies
    const long long allocBefore = allocations.load();
    const long rssBefore = ResidentKb();
    for (int i = 0; i < 100000; ++i) m.Spin(i);
    state.counters["allocs_100k_spins"] = static_cast<double>(allocations.load() - allocBefore);
    state.counters["rss_kb_before"] = static_cast<double>(rssBefore);
    state.counters["rss_kb_after"] = static_cast<double>(ResidentKb());
  }
}
BENCHMARK(BM_SpinMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
