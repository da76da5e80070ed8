// The gong game, logic only, on virtual time: its shipped scene with the real
// spin button, network processing, reel events and controller, the server's
// answers handed over in memory.
//   BM_OrbellaneFreeSpin/1 and /4: a free spin on the one-reelset layout and
//     on the four-reelset layout; the four-reelset one reports its ratio to
//     the one-reelset spin measured just before in the same run (goal: at most 4x).
//   BM_OrbellaneRingTurn: one frame of a ring turn's 14 cell motions (a
//     gong bonus "shift_right"), beside a flat linear interpolation of the
//     same nodes written to the same objects in the same run (goal: at most
//     3x), with the allocations per frame (goal: none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/GameBench.h"
#include "bench/AllocationCounter.h"
#include "games/orbellane/EventHandler.h"
#include "games/orbellane/Gameplay.h"
#include "platform/media/PathTween.h"

using benchfixture::allocations;

namespace orbellanebench {

using namespace HVEngine;
using HVGS::OrbellaneSS::GameNetwork;
using namespace benchfixture;

/// The gong game's network with the server replaced: each post hands over the next parsed answer at once.
class BenchNetwork : public GameNetwork {
  HV_COMPONENT(BenchNetwork, GameNetwork)

 public:
  static inline std::vector<HVGS::OrbellaneSS::BMLMultiSpinResponseSet> feature;
  static inline std::size_t next = 0;

  platform::Task PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) override {
    if (r && r->multiReelsetIndex == 0) {
      ++next;
      featureSpinResponse = feature[next % feature.size()];
    }
    std::optional<SSSpinResponse> part;
    if (featureSpinResponse && featureSpinResponse->res)
      if (const auto* d = featureSpinResponse->res->get(std::to_string(r->multiReelsetIndex))) {
        SSSpinResponse one;
        one.res = *d;
        part = std::move(one);
      }
    if (result) result(part);
    co_return;
  }

 protected:
  void Start() override {}
};

/// Stops spread over strips of 30 cells; the middle reel's window never shows the gong (a gong
/// would add its bonus's seconds to one layout's spins and not the other's).
std::string Stops(int i, int salt, const Json& file, const Json& reels) {
  std::string out;
  for (int r = 0; r < 5; ++r) {
    int stop = (i * (7 + 2 * r) + salt * 5 + r) % 30;
    const std::string strip = file["strips"][reels[static_cast<std::size_t>(r)].get<std::string>()];
    std::vector<std::string> cells;
    std::stringstream in(strip);
    for (std::string c; std::getline(in, c, ',');) cells.push_back(c);
    const auto shows = [&](int s) {
      for (int row = 0; row < 3; ++row)
        if (cells[static_cast<std::size_t>((s + row) % 30)] == "BONUSGONG") return true;
      return false;
    };
    while (shows(stop)) stop = (stop + 1) % 30;
    out += (r ? "," : "") + std::to_string(stop);
  }
  return out;
}

/// The shipped scene in a running feature on the layout of `reelsets` reelsets.
struct Game {
  HVGS::OrbellaneSS::Gameplay* gameplay = nullptr;
  HVGS::OrbellaneSS::SpinReelset* button = nullptr;

  explicit Game(int reelsets) {
    const Json file = LoadGameScene({"orbellane_ss", "orbellane", "Orbellane", 21});
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
    BenchNetwork::feature.clear();
    for (int i = 0; i < 12; ++i) {
      std::string parts = R"({"res":{)";
      for (int k = 0; k < reelsets; ++k) {
        const char* block = k == 0 ? R"(,"feature":{"feature_id":"1","spins_left":"1000000","spins_done":"7"})" : "";
        parts += (k ? "," : "") + std::string("\"") + std::to_string(k) + "\":" +
                 SpinData(Stops(i, k + 1, file, file["feature"]["reelsets"][static_cast<std::size_t>(k)]["reels"]),
                          Reels(file["feature"]["reelsets"][static_cast<std::size_t>(k)]["reels"]), i,
                          std::string(R"(,"feature_bonus":null)") + block);
      }
      HVGS::OrbellaneSS::BMLMultiSpinResponseSet set;
      if (!platform::ParseJson(parts + "}}", set)) std::abort();
      BenchNetwork::feature.push_back(std::move(set));
    }
    BenchNetwork::next = 0;
    OpenSession();
    gameplay = platform::GameObject::Find("Gameplay")->GetComponent<HVGS::OrbellaneSS::Gameplay>();
    button = platform::GameObject::Find("UI/SpinButton")->GetComponent<HVGS::OrbellaneSS::SpinReelset>();
    if (!gameplay || !button) std::abort();
    for (int i = 0; i < 10; ++i) Frame();
    HVGS::OrbellaneSS::GongFeature::reelsetBonus = reelsets;
    HVSharedData::freeGames = 1000000;
    HVSharedData::lastSpinType = "free";
    Gameplay::BaseGameNetwork::featureID = "1";
    // As a resumed feature has it: the free-games label up, so no spin starts the feature anew.
    if (auto* label = gameplay->freeGamesLabel.Get()) label->GetGameObject().SetActive(true);
    gameplay->ResumeFeature();  // the layout; it presses the button once
    RunToRest();
    if (static_cast<int>(gameplay->GetActiveReelsets().size()) != reelsets) std::abort();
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

void BM_OrbellaneFreeSpin(benchmark::State& state) {
  const int reelsets = static_cast<int>(state.range(0));
  double reference = 0;
  if (reelsets > 1) {
    Game one(1);
    for (int i = 0; i < 20; ++i) one.Spin();
    reference = Rate([&] { one.Spin(); }, 0.5);
  }
  Game g(reelsets);
  for (int i = 0; i < 20; ++i) g.Spin();
  long long frames = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) frames += g.Spin();
  state.counters["frames_per_spin"] = static_cast<double>(frames) / static_cast<double>(std::max<long long>(1, state.iterations()));
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double rate = static_cast<double>(state.iterations()) / std::max(1e-9, elapsed);
  state.counters["spins_per_s"] = rate;
  if (reference > 0) {
    state.counters["one_reelset_spins_per_s"] = reference;
    state.counters["cost_ratio_to_one"] = reference / rate;
  }
}
BENCHMARK(BM_OrbellaneFreeSpin)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_OrbellaneRingTurn(benchmark::State& state) {
  Game g(1);
  auto* handler = g.gameplay->GetActiveReelsets().front()->GetGameObject().GetComponent<HVGS::OrbellaneSS::EventHandler>();
  handler->Rotate(&HVGS::OrbellaneSS::EventHandler::GetNeighbourCW, &HVGS::OrbellaneSS::EventHandler::BuildPathCW,
                  nullptr);
  std::vector<platform::PathTween*> tweens;
  std::vector<std::vector<platform::Vec3>> nodes;
  platform::Transform& container = handler->Motions()->GetTransform();
  for (int i = 0; i < container.ChildCount(); ++i)
    if (auto* t = container.GetChild(i)->GetGameObject().GetComponent<platform::PathTween>()) tweens.push_back(t);
  if (tweens.size() != 14) std::abort();
  // The same nodes for the flat reference.
  for (platform::PathTween* t : tweens) nodes.push_back(t->Nodes());
  constexpr float kStep = 1e-6f;  // the turn never ends within the bench
  double flat = 0;
  {
    float u = 0;
    const auto start = std::chrono::steady_clock::now();
    long long frames = 0;
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < 0.3) {
      u = u > 0.99f ? 0 : u + 0.001f;
      for (std::size_t i = 0; i < nodes.size(); ++i) {
        const float scaled = u * 19;
        const auto k = std::min(static_cast<std::size_t>(scaled), nodes[i].size() - 2);
        const float f = scaled - static_cast<float>(k);
        const platform::Vec3 p = nodes[i][k] + (nodes[i][k + 1] - nodes[i][k]) * f;
        tweens[i]->GetGameObject().GetTransform().SetLocalPosition(p);
      }
      benchmark::DoNotOptimize(u);
      ++frames;
    }
    flat = static_cast<double>(frames) /
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const long long before = allocations.load();
  long long frames = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (platform::PathTween* t : tweens) t->Advance(kStep);
    ++frames;
  }
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double rate = static_cast<double>(frames) / std::max(1e-9, elapsed);
  state.counters["frames_per_s"] = rate;
  state.counters["flat_frames_per_s"] = flat;
  state.counters["cost_ratio_to_flat"] = flat / rate;
  state.counters["allocations_per_frame"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(std::max<long long>(1, frames));
}
BENCHMARK(BM_OrbellaneRingTurn)->Unit(benchmark::kNanosecond);

}  // namespace orbellanebench
