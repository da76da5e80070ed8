#pragma once
// What the game benchmarks share: a shipped game scene loaded as a bench runs
// it (the local server's reel strips in the preferences, the network component
// replaced by the bench's own "BenchNetwork", the UI without its camera, since
// nothing is drawn), spin answers built from stops, a player with coins to
// spare; rates measured side by side in one run come from bench/Measure.h.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "bench/Measure.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedData.h"
#include "engine/network/HVNetworkCore.h"
#include "engine/network/HVNetworkGame.h"
#include "platform/core/Core.h"
#include "platform/data/PrefsStore.h"
#include "platform/scene/SceneManager.h"

namespace benchfixture {

using platform::Json;

inline Json ReadJsonFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::optional<Json> doc = platform::ParseJsonText(text.str());
  if (!doc) std::abort();
  return *doc;
}

/// A shipped game scene as a bench loads it.
struct GameScene {
  const char* serverFile;  ///< tools/gameserver/games/<serverFile>.json: its "strips" go to the preferences
  const char* bundle;      ///< data/Bundles/<bundle>.bundle
  const char* scene;       ///< the scene's name in the bundle
  std::uint32_t seed;      ///< the engine's random seed
  /// The bench presses the spin button itself: no autoplay step between spins.
  bool noAutoplayPadding = true;
};

/// Loads `game` on a fresh engine; `edit` may change each top-level object's
/// data before the scene is made. Aborts when the scene does not load.
/// Answers the local server's game file.
inline Json LoadGameScene(const GameScene& game, const std::function<void(Json& object)>& edit = {}) {
  platform::Engine::Reset();
  HVEngine::HVPlayerPrefs::instance =
      std::make_unique<HVEngine::HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
  platform::Random::Seed(game.seed);
  Json file = ReadJsonFile(std::string(HV_GAMES_DIR) + "/" + game.serverFile + ".json");
  for (const auto& [id, strip] : file["strips"].items())
    HVEngine::HVPlayerPrefs::SetString("reel" + id, strip.get<std::string>());
  Json scene =
      ReadJsonFile(std::string(HV_SOURCE_DIR) + "/data/Bundles/" + game.bundle + ".bundle")["scenes"][game.scene];
  for (auto& o : scene["objects"]) {
    if (o["name"] == "Network") o["components"][0]["type"] = "BenchNetwork";
    if (o["name"] == "UI") o["components"] = {{{"type", "UIRoot"}}};
    if (game.noAutoplayPadding && o["name"] == "Gameplay")
      o["components"][0]["fields"]["autoplayPaddingFeature"] = 1e9;
    if (edit) edit(o);
  }
  platform::SceneManager::RegisterScene(game.scene, scene);
  if (!platform::SceneManager::LoadScene(game.scene)) std::abort();
  return file;
}

/// Ends what LoadGameScene started.
inline void EndGameScene() {
  platform::Engine::Reset();
  HVEngine::HVPlayerPrefs::instance.reset();
}

/// A logged-in player with coins and a maximum bet to spare, as the spin benches play.
inline void OpenSession() {
  HVEngine::Network::HVNetworkGame::sessionID = "bench";
  HVEngine::Network::HVNetworkCore::playerAuthed = true;
  HVEngine::HVSharedData::playerBalance.SetValue(1e12);
  HVEngine::HVSharedData::playerMaxBet.SetValue(1e9f);
}

/// Strip ids of a reel list, comma-separated.
inline std::string Reels(const Json& ids) {
  std::string out;
  for (const auto& id : ids) out += (out.empty() ? "" : ",") + id.get<std::string>();
  return out;
}

/// Stops of five reels spread over strips of 30 cells.
inline std::string Stops(int i, int salt) {
  std::string out;
  for (int r = 0; r < 5; ++r) out += (r ? "," : "") + std::to_string((i * (7 + 2 * r) + salt * 5 + r) % 30);
  return out;
}

/// One spin's "res" block: the stops, every third spin with a three-of-a-kind
/// line win; `more` is appended inside the block.
inline std::string SpinData(const std::string& stops, const std::string& reels, int i, const std::string& more = "") {
  const bool win = i % 3 == 0;
  std::string text = R"({"stop_stops":")" + stops + R"(","stop_reels":")" + reels + R"(","spin_id":")" +
                     std::to_string(1000 + i) + R"(","valid_line_bets":"1,2,5,10,25,50,100","paytable_win":)" +
                     (win ? "15" : "0") + more;
  if (win)
    text += R"(,"matches":{"paylines":{"line1":{"symbols":"Q,Q,Q,A,K","symbols_location":"0:1,1:1,2:1,3:1,4:1",)"
            R"("matches":{"3-Q":{"match_mask":"1,1,1,0,0","coins":"15"}}}}})";
  return text + "}";
}

/// Times the benchmark's spins of a game first warmed by 20 spins: spins per
/// second and frames per spin as counters; returns the rate, for a ratio.
template <class Game>
double TimeSpins(benchmark::State& state, Game& game) {
  for (int i = 0; i < 20; ++i) game.Spin();
  long long frames = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) frames += game.Spin();
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double rate = static_cast<double>(state.iterations()) / std::max(1e-9, elapsed);
  state.counters["spins_per_s"] = rate;
  state.counters["frames_per_spin"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  return rate;
}

/// Spins per second of a game warmed by 20 spins, over half a second: the
/// reference a spin bench is compared with in the same run.
template <class Game>
double ReferenceRate(Game&& game) {
  for (int i = 0; i < 20; ++i) game.Spin();
  return Rate([&] { game.Spin(); }, 0.5);
}

}  // namespace benchfixture
