/*
 * Checks the HVPlayerPrefs settings and the device id that HVDeviceID keeps in them. HVPlayerPrefs
 * forwards to a replaceable instance; the fixtures give it a memory store, and with none set the
 * next use builds one on the file in the app data folder. HVDeviceID takes the stored id, or makes
 * and saves one if there is none, and then keeps it in the static udid. Both are static, so the
 * fixtures clear them around each test.
 */
#include "engine/core/HVPlayerPrefs.h"

#include <unistd.h>

#include <set>

#include <gtest/gtest.h>

#include "CoreTestFixture.h"
#include "engine/core/HVDeviceID.h"
#include "platform/core/Log.h"
#include "platform/ui/Label.h"
#include "platform/data/SqlitePrefsStore.h"

namespace HVEngine {
namespace {

/// A memory store that counts how often it is read.
class CountingStore : public platform::MemoryPrefsStore {
 public:
  std::optional<std::string> GetString(std::string_view key, std::optional<std::string> defaultValue) const override {
    ++reads;
    return MemoryPrefsStore::GetString(key, std::move(defaultValue));
  }
  bool HasKey(std::string_view key) const override {
    ++reads;
    return MemoryPrefsStore::HasKey(key);
  }
  // Mutable because the const read methods have to count as well.
  mutable int reads = 0;
};

class PlayerPrefs : public ::testing::Test {
 protected:
  void SetUp() override {
    auto s = std::make_unique<CountingStore>();
    // Kept for direct access, as ownership moves to the instance on the next line. The pointer is
    // valid only until that instance is reset.
    store = s.get();
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::move(s));
    // An id cached by an earlier test would be returned without a look at the new store.
    HVDeviceID::udid.reset();
  }
  void TearDown() override {
    HVPlayerPrefs::instance.reset();
    HVDeviceID::udid.reset();
  }
  CountingStore* store = nullptr;
};

TEST_F(PlayerPrefs, AbsentKeysAnswerTheDefaultAndValuesComeBackAsWritten) {
  EXPECT_EQ(HVPlayerPrefs::GetInt("MusicVolume"), 0);
  EXPECT_EQ(HVPlayerPrefs::GetFloat("MusicVolume"), 0.0f);
  EXPECT_EQ(HVPlayerPrefs::GetString("tokenkey"), std::nullopt);
  EXPECT_EQ(HVPlayerPrefs::GetString("tokenkey", "none"), "none");

  // The quote and the backslash show that a value needs no escaping by the caller.
  HVPlayerPrefs::SetString("tokenkey", "a b\"c\\");
  HVPlayerPrefs::SetInt("id", 123);
  HVPlayerPrefs::SetFloat("SoundVolume", 0.5f);
  EXPECT_EQ(HVPlayerPrefs::GetString("tokenkey"), "a b\"c\\");
  EXPECT_EQ(HVPlayerPrefs::GetInt("id", -1), 123);
  // 0.5 has an exact binary form, so plain equality is enough.
  EXPECT_EQ(HVPlayerPrefs::GetFloat("SoundVolume", -1), 0.5f);
  HVPlayerPrefs::DeleteKey("id");
  EXPECT_FALSE(HVPlayerPrefs::HasKey("id"));
  EXPECT_TRUE(HVPlayerPrefs::Save());
  // Only the explicit Save counts; setting and deleting keys do not save by themselves.
  EXPECT_EQ(store->SaveCount(), 1);
}

TEST_F(PlayerPrefs, AFreshStoreMakesOneDeviceIdStoresAndSavesIt) {
  const std::string id = HVDeviceID::DeviceIDValue();
  // Three characters for the prefix and 48 drawn from sampleString make 51.
  ASSERT_EQ(id.size(), 51u);
  EXPECT_TRUE(id.starts_with("GO-"));
  EXPECT_EQ(id.find_first_not_of(HVDeviceID::sampleString, 3), std::string::npos) << id;
  EXPECT_EQ(store->GetString("UniqueDeviceIdentifier", std::nullopt), id);
  EXPECT_EQ(store->SaveCount(), 1);

  // Taken after the check above, because reading through the store pointer raises the counter too.
  const int reads = store->reads;
  EXPECT_EQ(HVDeviceID::DeviceIDValue(), id);
  EXPECT_EQ(store->reads, reads) << "a known id is not read again";
}

TEST_F(PlayerPrefs, AStoredIdIsReturnedAsStored) {
  store->SetString("UniqueDeviceIdentifier", "legacy id of any form");
  EXPECT_EQ(HVDeviceID::DeviceIDValue(), "legacy id of any form");
  // An id that is already stored needs no write, so nothing is saved.
  EXPECT_EQ(store->SaveCount(), 0);
}

TEST_F(PlayerPrefs, DeleteAllKeepsTheIdOnlyOnceItWasRead) {
  store->SetString("UniqueDeviceIdentifier", "GO-known");
  store->SetString("tokenkey", "t");
  HVPlayerPrefs::DeleteAll();  // not read in this run: the id goes too
  EXPECT_FALSE(HVPlayerPrefs::HasKey("UniqueDeviceIdentifier"));
  const std::string made = HVDeviceID::DeviceIDValue();
  EXPECT_NE(made, "GO-known");

  HVPlayerPrefs::DeleteAll();  // read now: it survives, saved
  EXPECT_FALSE(HVPlayerPrefs::HasKey("tokenkey"));
  EXPECT_EQ(HVPlayerPrefs::GetString("UniqueDeviceIdentifier"), made);
  // One save when the new id was made and one when DeleteAll put it back; the first DeleteAll
  // saved nothing.
  EXPECT_EQ(store->SaveCount(), 2);
}

TEST_F(PlayerPrefs, IdsUseTheWholeAlphabetAndNeverRepeat) {
  std::set<std::string> ids;
  std::set<char> used;
  // 200 ids with 48 drawn characters each give 9600 draws, enough for the whole alphabet to turn
  // up.
  for (int i = 0; i < 200; ++i) {
    const std::string id = HVDeviceID::GenerateUDID();
    ASSERT_EQ(id.size(), 51u);
    // Skips the fixed prefix, whose hyphen and letters were not drawn.
    used.insert(id.begin() + 3, id.end());
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 200u);
  EXPECT_EQ(used.size(), HVDeviceID::sampleString.size());  // a missed character has odds below 1e-60
}

TEST_F(PlayerPrefs, TheDefaultStoreIsTheFileInTheAppDataFolder) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / ("hv_default_prefs_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  // The folder is a process-wide setting, so the old one is kept and put back at the end.
  const std::filesystem::path before = platform::AppDataFolder();
  platform::SetAppDataFolder(folder);

  // Drops the fixture's memory store, so that the next access builds the default one.
  HVPlayerPrefs::instance.reset();
  HVPlayerPrefs::SetInt("CACHED_BUNDLES", 9);
  EXPECT_TRUE(HVPlayerPrefs::Save());
  HVPlayerPrefs::instance.reset();  // a later run
  EXPECT_EQ(HVPlayerPrefs::GetInt("CACHED_BUNDLES"), 9);
  EXPECT_TRUE(std::filesystem::exists(folder / platform::SqlitePrefsStore::kFileName));

  // The open store would go on using the old folder; a new one has to be built to see the change.
  HVPlayerPrefs::instance.reset();
  platform::SetAppDataFolder({});
  platform::LogCapture log;
  EXPECT_FALSE(HVPlayerPrefs::HasKey("CACHED_BUNDLES"));  // no folder: a store for this run only
  EXPECT_TRUE(log.Contains("no app data folder set"));

  HVPlayerPrefs::instance.reset();
  platform::SetAppDataFolder(before);
  std::filesystem::remove_all(folder);
}

// The component needs game objects and frames, hence the engine fixture in addition to the
// preferences.
class DeviceIdComponent : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    HVDeviceID::udid.reset();
  }
  void TearDown() override {
    HVPlayerPrefs::instance.reset();
    HVDeviceID::udid.reset();
    CoreTest::TearDown();
  }
};

TEST_F(DeviceIdComponent, ShowsTheIdInTheLabelOnItsObjectAtStart) {
  // Stored before the component starts, so it finds this id and does not make a random one.
  HVPlayerPrefs::SetString("UniqueDeviceIdentifier", "GO-shown");
  platform::GameObject* shown = platform::GameObject::Create("DeviceId");
  auto* label = shown->AddComponent<platform::Label>();
  shown->AddComponent<HVDeviceID>();
  platform::GameObject* bare = platform::GameObject::Create("NoLabel");  // reads the id, shows nothing
  bare->AddComponent<HVDeviceID>();
  EXPECT_EQ(label->Text(), "") << "not before its first frame";
  Frame();
  EXPECT_EQ(label->Text(), "GO-shown");
  EXPECT_EQ(HVDeviceID::udid, "GO-shown");
}

}  // namespace
}  // namespace HVEngine
