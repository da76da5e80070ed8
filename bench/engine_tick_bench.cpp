// One frame of the engine with 1,000 components (update and fixed step) and
// 200 live tasks waiting on seconds and on conditions. Reports heap
// allocations per frame once warm (goal: none) next to the time (goal: 50 us),
// and the ratio to a plain loop making the same virtual calls and coroutine
// resumes, measured in the same run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <coroutine>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <vector>

#include "bench/AllocationCounter.h"
#include "platform/core/Core.h"

using benchfixture::allocations;

namespace {
using namespace platform;

class Spinner : public Component {
  HV_COMPONENT(Spinner, Component)
 public:
  float angle = 0;
  int steps = 0;

 protected:
  void Update() override { angle += static_cast<float>(Time::DeltaTime()) * 90.0f; }
  void FixedUpdate() override { ++steps; }
};

bool gate = false;

Task WaitSeconds() {
  while (true) co_await Seconds(0.25);
}
Task WaitCondition() {
  while (true) {
    co_await Until([] { return gate; });
    co_await NextFrame();
  }
}

// ---- the flat reference: the same work without the engine ----

/// The components' work behind the same kind of virtual calls.
struct FlatBase {
  virtual ~FlatBase() = default;
  virtual void Update(double dt) = 0;
  virtual void FixedUpdate() = 0;
};
struct FlatSpinner final : FlatBase {
  float angle = 0;
  int steps = 0;
  void Update(double dt) override { angle += static_cast<float>(dt) * 90.0f; }
  void FixedUpdate() override { ++steps; }
};

/// A bare coroutine resumed by hand once per frame.
struct Bare {
  struct promise_type {
    Bare get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  std::coroutine_handle<promise_type> handle;
};
Bare Counting(int* counter) {
  while (true) {
    ++*counter;
    co_await std::suspend_always{};
  }
}

/// Microseconds per frame of 1,000 virtual Update and FixedUpdate calls and 200 coroutine resumes.
double FlatFrameMicros(long long frames) {
  std::vector<std::unique_ptr<FlatBase>> objects;
  for (int i = 0; i < 1000; ++i) objects.push_back(std::make_unique<FlatSpinner>());
  int resumed = 0;
  std::vector<Bare> tasks;
  for (int i = 0; i < 200; ++i) tasks.push_back(Counting(&resumed));
  const auto start = std::chrono::steady_clock::now();
  for (long long f = 0; f < frames; ++f) {
    for (auto& o : objects) o->FixedUpdate();
    for (auto& o : objects) o->Update(1.0 / 50);
    for (Bare& t : tasks) t.handle.resume();
    benchmark::ClobberMemory();
  }
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  benchmark::DoNotOptimize(resumed);
  for (Bare& t : tasks) t.handle.destroy();
  return us / static_cast<double>(frames ? frames : 1);
}

void BM_EngineTick(benchmark::State& state) {
  Engine::Reset();
  std::vector<Spinner*> spinners;
  for (int i = 0; i < 1000; ++i) {
    GameObject* g = GameObject::Create("Spinner");
    spinners.push_back(g->AddComponent<Spinner>());
  }
  for (int i = 0; i < 200; ++i) {
    if (i % 2)
      spinners[static_cast<std::size_t>(i)]->StartTask(WaitSeconds(), "Seconds");
    else
      spinners[static_cast<std::size_t>(i)]->StartTask(WaitCondition(), "Condition");
  }
  for (int i = 0; i < 120; ++i) Engine::Tick(1.0 / 50);  // warm up
  const long long before = allocations.load();
  long long frames = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    gate = !gate;
    Engine::Tick(1.0 / 50);  // one fixed step per frame
    ++frames;
  }
  const double frameUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                         static_cast<double>(frames ? frames : 1);
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(frames ? frames : 1);
  const double flatUs = FlatFrameMicros(frames);
  state.counters["flat_us"] = flatUs;
  state.counters["ratio_vs_flat"] = frameUs / flatUs;
  static bool printed = false;  // once: the setup runs come with few frames
  if (!printed && frames >= 1000 && (printed = true))
    std::printf("frame %.2f us beside a plain loop of the same calls and resumes %.2f us: ratio %.1f\n", frameUs,
                flatUs, frameUs / flatUs);
  state.counters["tasks"] = Engine::RunningTaskCount();
  Engine::Reset();
}
BENCHMARK(BM_EngineTick)->Unit(benchmark::kMicrosecond);
}  // namespace
