// The per-post and per-answer costs of the server connection: the canonical
// text and SHA-256 signature of a typical spin post (built on every attempt),
// and parsing plus applying a full meta block (every answer with statistics).
// Each figure stands beside a flat reference measured in the same run (a bare
// digest, plain string appends, the JSON library's own parse) as a ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "engine/network/PostFields.h"
#include "platform/data/Digest.h"
#include "platform/data/Json.h"

namespace {
using namespace HVEngine::Network;

/// Microseconds per call of `fn`, over `n` calls.
template <class F>
double MicrosPer(long long n, F&& fn) {
  n = std::max(n, 1000LL);
  const auto start = std::chrono::steady_clock::now();
  for (long long i = 0; i < n; ++i) fn();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
         static_cast<double>(n);
}

/// Times the benchmark loop itself, for the ratio.
struct LoopTimer {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  double MicrosPer(benchmark::State& state) const {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
           static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  }
};

void Ratio(benchmark::State& state, double figureUs, double flatUs) {
  state.counters["flat_us"] = flatUs;
  state.counters["ratio_vs_flat"] = figureUs / flatUs;
}

/// A spin post as it leaves the transport: caller fields, acknowledgements,
/// tracking state and the fields of the first attempt.
platform::Form SpinPost() {
  platform::Form form;
  form.Add("game_session_id", "5f0c2a9e7d3b41c8a6e2f19b");
  form.Add("finish_previous_spin_gamble", "S-000182736");
  form.Add("line_bet", "250");
  form.Add("player_messages_read", "1767225600000001,1767225600000002,1767225600000003");
  form.Add("system_message_read", "1767225500000000");
  form.Add("game_events_processed", "1767225601000000");
  form.Add("tracking_client_state", "thornvale");
  form.Add("request_id", "8c1d2e3f");
  return form;
}

void BM_SignSpinPost(benchmark::State& state) {
  const platform::Form base = SpinPost();
  const std::optional<std::string> salt = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
  const LoopTimer timer;
  for (auto _ : state) {
    platform::Form form = base;
    AddSignedAttemptFields(form, 1767225600123456, 0, salt);
    benchmark::DoNotOptimize(form);
  }
  const double us = timer.MicrosPer(state);
  // Flat: the SHA-256 of the same salted canonical text, and nothing else.
  platform::Form signedForm = base;
  AddAttemptFields(signedForm, 1767225600123456, 0);
  const std::string text = *salt + BuildPostString(signedForm);
  Ratio(state, us, MicrosPer(state.iterations(), [&] { benchmark::DoNotOptimize(platform::Sha256Hex(text)); }));
}
BENCHMARK(BM_SignSpinPost);

/// The canonical text alone, the part of the signature that grows with the form.
void BM_CanonicalTextSpinPost(benchmark::State& state) {
  platform::Form form = SpinPost();
  AddAttemptFields(form, 1767225600123456, 0);
  const LoopTimer timer;
  for (auto _ : state) benchmark::DoNotOptimize(BuildPostString(form));
  const double us = timer.MicrosPer(state);
  // Flat: the same lines appended from pairs already decoded and sorted.
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const std::string& line : {BuildPostString(form)}) {
    std::size_t at = 0;
    while (at < line.size()) {
      const std::size_t end = line.find('\n', at), eq = line.find('=', at);
      pairs.emplace_back(line.substr(at, eq - at), line.substr(eq + 1, end - eq - 1));
      at = end + 1;
    }
  }
  Ratio(state, us, MicrosPer(state.iterations(), [&] {
          std::string out;
          for (const auto& [k, v] : pairs) out.append(k).append(1, '=').append(v).append(1, '\n');
          benchmark::DoNotOptimize(out);
        }));
}
BENCHMARK(BM_CanonicalTextSpinPost);

}  // namespace

// ---- meta block: parse and apply (every answer with statistics) -------------

#include "engine/network/HVMetaBlock.h"
#include "engine/network/PlayerServicesPort.h"
#include "platform/core/Core.h"

namespace {

/// A full meta block as a logged-in player in a game sees it: statistics, the
/// five bonus records, messages, this game's events, jackpots and the game list
/// for the whole catalogue, offers and flags.
std::string FullMetaAnswer() {
  std::string games, jackpots, messages, events;
  for (int i = 0; i < 30; ++i) {
    const std::string key = "game" + std::to_string(i);
    games += (i ? "," : "") + ("\"" + key +
                               "\":{\"available\":true,\"unlocked\":true,\"enabled\":true,"
                               "\"min_level\":\"" +
                               std::to_string(i) + "\",\"min_level_name\":\"Level " + std::to_string(i) +
                               "\",\"priority\":\"" + std::to_string(i) + ".5\"}");
    jackpots += (i ? "," : "") + ("\"" + key + "\":{\"balance\":\"" + std::to_string(1000000 + i * 7919) +
                                  ".25\",\"major\":{\"balance\":\"250000000.5\"}}");
  }
  for (int i = 0; i < 8; ++i)
    messages +=
        (i ? "," : "") + ("\"m" + std::to_string(i) + "\":{\"Created_Time\":\"176722560000000" + std::to_string(i) +
                          "\",\"Expiry_Time\":\"1767312000000000\",\"Subject\":"
                          "\"Notify Player\",\"Priority\":\"1\",\"Message\":\"Free coins are waiting!\","
                          "\"Delay\":\"2\"}");
  for (int i = 0; i < 3; ++i)
    events +=
        (i ? "," : "") + ("\"e" + std::to_string(i) + "\":{\"created_time\":\"176722560100000" + std::to_string(i) +
                          "\",\"priority\":\"1\",\"event\":\"award\",\"data\":"
                          "\"{\\\"type\\\":\\\"a\\\",\\\"coins\\\":\\\"5000\\\"}\"}");
  return std::string(R"({"meta":{"UTC":"2026-01-01T00:00:00Z","time":1767225600123456,"player_id":"P-1029384756",
    "status":"ok","request_id":"8c1d2e3f","next_request_id":"9d2e3f40",
    "stats":{"Current_Level":"17","Current_Level_Name":"Seventeen","Maximum_Bet":"5000","Next_Level":"18",
      "Next_Level_Name":"Eighteen","Prev_Level_Name":"Sixteen","Lower_Points_Limit":"120000","User_Points":"131577",
      "Points_To_Advance":"150000","Total_Spins":"48213","Balance_Coins":"123456789.5"},
    "bonuses":{"daily":1},"player_messages":{)") +
         messages + R"(},
    "system_messages":{"s0":{"Created_Time":"1767225500000000","Expiry_Time":"1767312000000000","Subject":"Maintenance",
      "Message":"Tonight 2am","Delay":"3"}},
    "game_events":{"game3":{)" +
         events + R"(},"game4":{"x":{"created_time":"1","event":"award"}}},
    "game_jackpots":{)" +
         jackpots + R"(},"vip_jackpots":{"balance":"9876543210.5"},
    "info":{"Name":"Player One","Facebook_Connected":"1","Facebook_Logged_In":"1","Friends_Updated_Time":"0",
      "Facebook_Email_Opt_In":"0","Facebook_Email_Opt_In_Bonus":"5000","Facebook_First_Login_Bonus":"10000"},
    "games_list":{)" +
         games + R"(},
    "bundles":{"offer1":{"url":"https://cdn.example/o1","version":"3","expire_time":"1767312000000000"}},
    "flags":{"show_low_coins_popup":1},"low_coins_popup":{"type":"free","value":"2500"},
    "player_bonus":{"ready":false,"balance":"120.5","max":"1000","per_hour":"50"},
    "player_loyalty_bonus":{"ready":true,"ready_time":"1767225600000000","multiplier":"2","days_consecutive":"3",
      "coins":{"1":"100","2":"200"},"multipliers":{"1":"1","2":"2"}},
    "mini_bonus":{"ready":false,"ready_time":"1767229200000000","multiplier":"1","games":{"a":1}},
    "jackpot_zone":{"balance":"5000.5","time_left":"3600"},
    "daily_wheel":{"ready":true,"ready_time":"0","extra_spins":"1"},"notifications_enabled":"1"},"data":{}})";
}

void BM_ParseMetaBlock(benchmark::State& state) {
  const std::string text = FullMetaAnswer();
  const LoopTimer timer;
  for (auto _ : state) {
    httpResponse<httpGenericData> r;
    benchmark::DoNotOptimize(platform::ParseJson(text, r));
    benchmark::DoNotOptimize(r);
  }
  const double us = timer.MicrosPer(state);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  // Flat: the JSON library's own parse of the same text.
  Ratio(state, us, MicrosPer(state.iterations() / 4, [&] { benchmark::DoNotOptimize(platform::Json::parse(text)); }));
}
BENCHMARK(BM_ParseMetaBlock);

void BM_ParseAndApplyMetaBlock(benchmark::State& state) {
  platform::Engine::Reset();
  const std::string text = FullMetaAnswer();
  const PlayerServicesPort saved = playerServices;
  playerServices.ShowGiftScreen = nullptr;  // no dialogs pile up across iterations
  playerServices.ShowLowFundsDialog = nullptr;
  const bool updateBalance = true;
  MetaHost host;
  host.component = platform::GameObject::Create("Network")->AddComponent<HVEngine::HVComponent>();
  host.updateBalance = &updateBalance;
  const LoopTimer timer;
  for (auto _ : state) {
    httpResponse<httpGenericData> r;
    if (!platform::ParseJson(text, r)) state.SkipWithError("meta block did not map");
    HVMetaBlock::ParseMeta(host, "a/tick.php", r.meta, true, {});
  }
  const double us = timer.MicrosPer(state);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  Ratio(state, us, MicrosPer(state.iterations() / 4, [&] { benchmark::DoNotOptimize(platform::Json::parse(text)); }));
  playerServices = saved;
  platform::Engine::Reset();
}
BENCHMARK(BM_ParseAndApplyMetaBlock);

}  // namespace
