/*
 * Checks how scenes and templates described in JSON become live objects, and when. Tests register
 * data by name, ask SceneManager or Resources for it, tick the engine so that queued loads take
 * effect, and then look the objects up by path. A small component writes to a shared journal as it
 * awakes, which shows both the order of creation and whether its fields were already filled. The
 * engine and the journal are reset for each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/scene/Resources.h"
#include "platform/scene/SceneData.h"
#include "platform/scene/SceneManager.h"

using namespace platform;

namespace {
// Global because the engine creates the components itself, leaving a test no chance to pass them a
// place to write.
std::vector<std::string> journal;

class Meter : public Component {
  HV_COMPONENT(Meter, Component)
 public:
  // The names given here are the keys looked up under "fields" in the JSON. Between them they
  // cover a text and pointers to an object, to a component and to a template.
  static void Describe(TypeBuilder<Meter>& t) {
    t.Field("label", &Meter::label).Field("target", &Meter::target).Field("peer", &Meter::peer);
    t.Field("prefab", &Meter::prefab);
  }
  std::string label;
  GameObject* target = nullptr;
  Meter* peer = nullptr;
  GameObject* prefab = nullptr;

 protected:
  // Writes the label as it stands at this moment, so a hook that ran before the fields were set
  // would leave an empty name in the journal.
  void Awake() override { journal.push_back("awake " + label); }
};

// Balance refers to Win, which comes after it, so references can only be resolved once the objects
// exist. Broken mixes an unknown class, a number where a text belongs and an unknown field with a
// usable component, which must still be built.
const char* kLobby = R"({"objects": [
  {"name": "UI", "tag": "RuntimeUI", "children": [
    {"name": "Balance", "position": [1, 2, 3],
     "components": [{"type": "Meter", "fields": {"label": "balance", "target": {"ref": "UI/Win"},
                                                 "peer": {"ref": "UI/Win", "component": "Meter"}}}]},
    {"name": "Win", "active": false, "components": [{"type": "Meter", "fields": {"label": "win"}}]}
  ]},
  {"name": "Broken", "components": [{"type": "NoSuchClass"}, {"type": "Meter", "fields": {"label": 5, "nope": 1}}]}
]})";

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    journal.clear();
  }
  void TearDown() override { Engine::Reset(); }
};
}  // namespace

TEST_F(SceneTest, BuildsObjectsComponentsFieldsAndReferences) {
  // Capture starts before the load, since the messages checked at the end are logged while the
  // scene is built.
  LogCapture log;
  SceneManager::AddToBuild("Lobby", Json::parse(kLobby));
  ASSERT_TRUE(SceneManager::LoadScene("Lobby"));
  EXPECT_EQ(SceneManager::ActiveSceneName(), "");  // takes effect at the end of the frame
  Engine::Tick(0.02);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Lobby");
  EXPECT_EQ(SceneManager::ActiveSceneBuildIndex(), 0);
  GameObject* balance = GameObject::Find("UI/Balance");
  ASSERT_NE(balance, nullptr);
  EXPECT_EQ(balance->GetTransform().LocalPosition(), (Vec3{1, 2, 3}));
  auto* meter = balance->GetComponent<Meter>();
  ASSERT_NE(meter->target, nullptr);
  EXPECT_EQ(meter->target->Name(), "Win");
  ASSERT_NE(meter->peer, nullptr);
  EXPECT_EQ(meter->peer->label, "win");
  EXPECT_FALSE(meter->target->ActiveInHierarchy());
  // Fields are set before the creation hooks run; inactive objects do not awake.
  EXPECT_EQ(journal, (std::vector<std::string>{"awake balance", "awake 5"}));
  EXPECT_TRUE(log.Contains("unknown component class \"NoSuchClass\""));
  EXPECT_TRUE(log.Contains("no field \"nope\""));
}

TEST_F(SceneTest, SingleLoadReplacesScenesButKeepsPersistentObjects) {
  SceneManager::AddToBuild("A", Json::parse(R"({"objects": [{"name": "a"}]})"));
  SceneManager::AddToBuild("B", Json::parse(R"({"objects": [{"name": "b"}]})"));
  std::vector<std::string> loaded;
  SceneManager::AddSceneLoadedListener([&](Scene& s, LoadSceneMode) {
    // Notes which objects can be found at the moment of the call, which shows whether old scenes
    // are already gone when listeners run.
    loaded.push_back(s.name + (GameObject::Find("a") ? "+a" : "") + (GameObject::Find("b") ? "+b" : ""));
  });
  SceneManager::LoadScene("A");
  Engine::Tick(0.02);
  GameObject* keep = GameObject::Create("keep");
  Engine::DontDestroyOnLoad(keep);
  SceneManager::LoadScene("B", LoadSceneMode::Additive);
  Engine::Tick(0.02);
  // An additive load leaves the active scene as it was.
  EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
  SceneManager::LoadScene("B");
  Engine::Tick(0.02);
  // The first load sees only a, and the additive one sees a and b together. The last, a single
  // load, sees b alone, so the old scenes were removed before the listener was called.
  EXPECT_EQ(loaded, (std::vector<std::string>{"A+a", "B+a+b", "B+b"}));
  EXPECT_EQ(GameObject::Find("keep"), keep);
  EXPECT_EQ(Engine::LoadedScenes().size(), 1u);
}

TEST_F(SceneTest, AsyncLoadReportsProgressAndWaitsForActivation) {
  SceneManager::AddToBuild("Game", Json::parse(R"({"objects": [{"name": "g"}]})"));
  // Loading takes three frames and the loop below runs five, so the last ones show the load held
  // at 0.9 and not merely unfinished.
  SceneManager::SetAsyncLoadFrames(3);
  auto op = SceneManager::LoadSceneAsync("Game");
  op->allowSceneActivation = false;
  std::vector<float> progress;
  for (int i = 0; i < 5; ++i) {
    Engine::Tick(0.02);
    progress.push_back(op->Progress());
  }
  EXPECT_FALSE(op->IsDone());
  EXPECT_FLOAT_EQ(progress.back(), 0.9f);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  op->allowSceneActivation = true;
  // One frame is enough once activation is allowed, as the loading itself was already complete.
  Engine::Tick(0.02);
  EXPECT_TRUE(op->IsDone());
  EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
  EXPECT_NE(GameObject::Find("g"), nullptr);
}

TEST_F(SceneTest, UnknownScenesFailWithoutQueueing) {
  LogCapture log;
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
  // The asynchronous form returns an operation even for an unknown name, and marks it as failed.
  EXPECT_TRUE(SceneManager::LoadSceneAsync("Nowhere")->failed);
  EXPECT_FALSE(SceneManager::IsInBuild("Nowhere"));
  // A registered scene can be loaded by name but is not part of the build, unlike one given to
  // AddToBuild.
  SceneManager::RegisterScene("FromBundle", Json::parse(R"({"objects": []})"));
  EXPECT_FALSE(SceneManager::IsInBuild("FromBundle"));
  EXPECT_TRUE(SceneManager::LoadScene("FromBundle"));
}

TEST_F(SceneTest, TemplatesComeFromDataFilesAndStayOutOfTheWorld) {
  // The process id keeps test runs that overlap from sharing a folder.
  const auto dir = std::filesystem::temp_directory_path() / ("hv_scene_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "resources" / "CommonDialogs");
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before it is loaded. Its path below "resources", without the extension, is the name used to
  // load it.
  std::ofstream(dir / "resources" / "CommonDialogs" / "BusyCursor.json")
      << R"({"name": "BusyCursor", "components": [{"type": "Meter", "fields": {"label": "busy"}}]})";
  std::ofstream(dir / "resources" / "strings.json") << R"({"a": 1})";
  Resources::SetRoot(dir.string());
  GameObject* tpl = Resources::LoadTemplate("CommonDialogs/BusyCursor");
  ASSERT_NE(tpl, nullptr);
  EXPECT_EQ(Resources::LoadTemplate("CommonDialogs/BusyCursor"), tpl);  // built once
  // Building a template runs no creation hooks; they run for the copy made from it below.
  EXPECT_TRUE(journal.empty());
  GameObject* copy = GameObject::Instantiate(*tpl);
  EXPECT_EQ(journal, (std::vector<std::string>{"awake busy"}));
  EXPECT_TRUE(copy->ActiveInHierarchy());
  EXPECT_EQ(Resources::LoadText("strings"), std::optional<std::string>(R"({"a": 1})"));
  // A name that climbs out of the resources folder, or is an absolute path, finds nothing.
  EXPECT_EQ(Resources::LoadTemplate("../etc/passwd"), nullptr);
  EXPECT_EQ(Resources::LoadText("/etc/passwd"), std::nullopt);
  EXPECT_EQ(Resources::LoadTemplate("Missing/Thing"), nullptr);
  std::filesystem::remove_all(dir);
}

TEST_F(SceneTest, SceneObjectsCanPlaceResourceTemplates) {
  Resources::RegisterTemplateData(
      "Tiles/Tile", Json::parse(
                        R"({"name": "Tile", "components": [{"type": "Meter", "fields": {"label": "tile"}}],
          "children": [{"name": "Label"}]})"));
  // The template is used in two ways. As a child it is copied, with its name and position replaced
  // by those given here; as a field value it stays the shared template itself.
  SceneManager::AddToBuild("Lobby", Json::parse(R"({"objects": [
      {"name": "Grid", "children": [{"template": "Tiles/Tile", "name": "Tile1", "position": [5, 0, 0]}]},
      {"name": "Holder", "components": [{"type": "Meter", "fields": {"label": "h", "prefab": {"template": "Tiles/Tile"}}}]}
  ]})"));
  SceneManager::LoadScene("Lobby");
  Engine::Tick(0.02);
  GameObject* tile = GameObject::Find("Grid/Tile1");
  ASSERT_NE(tile, nullptr);
  EXPECT_NE(tile->FindChild("Label"), nullptr);
  EXPECT_EQ(tile->GetTransform().LocalPosition().x, 5);
  EXPECT_EQ(GameObject::Find("Holder")->GetComponent<Meter>()->prefab, Resources::LoadTemplate("Tiles/Tile"));
  // Just two entries: the placed copy awakes, but pointing at a template from a field creates
  // nothing.
  EXPECT_EQ(journal, (std::vector<std::string>{"awake tile", "awake h"}));
}

TEST_F(SceneTest, WronglyTypedMembersAreLoggedNotThrown) {
  struct Case {
    const char* objects;
    const char* logged;
  };
  const Case cases[] = {
      {R"([{"name": 7}])", "\"name\" must be a text"},
      {R"([{"name": "A", "components": [{"type": 3}]}])", "unknown component class"},
      {R"([{"name": "A", "components": [{"type": "Meter", "fields": {"peer": {"ref": "A", "component": 1}}}]}])",
       "\"component\" must be a text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.objects);
    // A new capture for each case, so a message from an earlier one cannot satisfy the check.
    LogCapture log;
    std::vector<GameObject*> roots;
    // The data is well-formed JSON with members of the wrong type, so the error arises while
    // building and has to be handled there.
    EXPECT_NO_THROW(SceneData::BuildTemplates(Json::parse(c.objects), roots));
    EXPECT_TRUE(log.Contains(c.logged));
  }
}
