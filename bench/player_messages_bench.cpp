// One fixed step's message and event passes as a game scene runs them while
// pop-ups wait: 10 messages (two level-ups and three jackpot notices claimed
// and held by their handlers, five texts waiting for the notice dialog) and 5
// jackpot events held by the pending jackpot dialog. Beside it, a flat loop
// over the same records doing the same tests (viewed, due, subject, already
// waiting) as a ratio, the two measured in turns in the same run, and the
// allocations per step (goal: none; within 3x of the flat loop).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/Measure.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/dialogs/HVJackpotWon.h"
#include "engine/dialogs/HVJackpotWonSmall.h"
#include "engine/dialogs/HVLevelProgress.h"
#include "engine/dialogs/HVPlayerMessage.h"
#include "engine/network/HVGameEvents.h"
#include "engine/network/PlayerServicesPort.h"
#include "platform/core/Core.h"

using benchfixture::allocations;

namespace {
using namespace HVEngine;
using Dialogs::HVPlayerMessage;
using Network::EventData;
using Network::HVGameEvents;
using Network::MessageData;

constexpr std::int64_t kHour = 3'600'000'000;

std::int64_t Now() { return HVSharedMethods::DateTimeToServerTime(HVSharedMethods::UTCNow()); }

std::vector<MessageData> Messages() {
  const std::int64_t now = Now();
  std::vector<MessageData> out;
  const char* subjects[] = {"New Level",       "New Level",       "Jackpot Notify",  "Jackpot Notify",
                            "Jackpot Notify",  "Player Progress", "Bonus Ready",     "Bonus Ready",
                            "Player Progress", "Weekend Boost"};
  for (int i = 0; i < 10; ++i) {
    MessageData m;
    m.Created_Time = now - kHour + i;
    m.Expiry_Time = now + kHour;
    m.Subject = subjects[i];
    m.Message = std::string(R"({"Level":"Chrome 2","Coins":"2000","Gems":"0","Maximum_Bet":"200"})");
    m.isSystemMessage = i == 9;
    out.push_back(m);
  }
  return out;
}

std::vector<EventData> Events() {
  std::vector<EventData> out;
  for (int i = 0; i < 5; ++i) {
    EventData e;
    e.created_time = Now() - kHour + i;
    e.event = std::string("game jackpot");
    e.data = std::string(R"({"name":"Minor","coins":12000})");
    out.push_back(e);
  }
  return out;
}

/// The same tests on the same records, in plain loops: what the passes cannot do with less.
struct Flat {
  std::vector<MessageData> messages = Messages();
  std::vector<EventData> events = Events();
  std::vector<std::int64_t> viewed{1, 2, 3};
  std::vector<std::int64_t> waiting;
  int claimed = 0;

  void Step(std::int64_t now) {
    for (const MessageData& m : messages) {
      if (std::find(viewed.begin(), viewed.end(), m.Created_Time) != viewed.end()) continue;
      if (m.Created_Time > now || now > m.Expiry_Time) continue;
      if (m.Subject == "New Level" || m.Subject == "Jackpot Notify") {
        ++claimed;
        continue;
      }
      if (std::find(waiting.begin(), waiting.end(), m.Created_Time) == waiting.end()) waiting.push_back(m.Created_Time);
    }
    for (const EventData& e : events) {
      if (std::find(viewed.begin(), viewed.end(), e.created_time) != viewed.end()) continue;
      if (e.created_time > now) continue;
      if (e.event == "game jackpot") ++claimed;
    }
    benchmark::DoNotOptimize(claimed);
  }
};

void BM_MessageAndEventPasses(benchmark::State& state) {
  platform::Engine::Reset();
  Network::playerServices.RegisterHandlers();
  HVPlayerMessage::messageQueue = Messages();
  HVGameEvents::eventQueue = Events();
  // The pop-ups wait: a level-up at its gate, a toast showing, a jackpot dialog at its gate.
  Dialogs::HVLevelProgress::progressMsg = HVPlayerMessage::messageQueue[0];
  Dialogs::HVJackpotWonSmall::jackpotMsg = HVPlayerMessage::messageQueue[2];
  Dialogs::HVJackpotWon::jackpotEvt = HVGameEvents::eventQueue[0];
  HVPlayerMessage::ProcessMessages();  // warm: the waiting texts taken once
  HVGameEvents::ProcessEvents();
  Flat flat;
  flat.Step(Now());  // warm: the waiting list filled once, as the passes' is
  const double ratio = benchfixture::TimesSlower(
      [] {
        HVPlayerMessage::ProcessMessages();
        HVGameEvents::ProcessEvents();
      },
      [&] { flat.Step(Now()); });
  const double flatUs = 1e6 / benchfixture::Rate([&] { flat.Step(Now()); }, 0.05, 100);
  const long long before = allocations.load();
  long long steps = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    HVPlayerMessage::ProcessMessages();
    HVGameEvents::ProcessEvents();
    ++steps;
  }
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(steps ? steps : 1);
  state.counters["allocs_per_step"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(steps ? steps : 1);
  state.counters["step_us"] = us;
  state.counters["flat_us"] = flatUs;
  state.counters["ratio_vs_flat"] = ratio;
  state.counters["waiting"] = static_cast<double>(HVPlayerMessage::handledMessages.size());
  platform::Engine::Reset();
}
BENCHMARK(BM_MessageAndEventPasses);

}  // namespace
