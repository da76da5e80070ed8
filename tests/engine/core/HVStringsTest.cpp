/*
 * Tests HVStrings, a static store of named string tables read from JSON, and the scene component
 * HVStringsLoader that fills it. A table maps keys to entries and an entry maps items such as "en"
 * or "fontsize" to text; lookups search the tables in the order they were added. The store is
 * static and outlives a test, so both fixtures release it. The last test runs the loader in a
 * scene and looks at the tables it leaves behind.
 */
#include "engine/core/HVStrings.h"

#include <gtest/gtest.h>

#include "CoreTestFixture.h"
#include "platform/core/Log.h"

namespace HVEngine {
namespace {

// Two tables share the keys "shared" and "award1", so that lookups have to choose between them.
// The false passed to loadStringData keeps the tables already there; true would drop them first.
class Strings : public ::testing::Test {
 protected:
  void SetUp() override {
    HVStrings::releaseStringData();
    ASSERT_TRUE(HVStrings::loadStringData("awards", R"({
      "award1": {"en": "First Win", "font": "Title", "fontsize": 24, "imagefile": "trophy"},
      "shared": {"en": "from awards"},
      "award2": {"en": "Big Win", "fontsize": "18", "imagefile": "trophy"}})",
                                          false));
    ASSERT_TRUE(HVStrings::loadStringData("levels", R"({
      "shared": {"en": "from levels", "font": "Body", "fontsize": 12.5},
      "levelcomment-1": {"en": "Welcome", "fontsize": "big", "imagefile": 7},
      "award1": {"imagefile": "trophy"}})",
                                          false));
  }
  void TearDown() override { HVStrings::releaseStringData(); }
};

TEST_F(Strings, LookupsTakeTheFirstTableThatHasTheKeyAndItem) {
  struct Lookup {
    const char* key;
    const char* item;
    std::optional<std::string> value;
  };
  // The search goes on until a table has both the key and the item, so one key can take its text
  // from "awards" and its font from "levels".
  const Lookup lookups[] = {
      {"shared", "en", "from awards"},  // both have it: the table added first
      {"shared", "font", "Body"},       // the first lacks the item: the second's
      {"award1", "fontsize", "24"},     // numbers by their decimal text
      {"levelcomment-1", "imagefile", "7"}, {"levelcomment-1", "de", std::nullopt}, {"missing", "en", std::nullopt},
  };
  for (const Lookup& l : lookups)
    EXPECT_EQ(HVStrings::itemValueFromKey(l.key, l.item), l.value) << l.key << " " << l.item;
  EXPECT_EQ(HVStrings::stringFromKey("award2"), "Big Win");
  EXPECT_EQ(HVStrings::stringFromKey("award2", "imagefile"), "trophy");
  EXPECT_EQ(HVStrings::fontFromKey("award1"), "Title");
}

TEST_F(Strings, FontSizesAreIntegersAndAnythingElseIsLoggedAsZero) {
  struct Size {
    const char* key;
    int size;
    bool logged;
  };
  // The text "18" is accepted like the number 24. A missing key also gives 0 but is no error, so
  // it is not logged; 12.5 and "big" exist but cannot be read as integers.
  const Size sizes[] = {{"award1", 24, false},
                        {"award2", 18, false},
                        {"missing", 0, false},
                        {"shared", 0, true},  // 12.5
                        {"levelcomment-1", 0, true}};
  for (const Size& s : sizes) {
    platform::LogCapture log;
    EXPECT_EQ(HVStrings::fontSizeFromKey(s.key), s.size) << s.key;
    EXPECT_EQ(log.Contains("is not an integer"), s.logged) << s.key;
  }
}

TEST_F(Strings, KeysWithAnItemValueOverAllTablesInOrder) {
  // "award1" appears twice because both tables hold it with this value: results are gathered table
  // by table, and duplicates stay.
  EXPECT_EQ(HVStrings::KeysWithItemValue("imagefile", "trophy"),
            (std::vector<std::string>{"award1", "award2", "award1"}));
  // Values are compared as text, so the JSON number 7 is found by "7".
  EXPECT_EQ(HVStrings::KeysWithItemValue("imagefile", "7"), (std::vector<std::string>{"levelcomment-1"}));
  EXPECT_TRUE(HVStrings::KeysWithItemValue("imagefile", "none").empty());
}

TEST_F(Strings, LoadingReplacingAndReleasingTables) {
  platform::LogCapture log;
  EXPECT_FALSE(HVStrings::loadStringData("levels", R"({"shared": )", false));  // malformed: kept as it was
  EXPECT_TRUE(log.Contains("string table \"levels\" not loaded: malformed JSON"));
  // The whole table is checked before the old one is replaced: one entry of the wrong type rejects
  // it, and the earlier contents stay readable.
  EXPECT_FALSE(HVStrings::loadStringData("levels", R"({"shared": "not an entry"})", false));
  EXPECT_TRUE(log.Contains("string table \"levels\" not loaded: shared: expected an object"));
  EXPECT_EQ(HVStrings::stringFromKey("levelcomment-1"), "Welcome");

  // Loading under an existing name replaces the whole table instead of merging, but keeps its
  // position and with it its rank in lookups.
  EXPECT_TRUE(HVStrings::loadStringData("awards", R"({"award1": {"en": "Renamed"}})", false));
  EXPECT_EQ(HVStrings::stringTables.begin()->first, "awards") << "a replaced table keeps its place";
  EXPECT_EQ(HVStrings::stringFromKey("award1"), "Renamed");

  // JSON null and blank text are not treated as malformed: both remove the table of that name, and
  // the return value is false because nothing was loaded.
  EXPECT_FALSE(HVStrings::loadStringData("awards", "null", false));  // no table: removed
  EXPECT_FALSE(HVStrings::loadStringData("levels", "  ", false));
  EXPECT_TRUE(HVStrings::stringTables.empty());

  ASSERT_TRUE(HVStrings::loadStringData("a", R"({"k": {"en": "A"}})", false));
  ASSERT_TRUE(HVStrings::loadStringData("b", R"({"k": {"en": "B"}})", true));  // reset: only b remains
  EXPECT_EQ(HVStrings::stringFromKey("k"), "B");
  EXPECT_EQ(HVStrings::stringTables.size(), 1u);
  // Releasing a name that is not there changes nothing; without a name, as in the fixtures, all
  // tables go.
  HVStrings::releaseStringData("unknown");
  EXPECT_EQ(HVStrings::stringTables.size(), 1u);
  HVStrings::releaseStringData("b");
  EXPECT_TRUE(HVStrings::stringTables.empty());
}

TEST_F(Strings, ListingWritesNumberedKeysAndTheirItems) {
  ASSERT_TRUE(HVStrings::loadStringData("list", R"({"b": {"en": "Bee", "gone": null}, "a": {"fontsize": 3}})", false));
  platform::LogCapture log;
  HVStrings::listStringData("list");
  HVStrings::listStringData("unknown");
  // Keys keep the order of the JSON, b before a, rather than being sorted. An item that is null is
  // listed with empty text, and the unknown table writes nothing at all.
  EXPECT_EQ(log.Text(), "1. b\n    en: Bee\n    gone: \n2. a\n    fontsize: 3\n");
}

// Needs the engine fixture, since the loader does its work as a component in a running scene.
class StringsLoader : public testing::CoreTest {
 protected:
  void TearDown() override {
    HVStrings::releaseStringData();
    CoreTest::TearDown();
  }
};

TEST_F(StringsLoader, AScenesLoaderReplacesEveryTableWithItsOwnAtItsFirstFrame) {
  struct Case {
    const char* stringData;
    std::vector<std::string> tables;  ///< after the loader's first frame
    const char* logged;
  };
  // The table is named after the last part of the path without its extension. A missing resource
  // is noticed before anything is released, so the old table survives; a broken one is noticed
  // only after the reset, so no table is left.
  const Case cases[] = {
      {"strings/awards", {"awards"}, nullptr},
      {"strings/awards.json", {"awards"}, nullptr},
      {"strings/missing", {"old"}, "string table resource \"strings/missing\" not found"},
      {"strings/broken", {}, "string table \"broken\" not loaded: malformed JSON"},  // the reset came first
  };
  for (const Case& c : cases) {
    ResetAll();
    platform::Resources::RegisterText("strings/awards", R"({"award1": {"en": "First Win"}})");
    platform::Resources::RegisterText("strings/awards.json", R"({"award1": {"en": "First Win"}})");
    platform::Resources::RegisterText("strings/broken", R"({"award1": )");
    HVStrings::releaseStringData();
    // An older table shows whether the loader cleared the store; its "award1" has a different
    // text, so the lookup at the end tells which table answered.
    ASSERT_TRUE(HVStrings::loadStringData("old", R"({"award1": {"en": "Old"}})", false));
    platform::SceneManager::AddToBuild(
        "Strings",
        platform::Json{
            {"objects",
             {{{"name", "Loader"},
               {"components", {{{"type", "HVStringsLoader"}, {"fields", {{"stringData", c.stringData}}}}}}}}}});
    platform::LogCapture log;
    platform::SceneManager::LoadScene("Strings");
    Frame();
    Frame();
    std::vector<std::string> tables;
    for (const auto& [name, table] : HVStrings::stringTables) tables.push_back(name);
    EXPECT_EQ(tables, c.tables) << c.stringData;
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << c.stringData << "\n" << log.Text();
    }
    EXPECT_EQ(HVStrings::stringFromKey("award1"),
              c.tables.empty() ? std::nullopt : std::optional<std::string>(c.tables[0] == "old" ? "Old" : "First Win"));
  }
}

}  // namespace
}  // namespace HVEngine
