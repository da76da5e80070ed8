#pragma once
// A shipped game against the local game server, played as a player plays it:
// a loader scene logs in and starts the game's session, then the game scene
// of the game's shipped bundle loads; tests script the server's stops (from
// the game's data file, the one the server plays from) or whole answers, and
// run frames on virtual time. Shared by the game modules' test binaries.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/network/GameInfo.h"
#include "engine/reelsets/SymbolManager.h"
#include "games/common/HVGameInfoBuilder.h"
#include "platform/core/Input.h"
#include "tests/engine/gameplay/GameFixture.h"
#include "tests/engine/gameplay/WinOracle.h"

namespace shippedgame {

using namespace gametest;
using platform::Json;

/// The scenes of a shipped bundle; null when the file is missing or no bundle.
inline Json ShippedScenes(const std::string& bundle) {
  std::ifstream in(std::string(HV_SOURCE_DIR) + "/data/Bundles/" + bundle);
  std::stringstream text;
  text << in.rdbuf();
  const auto doc = platform::ParseJsonText(text.str());
  return doc && doc->contains("scenes") ? (*doc)["scenes"] : Json();
}

/// The component types a scene names, anywhere in its objects.
inline void ComponentTypes(const Json& objects, std::vector<std::string>& out) {
  for (const auto& o : objects) {
    for (const auto& c : o.value("components", Json::array())) out.push_back(c.value("type", std::string()));
    ComponentTypes(o.value("children", Json::array()), out);
  }
}

/// Each clip event of a scene names a method some component of its object takes: "object: function" for
/// every one that none does.
inline void UnboundEvents(const Json& objects, std::vector<std::string>& out) {
  for (const auto& o : objects) {
    const Json comps = o.value("components", Json::array());
    for (const auto& c : comps) {
      if (c.value("type", std::string()) != "Animation") continue;
      const Json fields = c.value("fields", Json::object());
      for (const auto& clip : fields.value("clips", Json::array()))
        for (const auto& e : clip.value("events", Json::array())) {
          const std::string fn = e.value("function", std::string());
          bool bound = false;
          for (const auto& other : comps)
            if (const platform::TypeInfo* t = platform::TypeInfo::Find(other.value("type", std::string())))
              bound = bound || t->FindMessage(fn);
          if (!bound) out.push_back(o.value("name", std::string()) + ": " + fn);
        }
    }
    UnboundEvents(o.value("children", Json::array()), out);
  }
}

/// The server's game file that plays `key`: its own, or the one whose "variants" name it (a VIP row).
inline std::string ServerFileOf(const std::string& key) {
  namespace fs = std::filesystem;
  if (fs::exists(fs::path(HV_GAMES_DIR) / (key + ".json"))) return key;
  for (const auto& entry : fs::directory_iterator(HV_GAMES_DIR)) {
    if (entry.path().extension() != ".json") continue;
    const Json doc = GameFile(entry.path().stem().string());
    for (const auto& v : doc.value("variants", Json::array()))
      if (v.is_string() && v.get<std::string>() == key) return entry.path().stem().string();
  }
  return key;
}

class ShippedGameFixture : public GameFixture {
 protected:
  static void SetUpTestSuite() {
    server = std::make_unique<GameServer>(GameServer::Options{false, {"--timestamp-slack", "864000", "--seed", "21"}});
  }
  void SetUp() override {
    GameFixture::SetUp();
    UseShippedDialogs();
    // The real game table: each module binds its own rows.
    Network::GameInfo::Data.reset();
    HVGS::HVGameInfoBuilder::Build();
  }

  /// Opens the scene `scene` of the shipped `bundle` for the game-table row
  /// `key`, after a loader with a network component of type `network` has
  /// logged in and started the session. `edit` may change the scene first.
  void OpenGame(const std::string& bundle, const std::string& key, const std::string& scene,
                const std::function<void(Json&)>& edit = nullptr) {
    const Network::GameData* row = Network::GameInfo::Data->get(key);
    ASSERT_TRUE(row) << key;
    serverKey = key;
    file = GameFile(ServerFileOf(key));
    const Json scenes = ShippedScenes(bundle);
    ASSERT_TRUE(scenes.contains(scene)) << bundle << " has no scene " << scene;
    Json loader = scenes[scene + "Loader"];
    // The loader's own level loader would switch scenes by itself: the test does.
    Json objects = Json::array();
    for (const auto& o : loader["objects"])
      if (o.value("name", std::string()) == "Network") objects.push_back(o);
    platform::SceneManager::RegisterScene("TestLoader", {{"objects", objects}});
    ASSERT_TRUE(platform::SceneManager::LoadScene("TestLoader"));
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
    auto* loaderNet = platform::GameObject::Find("Network")->GetComponent<Network::HVNetwork>();
    ASSERT_TRUE(loaderNet);
    ASSERT_TRUE(RunUntil(&LoggedIn));
    ASSERT_TRUE(RunUntil([loaderNet] { return !loaderNet->IsInitializing(); }));
    ASSERT_EQ(StartSession(loaderNet, key), "");
    Json game = scenes[scene];
    if (edit) edit(game);
    platform::SceneManager::RegisterScene(row->GameName, game);
    ASSERT_TRUE(platform::SceneManager::LoadScene(row->GameName));
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
    net = Network::HVNetwork::Instance();
    ASSERT_TRUE(net);
    ASSERT_TRUE(RunUntil([this] { return !net->IsInitializing(); }));
    controller = dynamic_cast<GameplayCycle*>(HVComponent::GetInstance("DefaultGameplay", false));
    button = HVComponent::GetInstance<DefaultSpinReelset>(false);
    ASSERT_TRUE(controller && button);
    RunFor(0.1);
  }

  static bool Tap(const std::string& path) {
    platform::GameObject* go = platform::GameObject::Find(path);
    return go && platform::Input::Tap(*go);
  }
  static bool Tap(platform::GameObject* go) { return go && platform::Input::Tap(*go); }
  /// The spin is processed and nothing moves or waits.
  bool AtRest() const {
    bool still = true;
    for (const auto& h : controller->reelsets)
      if (Reelset* r = h.Get(); r && r->Spinning()) still = false;
    return still && controller->HasProcessedSpin() && !HVSharedData::reelsPending.Value() && !button->Blocked();
  }
  Reelset* ReelsetAt(std::size_t position) const {
    return position < controller->reelsets.size() ? controller->reelsets[position].Get() : nullptr;
  }

  /// The next paid spin lands on the file's trigger stops.
  void ScriptTrigger() { Script(serverKey, Json::array({file["trigger_stops"]})); }
  /// The next answers of a path, as given (the server plays nothing for them).
  static void ScriptAnswers(const std::string& path, const Json& answers) {
    ASSERT_TRUE(server->Control("script", {{"path", path}, {"answers", answers}}));
  }
  /// A spin data record of the game for a reelset of strips `reels` at `stops`.
  static Json SpinPart(const std::vector<std::string>& reels, const std::vector<int>& stops, double win) {
    std::string ids, at;
    for (const auto& r : reels) ids += (ids.empty() ? "" : ",") + r;
    for (int s : stops) at += (at.empty() ? "" : ",") + std::to_string(s);
    return {{"stop_stops", at}, {"stop_reels", ids}, {"spin_id", "s"}, {"paytable_win", win}};
  }
  /// Runs until `pred` or `seconds` of game time.
  static bool RunGame(const std::function<bool()>& pred, double seconds) { return LongRun(pred, seconds); }

  /// The scene's symbols against the server's game file: names, flags and order.
  void ExpectSymbolsMatchTheServer(Reelset* reelset) const {
    // Read off the object: a reelset under an inactive root has not linked its table yet.
    auto* table = reelset->GetGameObject().GetComponent<HVEngine::Reelsets::SymbolManager>();
    ASSERT_TRUE(table) << reelset->GetGameObject().Name();
    ASSERT_EQ(table->SymbolCount(), static_cast<int>(file["symbols"].size()));
    for (int id = 0; id < table->SymbolCount(); ++id) {
      const auto& s = file["symbols"][static_cast<std::size_t>(id)];
      const auto* data = table->GetSymbolData(id);
      EXPECT_EQ(data->name(), s["name"].get<std::string>()) << id;
      EXPECT_EQ(data->scatter, s.value("scatter", false)) << id;
      EXPECT_EQ(data->wildcard, s.value("wildcard", false)) << id;
    }
  }

  std::string serverKey;
  Json file;
  Network::HVNetwork* net = nullptr;
  GameplayCycle* controller = nullptr;
  DefaultSpinReelset* button = nullptr;
};

}  // namespace shippedgame
