// The cost of one spin answer on the client: the answer text parsed and
// mapped into the spin records, then applied to the reelset and the shared
// state by the game network (ProcessSpinResponseSS), beside the bare JSON
// parse of the same text measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/gameplay/FeatureGameNetwork.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "engine/network/httpResponse.h"
#include "platform/core/Core.h"

namespace {

using namespace HVEngine;

/// A spin answer as the game server sends it for a 5x3 game with a win on
/// three lines and a scatter pay, left open to the gamble.
std::string SpinAnswer() {
  auto line = [](int n, const char* rows, const char* symbol, const char* mask, const char* coins) {
    return "\"line" + std::to_string(n) + R"(":{"symbols":"A,A,W,C,F","symbols_location":")" + rows +
           R"(","matches":{")" + symbol + R"(":{"match_mask":")" + mask + R"(","coins":")" + coins + "\"}}}";
  };
  return std::string(R"({"meta":{"status":"ok","status_reason":"","UTC":"2026-01-01 10:00:00","time":1767261600123456,
    "request_id":"8c1d2e3f4a5b6c7d","next_request_id":"9d2e3f405b6c7d8e","player_id":"1029",
    "stats":{"Current_Level":"7","Current_Level_Name":"Level 7","Maximum_Bet":"700","Next_Level":"8",
      "Next_Level_Name":"Level 8","Prev_Level_Name":"Level 6","Lower_Points_Limit":"21000","User_Points":"23450",
      "Points_To_Advance":"28000","Total_Spins":"1841","Balance_Coins":"48230"}},
    "data":{"res":{"stop_stops":"22,26,23,20,29","stop_reels":"101,102,103,104,105","spin_id":"184102",
      "valid_line_bets":"1,2,5,10,25,50,100","paytable_win":95,
      "matches":{"paylines":{)") +
         line(1, "0:1,1:1,2:1,3:1,4:1", "3-A", "1,1,1,0,0", "25") + "," +
         line(4, "0:0,1:1,2:2,3:1,4:0", "3-A", "1,1,1,0,0", "25") + "," +
         line(7, "0:2,1:2,2:1,3:0,4:0", "4-C", "1,1,1,1,0", "40") +
         R"(},"scatters":{"scatter1":{"symbols":"S,S","symbols_location":"0:2,3:1",
        "matches":{"2-S":{"match_mask":"1,1","coins":"5","extra_spins":"0"}}}}},
      "unfinished_gamble":{"spin_id":"184102","gamble_balance":95,"gamble_started":0,"gamble_history":{},
        "gamble_card":"QH","finished":false}}}})";
}

using Answer = Network::httpResponse<Network::SSSpinResponse>;

struct Scene {
  Gameplay::FeatureGameNetwork* net = nullptr;
  Reelsets::Reelset* reelset = nullptr;
  Scene() {
    platform::Engine::Reset();
    net = platform::GameObject::Create("Network")->AddComponent<Gameplay::FeatureGameNetwork>();
    platform::GameObject::Create("Bets")->AddComponent<PlayerBetLines>()->Bets = {1, 2, 5};
    reelset = platform::GameObject::Create("Reelset")->AddComponent<Reelsets::Reelset>();
  }
  ~Scene() { platform::Engine::Reset(); }
  bool Apply(const std::string& text) const {
    Answer answer;
    if (!platform::ParseJson(text, answer) || !answer.data) return false;
    net->ProcessSpinResponseSS(reelset, *answer.data);
    return true;
  }
};

void BM_ProcessSpinResponse(benchmark::State& state) {
  const std::string text = SpinAnswer();
  const Scene scene;
  bool ok = true;
  for (auto _ : state) {
    ok = scene.Apply(text) && ok;
    benchmark::DoNotOptimize(scene.reelset->currentWin);
  }
  if (!ok || scene.reelset->currentWin != 95) state.SkipWithError("the answer did not apply");
  // The flat reference, in this run: the bare parse of the same text into a
  // document, beside the same work again, phase after phase.
  using Clock = std::chrono::steady_clock;
  constexpr int kRounds = 20000;
  const auto t0 = Clock::now();
  for (int i = 0; i < kRounds; ++i) {
    auto doc = platform::ParseJsonText(text);
    benchmark::DoNotOptimize(doc);
  }
  const auto t1 = Clock::now();
  for (int i = 0; i < kRounds; ++i) benchmark::DoNotOptimize(scene.Apply(text));
  const auto t2 = Clock::now();
  using us = std::chrono::duration<double, std::micro>;
  const double bare = us(t1 - t0).count() / kRounds, applied = us(t2 - t1).count() / kRounds;
  state.counters["answer_B"] = static_cast<double>(text.size());
  state.counters["bare_parse_us"] = bare;
  state.counters["parse_and_process_us"] = applied;
  state.counters["process_over_bare"] = applied / bare;
  static bool printed = false;
  if (!printed && state.iterations() > 1) {
    printed = true;
    std::printf("%zu B spin answer: bare parse %.2f us, parse, map and ProcessSpinResponseSS %.2f us (x%.2f)\n",
                text.size(), bare, applied, applied / bare);
  }
}
BENCHMARK(BM_ProcessSpinResponse)->Unit(benchmark::kMicrosecond);

}  // namespace
