#pragma once
// Nightmarrow's shipped game scene, played two ways: offline (no server, on
// frames of one fixed step; the tests drive the parts directly), and against
// the local game server as a player plays it (a loader scene logs in and
// starts the session, then the game scene loads; the tests script the
// server's stops and substitutions, worked out from the game's data file).
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/HVMusicSource.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/network/GameInfo.h"
#include "engine/reelsets/Reelset.h"
#include "engine/reelsets/ReelsetEventHandler.h"
#include "games/common/HVGameInfoBuilder.h"
#include "games/nightmarrow/NMBrimhoardFeature.h"
#include "games/nightmarrow/NMDecor.h"
#include "games/nightmarrow/NMEventHandler.h"
#include "games/nightmarrow/NMGameplay.h"
#include "games/nightmarrow/NMNetwork.h"
#include "games/nightmarrow/NMSymbols.h"
#include "platform/core/Input.h"
#include "platform/data/PrefsStore.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ParticleSystem.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "tests/engine/gameplay/GameFixture.h"
#include "tests/engine/gameplay/WinOracle.h"

namespace nightmarrowtest {

using namespace HVGS::Nightmarrow;
using HVEngine::HVComponent;
using HVEngine::HVSharedData;
using HVEngine::Reelsets::Reelset;
using platform::GameObject;
using platform::Json;

inline Json ReadJsonFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const auto doc = platform::ParseJsonText(text.str());
  return doc.value_or(Json());
}

/// The shipped bundle's scenes; null when the file is missing or no bundle.
inline Json ShippedScenes() {
  const Json doc = ReadJsonFile(std::string(HV_SOURCE_DIR) + "/data/Bundles/nightmarrow.bundle");
  return doc.is_object() && doc.contains("scenes") ? doc["scenes"] : Json();
}

inline Json NightmarrowFile() { return ReadJsonFile(std::string(HV_GAMES_DIR) + "/nightmarrow.json"); }

/// Frames of one fixed step each.
inline void RunFrames(double seconds) {
  const double end = platform::Time::GameTime() + seconds;
  while (platform::Time::GameTime() < end - 1e-9) platform::Engine::Tick(platform::Time::kFixedDeltaTime);
}

inline bool TapAt(const std::string& path) {
  GameObject* go = GameObject::Find(path);
  return go && platform::Input::Tap(*go);
}

/// The app's audio singleton, kept across scene loads as the app keeps it.
inline void MakeMusicSource() {
  GameObject* music = GameObject::Create("Music");
  music->AddComponent<HVEngine::HVMusicSource>();
  platform::Engine::DontDestroyOnLoad(music);
}

inline int OneShots(const std::string& clip) {
  int n = 0;
  for (const auto& e : platform::AudioLog::OfKind(platform::AudioEventKind::OneShot)) n += e.clip == clip;
  return n;
}

/// Records the reel events of the reelset it sits on with their game time.
class NMTrace : public HVEngine::Reelsets::ReelsetEventHandler {
  HV_COMPONENT(NMTrace, HVEngine::Reelsets::ReelsetEventHandler)

 public:
  struct Event {
    std::string what;
    double time = 0;
  };
  std::vector<Event> events;
  /// The window as it stood when the last reel came to rest.
  std::vector<std::vector<int>> landed;
  void OnSpinStart(Reelset*, int reel) override {
    if (reel == 0) Add("start");
  }
  void OnOutcomeSet(Reelset*) override { Add("outcome"); }
  void OnSpinEnd(Reelset* r) override {
    Add("end");
    landed.assign(static_cast<std::size_t>(r->ReelsCount()), {});
    for (int reel = 0; reel < r->ReelsCount(); ++reel)
      for (int row = 0; row < r->GetVisibleSymbols(reel); ++row)
        landed[static_cast<std::size_t>(reel)].push_back(r->GetSymbolID(reel, row));
  }
  std::vector<double> Times(const std::string& what) const {
    std::vector<double> out;
    for (const auto& e : events)
      if (e.what == what) out.push_back(e.time);
    return out;
  }

 private:
  void Add(std::string what) { events.push_back({std::move(what), platform::Time::GameTime()}); }
};

/// The scene's parts once it stands.
struct Parts {
  NMNetwork* net = nullptr;
  NMGameplay* game = nullptr;
  NMSpinReelset* button = nullptr;
  Reelset* reelset = nullptr;
  NMEventHandler* handler = nullptr;

  bool Find() {
    net = GameObject::Find("Network")->GetComponent<NMNetwork>();
    game = GameObject::Find("Gameplay")->GetComponent<NMGameplay>();
    button = GameObject::Find("UI/SpinButton")->GetComponent<NMSpinReelset>();
    GameObject* r = GameObject::Find("Reels/Reelset");
    reelset = r ? r->GetComponent<Reelset>() : nullptr;
    handler = r ? r->GetComponent<NMEventHandler>() : nullptr;
    return net && game && button && reelset && handler;
  }
  /// The symbol name a window cell shows.
  std::string Cell(int reel, int row) const {
    const HVEngine::Reelsets::SymbolData* s = reelset->symbols.Get()->GetSymbolData(reelset->GetSymbolID(reel, row));
    return s ? s->name() : "?";
  }
  /// Overlays of template `overlayID` standing on a visible cell.
  int OverlaysAt(int reel, int row, int overlayID) const {
    int n = 0;
    for (int i = 0; i < reelset->GetOverlayCount(reel); ++i)
      n += reelset->GetOverlay(reel, i) == overlayID && reelset->GetOverlayLocation(reel, i) == row &&
           reelset->CanDeleteOverlay(reel, i);
    return n;
  }
};

/// The shipped scene offline: no server, the parts driven by the tests.
class NightmarrowOffline : public ::testing::Test, protected Parts {
 protected:
  void SetUp() override {
    platform::Engine::Reset();
    HVEngine::HVPlayerPrefs::instance =
        std::make_unique<HVEngine::HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    platform::Random::Seed(1234);
    platform::Resources::SetRoot(std::string(HV_SOURCE_DIR) + "/data");
    HVEngine::HVPlayerPrefs::SetInt("IsFan", 1);
    MakeMusicSource();
    const Json scenes = ShippedScenes();
    ASSERT_TRUE(scenes.contains("Nightmarrow"));
    Json scene = scenes["Nightmarrow"];
    for (auto& o : scene["objects"]) {
      if (o["name"] == "Network") o["components"][0]["fields"] = {{"online", false}};
      if (o["name"] == "Reels") o["children"][0]["components"].push_back({{"type", "NMTrace"}});
    }
    platform::SceneManager::RegisterScene("Nightmarrow", scene);
    ASSERT_TRUE(platform::SceneManager::LoadScene("Nightmarrow"));
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
    ASSERT_TRUE(Find());
    trace = reelset->GetGameObject().GetComponent<NMTrace>();
    ASSERT_TRUE(trace);
    HVSharedData::playerBalance.SetValue(100000);
    HVSharedData::playerMaxBet.SetValue(1e9f);
    RunFrames(0.1);
  }
  void TearDown() override {
    platform::Engine::Reset();
    HVEngine::HVPlayerPrefs::instance.reset();
  }
  /// Runs until the spin is processed and the button usable again.
  bool Rest(double seconds = 20) {
    const double end = platform::Time::GameTime() + seconds;
    while (platform::Time::GameTime() < end) {
      if (game->HasProcessedSpin() && !reelset->Spinning() && !button->Blocked()) return true;
      platform::Engine::Tick(platform::Time::kFixedDeltaTime);
    }
    return false;
  }
  static int SymbolID(const char* name) {
    return GameObject::Find("Reels/Reelset")->GetComponent<Reelset>()->symbols.Get()->GetSymbolID(name);
  }
  /// Runs until the trace has seen `n` spin ends.
  bool UntilEnds(std::size_t n, double seconds = 20) {
    const double end = platform::Time::GameTime() + seconds;
    while (trace->Times("end").size() < n) {
      if (platform::Time::GameTime() > end) return false;
      platform::Engine::Tick(platform::Time::kFixedDeltaTime);
    }
    return true;
  }
  /// Substitutions as the network holds them after an answer.
  void SetSubs(std::vector<NMNetwork::SubTriple> subs) { net->featureSubs = std::move(subs); }

  NMTrace* trace = nullptr;
};

/// The shipped game against the local game server.
class NightmarrowServer : public gametest::GameFixture, protected Parts {
 protected:
  static void SetUpTestSuite() {
    server = std::make_unique<gametest::GameServer>(gametest::GameServer::Options{false, {"--timestamp-slack", "864000", "--seed", "33"}});
  }
  void SetUp() override {
    GameFixture::SetUp();
    // The real game table: the row binds Nightmarrow's own URL table.
    HVEngine::Network::GameInfo::Data.reset();
    HVGS::HVGameInfoBuilder::Build();
    file = NightmarrowFile();
    UseShippedDialogs();
    MakeMusicSource();
  }

  void OpenGame() {
    platform::SceneManager::RegisterScene(
        "NMLoader", {{"objects", {{{"name", "Network"}, {"components", {{{"type", "NMNetwork"}}}}}}}});
    ASSERT_TRUE(platform::SceneManager::LoadScene("NMLoader"));
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
    auto* loaderNet = GameObject::Find("Network")->GetComponent<NMNetwork>();
    ASSERT_TRUE(RunUntil(&LoggedIn));
    ASSERT_TRUE(RunUntil([loaderNet] { return !loaderNet->IsInitializing(); }));
    ASSERT_EQ(StartSession(loaderNet, "nightmarrow"), "");
    const Json scenes = ShippedScenes();
    ASSERT_TRUE(scenes.contains("Nightmarrow"));
    Json scene = scenes["Nightmarrow"];
    for (auto& object : scene["objects"])
      if (object["name"] == "Reels") object["children"][0]["components"].push_back({{"type", "NMTrace"}});
    platform::SceneManager::RegisterScene("Nightmarrow", scene);
    ASSERT_TRUE(platform::SceneManager::LoadScene("Nightmarrow"));
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
    ASSERT_TRUE(Find());
    trace = reelset->GetGameObject().GetComponent<NMTrace>();
    ASSERT_TRUE(trace);
    ASSERT_TRUE(RunUntil([this] { return !net->IsInitializing(); }));
    RunFor(0.1);
  }

  std::vector<std::string> BaseReels() const { return gametest::Reels(file["base"]); }
  std::vector<std::string> FeatureReels() const { return gametest::Reels(file["feature"]["reelsets"][0]); }
  /// Stops with `symbol` in the middle row of every reel (a scatter on the reels listed instead).
  Json StopsShowing(const std::vector<std::string>& reels, const std::string& symbol,
                    const std::vector<int>& scatterReels = {}) const {
    Json stops = Json::array();
    for (std::size_t r = 0; r < reels.size(); ++r) {
      const bool scatter =
          std::find(scatterReels.begin(), scatterReels.end(), static_cast<int>(r)) != scatterReels.end();
      stops.push_back(gametest::SymbolStop(gametest::Strip(file, reels[r]), scatter ? "S" : symbol, 1));
    }
    return stops;
  }
  /// The name a strip shows at a stop and row.
  std::string StripCell(const std::string& stripID, int stop, int row) const {
    const std::vector<std::string> cells = gametest::Strip(file, stripID);
    return cells[static_cast<std::size_t>((stop + row) % static_cast<int>(cells.size()))];
  }
  /// Three scatters on the first reels: the feature with its ten free games.
  Json Trigger() const { return StopsShowing(BaseReels(), "N", {0, 1, 2}); }
  /// Free games on quiet windows, each with the substituted cells given.
  Json FreeGames(int n, const Json& subs = Json::array()) const {
    Json items = Json::array();
    for (int i = 0; i < n; ++i) items.push_back({{"0", StopsShowing(FeatureReels(), "N")}, {"subs", subs}});
    return items;
  }
  /// The spin is processed and nothing moves or waits.
  bool AtRest() const {
    return !reelset->Spinning() && game->HasProcessedSpin() && !HVSharedData::reelsPending.Value() &&
           !button->Blocked();
  }
  static int FreeSpinPosts() { return Count("games/nightmarrow/feature_spin.php"); }
  /// Picks three bottles as the player does, each once its reveal lets it.
  bool PickAll() {
    for (int i = 1; i <= 3; ++i) {
      if (!LongRun([] { return NMBottleClick::canClick; }, 10)) return false;
      if (!TapAt(std::string("UI/BrimhoardFeature/Bottles/Bottle") + std::to_string(i))) return false;
    }
    return true;
  }

  Json file;
  NMTrace* trace = nullptr;
};

}  // namespace nightmarrowtest
