// Parsing and mapping a realistic answer of about 100 KB (a meta block with
// the game list, messages, events, jackpots and offer bundles) into the
// client's own answer records, beside the JSON library's own parse of the
// same text measured in the same run. Goal: at most 1 ms per answer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/network/httpResponse.h"
#include "platform/data/Json.h"

namespace {
using platform::Json;
/// The client's own envelope and meta-block records.
using Answer = HVEngine::Network::httpResponse<HVEngine::Network::httpGenericData>;

// Adds quotes but escapes nothing, so it suits only names without quotes, backslashes or control
// characters, as the generated keys here are.
std::string Q(const std::string& s) { return "\"" + s + "\""; }

/// About 100 KB, shaped like a heartbeat answer after a busy day.
std::string MakeAnswer() {
  std::string t = R"({"meta":{"UTC":"2024-05-01 12:00:00","time":1714564800123456,"player_id":"884211",)"
                  R"("status":"ok","status_reason":"","request_id":"r-77","next_request_id":"r-78",)"
                  R"("stats":{"Current_Level":"41","Current_Level_Name":"Gold Baron","Maximum_Bet":"250000",)"
                  R"("Next_Level":"42","Next_Level_Name":"Gold Duke","Lower_Points_Limit":"1200000",)"
                  R"("User_Points":"1345678","Points_To_Advance":"1500000","Total_Spins":"98765",)"
                  R"("Balance_Coins":"123456789.50"},)";
  // Appends one object of n entries under the given name. It ends with a comma, so another member
  // has to follow it. The base shifts the keys: base 1000 with 62 entries gives msg1000 to
  // msg1061, apart from the msg0 to msg129 of the first block.
  auto messages = [&](const char* name, int n, int base) {
    t += Q(name) + ":{";
    for (int i = 0; i < n; ++i) {
      if (i) t += ",";
      // Created_Time goes out as a bare number and Expiry_Time as quoted text, so the mapping
      // meets both forms within one record.
      t += Q("msg" + std::to_string(base + i)) + R"(:{"Created_Time":)" + std::to_string(1714564800000000 + i) +
           R"(,"Expiry_Time":")" + std::to_string(1715564800000000 + i) + R"(","Subject":"Your daily gift )" +
           std::to_string(i) + R"(","Priority":)" + std::to_string(i % 5) +
           R"(,"Message":"Collect your free coins now! Spin the wheel, climb the levels and unlock new games. )"
           R"(Friends sent you gifts: open your inbox to collect them before they expire.","Delay":"1.5"})";
    }
    t += "},";
  };
  // BM_ParseAndMap checks for exactly this count of 130, so the two must change together.
  messages("player_messages", 130, 0);
  messages("system_messages", 62, 1000);
  t += R"("game_events":{)";
  for (int g = 0; g < 16; ++g) {
    if (g) t += ",";
    t += Q("game" + std::to_string(g)) + ":{";
    for (int e = 0; e < 8; ++e) {
      if (e) t += ",";
      // The data value is itself JSON text inside a string. The raw literal keeps the backslashes,
      // so the parser unescapes them and yields a string, not a nested object; for e = 2 that
      // string begins {"count":6. The time offset g * 8 + e differs for each event: g = 2, e = 3
      // gives 19.
      t += Q("ev" + std::to_string(e)) + R"(:{"created_time":)" + std::to_string(1714564800000000 + g * 8 + e) +
           R"(,"priority":)" + std::to_string(e % 3) + R"(,"event":"award","data":"{\"count\":)" +
           std::to_string(e * 3) +
           R"(,\"multiplier\":\"2\",\"reels\":[1,2,3,4,5],\"note\":\"awarded for the weekly race\"}"})";
    }
    t += "}";
  }
  // The leading brace closes the block before it. The later blocks are joined the same way, so
  // moving or removing one means repairing the braces and commas around it.
  t += R"(},"game_jackpots":{)";
  for (int g = 0; g < 24; ++g) {
    if (g) t += ",";
    t += Q("game" + std::to_string(g)) +
         R"(:{"mini":"12345.67","minor":"98765.43","major":"1234567.89",)"
         R"("grand":"98765432.10","last_won":1714564700000000,"winner":"Player )" +
         std::to_string(g) + "\"}";
  }
  t += R"(},"games_list":{)";
  for (int g = 0; g < 32; ++g) {
    if (g) t += ",";
    // Every fourth key carries the VIP suffix (game0VIP, game4VIP and so on), and the first 20
    // games are unlocked. The priority is an unquoted fraction: g = 3 gives 3.5.
    t += Q("game" + std::to_string(g) + (g % 4 == 0 ? "VIP" : "")) + R"(:{"available":true,"unlocked":)" +
         (g < 20 ? "true" : "false") + R"(,"enabled":"1","min_level":")" + std::to_string(g * 2) +
         R"(","min_level_name":"Level )" + std::to_string(g * 2) + R"(","priority":)" + std::to_string(g) + ".5}";
  }
  t += R"(},"bundles":{)";
  for (int b = 0; b < 80; ++b) {
    if (b) t += ",";
    // The unsigned literal keeps the crc subtraction in unsigned arithmetic; its values lie above
    // the signed 32-bit maximum of 2147483647.
    t += Q("offer" + std::to_string(b)) + R"(:{"url":"https://cdn.example.net/bundles/android/offer_)" +
         std::to_string(b) +
         R"(.bundle","dependencies":"client.common_assets;client.bundled_resources.dialogs",)"
         R"("version":"20240501)" +
         std::to_string(b) + R"(","size":")" + std::to_string(1048576 + b) + R"(","expire_time":1715564800,"crc":")" +
         std::to_string(3735928559u - b) + R"(","blocking":"0"})";
  }
  // The brace after notifications_enabled closes meta, which makes data its sibling rather than a
  // member of it.
  t += R"(},"flags":{"show_low_coins_popup":1,"ab_group":"B","features":["race","wheel"]},)"
       R"("player_bonus":{"ready":true,"ready_time":0,"balance":"2500.5"},)"
       R"("daily_wheel":{"ready":false,"ready_time":1714600000000000},"notifications_enabled":"1"},)"
       R"("data":{"result":"ok","coins":"5000","next_tick":"3"}})";
  return t;
}

// The text is built on the first call and then shared. Each benchmark fetches it before its loop,
// so building it is never timed.
const std::string& Text() {
  static const std::string text = MakeAnswer();
  return text;
}

void BM_BareParse(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    Json doc = Json::parse(text);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMicrosecond);

// Differs from BM_BareParse only in the parse call, so the two times compare directly. Destroying
// the document counts in both.
void BM_OurParse(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    auto doc = platform::ParseJsonText(text);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_OurParse)->Unit(benchmark::kMicrosecond);

void BM_ParseAndMap(benchmark::State& state) {
  const std::string& text = Text();
  bool ok = true;
  for (auto _ : state) {
    // A fresh record each time keeps values of an earlier pass from hiding a field that was not
    // filled; its construction and destruction are part of the measured time.
    Answer answer;
    // The parse stands left of && so that it still runs after a failure. With ok first,
    // short-circuiting would skip it and the loop would time almost nothing.
    ok = platform::ParseJson(text, answer) && ok;
    benchmark::DoNotOptimize(answer);
  }
  if (!ok) state.SkipWithError("the answer did not map");
  {
    // An untimed parse that looks at the content, since a true result alone does not show that the
    // optional blocks were filled. The message block is tested before its size is read.
    Answer check;
    if (!platform::ParseJson(text, check) || !check.meta.stats || !check.meta.player_messages ||
        check.meta.player_messages->size() != 130 || !check.meta.game_events || !check.data)
      state.SkipWithError("the answer did not map into the client's records");
  }
  // The baselines of the ratios, measured in this run, phase after phase on
  // the same text: the library's own parse, our parse into a document, and
  // parse and map into the records.
  using Clock = std::chrono::steady_clock;
  // The round count is fixed, so these phases cost the same however many iterations the loop above
  // ran, and they repeat on each call of this function.
  constexpr int kRounds = 200;
  auto t0 = Clock::now();
  for (int i = 0; i < kRounds; ++i) {
    Json doc = Json::parse(text);
    benchmark::DoNotOptimize(doc);
  }
  // Each time stamp ends one phase and starts the next.
  auto t1 = Clock::now();
  for (int i = 0; i < kRounds; ++i) {
    auto doc = platform::ParseJsonText(text);
    benchmark::DoNotOptimize(doc);
  }
  auto t2 = Clock::now();
  for (int i = 0; i < kRounds; ++i) {
    Answer answer;
    benchmark::DoNotOptimize(platform::ParseJson(text, answer));
    benchmark::DoNotOptimize(answer);
  }
  auto t3 = Clock::now();
  using us = std::chrono::duration<double, std::micro>;
  // Averages per answer: a phase of 100000 us over 200 rounds gives 500 us.
  const double library = us(t1 - t0).count() / kRounds, parsed = us(t2 - t1).count() / kRounds,
               mapped = us(t3 - t2).count() / kRounds;
  state.counters["answer_KB"] = static_cast<double>(text.size()) / 1024.0;
  state.counters["library_parse_us"] = library;
  // Bare here means ParseJsonText; the parse timed by BM_BareParse is reported as
  // library_parse_us.
  state.counters["bare_parse_us"] = parsed;
  state.counters["parse_and_map_us"] = mapped;
  // A difference of two separately timed phases, so noise affects it. With 900 us mapped and 600
  // us parsed it would be 300 us, and map_over_bare 1.5.
  state.counters["map_overhead_us"] = mapped - parsed;
  state.counters["map_over_bare"] = mapped / parsed;
  state.counters["ratio_vs_library"] = mapped / library;
  static bool printed = false;  // once, not per repetition of the setup run
  // A call with a single iteration prints nothing and leaves the flag unset for a longer one.
  if (!printed && state.iterations() > 1) {
    printed = true;
    std::printf(
        "%.0f KB answer: parse and map %.0f us beside the library's own parse %.0f us: ratio %.2f "
        "(our bare parse %.0f us; mapping adds %.0f us, x%.2f)\n",
        static_cast<double>(text.size()) / 1024.0, mapped, library, mapped / library, parsed, mapped - parsed,
        mapped / parsed);
  }
}
BENCHMARK(BM_ParseAndMap)->Unit(benchmark::kMicrosecond);

// The document is parsed once outside the loop and only read inside it, so this times the mapping
// step alone, including the record's construction and destruction.
void BM_MapParsedDocument(benchmark::State& state) {
  const Json doc = Json::parse(Text());
  for (auto _ : state) {
    Answer answer;
    benchmark::DoNotOptimize(platform::FromJson(doc, answer));
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(BM_MapParsedDocument)->Unit(benchmark::kMicrosecond);

}  // namespace
