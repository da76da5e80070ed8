// The whole spin cycle of the fixture game (the test game "testslot": 5x3,
// one reelset, 10 lines) on virtual time, logic only: from the press of the
// spin button to the processed spin, through the real spin button, network
// spin call, answer processing, strip shift, reel events, win registration,
// controller, bet panel, win meter and balance, with the server's answer
// handed over in memory instead of over HTTP. Beside it, measured in the
// same run, the reel engine's own spin (start, re-time, shift, land) of the
// same 5x3 reelset as the flat reference.
//   BM_ReelsetSpin: the reference, spins/s.
//   BM_SpinCycle: the full cycle, spins/s, and the ratio to the reference
//     (goal: at least 1,000 spins/s).
//   BM_SpinCycleMemory: 100,000 cycles once warm; heap allocations per spin
//     (allocs_per_spin), of them the fake server's copy of its answer, which
//     stands in for the parse of a real answer (answer_allocs_per_spin), and
//     the client's own (client_allocs_per_spin; goal: 0), beside the reel
//     engine's own spin (reference_allocs_per_spin, 0); frames per spin,
//     allocations in frames without a spin event, resident memory before and
//     after (goals: flat, and no allocation in such frames).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/HVPlayerPrefs.h"
#include "engine/network/HVNetworkCore.h"
#include "engine/network/httpResponse.h"
#include "platform/core/Core.h"
#include "platform/data/PrefsStore.h"
#include "platform/scene/SceneData.h"
#include "platform/scene/SceneManager.h"
#include "tests/engine/gameplay/FixtureGame.h"

namespace {
std::atomic<long long> allocations{0};
/// Allocations made by the fake server while it hands its answer over.
std::atomic<long long> answerAllocations{0};
}  // namespace

void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace fixturegame {

using namespace HVEngine;
using platform::Json;

long ResidentKb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4;
}

/// The fixture game's network with the server replaced: the start-up (login,
/// heartbeat, refresh) does not run, and a spin post hands over the next of
/// a few parsed answers at once, lowering the pending bet as the answer's
/// balance would.
class BenchNetwork : public TestSlotNetwork {
  HV_COMPONENT(BenchNetwork, TestSlotNetwork)

 public:
  static inline std::vector<Network::SSSpinResponse> answers;
  static inline std::size_t next = 0;

  platform::Task PostSpinToServerSS(Form form, Reelset* r, SpinResult result) override {
    UpdatePendingBet(r);
    const long long before = allocations.load(std::memory_order_relaxed);
    std::optional<Network::SSSpinResponse> answer = answers[next++ % answers.size()];
    answerAllocations.fetch_add(allocations.load(std::memory_order_relaxed) - before, std::memory_order_relaxed);
    if (result) result(std::move(answer));
    co_return;
  }

 protected:
  void Start() override {}
};

/// Answers of the test game's base reels: stops spread over the strips,
/// every third one with a win on the middle line.
std::vector<Network::SSSpinResponse> MakeAnswers() {
  std::vector<Network::SSSpinResponse> out;
  for (int i = 0; i < 12; ++i) {
    const std::string stops = std::to_string(i) + "," + std::to_string((i * 7) % 30) + "," +
                              std::to_string((i * 11) % 30) + "," + std::to_string((i * 13) % 30) + "," +
                              std::to_string((i * 17) % 30);
    const bool win = i % 3 == 0;
    std::string text = R"({"res":{"stop_stops":")" + stops + R"(","stop_reels":"101,102,103,104,105","spin_id":")" +
                       std::to_string(1000 + i) + R"(","valid_line_bets":"1,2,5,10,25,50,100","paytable_win":)" +
                       (win ? "15" : "0");
    if (win)
      text += R"(,"matches":{"paylines":{"line1":{"symbols":"C,C,C,A,B","symbols_location":"0:1,1:1,2:1,3:1,4:1",)"
              R"("matches":{"3-C":{"match_mask":"1,1,1,0,0","coins":"15"}}}}})";
    text += "}}";
    Network::SSSpinResponse answer;
    if (platform::ParseJson(text, answer)) out.push_back(std::move(answer));
  }
  return out;
}

/// The fixture game's scene, no UI camera (nothing is drawn), ready to spin.
struct Game {
  TestSlotGameplay* gameplay = nullptr;
  TestSlotSpinButton* button = nullptr;
  Reelsets::Reelset* reelset = nullptr;

  Game() {
    platform::Engine::Reset();
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    platform::Random::Seed(19);
    const std::optional<Json> file = ReadGameFile(HV_GAMES_DIR, "testslot");
    if (!file) std::abort();
    for (const auto& [id, strip] : (*file)["strips"].items())
      HVPlayerPrefs::SetString("reel" + id, strip.get<std::string>());
    Json scene = GameScene(*file, {1, 2, 5, 10, 25, 50, 100});
    for (auto& o : scene["objects"]) {
      if (o["name"] == "Network") o["components"][0]["type"] = "BenchNetwork";
      if (o["name"] == "UI") o["components"] = {{{"type", "UIRoot"}}};
    }
    platform::SceneManager::RegisterScene("TestSlot", scene);
    if (!platform::SceneManager::LoadScene("TestSlot")) std::abort();
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
    BenchNetwork::answers = MakeAnswers();
    BenchNetwork::next = 0;
    Network::HVNetworkGame::sessionID = "bench";
    Network::HVNetworkCore::playerAuthed = true;
    // Enough for every spin of the runs, in the widths a player's balance has.
    HVSharedData::playerBalance.SetValue(1e8);
    HVSharedData::playerMaxBet.SetValue(1e9f);
    gameplay = platform::GameObject::Find("Gameplay")->GetComponent<TestSlotGameplay>();
    button = platform::GameObject::Find("UI/SpinButton")->GetComponent<TestSlotSpinButton>();
    reelset = platform::GameObject::Find("Reelset")->GetComponent<Reelsets::Reelset>();
    for (int i = 0; i < 10; ++i) Frame();
  }
  ~Game() {
    platform::Engine::Reset();
    HVPlayerPrefs::instance.reset();
  }
  static void Frame() { platform::Engine::Tick(platform::Time::kFixedDeltaTime); }
  bool AtRest() const { return gameplay->HasProcessedSpin() && !reelset->Spinning() && !button->Blocked(); }

  /// One cycle: the press, then frames of one fixed step until the spin is
  /// processed and the button usable. Counts frames and the allocations of
  /// frames in which no spin event (press, outcome set, landing, processing) came.
  int Spin(long long* quietAllocations = nullptr) {
    button->Spin();
    int frames = 0;
    int started = 0;
    bool processed = false;
    while (frames < 2000) {
      const long long before = allocations.load(std::memory_order_relaxed);
      const bool wasSpinning = reelset->Spinning();
      const bool wasProcessed = gameplay->HasProcessedSpin();
      const bool couldStop = button->CanStop(reelset);
      int landedBefore = 0;
      for (int r = 0; r < reelset->ReelsCount(); ++r)
        landedBefore += reelset->GetSpinState(r) != Reelsets::SpinState_Spin;
      Frame();
      ++frames;
      int landed = 0;
      for (int r = 0; r < reelset->ReelsCount(); ++r) landed += reelset->GetSpinState(r) != Reelsets::SpinState_Spin;
      // The outcome is set (and the answer's matches read) in the frame the stop button becomes usable.
      const bool event = frames <= 2 || landed != landedBefore || wasSpinning != reelset->Spinning() ||
                         wasProcessed != gameplay->HasProcessedSpin() || !reelset->canSpin ||
                         couldStop != button->CanStop(reelset);
      if (quietAllocations && !event) *quietAllocations += allocations.load(std::memory_order_relaxed) - before;
      started += reelset->Spinning();
      if (started > 0 && AtRest()) {
        processed = true;
        break;
      }
    }
    if (!processed) std::abort();
    return frames;
  }
};

/// The reel engine's own spin, as its bench drives it: the same 5x3 reelset
/// started, re-timed after 10 steps, shifted once every reel moved, run to rest.
struct ReelsOnly {
  Reelsets::Reelset* reelset = nullptr;
  ReelsOnly() {
    platform::Engine::Reset();
    const std::optional<Json> file = ReadGameFile(HV_GAMES_DIR, "testslot");
    if (!file) std::abort();
    Json scene = GameScene(*file);
    Json reelsetOnly;
    for (auto& o : scene["objects"])
      if (o["name"] == "Reelset") reelsetOnly = o;
    reelsetOnly["components"].erase(reelsetOnly["components"].end() - 1);  // no event handler
    // Room for the random fill of 30 cells.
    for (auto& sym : reelsetOnly["components"][0]["fields"]["symbols"]) sym["maxInstances"] = {6, 6, 6, 6, 6};
    reelsetOnly["components"].push_back({{"type", "ReelsetEventHandler"}});
    platform::SceneData::BuildScene({{"objects", {reelsetOnly}}}, platform::Engine::ActiveScene());
    reelset = platform::GameObject::Find("Reelset")->GetComponent<Reelsets::Reelset>();
    for (int r = 0; r < 5; ++r) reelset->SetReelHeight(r, 30, true);
  }
  ~ReelsOnly() { platform::Engine::Reset(); }
  int Spin(int stop) {
    int started[5];
    for (int r = 0; r < 5; ++r) {
      started[r] = reelset->GetReelStartSymbol(r);
      reelset->Spin(r, 100000, true, false);
    }
    int steps = 0;
    for (; steps < 10; ++steps) reelset->Animate();
    reelset->NormalizeSpin(2 - steps * platform::Time::kFixedDeltaTime, 8, false);
    for (bool passed = false; !passed; ++steps) {
      passed = true;
      for (int r = 0; r < 5; ++r)
        passed = passed && (reelset->GetReelStartSymbol(r) != started[r] || reelset->GetRemainingSpin(r) == 0);
      if (!passed) reelset->Animate();
    }
    reelset->ResetOffset();
    for (int r = 0; r < 5; ++r) reelset->SetReelStartSymbol(r, reelset->TargetStartup(r) - (stop + r) % 30, true);
    while (reelset->Spinning()) {
      reelset->Animate();
      ++steps;
    }
    return steps;
  }
};

double referenceSpinsPerSecond = 0;

/// Spins per second of `spin` over about `seconds` of wall time.
template <class F>
double Rate(F&& spin, double seconds) {
  const auto start = std::chrono::steady_clock::now();
  long long n = 0;
  double elapsed = 0;
  while (elapsed < seconds) {
    spin(n++);
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  return static_cast<double>(n) / elapsed;
}

void BM_ReelsetSpin(benchmark::State& state) {
  ReelsOnly m;
  int stop = 0;
  long long steps = 0;
  for (auto _ : state) steps += m.Spin(stop++);
  state.counters["spins_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["steps_per_spin"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ReelsetSpin)->Unit(benchmark::kMicrosecond);

void BM_SpinCycle(benchmark::State& state) {
  // The reference of the same run, measured just before.
  {
    ReelsOnly m;
    referenceSpinsPerSecond = Rate([&](long long i) { m.Spin(static_cast<int>(i)); }, 0.5);
  }
  Game g;
  for (int i = 0; i < 20; ++i) g.Spin();
  long long frames = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) frames += g.Spin();
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double rate = static_cast<double>(state.iterations()) / std::max(1e-9, elapsed);
  state.counters["spins_per_s"] = rate;
  state.counters["frames_per_spin"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["reference_spins_per_s"] = referenceSpinsPerSecond;
  state.counters["ratio_to_reference"] = rate / referenceSpinsPerSecond;
}
BENCHMARK(BM_SpinCycle)->Unit(benchmark::kMicrosecond);

void BM_SpinCycleMemory(benchmark::State& state) {
  for (auto _ : state) {
    Game g;
    // Warm: long enough for the stand-in analytics SDK's record to wrap once and reuse its storage.
    for (int i = 0; i < 3000; ++i) g.Spin();
    const long long allocBefore = allocations.load(), answerBefore = answerAllocations.load();
    const long rssBefore = ResidentKb();
    long long quiet = 0, frames = 0;
    const int spins = static_cast<int>(state.range(0));
    for (int i = 0; i < spins; ++i) frames += g.Spin(&quiet);
    const double all = static_cast<double>(allocations.load() - allocBefore) / static_cast<double>(spins);
    const double answer = static_cast<double>(answerAllocations.load() - answerBefore) / static_cast<double>(spins);
    state.counters["allocs_per_spin"] = all;
    state.counters["answer_allocs_per_spin"] = answer;
    state.counters["client_allocs_per_spin"] = all - answer;
    state.counters["frames_per_spin"] = static_cast<double>(frames) / static_cast<double>(spins);
    state.counters["allocs_in_quiet_frames"] = static_cast<double>(quiet);
    state.counters["rss_kb_before"] = static_cast<double>(rssBefore);
    state.counters["rss_kb_after"] = static_cast<double>(ResidentKb());
  }
  // The flat reference of the same run: the reel engine's own spin, warm.
  ReelsOnly m;
  for (int i = 0; i < 100; ++i) m.Spin(i);
  const long long refBefore = allocations.load();
  for (int i = 0; i < 1000; ++i) m.Spin(i);
  state.counters["reference_allocs_per_spin"] = static_cast<double>(allocations.load() - refBefore) / 1000.0;
}
BENCHMARK(BM_SpinCycleMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace fixturegame
