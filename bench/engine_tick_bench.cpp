// One frame of the engine with 1,000 components (update and fixed step) and
// 200 live tasks waiting on seconds and on conditions. Reports heap
// allocations per frame once warm (goal: none) next to the time (goal: 50 us).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/Core.h"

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
  for (auto _ : state) {
    gate = !gate;
    Engine::Tick(1.0 / 50);  // one fixed step per frame
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(frames ? frames : 1);
  state.counters["tasks"] = Engine::RunningTaskCount();
  Engine::Reset();
}
BENCHMARK(BM_EngineTick)->Unit(benchmark::kMicrosecond);
}  // namespace
