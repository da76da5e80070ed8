// slotclient: the headless runner. Loads the shipped data, logs in to the game
// server (the local one unless another is given), and runs its drivers, each
// one job a player does, in order; reports what happened and exits non-zero
// exactly when the run's job failed, and says why. This file only reads the
// options, sets the engine up and runs the drivers.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "app/BalanceCheck.h"
#include "app/Driver.h"
#include "app/GamePlayer.h"
#include "app/GameTimeReport.h"
#include "app/LocalGameServer.h"
#include "app/LoginDriver.h"
#include "app/PanelDriver.h"
#include "app/PlayDrivers.h"
#include "app/PopupDriver.h"
#include "app/PopupReport.h"
#include "app/PurchaseDriver.h"
#include "app/RaceDriver.h"
#include "app/SceneFlow.h"
#include "app/ShopDriver.h"
#include "app/StartupPlayer.h"
#include "app/TrafficReport.h"
#include "engine/dialogs/HVAvatarDownload.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVPushNotifications.h"
#include "engine/core/HVSharedData.h"
#include "engine/network/HVNetworkGame.h"
#include "engine/network/HVNetworkIAP.h"
#include "engine/network/HVNetworkSettings.h"
#include "platform/core/Application.h"
#include "platform/data/PrefsStore.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/BundleCache.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/sdk/Store.h"

namespace {
using HVEngine::Network::HVNetworkCore;
using HVEngine::Network::HVNetworkIAP;
using HVEngine::Network::HVNetworkSettings;

/// Longest run, in seconds of game time: a year.
constexpr double kMaxSeconds = 365.0 * 24 * 3600;
constexpr int kMaxSpins = 1000000;
/// Game seconds a game run may take by default: ample for its spins.
constexpr double kGameSecondsPerSpin = 30;

struct Options {
  std::string data = HV_DEFAULT_DATA_DIR;
  std::string scene;
  std::string appData;  ///< empty: a fresh folder for the run (a first start)
  std::string buy;
  std::string shop;      ///< a coin pack to buy through the shop screen
  bool endRace = false;  ///< end the weekly race midway through the local server's control
  std::string game;          ///< a game key to launch from the lobby
  std::optional<int> spins;  ///< with game: spins to play on autoplay
  bool allGames = false;     ///< every game of the table with a scene, --spins each
  bool featureFirst = false;  ///< the local server plays each game's first paid spin on its trigger
  int pick = 1;              ///< the closed item a pick screen's taps go to; 0 never taps
  std::optional<int> gamble;  ///< with spins: wins to gamble, one press per paid spin
  std::optional<double> seconds;
  bool fast = false;
  bool offline = false;
  bool calls = false;    ///< a line per server call
  bool verbose = false;  ///< the client's own log lines besides warnings and errors
  std::uint64_t seed = 1;
};

void Usage() {
  std::puts(
      "usage: slotclient [--fast] [--seconds S] [--buy PRODUCT] [--shop PRODUCT] [--end-race]\n"
      "                  [--game KEY [--spins N [--gamble G]] [--pick N]]\n"
      "                  [--all-games --spins N] [--feature-first] [--offline]\n"
      "                  [--calls] [--verbose] [--scene NAME] [--data DIR]\n"
      "                  [--app-data DIR] [--seed N] [--base-url URL] [--server-config-url URL]\n"
      "                  [--app-id HEX] [--slots-id N] [--push-app-id GUID]\n"
      "  --fast      run on virtual time: frames as fast as they compute (server round trips\n"
      "              take no game time)\n"
      "  --seconds   game time to run (default 10; 3 offline; with --spins 60 + 30 a spin)\n"
      "  --buy       buy this coin pack through the test store once logged in\n"
      "  --shop      after the lobby visit tap the shop button, open a ready mystery box, check\n"
      "              this pack and tap BuyNow\n"
      "  --end-race  after the lobby visit (and the shop) end the weekly race through the local\n"
      "              server's control, enter the next one and open the rankings\n"
      "  --game      tap this game's tile in the lobby once the lobby's tiles and daily wheel\n"
      "              are seen to, and go back to the lobby at the end of the run\n"
      "  --spins     with --game: play this many spins on autoplay (free ones included), each\n"
      "              checked, then go back to the lobby\n"
      "  --all-games with --spins: every game of the game table with a scene, in table order, on\n"
      "              one player, each checked as --game is; a table of them at the end\n"
      "  --feature-first  the local game server plays each game's first paid spin on the\n"
      "              stops that win its feature\n"
      "  --gamble    with --spins: press the spin button once per paid spin and gamble the first\n"
      "              G wins left open (keeping after two won turns), each gamble checked\n"
      "  --pick      with --game: a pick screen's taps go to its N-th closed item (default 1,\n"
      "              counting round past the last); 0 never taps\n"
      "  --offline   no server: play the boot scene only\n"
      "  --calls     say each server call as it is sent and as it ends (paths only)\n"
      "  --verbose   show the client's log besides its warnings and errors\n"
      "  --app-data  keep preferences here (default: a new folder per run)\n"
      "  --base-url, --server-config-url  an outside game server (either names it); without\n"
      "              them the local game server is started\n");
}

bool Parse(std::vector<std::string> args, Options& o, HVNetworkSettings& settings, bool& serverGiven,
           std::string& error) {
  const std::string before = settings.baseURL, beforeConfig = settings.serverConfigURL;
  if (!settings.ApplyOptions(args, error)) return false;
  // Either address names an outside server: the local one must not replace it.
  serverGiven = settings.baseURL != before || settings.serverConfigURL != beforeConfig;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = "missing value for " + std::string(a);
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      Usage();
      std::exit(0);
    } else if (a == "--fast") {
      o.fast = true;
    } else if (a == "--all-games") {
      o.allGames = true;
    } else if (a == "--feature-first") {
      o.featureFirst = true;
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--calls") {
      o.calls = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--data") {
      if (!value(o.data)) return false;
    } else if (a == "--scene") {
      if (!value(o.scene)) return false;
    } else if (a == "--app-data") {
      if (!value(o.appData)) return false;
    } else if (a == "--buy") {
      if (!value(o.buy)) return false;
    } else if (a == "--shop") {
      if (!value(o.shop)) return false;
    } else if (a == "--end-race") {
      o.endRace = true;
    } else if (a == "--game") {
      if (!value(o.game)) return false;
      if (o.game.empty()) {
        error = "empty game key for --game";
        return false;
      }
    } else if (a == "--spins") {
      if (!value(v)) return false;
      int n = 0;
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n < 1 || n > kMaxSpins) {
        error = "bad number for --spins (1 to " + std::to_string(kMaxSpins) + "): " + v;
        return false;
      }
      o.spins = n;
    } else if (a == "--gamble") {
      if (!value(v)) return false;
      int n = 0;
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n < 1 || n > kMaxSpins) {
        error = "bad number for --gamble (1 to " + std::to_string(kMaxSpins) + "): " + v;
        return false;
      }
      o.gamble = n;
    } else if (a == "--pick") {
      if (!value(v)) return false;
      int n = 0;
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n < 0 || n > 1000) {
        error = "bad number for --pick (0 to 1000): " + v;
        return false;
      }
      o.pick = n;
    } else if (a == "--seconds") {
      if (!value(v)) return false;
      char* end = nullptr;
      const double d = std::strtod(v.c_str(), &end);
      if (end == v.c_str() || *end != '\0' || !(d >= 0 && d <= kMaxSeconds)) {
        error = "bad number for --seconds (0 to " + std::to_string(static_cast<long>(kMaxSeconds)) + "): " + v;
        return false;
      }
      o.seconds = d;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.seed);
      if (v.empty() || ec != std::errc() || end != v.data() + v.size()) {
        error = "bad number for --seed (a whole number from 0 to 18446744073709551615): " + v;
        return false;
      }
    } else {
      error = "unknown option " + std::string(a);
      return false;
    }
  }
  if (o.allGames && !o.game.empty()) {
    error = "--all-games plays every game: it takes no --game";
    return false;
  }
  if (o.allGames && !o.spins) {
    error = "--all-games needs --spins";
    return false;
  }
  if (o.spins && o.game.empty() && !o.allGames) {
    error = "--spins needs --game or --all-games";
    return false;
  }
  if (o.gamble && !o.spins) {
    error = "--gamble needs --spins";
    return false;
  }
  // The tour holds the spin button of every game: it gambles nothing, so it takes no --gamble.
  if (o.gamble && o.allGames) {
    error = "--gamble plays one game's gambles: it takes --game, not --all-games";
    return false;
  }
  return true;
}

/// A folder of its own for a run without --app-data; removed at the end.
struct RunFolder {
  std::filesystem::path path;
  bool owned = false;
  ~RunFolder() {
    std::error_code ec;
    if (owned) std::filesystem::remove_all(path, ec);
  }
};

/// The test store sells what the local game server's catalogue lists.
void InstallStore() {
  auto& store = platform::FakeStore::Install();
  const struct {
    const char* id;
    const char* price;
    const char* title;
  } packs[] = {{"coins_10000", "$0.99", "10,000 coins"},
               {"coins_60000", "$4.99", "60,000 coins"},
               {"coins_150000", "$9.99", "150,000 coins"},
               {"offer_coins_100000", "$1.99", "100,000 coins"}};
  for (const auto& p : packs) store.catalogue[p.id] = {p.price, p.title, p.title, "USD", true};
}

}  // namespace

int main(int argc, char** argv) {
  using namespace platform;
  Options opt;
  HVNetworkSettings& settings = HVNetworkSettings::Current();
  std::string error;
  if (!settings.LoadFile(std::string(HV_DEFAULT_DATA_DIR) + "/config.json", error)) {
    std::fprintf(stderr, "slotclient: %s\n", error.c_str());
    return 2;
  }
  bool serverGiven = false;
  if (!Parse(std::vector<std::string>(argv + 1, argv + argc), opt, settings, serverGiven, error)) {
    std::fprintf(stderr, "slotclient: %s\n", error.c_str());
    Usage();
    return 2;
  }
  if (opt.offline && (!opt.game.empty() || opt.allGames)) {
    std::fprintf(stderr, "slotclient: --game needs the game server; it cannot run with --offline\n");
    return 2;
  }
  if (opt.featureFirst && (serverGiven || opt.offline)) {
    std::fprintf(stderr, "slotclient: --feature-first is an option of the local game server\n");
    return 2;
  }
  // Every game of the table could be played: the tour's time is bounded by its own per-game limit.
  const double seconds =
      opt.seconds.value_or(opt.allGames ? 60 + slotclient::AllGamesDriver::SecondsFor(*opt.spins, 40)
                           : opt.spins  ? 60 + kGameSecondsPerSpin * *opt.spins
                           : opt.offline ? 3
                                         : 10);
  int errors = 0;
  slotclient::SceneFlow* flow = nullptr;
  slotclient::TourDriver* tour = nullptr;
  // The player's story goes to standard output from the drivers; of the client's own log,
  // warnings and errors always join it, the rest only with --verbose.
  SetLogSink([&errors, &flow, &tour, verbose = opt.verbose](const LogEntry& e) {
    if (e.level == LogLevel::Error) ++errors;
    if (flow) flow->OnLog(e);
    if (tour) tour->OnLog(e);
    if (e.level == LogLevel::Info && !verbose) return;
    const char* prefix = e.level == LogLevel::Error ? "error: " : e.level == LogLevel::Warning ? "warning: " : "";
    std::printf("%s%s\n", prefix, e.text.c_str());
    std::fflush(stdout);
  });

  std::optional<app::LocalGameServer> server;
  if (!opt.offline && !serverGiven) {
    // With --app-data the server's players and games live beside the preferences, so a
    // feature left open in one run is resumed by the next.
    std::string stateDir;
    if (!opt.appData.empty()) {
      stateDir = (std::filesystem::path(opt.appData) / "gameserver").string();
      std::error_code made;
      std::filesystem::create_directories(stateDir, made);
    }
    // The server keeps its own timestamp slack: posts are stamped with the real clock, whatever game time does.
    server.emplace(HV_PYTHON, HV_GAMESERVER, opt.seed, 0, stateDir, opt.featureFirst);
    if (!server->Running()) {
      std::fprintf(stderr, "slotclient: the local game server did not start\n");
      return 1;
    }
    settings.baseURL = server->BaseURL();
    settings.serverConfigURL.clear();
    std::printf("local game server at %s\n", settings.baseURL.c_str());
  } else if (!opt.offline) {
    std::printf("outside game server: %s, server list from %s\n", settings.baseURL.c_str(),
                settings.ServerConfigURL().c_str());
  }
  if (const std::string problem = settings.Problem(); !problem.empty()) {
    std::fprintf(stderr, "slotclient: %s\n", problem.c_str());
    return 2;
  }

  RunFolder folder;
  std::error_code ec;
  if (opt.appData.empty()) {
    char pattern[] = "/tmp/slotclient-XXXXXX";
    if (!mkdtemp(pattern)) {
      std::fprintf(stderr, "slotclient: cannot make a data folder\n");
      return 1;
    }
    folder.path = pattern;
    folder.owned = true;
  } else {
    folder.path = opt.appData;
    std::filesystem::create_directories(folder.path, ec);
  }
  SetAppDataFolder(folder.path);
  BundleCache::SetFolder((folder.path / "bundles").string());

  if (opt.fast)
    Engine::Reset(std::make_unique<VirtualClock>(std::chrono::system_clock::now()));
  else
    Engine::Reset(std::make_unique<RealClock>());
  // After the reset, which puts every static setting back to its default.
  HVNetworkCore::ApplySettings(settings);
  // The local server serves the social network's profile pictures too.
  if (server) HVEngine::Dialogs::PlayerPanel::HVAvatarDownload::pictureBaseUrl = server->BaseURL() + "pictures";
  HVEngine::External::HVPushNotifications::SetApplicationId(settings.pushAppID);
  HVEngine::HVPlayerPrefs::instance = std::make_unique<HVEngine::HVPlayerPrefsBase>();
  Random::Seed(opt.seed);
  InstallStore();
  Resources::SetRoot(opt.data);
  // The shipped bundles live in the data folder's "Bundles".
  Application::SetStreamingAssetsPath(std::filesystem::absolute(opt.data).string());
  if (!SceneManager::LoadBuildSettings(opt.data)) {
    std::fprintf(stderr, "slotclient: cannot read the build settings in %s\n", opt.data.c_str());
    return 1;
  }
  if (SceneManager::SceneCountInBuild() == 0) {
    std::fprintf(stderr, "slotclient: the build lists no scene\n");
    return 1;
  }
  const std::string first = !opt.scene.empty() ? opt.scene : opt.offline ? "Boot" : SceneManager::SceneName(0);
  std::string loadedName;
  SceneManager::AddSceneLoadedListener([&](Scene& s, LoadSceneMode) {
    loadedName = s.name;
    slotclient::Say("scene \"" + s.name + "\" loaded (build index " + std::to_string(s.buildIndex) + ", " +
                    std::to_string(s.roots.size()) + " root objects)");
  });

  // The drivers, in the order they step and report; made after the engine reset,
  // which forgets scene listeners. A new job is one driver and one line here.
  slotclient::DriverRun run;
  if (!opt.offline) {
    run.Add<slotclient::StartupPlayer>();
    const auto& login = run.Add<slotclient::LoginDriver>(seconds, server.has_value());
    if (!opt.buy.empty()) run.Add<slotclient::PurchaseDriver>(opt.buy);
    // The player's visit of the lobby (its tiles, the daily wheel) before any game.
    slotclient::LobbyDriver::Ledger booked;
    if (server) booked = [&server](const std::string& id) { return server->ControlGet("ledger?player_id=" + id); };
    const auto serverBalance = [&server]() -> std::optional<double> {
      if (!server) return std::nullopt;
      return server->PlayerBalance(HVEngine::HVSharedData::currentPlayerID.Value().value_or(""));
    };
    // The race's watch steps before the visit: it sees what a frame brought up before a tap closes it.
    auto& race = run.Add<slotclient::RaceDriver>(
        login, opt.endRace, serverBalance,
        [&server](const std::string& name, const Json& body) -> std::optional<Json> {
          if (!server) return std::nullopt;
          return server->ControlPost(name, body);
        });
    const auto& lobby = run.Add<slotclient::LobbyVisit>(login, booked);
    // The pop-ups the player meets, said as they show and close; no game is launched before the first-run screens.
    const auto& popups = run.Add<slotclient::PopupDriver>(
        [&server]() -> std::optional<double> {
          if (!server) return std::nullopt;
          return server->PlayerBalance(HVEngine::HVSharedData::currentPlayerID.Value().value_or(""));
        },
        [&server](const std::string& name) -> std::optional<Json> {
          if (!server) return std::nullopt;
          const std::string me = HVEngine::HVSharedData::currentPlayerID.Value().value_or("");
          return server->ControlGet(name == "ledger" ? "ledger?player_id=" + me : name);
        });
    // Then the player panel, opened from the lobby before any game.
    slotclient::PanelDriver::Control control;
    if (server) control = [&server](const std::string& name) { return server->ControlGet(name); };
    const auto& panel = run.Add<slotclient::PanelDriver>(lobby, control);
    const auto visited = [&lobby, &popups, &panel] { return lobby.Left() && !popups.FirstRunBusy() && panel.Left(); };
    // After the visit and the panel the shop, then the race's end, before any game.
    slotclient::ShopDriver* shop = nullptr;
    if (!opt.shop.empty()) {
      shop = &run.Add<slotclient::ShopDriver>(login, opt.shop, serverBalance);
      shop->StartAfter(visited);
    }
    race.StartAfter([visited, shop] { return visited() && (!shop || shop->Done()); });
    const auto lobbyLeft = [visited, shop, &race] { return visited() && (!shop || shop->Done()) && race.Done(); };
    slotclient::GamePlayer* game = nullptr;
    if (opt.allGames) {
      tour = &run.Add<slotclient::TourDriver>(
          login, *opt.spins, opt.pick,
          [&server]() -> std::optional<double> {
            if (!server) return std::nullopt;
            return server->PlayerBalance(HVEngine::HVSharedData::currentPlayerID.Value().value_or(""));
          },
          seconds);
      tour->LaunchAfter(lobbyLeft);
    } else {
      flow = &run.Add<slotclient::SceneFlow>(opt.game);
      flow->LaunchAfter(lobbyLeft);
      // The game's first visit opens its help screen: the player reads it and closes it.
      const slotclient::HelpDriver* help = opt.game.empty() ? nullptr : &run.Add<slotclient::HelpDriver>(opt.game);
      if (opt.spins) {
        // Its pick screens and the wins of its features, whatever the game, checked before the player's step.
        auto& checks = run.Add<slotclient::PlayChecks>(opt.game, opt.pick);
        game = &run.Add<slotclient::GamePlayer>(opt.game, *opt.spins, flow, seconds);
        checks.Watch(*game);
        // A game's own autoplay menu takes the place of the hold.
        auto& menu = run.Add<slotclient::AutoplayMenu>(*game, opt.game, *opt.spins);
        game->AutoplayBy([&menu] { return menu.Start(); }, [&menu] { menu.Stop(); });
        slotclient::GambleRun* gamble = nullptr;
        if (opt.gamble) {
          std::function<std::optional<Json>()> ledger;
          if (server) ledger = [&server] { return server->ControlGet("ledger"); };
          gamble = &run.Add<slotclient::GambleRun>(opt.game, *opt.gamble, *game, help, ledger);
        }
        auto& balance = run.Add<slotclient::BalanceCheck>(*game, *flow, server ? &*server : nullptr);
        if (gamble) balance.CountGambles([gamble] { return gamble->Net(); });
      }
    }
    run.Add<slotclient::BarsDriver>(login, game);
    // The other pop-ups, said once each: those the pop-up driver watches it says itself.
    run.Add<slotclient::PopupReport>(&popups);
    run.Add<slotclient::TrafficReport>(opt.calls).Install();
  }

  if (!SceneManager::LoadScene(first)) {
    std::fprintf(stderr, "slotclient: cannot load the scene\n");
    return 1;
  }

  const double dt = 1.0 / 60.0;
  std::int64_t frames = 0;
  const auto wallStart = std::chrono::steady_clock::now();
  auto next = wallStart;
  auto last = wallStart;
  // A fast run must not let game time race past answers still on the wire.
  bool tooLong = false;
  const auto wallLimit = wallStart + std::chrono::seconds(static_cast<long long>(seconds) + 120);
  // The run ends when its time is up, a driver has failed or one that holds it open is done;
  // then its drivers wind down (the way back to the lobby).
  bool over = false;
  auto more = [&] {
    if (frames == 0) return true;
    if (!over) over = run.Over() || Time::UnscaledTime() >= seconds - Time::kTimeSlack;
    return !over || run.Finishing();
  };
  while (more()) {
    if (std::chrono::steady_clock::now() > wallLimit) {
      LogError("the run took too long in real time");
      tooLong = true;
      break;
    }
    if (opt.fast) {
      const HVNetworkCore* net = HVNetworkCore::Current();
      if (HttpClient::Instance().InFlight() > 0 || (net && net->sideThreadState.load() > 0)) {
        Engine::Tick(0);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
      } else {
        Engine::Tick(dt);
      }
    } else {
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
      const auto now = std::chrono::steady_clock::now();
      Engine::Tick(std::chrono::duration<double>(now - last).count());
      last = now;
    }
    ++frames;
    run.Step();
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  // The run's job, each failed part with its reason.
  std::vector<std::string> failures;
  if (loadedName.empty()) failures.push_back("no scene was loaded");
  if (tooLong) failures.push_back("the run took too long in real time");
  const std::vector<std::string> driverFailures = run.Report();
  failures.insert(failures.end(), driverFailures.begin(), driverFailures.end());
  std::printf(
      "ran %lld frames, %.2f s of game time in %.2f s (%s time), %d objects, %d tasks; %d calls restarted "
      "after a new login, %d logins after a failed exchange, %d errors logged\n",
      static_cast<long long>(frames), Time::GameTime(), wall, opt.fast ? "virtual" : "real", Engine::ObjectCount(),
      Engine::RunningTaskCount(), HVNetworkCore::restartCount, HVEngine::Network::HVNetworkGame::reloginCount, errors);
  std::fflush(stdout);
  flow = nullptr;
  tour = nullptr;
  Engine::Reset();
  HVEngine::HVPlayerPrefs::instance.reset();
  for (const std::string& failure : failures) std::fprintf(stderr, "slotclient: failed: %s\n", failure.c_str());
  return failures.empty() ? 0 : 1;
}
