// The per-post and per-answer costs of the server connection: the canonical
// text and SHA-256 signature of a typical spin post (built on every attempt),
// and parsing plus applying a full meta block (every answer with statistics).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/network/PostFields.h"

namespace {
using namespace HVEngine::Network;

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
  for (auto _ : state) {
    platform::Form form = base;
    AddSignedAttemptFields(form, 1767225600123456, 0, salt);
    benchmark::DoNotOptimize(form);
  }
}
BENCHMARK(BM_SignSpinPost);

}  // namespace
