// The level loader: sessions, strips, build and bundle scenes, progress,
// removal, and every way a load fails back to the lobby.
#include "engine/core/HVLevelLoader.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SceneFlowFixture.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVTransition.h"

namespace HVEngine {
namespace {

using platform::Json;
using State = testing::BundleFiles::State;

/// A stand-in for the network's session and strip calls, scripted per test.
struct FakeServer {
  // Succeed and Fail call the matching callback, EndSilently finishes without calling either, and
  // Hang never finishes by itself, which leaves the loader's timeout to end the wait.
  enum class Answer { Succeed, Fail, EndSilently, Hang };
  Answer session = Answer::Succeed;
  Answer reels = Answer::Succeed;
  std::vector<std::string> sessions, reelFetches;
  // When unset there is no unfinished feature: the port answers a null pointer and the loader
  // fetches no strips.
  std::optional<platform::OrderedMap<Json>> feature;
  platform::Handle<platform::Component> host;

  // The arguments are taken by value because the coroutine outlives the call that starts it. The
  // answer is thereby fixed at the start, so changing session or reels for the next case does not
  // disturb a call already running. A null callback is skipped; the strip call relies on this, as
  // it passes no success callback and reports success just by ending.
  static platform::Task Run(Answer answer, std::function<void()> onSuccess,
                            std::function<void(std::string)> onFailure) {
    co_await platform::Seconds(0.5);  // a round trip
    if (answer == Answer::Hang) co_await platform::Until([] { return false; });
    if (answer == Answer::Succeed && onSuccess) onSuccess();
    if (answer == Answer::Fail && onFailure) onFailure("player not authed");
  }

  // The calls run as tasks on an object that survives scene loads, so a switch of scenes does not
  // cut them off. The lambdas hold this server's address, so the static port may only be used
  // while the fixture lives.
  void Install() {
    host = platform::GameObject::Create("Network")->AddComponent<HVComponent>();
    platform::Engine::DontDestroyOnLoad(&host.Get()->GetGameObject());
    HVLevelLoader::port.startGameSession = [this](const std::string& key, std::function<void()> ok,
                                                  std::function<void(std::string)> fail) {
      sessions.push_back(key);
      // An empty handle means that no call was started, which the loader reports as a session that
      // cannot be started.
      if (key == "unknown") return platform::TaskHandle{};
      return host.Get()->StartTask(Run(session, std::move(ok), std::move(fail)));
    };
    HVLevelLoader::port.getReelsData = [this](const std::string& ids, std::function<void(std::string)> fail) {
      reelFetches.push_back(ids);
      return host.Get()->StartTask(Run(reels, nullptr, std::move(fail)));
    };
    // The pointer leads into the feature member and is valid only until a test resets or replaces
    // it.
    HVLevelLoader::port.unfinishedFeature = [this]() -> const platform::OrderedMap<Json>* {
      return feature ? &*feature : nullptr;
    };
  }
};

class LevelLoaderTest : public testing::SceneFlowTest {
 protected:
  void SetUp() override {
    SceneFlowTest::SetUp();
    server.Install();
    AddScene("Lobby");
    AddScene("LobbyLoader", Json::object());
    AddScene("Game");
    AddScene("GameLoader", Json::object());
    AddScene("BundledLoader", Json::object());
  }

  /// What a lobby tile does.
  static void Launch(const std::string& scene, const std::string& key) {
    HVSharedData::TargetGameShortName = key;
    HVSharedMethods::LoadScene(scene, key);
  }
  /// Frames until the loader of the last switch is gone.
  bool Settled(double seconds = 30) {
    // The switch counts as over only when no scene load is running and both the loader component
    // and its object are gone. A false result means the time ran out first.
    return RunUntil([] { return !HVSharedMethods::loadingScene && !Loader() && !LoaderObject(); }, seconds);
  }
  static bool LoaderObject() { return platform::GameObject::Find("Loader") != nullptr; }

  FakeServer server;
  testing::BundleFiles files;
};

TEST_F(LevelLoaderTest, AGameLoadsAfterItsSessionAndTheLoaderLeavesThroughAFade) {
  Launch("Game", "game");
  ASSERT_TRUE(Settled());
  EXPECT_EQ(server.sessions, std::vector<std::string>{"game"});
  EXPECT_EQ(loads, (std::vector<std::string>{"GameLoader", "Game"}));
  EXPECT_EQ(HVSharedData::TargetGameShortName, std::nullopt);
  EXPECT_EQ(HVSharedData::TargetScene, "");
  EXPECT_EQ(HVLevelLoader::lastBundleLoaded, std::nullopt);
  EXPECT_TRUE(server.reelFetches.empty());
}

// A failed game call's way back, or a lobby button, asking for a switch while
// a loader is still bringing its target in would leave that loader without a
// target: the request is logged and changes nothing.
TEST_F(LevelLoaderTest, ASwitchAskedForWhileALoaderIsAtWorkIsLoggedAndChangesNothing) {
  const struct {
    const char* scene;
    const char* key;  ///< "": the lobby
    std::vector<std::string> loads;
  } cases[] = {{"Game", "game", {"GameLoader", "Game"}}, {"Lobby", "", {"LobbyLoader", "Lobby"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    loads.clear();
    // A known starting balance; it is read again once the loader is at work, because the first
    // switch may change it and only the refused one must not.
    HVSharedData::playerBalance.SetValue(500.0);
    if (*c.key)
      Launch(c.scene, c.key);
    else
      HVSharedMethods::LoadLobby();
    // Waits for the gap between the two loads: the loader scene is in and its loader exists, but
    // the target has not arrived. A request made here meets a loader at work.
    ASSERT_TRUE(RunUntil([] { return !HVSharedMethods::loadingScene && Loader(); }));
    const double balance = HVSharedData::playerBalance.Value();
    platform::LogCapture log;
    HVSharedMethods::LoadLobby();
    HVSharedMethods::LoadScene("Other", "other");
    const std::string underWay = std::string("The switch to \"") + c.scene + "\" is under way; the switch to ";
    EXPECT_TRUE(log.Contains(underWay + "\"Lobby\" is not made"));
    EXPECT_TRUE(log.Contains(underWay + "\"Other\" is not made"));
    EXPECT_EQ(HVSharedData::playerBalance.Value(), balance) << "the refused return shows no lobby balance";
    EXPECT_EQ(HVSharedData::CurrentClientState, *c.key ? c.key : "lobby");
    ASSERT_TRUE(Settled());
    EXPECT_EQ(loads, c.loads);
  }
  // Once the target is in, the next switch goes ahead.
  HVSharedMethods::LoadLobby();
  ASSERT_TRUE(Settled());
  EXPECT_EQ(loads.back(), "Lobby");
}

TEST_F(LevelLoaderTest, TheLobbyTargetNeedsNoSession) {
  HVSharedMethods::LoadLobby();
  ASSERT_TRUE(Settled());
  EXPECT_TRUE(server.sessions.empty());
  EXPECT_EQ(loads, (std::vector<std::string>{"LobbyLoader", "Lobby"}));
}

TEST_F(LevelLoaderTest, EveryFailureGoesBackToTheLobbyWithTheTargetGameCleared) {
  // The waits are cut to 5 seconds so that the hanging cases end within the 60 given to Settled;
  // the expected messages quote the same figure.
  HVLevelLoader::sessionTimeout = 5;
  HVLevelLoader::reelsTimeout = 5;
  HVLevelLoader::bundleTimeout = 5;
  files.Add("Bundled", SceneBundle("Bundled"), State::Missing);
  const struct {
    const char* name;
    const char* scene;
    const char* key;
    FakeServer::Answer session, reels;
    bool feature;
    const char* logged;
  } cases[] = {
      {"unknown key", "Game", "unknown", FakeServer::Answer::Succeed, FakeServer::Answer::Succeed, false,
       "No game session can be started for \"unknown\""},
      {"session fails", "Game", "game", FakeServer::Answer::Fail, FakeServer::Answer::Succeed, false,
       "failed: player not authed"},
      {"session ends silently", "Game", "game", FakeServer::Answer::EndSilently, FakeServer::Answer::Succeed, false,
       "ended without an answer"},
      {"session hangs", "Game", "game", FakeServer::Answer::Hang, FakeServer::Answer::Succeed, false,
       "did not start within 5 s"},
      {"strips fail", "Game", "game", FakeServer::Answer::Succeed, FakeServer::Answer::Fail, true,
       "could not be fetched: player not authed"},
      {"strips hang", "Game", "game", FakeServer::Answer::Succeed, FakeServer::Answer::Hang, true,
       "did not arrive within 5 s"},
      {"bundle never there", "Bundled", "bundled", FakeServer::Answer::Succeed, FakeServer::Answer::Succeed, false,
       "was not available within 5 s"},
      {"scene nowhere", "Nowhere", "nowhere", FakeServer::Answer::Succeed, FakeServer::Answer::Succeed, false,
       "\"Nowhere\" is neither in the build nor in the bundle catalogue"},
  };
  // The loader scene has to exist so that the failure comes from the missing target alone.
  AddScene("NowhereLoader", Json::object());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    loads.clear();
    server.session = c.session;
    server.reels = c.reels;
    server.feature.reset();
    // Strips are only fetched when a feature is present, so the two strip cases need one. The
    // others run without it, and their reels answer plays no part.
    if (c.feature) (*(server.feature = platform::OrderedMap<Json>{}))["start_reels"] = "7,8";
    platform::LogCapture log;
    Launch(c.scene, c.key);
    ASSERT_TRUE(Settled(60));
    EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    EXPECT_EQ(HVSharedData::TargetGameShortName, std::nullopt);
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(loads.back(), "Lobby");
    EXPECT_EQ(std::count(loads.begin(), loads.end(), c.scene), 0);
    EXPECT_EQ(HVSharedData::playerBalance.Value(), 0.0010000000474974513);
  }
  EXPECT_FALSE(HVBundleLoader::IsDownloading("Bundled"));  // its reference was given back
}

TEST_F(LevelLoaderTest, AnUnfinishedFeatureFetchesEveryStripItNames) {
  // The strips of both keys are joined into one request without duplicates: 1,2,3 and 3,4 give
  // 1,2,3,4, and 9 with 9,10 gives 9,10. A plain string works as well as an object. A null in the
  // reels column leaves that key out of the feature altogether.
  const struct {
    Json reels, startReels;
    const char* fetched;
  } cases[] = {
      {nullptr, {{"0", "1,2,3"}, {"1", "3,4"}}, "1,2,3,4"},
      {nullptr, "5,6", "5,6"},
      {"9", {{"0", "9,10"}}, "9,10"},
      {nullptr, 12, nullptr},  // nothing readable: nothing to fetch
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.startReels.dump());
    server.reelFetches.clear();
    platform::OrderedMap<Json> feature;
    if (!c.reels.is_null()) feature["Reels"] = c.reels;
    feature["start_reels"] = c.startReels;
    server.feature = feature;
    Launch("Game", "game");
    ASSERT_TRUE(Settled());
    if (c.fetched)
      EXPECT_EQ(server.reelFetches, std::vector<std::string>{c.fetched});
    else
      EXPECT_TRUE(server.reelFetches.empty());
    EXPECT_EQ(loads.back(), "Game");
  }
}

/// A loader scene whose bar (at 0.7) sits on the loader's own object, so it outlives the loader scene.
void AddLoaderWithBar(const std::string& name) {
  const Json bar = {{"ref", "Loader"}, {"component", "Slider"}};
  const Json components = Json::array({{{"type", "Slider"}, {"fields", {{"value", 0.7}}}},
                                       {{"type", "HVLevelLoader"}, {"fields", {{"progressBar", bar}}}}});
  platform::SceneManager::AddToBuild(name,
                                     {{"objects", Json::array({{{"name", "Loader"}, {"components", components}}})}});
}

// Looks the object up on each call and needs it to exist, so use it only while the loader object
// is still there.
float Bar() { return platform::GameObject::Find("Loader")->GetComponent<platform::Slider>()->Value(); }

TEST_F(LevelLoaderTest, ABundleSceneShowsProgressOnlyWhenNotCached) {
  AddLoaderWithBar("CachedLoader");
  AddLoaderWithBar("LaterLoader");
  files.Add("Cached", SceneBundle("Cached"), State::Cached);
  files.Add("Later", SceneBundle("Later"), State::Missing);

  HVSharedMethods::LoadScene("Cached", "cached");
  // Stops as soon as the target is in, while the loader object is still alive for Bar() to read. A
  // bar still at the scene's 0.7 then shows that no progress was written for the cached bundle.
  ASSERT_TRUE(RunUntil([this] { return !loads.empty() && loads.back() == "Cached"; }));
  EXPECT_FLOAT_EQ(Bar(), 0.7f);
  ASSERT_TRUE(Settled());

  HVSharedMethods::LoadScene("Later", "later");
  ASSERT_TRUE(RunUntil([] { return Loader() != nullptr; }));
  platform::Engine::RunFor(2.5);
  EXPECT_FLOAT_EQ(Bar(), 0.0f);  // the failing download's progress, shown once a second
  files.Write("Later");
  ASSERT_TRUE(Settled());
  EXPECT_EQ(loads.back(), "Later");
}

TEST_F(LevelLoaderTest, ABundleSceneKeepsItsReferenceUntilTheNextLoad) {
  files.Add("Bundled", SceneBundle("Bundled"), State::Cached);
  HVSharedMethods::LoadScene("Bundled", "bundled");
  ASSERT_TRUE(Settled());
  EXPECT_EQ(loads.back(), "Bundled");
  EXPECT_EQ(HVLevelLoader::lastBundleLoaded, "Bundled");
  EXPECT_EQ(HVBundleLoader::GetInstance().workers.at("Bundled")->refCount, 1);

  // The same bundle scene again: not released first, one more reference.
  HVSharedMethods::LoadScene("Bundled", "bundled");
  ASSERT_TRUE(Settled());
  // Each load takes a reference of its own: 1 after the first, 2 now. The earlier one is held on
  // to because the same bundle is needed again.
  EXPECT_EQ(HVBundleLoader::GetInstance().workers.at("Bundled")->refCount, 2);

  // A build scene next gives the bundle's reference back once, and touches nothing else.
  HVSharedMethods::LoadLobby();
  ASSERT_TRUE(Settled());
  // Leaving gives back one reference, 2 - 1 = 1, so the worker stays. The remembered name is
  // cleared with it, so a later load has nothing to give back a second time.
  EXPECT_EQ(HVBundleLoader::GetInstance().workers.at("Bundled")->refCount, 1);
  EXPECT_EQ(HVLevelLoader::lastBundleLoaded, std::nullopt);
  EXPECT_EQ(HVBundleLoader::GetInstance().workers.size(), 1u);
}

TEST_F(LevelLoaderTest, DisplayProgressWritesTheLabelFromOnePercentOn) {
  auto* g = platform::GameObject::Create("L");
  auto* loader = g->AddComponent<HVLevelLoader>();
  auto* bar = g->AddComponent<platform::Slider>();
  auto* text = g->AddComponent<platform::Label>();
  loader->progressBar = bar;
  loader->progressText = text;
  text->SetText("loading");
  const struct {
    float progress;
    // The percentage is cut off, not rounded: 0.456 gives 45. Below one percent the label is not
    // written, and the rising order lets the first two cases still find the original text. The bar
    // follows each value.
    const char* label;
  } cases[] = {{0.0f, "loading"}, {0.009f, "loading"}, {0.01f, "1%"}, {0.456f, "45%"}, {1.0f, "100%"}};
  for (const auto& c : cases) {
    loader->DisplayProgress(c.progress);
    EXPECT_FLOAT_EQ(bar->Value(), c.progress);
    EXPECT_EQ(text->Text(), c.label) << c.progress;
  }
}

TEST_F(LevelLoaderTest, ABundleWithoutItsSceneGivesItsReferenceBack) {
  // The bundle is found, but the scene inside has another name. The failure therefore comes after
  // the reference was taken, and the last check makes sure it was returned.
  Json doc = SceneBundle("Other");
  files.Add("Bundled", doc, State::Cached);
  platform::LogCapture log;
  HVSharedMethods::LoadScene("Bundled", "bundled");
  ASSERT_TRUE(Settled());
  EXPECT_TRUE(log.Contains("of its bundle cannot be loaded")) << log.Text();
  EXPECT_EQ(loads.back(), "Lobby");
  EXPECT_FALSE(HVBundleLoader::IsDownloading("Bundled"));
}

TEST_F(LevelLoaderTest, WithoutAutoLoadTheLoaderWaitsAndWithoutTransitionItGoesAtOnce) {
  AddScene("GameLoader", {{"autoLoad", false}});
  Launch("Game", "game");
  // Three seconds are more than the half-second session call needs, so it is the switched-off
  // autoLoad that keeps the target out.
  platform::Engine::RunFor(3);
  EXPECT_EQ(loads, std::vector<std::string>{"GameLoader"});
  ASSERT_NE(Loader(), nullptr);
  EXPECT_EQ(HVSharedData::TargetScene, "Game");

  Loader()->useTransition = false;
  Loader()->LoadNextScene();
  // The flag gathers over the frames, because a transition could appear and be gone again before
  // the loader object has left.
  bool transition = false;
  RunUntil([&] {
    transition = transition || HVComponent::InstanceExists<Transitions::HVTransition>();
    return !LoaderObject();
  });
  EXPECT_FALSE(transition);
  EXPECT_EQ(loads.back(), "Game");
}

TEST_F(LevelLoaderTest, TheTargetsLoadStopsTheMusicAndTheLoaderGoesATenthOfASecondLater) {
  for (bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "stopSound" : "stopSound off");
    // Each setting starts from a fresh fixture, so the audio object, which survives scene loads,
    // does not carry over into the second pass.
    TearDown();
    SetUp();
    loads.clear();
    AddScene("GameLoader", {{"stopSound", stop}, {"useTransition", false}});
    platform::GameObject* audio = platform::GameObject::Create("Audio");
    platform::Engine::DontDestroyOnLoad(audio);
    HVMusicSource* music = audio->AddComponent<HVMusicSource>();
    music->PlaySound(platform::MakeAudioClip("Song", 600), true);
    ASSERT_TRUE(music->IsPlaying(-1));
    Launch("Game", "game");
    double loadedAt = -1, goneAt = -1;
    platform::Handle<HVLevelLoader> loader;
    bool seen = false;
    // Notes two times as the frames pass, with -1 for not yet. The handle is filled in while the
    // target is still to come and reads null once the loader is destroyed. A handle that was never
    // filled is null as well, so seen has to prove that the loader was found; without it goneAt
    // would mean nothing.
    ASSERT_TRUE(RunUntil([&] {
      seen = seen || loader.Get();
      const double now = platform::Time::GameTime();
      if (!loader.Get() && loadedAt < 0)
        if (platform::GameObject* go = platform::GameObject::Find("Loader")) loader = go->GetComponent<HVLevelLoader>();
      if (loadedAt < 0 && !loads.empty() && loads.back() == "Game") loadedAt = now;
      if (loadedAt >= 0 && goneAt < 0 && !loader.Get()) goneAt = now;
      return goneAt >= 0;
    }));
    EXPECT_TRUE(seen) << "the loader was found while it lived";
    EXPECT_EQ(music->IsPlaying(-1), !stop) << "the game scene's load stops the music";
    // The times are only sampled as frames pass, so the measured gap may be off by one frame of
    // 1/60 s; the 1e-9 absorbs rounding.
    EXPECT_NEAR(goneAt - loadedAt, 0.1, 1.0 / 60 + 1e-9) << "removed 0.1 s after the target has loaded";
  }
}

TEST_F(LevelLoaderTest, ScenesWaitWhileTheCommonAssetsLoad) {
  HVLevelLoader::pendingAssets = true;
  HVSharedMethods::LoadLobby();
  platform::Engine::RunFor(3);
  // Only the target is held back; the loader scene itself comes in. The flag is static, so it has
  // to be cleared before the load can finish.
  EXPECT_EQ(loads, std::vector<std::string>{"LobbyLoader"});
  HVLevelLoader::pendingAssets = false;
  ASSERT_TRUE(Settled());
  EXPECT_EQ(loads.back(), "Lobby");
}

}  // namespace
}  // namespace HVEngine
