// A whole spin with its win display, through the engine's frames: one fixed
// step and one recorded draw per frame, from the start of the reels to rest,
// then the client evaluation of the lines, the scatter animation and the
// line cycle for two lines' time, drawn.
//   /0: 20 fixed lines drawn as boxes and segments.
//   /1: dynamic lines (every path of matching symbols) drawn as ribbons, so
//       that each spin brings new line shapes to the ribbon cache.
//   BM_DisplaySpin: spins per second (goal: 350), beside the reel engine's
//     plain spin (Animate only, no frames) on the same machine in the same
//     run, as the ratio display_over_plain.
//   BM_DisplaySpinMemory: 100,000 such spins once warm; heap allocations
//     (allocs_per_spin; goal: 0) beside the plain spin's
//     (reference_allocs_per_spin), resident memory before and after and the
//     ribbons cached (goal: flat).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/HVComponent.h"
#include "engine/reelsets/PaylineAnimator.h"
#include "engine/reelsets/Reelset.h"
#include "platform/core/Core.h"
#include "platform/media/Graphics.h"
#include "platform/media/Material.h"
#include "platform/media/Texture.h"
#include "platform/scene/SceneData.h"

using benchfixture::allocations;

namespace {
using namespace HVEngine::Reelsets;

long ResidentKb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4;
}

constexpr int kReels = 5, kRows = 3, kStrip = 30, kAnimateTime = 25;

/// A 5x3 machine with sheet-animated symbols, a paytable, 20 fixed lines or
/// dynamic ones drawn as ribbons, box and line materials and a line animator.
struct Machine {
  platform::Texture texture{"symbols", 512, 512};
  std::vector<std::unique_ptr<platform::Material>> materials;
  Reelset* reelset = nullptr;
  PaylineAnimator* animator = nullptr;
  long long linesShown = 0;

  explicit Machine(bool ribbons) {
    platform::Engine::Reset();
    HVEngine::HVComponent::ResetStatics();
    platform::Json symbols = platform::Json::array(), pays = platform::Json::array();
    for (const char* name : {"A", "B", "C", "D", "E", "W", "S"}) {
      platform::Json s = {{"name", name}, {"maxInstances", std::vector<int>(kReels, 6)}};
      if (name[0] == 'W') s["wildcard"] = true;
      if (name[0] == 'S') s["scatter"] = true;
      symbols.push_back(s);
      pays.push_back({{"pays", std::vector<double>{0, 0, 5, 10, 20}}});
    }
    platform::Json reelList = platform::Json::array();
    for (int r = 0; r < kReels; ++r) reelList.push_back({{"visibleSymbols", kRows}});
    const platform::Json paytable = {
        {"_count", 5}, {"activePayout", 0}, {"payouts", {{{"name", "Base"}, {"symbols", pays}}}}};
    const platform::Json scene = {{"objects",
                                   {{{"name", "Reels"},
                                     {"components",
                                      {{{"type", "SymbolManager"}, {"fields", {{"symbols", symbols}}}},
                                       {{"type", "OverlayManager"}},
                                       {{"type", "PaylineManager"}},
                                       {{"type", "PayoutManager"}, {"fields", paytable}},
                                       {{"type", "ReelsetEventHandler"}},
                                       {{"type", "Reelset"}, {"fields", {{"reels", reelList}}}},
                                       {{"type", "PaylineAnimator"}, {"fields", {{"AnimateTime", kAnimateTime}}}}}}}}}};
    platform::SceneData::BuildScene(scene, platform::Engine::ActiveScene());
    platform::GameObject* object = platform::GameObject::Find("Reels");
    reelset = object->GetComponent<Reelset>();
    animator = object->GetComponent<PaylineAnimator>();
    SymbolManager* table = reelset->symbols.Get();
    for (int i = 0; i < table->SymbolCount(); ++i) {
      platform::Material* m = Material(HVEngine::HVSpriteSheet::kSheetShader);
      m->SetFloat("Animated", 1);
      m->SetTexture("_MainTex", &texture);
      m->SetTextureScale("_MainTex", {0.25f, 0.25f});
      table->GetSymbolData(i)->Setmaterial(m);
    }
    reelset->paylineBox = Material("Unlit");
    reelset->paylineLine = Material("Unlit");
    // 20 lines over the three rows.
    PaylineConfig config;
    config.name = "Lines";
    config.SetReelCount(kReels);
    for (int k = 0; k < 20; ++k) {
      PaylineData line;
      for (int r = 0; r < kReels; ++r) line.elements.push_back((k + r * (k / 3 + 1)) % kRows + 1);
      line.color = {1, 0.5f, 0, 1};
      config.AddPayline(line);
    }
    if (ribbons) {
      config.SetDynamic(true);
      reelset->drawPayLineNoBox = true;
    }
    PaylineManager* lines = reelset->paylines.Get();
    lines->configs.assign(1, config);
    lines->activeConfig = 0;
    for (int r = 0; r < kReels; ++r) reelset->SetReelHeight(r, kStrip, true);
    platform::Engine::Tick(0);  // the components start
  }
  ~Machine() {
    platform::Engine::Reset();
    HVEngine::HVComponent::ResetStatics();
  }

  platform::Material* Material(std::string_view shader) {
    materials.push_back(std::make_unique<platform::Material>(std::string(shader)));
    materials.back()->SetColor({1, 1, 1, 1});
    return materials.back().get();
  }

  /// The reels from the start to rest as the gameplay drives them: endless
  /// start, answer after 10 steps, re-timing, stops once every reel moved.
  /// `step` is one fixed step; the number of steps taken.
  template <class StepFn>
  int Reels(int stop, StepFn step) {
    int started[kReels];
    for (int r = 0; r < kReels; ++r) {
      started[r] = reelset->GetReelStartSymbol(r);
      reelset->Spin(r, 100000, true, false);
    }
    int steps = 0;
    for (; steps < 10; ++steps) step();
    reelset->NormalizeSpin(2 - steps * platform::Time::kFixedDeltaTime, 8, false);
    for (bool passed = false; !passed; ++steps) {
      passed = true;
      for (int r = 0; r < kReels; ++r)
        passed = passed && (reelset->GetReelStartSymbol(r) != started[r] || reelset->GetRemainingSpin(r) == 0);
      if (!passed) step();
    }
    reelset->ResetOffset();
    for (int r = 0; r < kReels; ++r)
      reelset->SetReelStartSymbol(r, reelset->TargetStartup(r) - (stop + 7 * r) % kStrip, true);
    while (reelset->Spinning()) {
      step();
      ++steps;
    }
    return steps;
  }

  /// The reel engine's plain spin: Animate per fixed step, nothing else.
  int PlainSpin(int stop) {
    return Reels(stop, [this] { reelset->Animate(); });
  }

  /// A spin with its win display, every fixed step in a frame of its own.
  int DisplaySpin(int stop) {
    const auto frame = [] { platform::Engine::Tick(platform::Time::kFixedDeltaTime); };
    animator->StopPaylineAnimation();
    int steps = Reels(stop, frame);
    reelset->CheckValidPaylines();
    const bool scatters = reelset->AnimateWinningScatters();
    animator->StartPaylineAnimation(scatters ? 0.1f : 0.0f);
    linesShown += static_cast<long long>(animator->validPaylines.size());
    for (int i = 0; i < 2 * kAnimateTime; ++i, ++steps) frame();
    reelset->FullHighlight();
    return steps;
  }
};

void BM_DisplaySpin(benchmark::State& state) {
  Machine m(state.range(0) != 0);
  for (int i = 0; i < 200; ++i) m.DisplaySpin(i);  // warm: pools and caches filled
  m.linesShown = 0;
  long long steps = 0;
  int stop = 0;
  const auto began = std::chrono::steady_clock::now();
  for (auto _ : state) steps += m.DisplaySpin(stop++);
  const auto iterations = std::max<benchmark::IterationCount>(state.iterations(), 1);
  const double displayUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - began).count() /
                           static_cast<double>(iterations);
  const long long shown = m.linesShown;

  // The reference in this run: the reel engine's plain spin on the same machine.
  constexpr int kPlain = 2000;
  long long plainSteps = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kPlain; ++i) plainSteps += m.PlainSpin(i);
  const double plainUs =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / kPlain;

  state.counters["display_spin_us"] = displayUs;
  state.counters["plain_spin_us"] = plainUs;
  state.counters["display_over_plain"] = displayUs / plainUs;
  state.counters["spins_per_s"] = 1e6 / displayUs;
  state.counters["steps_per_spin"] = static_cast<double>(steps) / static_cast<double>(iterations);
  state.counters["plain_steps_per_spin"] = static_cast<double>(plainSteps) / kPlain;
  state.counters["paying_lines_per_spin"] = static_cast<double>(shown) / static_cast<double>(iterations);
  static bool printed[2] = {false, false};
  bool& once = printed[state.range(0) != 0];
  if (!once && state.iterations() > 1) {
    once = true;
    std::printf("%s: display spin %.1f us (%.0f spins/s), plain spin %.1f us: x%.2f\n",
                state.range(0) ? "ribbons" : "boxes", displayUs, 1e6 / displayUs, plainUs, displayUs / plainUs);
  }
}
BENCHMARK(BM_DisplaySpin)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DisplaySpinMemory(benchmark::State& state) {
  for (auto _ : state) {
    Machine m(state.range(0) != 0);
    for (int i = 0; i < 1000; ++i) m.DisplaySpin(i);
    const long long allocBefore = allocations.load();
    const long rssBefore = ResidentKb();
    for (int i = 0; i < 100000; ++i) m.DisplaySpin(i);
    const long long allocs = allocations.load() - allocBefore;
    state.counters["allocs_100k_spins"] = static_cast<double>(allocs);
    state.counters["allocs_per_spin"] = static_cast<double>(allocs) / 100000.0;
    state.counters["rss_kb_before"] = static_cast<double>(rssBefore);
    state.counters["rss_kb_after"] = static_cast<double>(ResidentKb());
    state.counters["cached_ribbons"] = static_cast<double>(m.reelset->paylineCache.size());
    // The flat reference of the same run: the reel engine's plain spin on the same machine, warm.
    const long long plainBefore = allocations.load();
    for (int i = 0; i < 10000; ++i) m.PlainSpin(i);
    state.counters["reference_allocs_per_spin"] = static_cast<double>(allocations.load() - plainBefore) / 10000.0;
  }
}
BENCHMARK(BM_DisplaySpinMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
