#pragma once
// A reel machine built from the scene file data/TestSlot.json (5 reels of 3
// rows, 8 symbols, T two rows tall) on a fresh engine with an in-memory
// preference store, and a listener that records every reel hook.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/HVComponent.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedValue.h"
#include "engine/reelsets/Reelset.h"
#include "platform/core/Core.h"
#include "platform/data/PrefsStore.h"
#include "platform/scene/SceneData.h"

namespace HVEngine::Reelsets::testing {

/// Records the motion hooks as "start 0", "startup 2", "land 1", "end 1", "spinend".
class RecordingHandler : public ReelsetEventHandler {
  HV_COMPONENT(RecordingHandler, ReelsetEventHandler)

 public:
  std::vector<std::string> events;
  /// Called inside OnReelLand: a listener may change the reelset there.
  std::function<void(Reelset*, int)> onLand;

  void OnSpinStart(Reelset*, int reelID) override { events.push_back("start " + std::to_string(reelID)); }
  void OnStartupChange(ReelsetCore*, int reelID) override { events.push_back("startup " + std::to_string(reelID)); }
  void OnReelLand(Reelset* r, int reelID) override {
    events.push_back("land " + std::to_string(reelID));
    if (onLand) onLand(r, reelID);
  }
  void OnReelSpinEnd(Reelset*, int reelID) override { events.push_back("end " + std::to_string(reelID)); }
  void OnSpinEnd(Reelset*) override { events.push_back("spinend"); }

  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& e : events) n += e.rfind(prefix, 0) == 0;
    return n;
  }
  /// Position of the first event equal to `e`; -1 when absent.
  int IndexOf(const std::string& e) const {
    for (std::size_t i = 0; i < events.size(); ++i)
      if (events[i] == e) return static_cast<int>(i);
    return -1;
  }
};

class ReelsetTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    platform::Random::Seed(1234);
  }
  void TearDown() override {
    Reset();
    HVPlayerPrefs::instance.reset();
  }
  static void Reset() { platform::Engine::Reset(); }

  static platform::Json LoadScene() {
    std::ifstream in(HV_REELSETS_TEST_DATA "/TestSlot.json");
    std::stringstream text;
    text << in.rdbuf();
    auto doc = platform::ParseJsonText(text.str());
    EXPECT_TRUE(doc.has_value()) << "fixture scene missing or malformed";
    return doc.value_or(platform::Json::object());
  }

  /// The fields of component `type` on the reel machine, for edits before building.
  static platform::Json& Fields(platform::Json& scene, const std::string& type) {
    for (platform::Json& c : scene["objects"][0]["components"])
      if (c["type"] == type) return c["fields"];
    ADD_FAILURE() << "no component " << type;
    static platform::Json none;
    return none;
  }

  /// Builds the reel machine; `edit` may change the scene data first.
  Reelset* Build(const std::function<void(platform::Json&)>& edit = {}) {
    platform::Json scene = LoadScene();
    if (edit) edit(scene);
    EXPECT_TRUE(platform::SceneData::BuildScene(scene, platform::Engine::ActiveScene()));
    machine = platform::GameObject::Find("Reels");
    reelset = machine ? machine->GetComponent<Reelset>() : nullptr;
    handler = machine ? machine->GetComponent<RecordingHandler>() : nullptr;
    symbols = machine ? machine->GetComponent<SymbolManager>() : nullptr;
    EXPECT_NE(reelset, nullptr);
    platform::Engine::Tick(0);  // a frame without a fixed step: the components start
    return reelset;
  }

  /// One fixed step of virtual time.
  static void Step() { platform::Engine::Tick(platform::Time::kFixedDeltaTime); }

  platform::GameObject* machine = nullptr;
  Reelset* reelset = nullptr;
  RecordingHandler* handler = nullptr;
  SymbolManager* symbols = nullptr;
};

}  // namespace HVEngine::Reelsets::testing
