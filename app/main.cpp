// slotclient: the headless runner. Loads the shipped data, logs in to the game
// server (the local one unless another is given), keeps the lobby's network
// life going for the run and reports what happened; exits non-zero exactly
// when the run's job failed, and says why.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "app/AllGamesDriver.h"
#include "app/AutoplayMenuDriver.h"
#include "app/BarsReport.h"
#include "app/FeatureWinCheck.h"
#include "app/GambleDriver.h"
#include "app/GamePlayer.h"
#include "app/HelpScreenDriver.h"
#include "app/PickDriver.h"
#include "app/GameTimeReport.h"
#include "app/LocalGameServer.h"
#include "app/Money.h"
#include "app/LobbyDriver.h"
#include "app/PanelDriver.h"
#include "engine/dialogs/HVAvatarDownload.h"
#include "app/SceneFlow.h"
#include "app/StartupPlayer.h"
#include "app/TrafficReport.h"
#include "engine/core/HVBundleLoader.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVPushNotifications.h"
#include "engine/core/HVSharedData.h"
#include "engine/network/HVNetworkIAP.h"
#include "engine/network/HVNetworkPlayer.h"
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
/// Seconds logged in by which a tick must have been answered: 3 quiet
/// seconds, then at most one 3-second check, with a second to spare.
constexpr double kTickDueSeconds = 7;
constexpr int kMaxSpins = 1000000;
/// Game seconds a game run may take by default: ample for its spins.
constexpr double kGameSecondsPerSpin = 30;

struct Options {
  std::string data = HV_DEFAULT_DATA_DIR;
  std::string scene;
  std::string appData;  ///< empty: a fresh folder for the run (a first start)
  std::string buy;
  std::string game;          ///< a game key to launch from the lobby
  std::optional<int> spins;  ///< with game: spins to play on autoplay
  bool allGames = false;     ///< every game of the table with a scene, --spins each
  bool featureFirst = false;  ///< the local server plays each game's first paid spin on its trigger
  int pick = 1;              ///< the closed item a pick screen's taps go to; 0 never taps
  std::optional<int> gamble;  ///< with spins: wins to gamble, one press per paid spin
  std::optional<double> seconds;
  bool fast = false;
  bool offline = false;
  std::uint64_t seed = 1;
};

void Usage() {
  std::puts(
      "usage: slotclient [--fast] [--seconds S] [--buy PRODUCT] [--game KEY [--spins N [--gamble G]] [--pick N]]\n"
      "                  [--all-games --spins N] [--feature-first] [--offline]\n"
      "                  [--scene NAME] [--data DIR]\n"
      "                  [--app-data DIR] [--seed N] [--base-url URL] [--server-config-url URL]\n"
      "                  [--app-id HEX] [--slots-id N] [--push-app-id GUID]\n"
      "  --fast      run on virtual time: frames as fast as they compute (server round trips\n"
      "              take no game time)\n"
      "  --seconds   game time to run (default 10; 3 offline; with --spins 60 + 30 a spin)\n"
      "  --buy       buy this coin pack through the test store once logged in\n"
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
    } else if (a == "--data") {
      if (!value(o.data)) return false;
    } else if (a == "--scene") {
      if (!value(o.scene)) return false;
    } else if (a == "--app-data") {
      if (!value(o.appData)) return false;
    } else if (a == "--buy") {
      if (!value(o.buy)) return false;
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
               {"coins_150000", "$9.99", "150,000 coins"}};
  for (const auto& p : packs) store.catalogue[p.id] = {p.price, p.title, p.title, "USD", true};
}

std::string SecondsText(double seconds) {
  char text[32];  // seconds of a run are at most kMaxSeconds
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}

/// What the run waits for and reports once.
struct Session {
  bool printedPlayer = false;
  double loggedInAt = 0;  ///< game time of the first login
  bool purchaseStarted = false;
  bool purchaseDone = false;
  bool purchaseFailed = false;
  double balanceBefore = 0;
  double balanceBought = 0;  ///< the balance the purchase's answer left (the wheel may pay later)
  std::string failure;
  /// Dialog and common-asset bundles reported as loaded.
  std::set<std::string> bundlesLoaded;
};

/// Reports each dialog or common-asset bundle once it has loaded.
void WatchBundles(Session& s) {
  using HVEngine::HVBundleLoader;
  using HVEngine::Network::HVNetworkPlayer;
  if (!HVBundleLoader::instance.Get()) return;
  for (const auto& [key, data] : HVBundleLoader::instance.Get()->assetBundles) {
    const bool shared = key.find(HVNetworkPlayer::bundledResourcesKey) != std::string::npos ||
                        key.find(HVNetworkPlayer::commonAssetsKey) != std::string::npos;
    if (!shared || s.bundlesLoaded.contains(key) || !HVBundleLoader::IsAvailable(key)) continue;
    const auto bundle = HVBundleLoader::GetBundleData(key);
    if (!bundle) continue;
    s.bundlesLoaded.insert(key);
    std::string names;
    for (const std::string& name : bundle->TemplateNames()) names += (names.empty() ? "" : ", ") + name;
    std::printf("bundle %s loaded from %s: %zu templates (%s)\n", key.c_str(), data.url.c_str(),
                bundle->TemplateNames().size(), names.c_str());
    std::fflush(stdout);
  }
}

void Watch(Session& s, const Options& o) {
  HVNetworkCore* core = HVNetworkCore::Current();
  auto* net = dynamic_cast<HVNetworkIAP*>(core);
  if (!net || !HVNetworkCore::playerAuthed || net->IsInitializing()) return;
  using HVEngine::HVSharedData;
  if (!s.printedPlayer) {
    s.printedPlayer = true;
    s.loggedInAt = platform::Time::UnscaledTime();
    std::printf("player %s: balance %s coins, level %s\n", HVSharedData::currentPlayerID.Value().value_or("?").c_str(),
                slotclient::Coins(HVSharedData::playerBalance.Value()).c_str(),
                HVSharedData::currentLevel.Value().value_or("?").c_str());
    std::fflush(stdout);
  }
  WatchBundles(s);
  if (!o.buy.empty() && !s.purchaseStarted && HVNetworkIAP::readyToPurchase) {
    s.purchaseStarted = true;
    s.balanceBefore = HVSharedData::playerBalance.Value();
    HVNetworkIAP::onPurchaseSuccessful = [&s](const std::string&, const auto&) {
      s.purchaseDone = true;
      s.balanceBought = HVSharedData::playerBalance.Value();
    };
    HVNetworkIAP::onPurchaseFailed = [&s](const std::optional<std::string>&, const std::string& reason) {
      s.purchaseFailed = true;
      s.failure = reason;
    };
    platform::Log("buying " + o.buy);
    net->StartTask(net->Purchase(o.buy, "SHOP"));
  }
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
  std::optional<slotclient::GamePlayer> gamePlayer;
  if (opt.spins && !opt.allGames) gamePlayer.emplace(opt.game, *opt.spins);
  // A game's pick screens and the wins of its features, whatever the game.
  std::optional<slotclient::PickDriver> pickDriver;
  std::optional<slotclient::FeatureWinCheck> featureCheck;
  // A game's own autoplay menu takes the place of the hold.
  std::optional<slotclient::AutoplayMenuDriver> menuDriver;
  if (gamePlayer) {
    pickDriver.emplace(opt.pick);
    featureCheck.emplace();
    menuDriver.emplace(*opt.spins);
    gamePlayer->AutoplayBy([&menuDriver] { return menuDriver->Start(); }, [&menuDriver] { menuDriver->Stop(); });
  }
  std::optional<slotclient::AllGamesDriver> allGames;
  // Every game of the table could be played: the tour's time is bounded by its own per-game limit.
  const double seconds =
      opt.seconds.value_or(opt.allGames ? 60 + slotclient::AllGamesDriver::SecondsFor(*opt.spins, 40)
                           : gamePlayer ? 60 + kGameSecondsPerSpin * *opt.spins
                           : opt.offline ? 3
                                         : 10);
  int errors = 0;
  std::optional<slotclient::SceneFlow> flow;
  SetLogSink([&errors, &flow, &allGames](const LogEntry& e) {
    if (e.level == LogLevel::Error) ++errors;
    if (flow) flow->OnLog(e);
    if (allGames) allGames->OnLog(e);
    const char* prefix = e.level == LogLevel::Error ? "error: " : e.level == LogLevel::Warning ? "warning: " : "";
    std::printf("%s%s\n", prefix, e.text.c_str());
    std::fflush(stdout);
  });

  std::optional<app::LocalGameServer> server;
  if (!opt.offline && !serverGiven) {
    // Virtual time runs ahead of the server's clock by up to the whole run.
    // With --app-data the server's players and games live beside the preferences, so a
    // feature left open in one run is resumed by the next.
    std::string stateDir;
    if (!opt.appData.empty()) {
      stateDir = (std::filesystem::path(opt.appData) / "gameserver").string();
      std::error_code made;
      std::filesystem::create_directories(stateDir, made);
    }
    server.emplace(HV_PYTHON, HV_GAMESERVER, opt.seed, opt.fast ? seconds + 60 : 0, stateDir, opt.featureFirst);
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
  slotclient::TrafficReport traffic;
  if (!opt.offline) traffic.Install();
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
    Log("scene \"" + s.name + "\" loaded (build index " + std::to_string(s.buildIndex) + ", " +
        std::to_string(s.roots.size()) + " root objects)");
  });
  if (!opt.offline) {
    GameObject* player = GameObject::Create("StartupPlayer");
    player->AddComponent<slotclient::StartupPlayer>();
    Engine::DontDestroyOnLoad(player);
  }
  if (!SceneManager::LoadScene(first)) {
    std::fprintf(stderr, "slotclient: cannot load the scene\n");
    return 1;
  }

  Session session;
  const double dt = 1.0 / 60.0;
  std::int64_t frames = 0;
  const auto wallStart = std::chrono::steady_clock::now();
  auto next = wallStart;
  auto last = wallStart;
  // A fast run must not let game time race past answers still on the wire.
  bool tooLong = false;
  const auto wallLimit = wallStart + std::chrono::seconds(static_cast<long long>(seconds) + 120);
  // Made after the engine reset, which forgets scene listeners.
  if (!opt.offline && !opt.allGames) flow.emplace(opt.game);
  if (opt.allGames)
    allGames.emplace(*opt.spins, opt.pick, [&server]() -> std::optional<double> {
      if (!server) return std::nullopt;
      return server->PlayerBalance(HVEngine::HVSharedData::currentPlayerID.Value().value_or(""));
    });
  // The game's first visit opens its help screen: the player reads it and closes it.
  std::optional<slotclient::HelpScreenDriver> help;
  if (!opt.game.empty()) help.emplace();
  std::optional<slotclient::GambleDriver> gamble;
  if (gamePlayer && opt.gamble) {
    std::function<std::optional<Json>()> ledger;
    if (server) ledger = [&server] { return server->ControlGet("ledger"); };
    gamble.emplace(
        *opt.gamble,
        [&gamePlayer]() -> std::optional<int> {
          if (!gamePlayer->Idle()) return std::nullopt;
          return gamePlayer->Spins();
        },
        ledger);
    gamePlayer->PressEachSpin([&gamble, &help] { return gamble->Busy() || gamble->Wants() || (help && help->Busy()); });
  }
  // A game run ends once its spins are played (or its time is up), then goes back to the lobby.
  auto playing = [&] {
    if (frames == 0) return true;
    if (allGames && allGames->Done()) return false;
    // A failed gamble or help screen ends the run at once, with its reason.
    if ((gamble && !gamble->Failures().empty()) || (help && !help->Failures().empty())) return false;
    // A job that can no longer be done (the game did not start) ends the run now, with its reason.
    if (flow && !flow->Failure().empty()) return false;
    // The last spin's gamble plays out before the run ends.
    if (gamePlayer && gamePlayer->Done()) return gamble && gamble->Busy() && gamePlayer->Failures().empty();
    return Time::UnscaledTime() < seconds - Time::kTimeSlack;
  };
  // The player's visit of the lobby (its tiles, the daily wheel) before any game.
  std::optional<slotclient::LobbyDriver> lobby;
  if (!opt.offline) {
    slotclient::LobbyDriver::Ledger ledger;
    if (server) ledger = [&server](const std::string& id) { return server->ControlGet("ledger?player_id=" + id); };
    lobby.emplace(ledger);
  }
  // Then the player panel, opened from the lobby before any game.
  std::optional<slotclient::PanelDriver> panel;
  if (lobby) {
    slotclient::PanelDriver::Control control;
    if (server) control = [&server](const std::string& name) { return server->ControlGet(name); };
    panel.emplace(control);
  }
  const auto panelOpen = [&] {
    return panel && lobby->Started() && lobby->Done() && lobby->Failures().empty() && !panel->Done();
  };
  const auto inLobby = [&] {
    return lobby && session.printedPlayer && lobby->Started() && (!lobby->Done() || panelOpen());
  };
  // A game is launched once the visit is over (or when the run never reached the lobby).
  const auto lobbyLeft = [&] { return !lobby || !lobby->Started() || (lobby->Done() && !panelOpen()); };
  slotclient::BarsReport bars;
  while (playing() || inLobby() || (flow && flow->Finishing()) || (session.printedPlayer && bars.Finishing())) {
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
    if (!opt.offline) Watch(session, opt);
    if (lobby && session.printedPlayer && !lobby->Done()) lobby->Step();
    else if (panelOpen() && session.printedPlayer) panel->Step();
    if (flow && lobbyLeft()) flow->Step();
    if (help) help->Step();
    if (gamePlayer && session.printedPlayer) {
      // A feature's end is reported before the summary the player prints in the same frame.
      pickDriver->Step();
      featureCheck->Step(gamePlayer->Game());
      gamePlayer->Step();
      menuDriver->Step(gamePlayer->Spins());
      // A failed check ends the play at once.
      if (!gamePlayer->Done() && (!pickDriver->Failures().empty() || !featureCheck->Failures().empty()))
        gamePlayer->Stop(!pickDriver->Failures().empty() ? pickDriver->Failures().front()
                                                         : featureCheck->Failures().front());
    }
    if (allGames && session.printedPlayer && lobbyLeft()) allGames->Step();
    if (gamble && gamePlayer && gamePlayer->Started() && gamePlayer->Failures().empty()) gamble->Step();
    if (session.printedPlayer) bars.Step();
    if (gamePlayer && gamePlayer->Done()) bars.GameEnded();
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  // The run's job, each failed part with its reason.
  std::vector<std::string> failures;
  if (loadedName.empty()) failures.push_back("no scene was loaded");
  if (tooLong) failures.push_back("the run took too long in real time");
  if (!opt.offline && !session.printedPlayer) {
    failures.push_back("the player was not logged in within " + SecondsText(seconds) + " s of game time");
  } else if (!opt.offline) {
    using HVEngine::Network::HVNetworkGame;
    const double loggedIn = Time::UnscaledTime() - session.loggedInAt;
    std::printf("heartbeat: %d ticks sent, %d answered\n", HVNetworkGame::ticksSent, HVNetworkGame::ticksAnswered);
    if (HVNetworkGame::ticksAnswered == 0 && loggedIn >= kTickDueSeconds)
      failures.push_back("no tick was answered in " + SecondsText(loggedIn) + " s logged in");
  }
  if (!opt.offline && server && session.printedPlayer) {
    // The local server lists both kinds; each must have loaded in the run.
    const auto has = [&](const char* kind) {
      for (const std::string& key : session.bundlesLoaded)
        if (key.find(kind) != std::string::npos) return true;
      return false;
    };
    if (!has(HVEngine::Network::HVNetworkPlayer::bundledResourcesKey) ||
        !has(HVEngine::Network::HVNetworkPlayer::commonAssetsKey))
      failures.push_back("the dialog and common-asset bundles did not load in the run");
  }
  if (!opt.buy.empty() && !opt.offline) {
    if (session.purchaseDone) {
      std::printf("bought %s: balance %s coins (was %s)\n", opt.buy.c_str(),
                  slotclient::Coins(session.balanceBought).c_str(), slotclient::Coins(session.balanceBefore).c_str());
    } else {
      failures.push_back("buying " + opt.buy +
                         (session.purchaseFailed ? " failed: " + session.failure : " did not finish in the run"));
    }
  }
  if (lobby) {
    if (inLobby()) failures.push_back("lobby: the visit did not finish in the run");
    for (const std::string& f : lobby->Failures()) failures.push_back("lobby: " + f);
  }
  if (panel) {
    if (lobby->Done() && lobby->Failures().empty() && !panel->Done())
      failures.push_back("panel: the visit did not finish in the run");
    for (const std::string& f : panel->Failures()) failures.push_back(f);
  }
  if (flow && !flow->Failure().empty()) failures.push_back(flow->Failure());
  if (allGames) {
    if (!allGames->Done()) {
      std::printf("%s\n", allGames->Report().c_str());
      failures.push_back("all games: the tour did not finish within " + SecondsText(seconds) + " s of game time");
    }
    for (const std::string& f : allGames->Failures()) failures.push_back(f);
  }
  if (gamePlayer) {
    // A game that never opened has failed already, with the launch's reason.
    if (!gamePlayer->Done() && gamePlayer->Started()) {
      std::printf("%s\n", gamePlayer->Summary().c_str());
      failures.push_back("game " + opt.game + ": the spins did not finish within " + SecondsText(seconds) +
                         " s of game time");
    } else if (!gamePlayer->Started() && (!flow || flow->Failure().empty())) {
      failures.push_back("game " + opt.game + ": the game scene did not open");
    }
    for (const std::string& f : gamePlayer->Failures()) failures.push_back("game " + opt.game + ": " + f);
    for (const std::string& f : pickDriver->Failures())
      if (gamePlayer->Failures().empty() || f != gamePlayer->Failures().front())
        failures.push_back("game " + opt.game + ": " + f);
    for (const std::string& f : featureCheck->Failures())
      if (gamePlayer->Failures().empty() || f != gamePlayer->Failures().front())
        failures.push_back("game " + opt.game + ": " + f);
    for (const std::string& f : menuDriver->Failures()) failures.push_back("game " + opt.game + ": " + f);
    if (gamePlayer->Started()) bars.GameEnded();
  }
  if (help)
    for (const std::string& f : help->Failures()) failures.push_back("game " + opt.game + ": help screen: " + f);
  if (gamble) {
    std::printf("%s\n", gamble->Summary().c_str());
    for (const std::string& f : gamble->Failures()) failures.push_back("game " + opt.game + ": gamble: " + f);
    if (gamble->Failures().empty() && !gamble->Done())
      failures.push_back("game " + opt.game + ": " + std::to_string(gamble->Played()) + " of " +
                         std::to_string(*opt.gamble) + " gambles played");
  }
  for (const std::string& f : bars.Failures()) failures.push_back(f);
  flow.reset();
  if (!opt.offline) std::printf("%s\n", traffic.Summary().c_str());
  traffic.Uninstall();
  std::printf(
      "ran %lld frames, %.2f s of game time in %.2f s (%s time), %d objects, %d tasks; %d calls restarted "
      "after a new login, %d logins after a failed exchange, %d errors logged\n",
      static_cast<long long>(frames), Time::GameTime(), wall, opt.fast ? "virtual" : "real", Engine::ObjectCount(),
      Engine::RunningTaskCount(), HVNetworkCore::restartCount, HVEngine::Network::HVNetworkGame::reloginCount, errors);
  std::fflush(stdout);
  Engine::Reset();
  HVEngine::HVPlayerPrefs::instance.reset();
  for (const std::string& failure : failures) std::fprintf(stderr, "slotclient: failed: %s\n", failure.c_str());
  return failures.empty() ? 0 : 1;
}
