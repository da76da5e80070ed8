/*
 * Checks that preferences are kept by type, saved as a whole and never lost without a report. One
 * test runs the same calls against the memory store and the SQLite store; the others open, change,
 * save, close and reopen the file to see what reached the disk. Some of them kill a process while
 * it saves, damage the file, or hold the write lock from a second connection. Each test works in a
 * temporary folder of its own, and a store has to be closed before a reopened one can show what
 * was really saved.
 */
#include "platform/data/PrefsStore.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/core/Log.h"
#include "platform/data/Digest.h"
#include "platform/data/SqlitePrefsStore.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

/// A fresh folder per test, removed afterwards.
class TempFolder {
 public:
  // The process id, the test's name and a counter make the path unique across parallel runs and
  // within one test. The folder is not created here, so code that writes a file without the store
  // must create it first.
  TempFolder() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("hv_prefs_") + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" +
                       info->name() + "_" + std::to_string(counter_++);
    std::replace(name.begin(), name.end(), '/', '_');  // parameterised names hold "/"
    path_ = fs::path(testing::TempDir()) / name;
    // Process ids are reused, so a run that crashed may have left a folder of this name behind.
    fs::remove_all(path_);
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  fs::path file() const { return path_ / SqlitePrefsStore::kFileName; }

 private:
  // Shared by all instances in the process, so two folders in one test get different names.
  static inline int counter_ = 0;
  fs::path path_;
};

/// Size and digest of a file, to see that it was not touched.
std::string Fingerprint(const fs::path& p) {
  // A file that cannot be opened reads as empty, so it gives the same result as an empty one.
  std::ifstream in(p, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  return std::to_string(bytes.size()) + ":" + Sha256Hex(bytes);
}

// ---- behaviour shared by every store ------------------------------------------

class EveryStore : public testing::TestWithParam<const char*> {
 protected:
  // Builds the store the parameter names. The folder does not exist yet at this point, so Open has
  // to create it for the SQLite case.
  void SetUp() override {
    if (std::string_view(GetParam()) == "memory")
      store_ = std::make_unique<MemoryPrefsStore>();
    else
      store_ = SqlitePrefsStore::Open(folder_.path());
    ASSERT_TRUE(store_);
  }
  // Declared before store_ and so destroyed after it: the store closes its file before the folder
  // is removed.
  TempFolder folder_;
  std::unique_ptr<PrefsStore> store_;
};

TEST_P(EveryStore, ValuesAreKeptByTypeAndAbsentOrOtherTypedKeysAnswerTheDefault) {
  PrefsStore& s = *store_;
  s.SetInt("level", 7);
  s.SetFloat("MusicVolume", 0.25f);
  s.SetString("tokenkey", "abc");
  s.SetString("empty", "");

  struct Read {
    const char* key;
    std::int32_t asInt;
    float asFloat;
    std::optional<std::string> asText;
  };
  // Each key is read as all three types, and only the type it was written with may answer:
  // MusicVolume gives 0.25 as a float but the default -1 as an integer. The empty text is a real
  // value and must not be taken for an absent one.
  const Read reads[] = {
      {"level", 7, -1.0f, std::nullopt}, {"MusicVolume", -1, 0.25f, std::nullopt}, {"tokenkey", -1, -1.0f, "abc"},
      {"empty", -1, -1.0f, ""},          {"absent", -1, -1.0f, std::nullopt},
  };
  for (const Read& r : reads) {
    EXPECT_EQ(s.GetInt(r.key, -1), r.asInt) << r.key;
    EXPECT_EQ(s.GetFloat(r.key, -1.0f), r.asFloat) << r.key;
    EXPECT_EQ(s.GetString(r.key, std::nullopt), r.asText) << r.key;
    EXPECT_EQ(s.HasKey(r.key), std::string_view(r.key) != "absent") << r.key;
  }
  EXPECT_EQ(s.GetString("absent", "fallback"), "fallback");

  s.SetString("level", "now a text");  // a key holds the last value written, of any type
  EXPECT_EQ(s.GetInt("level", -1), -1);
  EXPECT_EQ(s.GetString("level", std::nullopt), "now a text");

  s.DeleteKey("level");
  // Deleting a key that was never set must do no harm to the others.
  s.DeleteKey("never there");
  EXPECT_FALSE(s.HasKey("level"));
  EXPECT_TRUE(s.HasKey("tokenkey"));
  s.DeleteAll();
  EXPECT_FALSE(s.HasKey("tokenkey"));
  EXPECT_TRUE(s.Save());
}

INSTANTIATE_TEST_SUITE_P(Stores, EveryStore, testing::Values("memory", "sqlite"));

// ---- the file store -------------------------------------------------------------

TEST(SqlitePrefsStore, SavedValuesSurviveReopeningAndUnsavedOnesDoNot) {
  TempFolder folder;
  // Keys and values that would break SQL built from text, and texts with NUL bytes.
  const std::string evilKey = "a'); DROP TABLE prefs; --";
  // The length is given because of the NUL inside; without it the string would end after x.
  const std::string binary("x\0y\"'", 5);
  {
    auto s = SqlitePrefsStore::Open(folder.path());
    ASSERT_TRUE(s);
    // This is the smallest 32-bit integer. It is written as a subtraction because 2147483648 does
    // not fit an int before the minus is applied.
    s->SetInt("i", -2147483647 - 1);
    s->SetFloat("f", 0.1f);
    // SQLite turns a NaN bound as a number into NULL, so its way back through the file needs a
    // check of its own.
    s->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    s->SetFloat("inf", -std::numeric_limits<float>::infinity());
    s->SetString(evilKey, binary);
    s->SetString("gone", "x");
    ASSERT_TRUE(s->Save());
    // i and gone are already on disk from the first save, so the second one has to carry out an
    // update and a removal, not just additions.
    s->DeleteKey("gone");
    s->SetInt("i", 5);
    s->SetString("unsaved", "y");
    ASSERT_TRUE(s->Save());
    s->SetInt("i", 6);      // not saved: the store is closed without saving
    s->DeleteKey(evilKey);  // nor this
  }
  {
    auto s = SqlitePrefsStore::Open(folder.path());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetInt("i", 0), 5);
    EXPECT_EQ(s->GetFloat("f", 0), 0.1f);
    EXPECT_TRUE(std::isnan(s->GetFloat("nan", 0)));
    EXPECT_EQ(s->GetFloat("inf", 0), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(s->GetString(evilKey, std::nullopt), binary);
    EXPECT_FALSE(s->HasKey("gone"));
    EXPECT_TRUE(s->HasKey("unsaved"));
    // Both calls go into one save and their order counts: the older keys must disappear, while
    // after, set later, must stay.
    s->DeleteAll();
    s->SetString("after", "all");
    ASSERT_TRUE(s->Save());
  }
  auto s = SqlitePrefsStore::Open(folder.path());
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->HasKey("i"));
  EXPECT_FALSE(s->HasKey(evilKey));
  EXPECT_EQ(s->GetString("after", std::nullopt), "all");
}

// Many keys per save make a half-written state visible, as it would mix values of two generations.
constexpr int kKeys = 40;

/// Child: saves generation after generation (every key = the generation) and
/// reports each finished save on `fd`, until it is killed.
[[noreturn]] void SaveForever(const fs::path& folder, int fd) {
  auto s = SqlitePrefsStore::Open(folder);
  // _exit ends the forked child without running the exit handlers it inherited from the test
  // process. The codes 2, 3 and 4 tell the parent which step failed.
  if (!s) ::_exit(2);
  // Goes on from the generation stored in the round before, so the numbers keep rising over all
  // rounds.
  for (std::int32_t gen = s->GetInt("gen", 0) + 1; gen < 1000000; ++gen) {
    for (int k = 0; k < kKeys; ++k) s->SetInt("k" + std::to_string(k), gen);
    // Length and letter both follow from the generation, so the parent can rebuild the text from
    // the number alone: generation 27 gives 227 times 'b'.
    s->SetString("text", std::string(static_cast<std::size_t>(200 + gen % 50), static_cast<char>('a' + gen % 26)));
    s->SetInt("gen", gen);
    if (!s->Save()) ::_exit(3);
    // Sent only after Save has returned true, so each number the parent reads stands for a
    // finished save.
    if (::write(fd, &gen, sizeof gen) != sizeof gen) ::_exit(4);
    // Should these values reach the file, half the keys would hold a negative number and no longer
    // match gen.
    for (int k = 0; k < kKeys / 2; ++k) s->SetInt("k" + std::to_string(k), -gen);  // never saved
  }
  ::_exit(0);
}

TEST(SqlitePrefsStore, AProcessKilledAtAnyMomentLeavesTheLastSavedStateWhole) {
  TempFolder folder;
  std::int32_t acknowledged = 0;
  for (int round = 0; round < 6; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The parent has no store open here, as the one from the round before ended with its loop
    // body. An SQLite connection must not be carried across a fork.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      SaveForever(folder.path(), fds[1]);
    }
    ::close(fds[1]);
    // Let it finish a different number of saves each round, then kill it wherever it is.
    const int saves = 1 + round * 7;
    std::int32_t gen = 0;
    // The rounds wait for 1, 8, 15, 22, 29 and 36 saves. The parent has closed its writing end, so
    // a child that ends early makes read return 0 instead of blocking for good.
    for (int i = 0; i < saves; ++i) ASSERT_EQ(::read(fds[0], &gen, sizeof gen), static_cast<ssize_t>(sizeof gen));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own with " << WEXITSTATUS(status);
    acknowledged = gen;

    auto s = SqlitePrefsStore::Open(folder.path());
    ASSERT_TRUE(s);
    const std::int32_t stored = s->GetInt("gen", 0);
    // The child may have completed more saves after the last number read here, so the file may be
    // ahead of acknowledged but not behind it.
    EXPECT_GE(stored, acknowledged) << "a finished save was lost";
    // One generation across all keys shows that a save reaches the file entirely or not at all.
    for (int k = 0; k < kKeys; ++k) ASSERT_EQ(s->GetInt("k" + std::to_string(k), 0), stored) << "key " << k;
    EXPECT_EQ(s->GetString("text", std::nullopt),
              std::string(static_cast<std::size_t>(200 + stored % 50), static_cast<char>('a' + stored % 26)));
  }
}

TEST(SqlitePrefsStore, ADamagedFileIsRefusedReportedAndLeftUntouched) {
  struct Damage {
    const char* what;
    void (*make)(const fs::path& file);
  };
  const Damage cases[] = {
      {"not a database", [](const fs::path& file) { std::ofstream(file, std::ios::binary) << std::string(4096, 'x'); }},
      {"damaged pages",
       [](const fs::path& file) {
         {
           auto s = SqlitePrefsStore::Open(file.parent_path());
           for (int i = 0; i < 300; ++i) s->SetString("key" + std::to_string(i), std::string(100, 'v'));
           ASSERT_TRUE(s->Save());
         }
         // With the write-ahead log gone, SQLite cannot replay good pages over the damage made
         // below.
         fs::remove(file.string() + "-wal");
         fs::remove(file.string() + "-shm");
         std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
         // The first page stays intact, so the file still looks like a database and the damage
         // lies deeper inside.
         f.seekp(4096 + 16);  // inside the second page
         f << std::string(512, '\xA5');
       }},
      {"another layout",
       [](const fs::path& file) {
         // A valid database whose prefs table has other columns than the store uses, so only a
         // check of the layout can refuse it.
         sqlite3* db = nullptr;
         sqlite3_open(file.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, data BLOB); INSERT INTO prefs VALUES ('a', 'b')", nullptr,
                      nullptr, nullptr);
         sqlite3_close(db);
       }},
  };
  for (const Damage& d : cases) {
    TempFolder folder;
    fs::create_directories(folder.path());
    d.make(folder.file());
    // Taken after the damage is done, since it is the damaged file that must stay as it is.
    const std::string before = Fingerprint(folder.file());

    LogCapture log;
    std::string error;
    EXPECT_EQ(SqlitePrefsStore::Open(folder.path(), &error), nullptr) << d.what;
    EXPECT_NE(error.find("left untouched"), std::string::npos) << d.what << ": " << error;
    EXPECT_TRUE(log.Contains(error)) << log.Text();

    // Unlike Open, this still returns a usable store when the file is refused. Its Save reports
    // success, yet the fingerprint below must not change.
    auto fallback = OpenPrefsStore(folder.path());  // the app keeps running for this session
    ASSERT_TRUE(fallback);
    fallback->SetString("x", "y");
    EXPECT_TRUE(fallback->Save());
    EXPECT_TRUE(log.Contains("preferences are kept for this run only"));
    EXPECT_EQ(Fingerprint(folder.file()), before) << d.what;
  }
}

TEST(SqlitePrefsStore, ValuesNoSettingCanHoldAreSkippedAndKeptInTheFile) {
  TempFolder folder;
  { ASSERT_TRUE(SqlitePrefsStore::Open(folder.path())); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(folder.file().c_str(), &db), SQLITE_OK);
  // 1e300 and -1e300 are beyond a float, 1099511627776 is 2^40 and beyond a 32-bit integer, and a
  // blob matches none of the store's types. That makes the four skipped values; 2.5 is the one
  // that must be read.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO prefs VALUES ('huge', 1e300), ('tiny', -1e300), ('long', 1099511627776), "
                         "('blob', x'00ff'), ('ok', 2.5)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  LogCapture log;
  {
    auto s = SqlitePrefsStore::Open(folder.path());
    ASSERT_TRUE(s);
    for (const char* key : {"huge", "tiny", "long", "blob"}) EXPECT_FALSE(s->HasKey(key)) << key;
    EXPECT_EQ(s->GetFloat("ok", 0), 2.5f);
    EXPECT_TRUE(log.Contains("4 values of an unknown kind")) << log.Text();
    // A save that rewrote the whole table from memory would lose the skipped rows, so one
    // unrelated change is saved before the file is inspected.
    s->SetInt("other", 1);
    ASSERT_TRUE(s->Save());
  }
  ASSERT_EQ(sqlite3_open(folder.file().c_str(), &db), SQLITE_OK);
  std::string left;
  // The inner query sorts the keys so that the joined text is predictable. With no matching row
  // group_concat yields NULL, which the callback turns into an empty text.
  ASSERT_EQ(sqlite3_exec(
                db, "SELECT group_concat(key) FROM (SELECT key FROM prefs WHERE key IN ('huge', 'tiny') ORDER BY key)",
                [](void* out, int, char** v, char**) {
                  *static_cast<std::string*>(out) = v[0] ? v[0] : "";
                  return 0;
                },
                &left, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  EXPECT_EQ(left, "huge,tiny");
}

/// Another process's connection holding the store's write lock while it lives.
class LockHolder {
 public:
  // BEGIN IMMEDIATE takes the write lock at once, while a plain BEGIN would wait for the first
  // write. A second connection in the same process conflicts just as one in another process would.
  // If opening or locking fails held_ stays false, so a test has to check Held() first.
  explicit LockHolder(const fs::path& file) {
    if (sqlite3_open(file.c_str(), &db_) == SQLITE_OK)
      held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~LockHolder() {
    if (held_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
  bool Held() const { return held_; }

 private:
  sqlite3* db_ = nullptr;
  bool held_ = false;
};

TEST(SqlitePrefsStore, ASaveThatFindsTheLockHeldKeepsItsChangesForTheNextSave) {
  TempFolder folder;
  auto s = SqlitePrefsStore::Open(folder.path());
  ASSERT_TRUE(s);
  // Saved before the lock is taken, so that the deletion refused below concerns a key that is
  // really in the file.
  s->SetInt("before", 1);
  ASSERT_TRUE(s->Save());
  {
    LockHolder other(folder.file());
    ASSERT_TRUE(other.Held());
    LogCapture log;
    s->SetString("during", "kept");
    s->DeleteKey("before");
    EXPECT_FALSE(s->Save());
    EXPECT_TRUE(log.Contains("locked by another process; changes kept for the next save")) << log.Text();
    // A busy lock is a passing state, so it must not be logged as an error.
    for (const auto& e : log.Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
    EXPECT_EQ(s->GetString("during", std::nullopt), "kept") << "the values stay readable";
  }
  s->SetInt("after", 3);
  // The other connection has let go of the lock by now. This save has to write the refused changes
  // together with the new one.
  EXPECT_TRUE(s->Save());
  s.reset();
  auto reopened = SqlitePrefsStore::Open(folder.path());
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->GetString("during", std::nullopt), "kept");
  EXPECT_FALSE(reopened->HasKey("before"));
  EXPECT_EQ(reopened->GetInt("after", 0), 3);
}

TEST(SqlitePrefsStore, ChangesTheLockRefusedAreWrittenWhenTheStoreCloses) {
  TempFolder folder;
  auto s = SqlitePrefsStore::Open(folder.path());
  ASSERT_TRUE(s);
  {
    LockHolder other(folder.file());
    ASSERT_TRUE(other.Held());
    LogCapture log;
    s->SetInt("late", 7);
    EXPECT_FALSE(s->Save());
  }
  // Closing writes what a refused Save left pending. Changes for which Save was never called are
  // dropped instead, as the reopening test above shows.
  s.reset();
  auto reopened = SqlitePrefsStore::Open(folder.path());
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->GetInt("late", 0), 7);
}

}  // namespace
}  // namespace platform
