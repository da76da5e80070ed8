/*
 * Checks the on-disk bundle cache and the hashes that name its versions. Entries are stored and
 * read by URL and hash together, but listed and cleared by the file name taken from the URL.
 * Several tests go behind the cache's back, changing timestamps or bytes on disk, and then ask
 * through its public calls what it makes of them. The cache is one global object that needs
 * SetFolder before use, so the fixture opens it on a fresh folder for each test and resets it
 * afterwards.
 */
#include "platform/scene/BundleCache.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/data/Digest.h"
#include "tests/platform/scene/BundleServer.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {
// The hash of a text is its MD5, so distinct version texts give distinct but repeatable hashes.
const Hash128 kV1 = Hash128::Of("1_0");
const Hash128 kV2 = Hash128::Of("2_0");

/// Every file under the folder, whatever its depth.
std::vector<fs::path> FilesUnder(const std::string& folder) {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) out.push_back(e.path());
  return out;
}

class BundleCacheTest : public ::testing::Test {
 protected:
  // The temporary folder exists but its "cache" subfolder does not, so SetFolder has to create it.
  // The level above also gives the path tests a place where an escaped file would show.
  void SetUp() override { ASSERT_TRUE(BundleCache::SetFolder(dir_ / "cache")); }
  void TearDown() override { BundleCache::Reset(); }
  bundletest::TempDir dir_;
};
}  // namespace

TEST(Hash128Test, TextFormRoundTripsAndCrcMatchesTheStandard) {
  const Hash128 h = Hash128::Of("3_4094");
  EXPECT_EQ(h.ToString(), Md5Hex("3_4094"));
  EXPECT_EQ(Hash128::Parse(h.ToString()), h);
  // Parse takes either case, while ToString writes lower case.
  EXPECT_EQ(Hash128::Parse("0123456789ABCDEF0123456789abcdef")->ToString(), "0123456789abcdef0123456789abcdef");
  // In turn: no digits, too few, a non-hex last character, and 33 digits where 32 are needed.
  for (const char* bad : {"", "0123", "0123456789abcdef0123456789abcdeg", "0123456789abcdef0123456789abcdef0"})
    EXPECT_EQ(Hash128::Parse(bad), std::nullopt) << bad;
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32(""), 0u);
}

TEST_F(BundleCacheTest, VersionsPerFileNameInOrderOfUse) {
  EXPECT_TRUE(BundleCache::Ready());
  // The query is not part of the file name: this URL is listed as "dialogs.bundle" below.
  const std::string url = "https://cdn.example/b/dialogs.bundle?v=7";
  EXPECT_FALSE(BundleCache::IsCached(url, kV1));
  ASSERT_TRUE(BundleCache::Store(url, kV1, "one"));
  ASSERT_TRUE(BundleCache::Store(url, kV2, "two"));
  // Same file name and hash as the first entry but another URL, so it must get its own file and
  // leave "one" alone.
  ASSERT_TRUE(BundleCache::Store("/app/Bundles/dialogs.bundle", kV1, "shipped"));
  ASSERT_TRUE(BundleCache::Store("https://cdn.example/b/lobby.bundle", kV1, "lobby"));

  EXPECT_TRUE(BundleCache::IsCached(url, kV1));
  EXPECT_FALSE(BundleCache::IsCached("https://cdn.example/c/dialogs.bundle", kV2)) << "keyed by URL as well";
  EXPECT_EQ(BundleCache::Read(url, kV2), "two");
  EXPECT_EQ(BundleCache::Read("/app/Bundles/dialogs.bundle", kV1), "shipped");

  // Stamps seconds apart, so the order never rests on the file system's clock resolution.
  auto age = [](const Hash128& h, int secondsAgo) {
    // The file's modification time is what orders versions by use. The folder name picks the
    // bundle and the start of the file name picks the hash, so kV1 matches two files here, one for
    // each URL, and both are aged.
    for (const auto& f : FilesUnder(BundleCache::Folder()))
      if (f.parent_path().filename().string().starts_with("dialogs.bundle-") &&
          f.filename().string().starts_with(h.ToString()))
        fs::last_write_time(f, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
  };
  // kV1 was stored first but is made the younger at 20 seconds against 30, so the expected order,
  // oldest first, cannot come from the order of storing.
  age(kV2, 30);
  age(kV1, 20);
  EXPECT_EQ(BundleCache::CachedVersions("dialogs.bundle"), (std::vector<Hash128>{kV2, kV1}))
      << "one hash from two URLs is one version";
  EXPECT_TRUE(BundleCache::MarkAsUsed(url, kV2));
  EXPECT_EQ(BundleCache::CachedVersions("dialogs.bundle"), (std::vector<Hash128>{kV1, kV2})) << "last used last";
  EXPECT_FALSE(BundleCache::MarkAsUsed(url, Hash128::Of("9_9")));

  ASSERT_TRUE(BundleCache::ClearCachedVersions("dialogs.bundle"));
  EXPECT_TRUE(BundleCache::CachedVersions("dialogs.bundle").empty());
  EXPECT_FALSE(BundleCache::IsCached(url, kV1));
  EXPECT_TRUE(BundleCache::IsCached("https://cdn.example/b/lobby.bundle", kV1)) << "other file names keep theirs";
  // Clearing a name that has no entries counts as success.
  EXPECT_TRUE(BundleCache::ClearCachedVersions("never.bundle"));
}

TEST_F(BundleCacheTest, DamagedOrHalfWrittenFilesNeverCount) {
  const std::string url = "http://h/common.bundle";
  ASSERT_TRUE(BundleCache::Store(url, kV1, "the whole bundle"));
  auto files = FilesUnder(BundleCache::Folder());
  ASSERT_EQ(files.size(), 1u);
  // The same URL and hash map to the same path at each Store, so the loop can go on damaging this
  // one file.
  const fs::path entry = files[0];

  struct Damage {
    const char* name;
    std::function<std::string(const std::string&)> apply;
  } damages[] = {
      {"a flipped byte",
       [](std::string s) {
         // Flipping the lowest bit turns the final "e" into "d". The length still fits, so only a
         // check of the content can notice.
         s.back() ^= 1;
         return s;
       }},
      {"cut short", [](std::string s) { return s.substr(0, s.size() - 3); }},
      {"no header", [](const std::string&) { return std::string("the whole bundle"); }},
      {"empty", [](const std::string&) { return std::string(); }},
  };
  for (const auto& d : damages) {
    // Stored anew each round, because reading the damaged copy in the round before removed it.
    ASSERT_TRUE(BundleCache::Store(url, kV1, "the whole bundle"));
    bundletest::WriteFile(entry.string(), d.apply(bundletest::ReadFile(entry.string())));
    LogCapture log;
    EXPECT_EQ(BundleCache::Read(url, kV1), std::nullopt) << d.name;
    EXPECT_FALSE(BundleCache::IsCached(url, kV1)) << d.name << ": a damaged copy is removed";
    EXPECT_TRUE(log.Contains("damaged")) << d.name;
  }

  // What a crash during a write leaves behind is cleared when the cache opens.
  ASSERT_TRUE(BundleCache::Store(url, kV1, "the whole bundle"));
  bundletest::WriteFile(entry.string() + ".tmp-123-0", "half a bun");
  ASSERT_TRUE(BundleCache::SetFolder(BundleCache::Folder()));
  // The leftover is gone and the finished entry beside it is untouched.
  EXPECT_EQ(FilesUnder(BundleCache::Folder()), std::vector<fs::path>{entry});
  EXPECT_EQ(BundleCache::CachedVersions("common.bundle"), std::vector<Hash128>{kV1});
  EXPECT_EQ(BundleCache::Read(url, kV1), "the whole bundle");
}

/// Bytes this process has read through read(2) so far; nullopt without /proc.
std::optional<long long> BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  // Each line is a name with its colon and then a number, so the two extractions step through the
  // file line by line.
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return std::nullopt;
}

TEST_F(BundleCacheTest, AFileLongerThanItsHeaderNamesIsRefusedUnread) {
  const std::string url = "http://h/tiny.bundle";
  ASSERT_TRUE(BundleCache::Store(url, kV1, "tiny!"));
  const auto files = FilesUnder(BundleCache::Folder());
  ASSERT_EQ(files.size(), 1u);
  // 64 MB past the five bytes the header names, sparse so the disk holds nothing of it.
  constexpr std::uintmax_t kTail = 64u << 20;
  fs::resize_file(files[0], fs::file_size(files[0]) + kTail);
  const auto before = BytesRead();
  if (!before) GTEST_SKIP() << "no /proc/self/io to count the bytes read";
  LogCapture log;
  EXPECT_EQ(BundleCache::Read(url, kV1), std::nullopt);
  const auto after = BytesRead();
  ASSERT_TRUE(after);
  // The bound is 1 MB, which leaves room for small reads made elsewhere in the process, including
  // of /proc itself, yet is far below the 64 MB tail.
  EXPECT_LT(*after - *before, 1 << 20) << "read only the header";
  EXPECT_TRUE(log.Contains("damaged"));
  EXPECT_FALSE(BundleCache::IsCached(url, kV1));
}

TEST_F(BundleCacheTest, NoUrlReachesOutsideTheFolder) {
  // Both sides of the prefix test are made canonical, so a symbolic link in the temporary path
  // cannot make an inside file look outside.
  const fs::path root = fs::weakly_canonical(BundleCache::Folder());
  const char* urls[] = {
      "http://h/..",
      "http://h/../../escape",
      "http://h/a/..%2f..%2fescape",
      "../../escape",
      "/etc/..",
      "http://h/",
      "http://h",
      "",
      "http://h/x\\..\\..\\y",
      "http://h/.hidden",
      "http://h/a b?c=/../../d",
      "file:///../../..",
      "http://h/name\nwith\nnewlines",
  };
  for (const char* url : urls) {
    // Odd URLs are not refused: each must store, read back, list and clear like a normal one,
    // under whatever name FileNameOf gives it.
    ASSERT_TRUE(BundleCache::Store(url, kV1, "x")) << url;
    EXPECT_EQ(BundleCache::Read(url, kV1), "x") << url;
    const std::string name = BundleCache::FileNameOf(url);
    EXPECT_EQ(BundleCache::CachedVersions(name), std::vector<Hash128>{kV1}) << url;
    EXPECT_TRUE(BundleCache::ClearCachedVersions(name)) << url;
  }
  // Common file systems allow about 255 bytes in one path component, so this can only be stored if
  // the name is shortened.
  ASSERT_TRUE(BundleCache::Store(std::string(5000, 'a'), kV1, "long"));
  for (const auto& f : FilesUnder(BundleCache::Folder())) {
    const fs::path p = fs::weakly_canonical(f);
    EXPECT_TRUE(p.string().starts_with(root.string() + "/")) << p;
    EXPECT_LT(p.filename().string().size(), 128u);
  }
  EXPECT_TRUE(fs::is_directory(root)) << "clearing odd names never removed the cache itself";
  EXPECT_FALSE(fs::exists(fs::path(dir_.Path()) / "escape"));
}

TEST(BundleCacheNotReadyTest, NothingIsReadOrWrittenWithoutAFolder) {
  // This test has no fixture to close the cache for it, and the cache is shared by the whole
  // process, so it starts by resetting it.
  BundleCache::Reset();
  EXPECT_FALSE(BundleCache::Ready());
  LogCapture log;
  EXPECT_FALSE(BundleCache::Store("http://h/a.bundle", kV1, "x"));
  EXPECT_FALSE(BundleCache::IsCached("http://h/a.bundle", kV1));
  EXPECT_EQ(BundleCache::Read("http://h/a.bundle", kV1), std::nullopt);
  EXPECT_TRUE(BundleCache::CachedVersions("a.bundle").empty());
  EXPECT_FALSE(BundleCache::SetFolder(""));
  EXPECT_FALSE(BundleCache::Ready());
}
