// The reel configuration store: the strips of a scene's configurations land
// in the preferences under "reel" + reel id + "_" + configuration name.
#include "games/common/ReelDataStorage.h"

#include <gtest/gtest.h>

#include "engine/core/HVPlayerPrefs.h"
#include "platform/core/Core.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"

namespace HVGS {
namespace {

using HVEngine::HVPlayerPrefs;
using platform::Json;

// Loads a scene holding a ReelDataStorage component and reads back the preferences it wrote. Each
// test gets its own in-memory store, so no key carries over from one test to the next.
class ReelStore : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Engine::Reset();
    HVPlayerPrefs::instance = std::make_unique<HVEngine::HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
  }
  void TearDown() override {
    HVPlayerPrefs::instance.reset();
    platform::Engine::Reset();
  }
  /// Loads a scene whose one object carries a store of `configs`.
  static void Load(const Json& configs) {
    platform::SceneManager::RegisterScene(
        "Store", {{"objects", {{{"name", "Store"}, {"components", {{{"type", "ReelDataStorage"}, {"fields", {{"configs", configs}}}}}}}}}});
    // A failed ASSERT here leaves only Load(), not the calling test, whose own checks still run.
    ASSERT_TRUE(platform::SceneManager::LoadScene("Store"));
    // The tests read the preferences right after Load(), so the strips must be written by the end
    // of this one tick of zero length.
    platform::Engine::Tick(0);
  }
};

TEST_F(ReelStore, WritesEachStripUnderItsReelAndConfigurationAndALaterEntryWins) {
  const platform::LogCapture log;
  // "free" comes twice, the second time with reel 2 only: reel2_free goes from "W,S,A" to "F,F",
  // while reel1_free keeps "A,B,C" because entries replace single keys, not whole configurations.
  Load({{{"configName", "free"},
         {"reels", {{{"reelID", "1"}, {"reelData", "A,B,C"}}, {{"reelID", "2"}, {"reelData", "W,S,A"}}}}},
        {{"configName", "base"}, {"reels", {{{"reelID", "1"}, {"reelData", "D,E"}}}}},
        {{"configName", "free"}, {"reels", {{{"reelID", "2"}, {"reelData", "F,F"}}}}}});
  EXPECT_TRUE(log.Contains("Save reelset config"));
  EXPECT_EQ(HVPlayerPrefs::GetString("reel1_free"), "A,B,C");
  EXPECT_EQ(HVPlayerPrefs::GetString("reel2_free"), "F,F") << "the later entry of the key";
  EXPECT_EQ(HVPlayerPrefs::GetString("reel1_base"), "D,E");
  EXPECT_FALSE(HVPlayerPrefs::HasKey("reel1"));
  EXPECT_FALSE(HVPlayerPrefs::HasKey("reel2_base"));
}

TEST_F(ReelStore, AnEmptyListWritesNothingButSaysSo) {
  const platform::LogCapture log;
  // Written before the load to show that an empty list does not clear strips already stored.
  HVPlayerPrefs::SetString("reel1_free", "kept");
  Load(Json::array());
  EXPECT_TRUE(log.Contains("Save reelset config"));
  EXPECT_EQ(HVPlayerPrefs::GetString("reel1_free"), "kept");
}

}  // namespace
}  // namespace HVGS
