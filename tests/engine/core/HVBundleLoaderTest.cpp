// The bundle loader: catalogue merges, references, dependencies, restarts and
// downloads over loopback HTTP.
#include "engine/core/HVBundleLoader.h"

#include <filesystem>
#include <string>
#include <vector>

#include "CoreTestFixture.h"
#include "engine/core/HVSharedMethods.h"

namespace HVEngine {
namespace {

using platform::Json;
using State = testing::BundleFiles::State;

// A bundle document holding one template of the given name, so a test can tell which content was
// loaded by asking for that name.
Json Doc(const std::string& templateName) { return testing::BundleWith(templateName, "HVComponent"); }

// Uses find, so asking about a key never adds an entry to the map; null when the key has no
// worker.
std::shared_ptr<HVBundleLoader::BundleWorker> Worker(const std::string& key) {
  const auto& workers = HVBundleLoader::GetInstance().workers;
  auto it = workers.find(key);
  return it == workers.end() ? nullptr : it->second;
}

// 0 stands both for no worker and for a worker nobody references, as with a prefetch.
// IsDownloading tells the two apart.
int Refs(const std::string& key) {
  const auto w = Worker(key);
  return w ? w->refCount : 0;
}

// A catalogue of one entry, in the form Update merges.
platform::OrderedMap<BundleData> One(const std::string& key, const BundleData& d) {
  platform::OrderedMap<BundleData> m;
  m[key] = d;
  return m;
}

/// Frames until `done` holds, real transfers included.
bool Until(const std::function<bool()>& done) { return bundletest::TickUntil(done); }

// Sends the busy cursor and the server log of HVSharedMethods to counters the tests can read. The
// hooks are removed only after the base teardown, so whatever that teardown triggers still arrives
// here.
class BundleLoaderTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    HVSharedMethods::busyCursor = {[] { ++busy; }, [] { --busy; }};
    HVSharedMethods::serverLog = [](const std::string& entry, const std::string& subject) {
      serverLog.push_back(subject + ": " + entry);
    };
    // Static members keep their values from one test to the next, so both start afresh here.
    busy = 0;
    serverLog.clear();
  }
  void TearDown() override {
    CoreTest::TearDown();
    HVSharedMethods::busyCursor = {};
    HVSharedMethods::serverLog = nullptr;
  }

  // Static because the hook lambdas capture nothing and so cannot reach a member of the fixture
  // object.
  static inline int busy = 0;
  static inline std::vector<std::string> serverLog;
  testing::BundleFiles files;
};

TEST_F(BundleLoaderTest, CatalogueMergeKeepsAnEntryInUseUnlessItsUrlOrVersionChanges) {
  files.Add("a", Doc("A"));
  // Differs from the stored entry in crc and blocking only; url and version stay the same, which
  // is what the merge compares while a worker exists.
  BundleData changedCrc = files.Entry("a");
  changedCrc.crc = 77;
  changedCrc.blocking = true;

  // Without a worker the new entry replaces the stored one.
  HVBundleLoader::Update(One("a", changedCrc), false);
  EXPECT_EQ(HVBundleLoader::GetInstance().assetBundles.at("a").crc, 77u);

  // With one, the same url and version keep what is stored.
  HVBundleLoader::Update(One("a", files.Entry("a")), false);
  HVBundleLoader::GetBundle("a");
  HVBundleLoader::Update(One("a", changedCrc), false);
  // The crc is still the stored 0, not 77: the changed entry was ignored as a whole, blocking
  // included.
  EXPECT_EQ(HVBundleLoader::GetInstance().assetBundles.at("a").crc, 0u);
  EXPECT_FALSE(HVBundleLoader::GetInstance().assetBundles.at("a").blocking);

  // Empty parts between the semicolons are dropped, so "a;;c;" gives a and c. Entry a was added
  // without dependencies and has no list at all, rather than an empty one.
  BundleData deps = files.Entry("b", 1, "a;;c;");
  HVBundleLoader::Update(One("b", deps), false);
  const auto& list = HVBundleLoader::GetInstance().assetBundles.at("b").dependencyList;
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(*list, (std::vector<std::string>{"a", "c"}));
  EXPECT_FALSE(HVBundleLoader::GetInstance().assetBundles.at("a").dependencyList.has_value());

  // The hash is of "<version>_<crc>", and a stored one wins.
  EXPECT_EQ(BundleData("u", 3, 0, 0).Hash(), platform::Hash128::Of("3_0"));
  BundleData set("u", 3, 0, 0);
  set.SetHash(platform::Hash128::Of("other"));
  EXPECT_EQ(set.Hash(), platform::Hash128::Of("other"));

  // Catalogue records read from the server's JSON.
  BundleData read;
  // The crc comes as a string here and holds 4294967295, the largest 32-bit unsigned value, which
  // a signed 32-bit integer could not take.
  ASSERT_TRUE(platform::FromJson(Json::parse(R"({"url": "https://cdn/x.bundle", "dependencies": "a;b",
      "version": 4, "size": 100, "expire_time": 17, "crc": "4294967295", "blocking": true})"),
                                 read));
  EXPECT_EQ(read.version, 4);
  EXPECT_EQ(read.crc, 4294967295u);
  EXPECT_TRUE(read.blocking);
}

TEST_F(BundleLoaderTest, ReferencesAndTheWorkersLife) {
  // Download off only registers: nothing loads until the first reference.
  files.Add("a", Doc("A"), State::OnDisk);
  EXPECT_TRUE(HVBundleLoader::IsManaged("a"));
  EXPECT_FALSE(HVBundleLoader::IsDownloading("a"));
  EXPECT_EQ(HVBundleLoader::LoadingProgress("a"), 0.0f);
  // No value means that there is no load to report on. Once a load has succeeded, the same call
  // gives a string with nothing in it.
  EXPECT_FALSE(HVBundleLoader::BundleError("a").has_value());

  HVBundleLoader::GetBundle("a");
  HVBundleLoader::GetBundle("a");
  EXPECT_EQ(Refs("a"), 2);
  // A bundle that is only on disk needs some frames to load, while a cached one is available right
  // after GetBundle.
  EXPECT_FALSE(HVBundleLoader::IsAvailable("a"));
  EXPECT_EQ(HVBundleLoader::GetBundleData("a"), nullptr);
  ASSERT_TRUE(Until([] { return HVBundleLoader::IsAvailable("a"); }));
  EXPECT_EQ(HVBundleLoader::LoadingProgress("a"), 1.0f);
  EXPECT_EQ(HVBundleLoader::BundleError("a"), std::string());
  const auto bundle = HVBundleLoader::GetBundleData("a");
  ASSERT_NE(bundle, nullptr);
  // A second request hands out the same bundle object rather than loading the content again.
  EXPECT_EQ(HVBundleLoader::GetBundleData("a"), bundle);
  EXPECT_NE(bundle->LoadTemplate("A"), nullptr);
  EXPECT_TRUE(HVBundleLoader::IsCached("a"));

  // Two references were taken, so the first release leaves the worker alone and the second
  // destroys it. The content is unloaded with it, although the test still holds its own pointer.
  HVBundleLoader::ReleaseBundle("a");
  EXPECT_TRUE(HVBundleLoader::IsDownloading("a"));
  HVBundleLoader::ReleaseBundle("a");
  EXPECT_FALSE(HVBundleLoader::IsDownloading("a"));
  EXPECT_FALSE(bundle->IsLoaded());
  HVBundleLoader::ReleaseBundle("a");  // nothing left to drop
  EXPECT_FALSE(HVBundleLoader::IsDownloading("a"));

  // The destroyed worker left its copy in the cache: the next reference is served at once.
  HVBundleLoader::GetBundle("a");
  EXPECT_TRUE(HVBundleLoader::IsAvailable("a"));

  // Released to 0 while downloading: kept until the download completes.
  files.Add("b", Doc("B"), State::OnDisk);
  HVBundleLoader::GetBundle("b");
  HVBundleLoader::ReleaseBundle("b");
  EXPECT_TRUE(HVBundleLoader::IsDownloading("b"));
  ASSERT_TRUE(Until([] { return !HVBundleLoader::IsDownloading("b"); }));
  EXPECT_TRUE(HVBundleLoader::IsCached("b"));
}

// A completion routine that notes its key and ends without waiting. The key is taken by value
// because a coroutine keeps its parameters in its own frame, where a reference could outlive the
// string it names.
platform::Task Record(std::string key, std::vector<std::string>* out) {
  out->push_back(key);
  co_return;
}

TEST_F(BundleLoaderTest, CompletionRoutinesRunOnceAndOnlyForALoadStillUnderWay) {
  files.Add("a", Doc("A"), State::OnDisk);
  std::vector<std::string> ran;
  HVBundleLoader::GetBundle("a", [&ran](std::string key) { return Record(std::move(key), &ran); });
  HVBundleLoader::GetBundle("a", [&ran](std::string key) { return Record(key + "#2", &ran); });
  ASSERT_TRUE(Until([&] { return ran.size() == 2; }));
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "a#2"}));
  // The load is complete by now, so this call still adds the third reference, but its routine is
  // dropped and not run late.
  HVBundleLoader::GetBundle("a", [&ran](std::string key) { return Record(key + "#late", &ran); });
  platform::Engine::RunFor(2);
  EXPECT_EQ(ran.size(), 2u);
  EXPECT_EQ(Refs("a"), 3);
}

TEST_F(BundleLoaderTest, DependenciesComeFirstAndAMissingOneKeepsTheBundleUnavailable) {
  files.Add("base", Doc("Base"));
  files.Add("mid", Doc("Mid"), State::Cached, "base");
  files.Add("top", Doc("Top"), State::Cached, "mid;base");  // base twice in the walk
  HVBundleLoader::GetBundle("top");
  // Taking top references each bundle on the walk once, however many paths lead to it: base is
  // reached through mid and directly, and still counts 1.
  EXPECT_EQ(Refs("top"), 1);
  EXPECT_EQ(Refs("mid"), 1);
  EXPECT_EQ(Refs("base"), 1);
  EXPECT_TRUE(HVBundleLoader::IsAvailable("top"));
  ASSERT_NE(HVBundleLoader::GetBundleData("top"), nullptr);
  EXPECT_TRUE(Worker("base")->contentRetrieved) << "loaded before the bundle itself";
  // The test took no reference on mid or base itself, so releasing top has to let go of its
  // dependencies as well.
  HVBundleLoader::ReleaseBundle("top");
  platform::Engine::RunFor(1.5);
  EXPECT_FALSE(HVBundleLoader::IsDownloading("top"));
  EXPECT_FALSE(HVBundleLoader::IsDownloading("base"));

  // The bundle's own content is cached, but its dependency is in no catalogue, and that alone
  // keeps it from being handed out.
  files.Add("needy", Doc("Needy"), State::Cached, "nowhere");
  HVBundleLoader::GetBundle("needy");
  EXPECT_FALSE(HVBundleLoader::IsAvailable("needy"));
  EXPECT_EQ(HVBundleLoader::GetBundleData("needy"), nullptr);
}

TEST_F(BundleLoaderTest, ADependencyCycleEndsTheWalksAndIsUnavailableAndLoggedOnce) {
  platform::LogCapture log;
  files.Add("x", Doc("X"), State::Cached, "y");
  files.Add("y", Doc("Y"), State::Cached, "z");
  files.Add("z", Doc("Z"), State::Cached, "x");
  files.Add("user", Doc("U"), State::Cached, "x");
  files.Add("self", Doc("S"), State::Cached, "self");
  for (const char* key : {"user", "self"}) {
    HVBundleLoader::GetBundle(key);
    EXPECT_FALSE(HVBundleLoader::IsAvailable(key)) << key;
    EXPECT_EQ(HVBundleLoader::GetBundleData(key), nullptr) << key;
    // Asked a second time so that a repeated message would show in the counts below.
    EXPECT_FALSE(HVBundleLoader::IsAvailable(key)) << key;
  }
  // The walk from user goes to x, y and z and ends when x comes round again; the walk from self
  // ends at itself. That leaves one reference on each of the five.
  for (const char* key : {"x", "y", "z", "user", "self"}) EXPECT_EQ(Refs(key), 1) << key;
  EXPECT_EQ(log.Count("\"x\" depends on itself"), 1) << log.Text();
  EXPECT_EQ(log.Count("\"self\" depends on itself"), 1) << log.Text();
  // The release walks must end on the cycle too, and drop the whole ring with the bundle that led
  // into it.
  HVBundleLoader::ReleaseBundle("user");
  HVBundleLoader::ReleaseBundle("self");
  for (const char* key : {"x", "y", "z", "user", "self"}) EXPECT_FALSE(HVBundleLoader::IsDownloading(key)) << key;

  // Broken up by a new catalogue entry, the bundle becomes available.
  files.Add("z", Doc("Z"), State::Cached, "", 2);
  // Version 2 of z has no dependencies, so the walk now ends at z instead of returning to x.
  HVBundleLoader::GetBundle("user");
  EXPECT_TRUE(HVBundleLoader::IsAvailable("user"));
}

TEST_F(BundleLoaderTest, AnUncataloguedKeyMakesNoWorkerAndLoadsOnceCatalogued) {
  // With no catalogue entry there is nothing to hold a count. The early reference and its release
  // leave no trace, so the one taken after cataloguing is the first and makes the count 1.
  HVBundleLoader::GetBundle("late");
  EXPECT_FALSE(HVBundleLoader::IsDownloading("late"));
  EXPECT_FALSE(HVBundleLoader::IsAvailable("late"));
  HVBundleLoader::ReleaseBundle("late");
  files.Add("late", Doc("Late"));
  HVBundleLoader::GetBundle("late");
  EXPECT_EQ(Refs("late"), 1);
  EXPECT_TRUE(HVBundleLoader::IsAvailable("late"));
}

TEST_F(BundleLoaderTest, NewVersionsReplaceOrRestartLoadsAsTheirStateRequires) {
  struct Case {
    const char* what;
    bool heldAndLoaded;  ///< a holder has taken the content of version 1
    bool v2Cached;
    // Handed to Update: whether the merge itself may start downloads.
    bool download;
  } cases[] = {
      {"running, new version to download", false, false, true},
      {"running, new version cached", false, true, false},
      {"running, downloads off", false, false, false},
      {"loaded and held, new version to download", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases all use the key k, so each starts with a reset loader and its own files; otherwise
    // a worker from the case before would still be there.
    HVBundleLoader::Reset();
    testing::BundleFiles local;
    // A missing file keeps version 1 running, since it can never complete. A cached one lets the
    // holder take the content at once.
    local.Add("k", Doc("V1"), c.heldAndLoaded ? State::Cached : State::Missing);
    HVBundleLoader::GetBundle("k");
    if (c.heldAndLoaded) {
      ASSERT_NE(HVBundleLoader::GetBundleData("k"), nullptr);
    }
    platform::Engine::RunFor(1.5);  // version 1 fails and retries meanwhile when missing

    // Version 2 lives at another address.
    BundleData v2 = local.Entry("k2", 2);
    // Version 2 is readable at its url in every case, so a restarted load can complete even where
    // the cache does not have it.
    bundletest::WriteFile(v2.url, platform::DumpJson(Doc("V2")));
    if (c.v2Cached) platform::BundleCache::Store(v2.url, v2.Hash(), platform::DumpJson(Doc("V2")));
    // The entry was built under k2 for its address but is merged under k: the key stays the same
    // while url and version both change.
    HVBundleLoader::Update(One("k", v2), c.download);
    EXPECT_EQ(HVBundleLoader::GetInstance().assetBundles.at("k").url, v2.url) << "replaced at once";

    // Content in use is not pulled away from its holder. Only the release makes room for version
    // 2, which is then fetched into the cache with nobody holding it, after which the worker goes.
    if (c.heldAndLoaded) {
      platform::Engine::RunFor(1.5);
      EXPECT_TRUE(HVBundleLoader::GetBundleData("k")->Contains("V1")) << "the holder keeps version 1";
      EXPECT_FALSE(HVBundleLoader::IsCached("k")) << "not fetched while held";
      HVBundleLoader::ReleaseBundle("k");
      ASSERT_TRUE(Until([] { return HVBundleLoader::IsCached("k") && !HVBundleLoader::IsDownloading("k"); }));
      continue;
    }
    EXPECT_EQ(Refs("k"), 1) << "the holder's count stays";
    ASSERT_TRUE(Until([] { return HVBundleLoader::IsAvailable("k"); })) << "never left waiting";
    const auto bundle = HVBundleLoader::GetBundleData("k");
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(bundle->Contains("V2"));
    // Runs on so that anything left over from the version 1 load would have time to act; exactly
    // one worker may remain.
    platform::Engine::RunFor(1.5);
    EXPECT_EQ(HVBundleLoader::GetInstance().workers.size(), 1u);
  }
}

TEST_F(BundleLoaderTest, APrefetchNobodyHoldsIsDroppedWhenItsEntryChangesWithDownloadsOff) {
  // The missing file keeps the download from finishing, so the prefetch is still running when its
  // entry changes.
  files.Add("p", Doc("P"), State::Missing);
  HVBundleLoader::Update(One("p", files.Entry("p")), true);
  ASSERT_TRUE(HVBundleLoader::IsDownloading("p"));
  EXPECT_EQ(Refs("p"), 0);
  // A worker with references would be restarted for version 2. This one has none and downloads are
  // off, so it is dropped, and the two further seconds show that no pending retry brings it back.
  HVBundleLoader::Update(One("p", files.Entry("p", 2)), false);
  EXPECT_FALSE(HVBundleLoader::IsDownloading("p"));
  platform::Engine::RunFor(2);
  EXPECT_FALSE(HVBundleLoader::IsDownloading("p"));
}

TEST_F(BundleLoaderTest, BlockingLoadsShareTheLoadersBusyRequestAndDownloadsAreLogged) {
  // The three states give three outcomes: one completes, two keeps failing and retrying, and kept
  // has nothing to fetch.
  files.Add("one", Doc("One"), State::OnDisk);
  files.Add("two", Doc("Two"), State::Missing);
  files.Add("kept", Doc("Kept"));
  platform::OrderedMap<BundleData> blocking;
  for (const char* key : {"one", "two"}) {
    blocking[key] = files.Entry(key);
    blocking[key].blocking = true;
  }
  HVBundleLoader::Update(blocking, true);
  HVBundleLoader::Update(One("kept", files.Entry("kept")), true);
  // Two blocking loads run, yet the count is 1 and not 2, because the loader makes a single
  // request for them all.
  EXPECT_EQ(busy, 1);
  EXPECT_EQ(serverLog, (std::vector<std::string>{"Bundle log: LoadBundle: one", "Bundle log: LoadBundle: two"}));
  ASSERT_TRUE(Until([] { return !HVBundleLoader::IsDownloading("one"); }));
  EXPECT_EQ(serverLog.back(), "Bundle log: Bundle load completed: one");
  EXPECT_FALSE(HVBundleLoader::IsDownloading("kept")) << "cached: nothing to prefetch";
  // Long enough for two to fail and start again. The first load has finished by now, but the
  // request must stay while another blocking load is under way.
  platform::Engine::RunFor(1.5);
  EXPECT_TRUE(HVBundleLoader::IsDownloading("two"));
  EXPECT_EQ(busy, 1) << "each attempt of a blocking load asks again";

  // A load stopped with its loader gives the request back.
  platform::Engine::Destroy(&HVBundleLoader::GetInstance().GetGameObject());
  // Destruction takes effect at the end of the frame, so the request comes back only after this.
  Frame();
  EXPECT_EQ(busy, 0);
}

TEST_F(BundleLoaderTest, LoopbackDownloadIsCachedReusedRefetchedWhenDamagedAndFailuresRetry) {
  bundletest::TempDir served;
  bundletest::WriteFile(served / "dialogs.bundle", platform::DumpJson(Doc("Shop")));
  bundletest::BundleServer server(served.Path());
  // Without a server the waits below could only run out, so the test stops here.
  ASSERT_TRUE(server.Running()) << "the bundle server did not start";
  const std::string url = server.Url("/files/dialogs.bundle");
  // Downloads are off, so this only registers the address; the transfer starts with the reference
  // that load takes.
  auto catalogue = [&] { HVBundleLoader::Update(One("dialogs", BundleData(url, 3, 0, 0)), false); };
  // Takes a reference, waits for the bundle and gives the reference back. No worker is left
  // between calls, so each one must get the bundle from the cache or the server again.
  auto load = [] {
    HVBundleLoader::GetBundle("dialogs");
    EXPECT_TRUE(Until([] { return HVBundleLoader::IsAvailable("dialogs"); }));
    EXPECT_NE(HVBundleLoader::GetBundleData("dialogs"), nullptr);
    HVBundleLoader::ReleaseBundle("dialogs");
  };

  catalogue();
  load();
  EXPECT_EQ(server.Requests("/files/dialogs.bundle"), 1);
  platform::Engine::RunFor(1.5);
  EXPECT_EQ(serverLog, (std::vector<std::string>{"Bundle log: LoadBundle: dialogs",
                                                 "Bundle log: Bundle load completed: dialogs"}));

  // The next run: a new engine and loader on the same cache folder.
  ResetAll();
  // The catalogue belongs to the loader, so the new one needs the entry again before it can match
  // the key to the cached file.
  catalogue();
  EXPECT_TRUE(HVBundleLoader::IsCached("dialogs"));
  load();
  EXPECT_EQ(server.Requests("/files/dialogs.bundle"), 1) << "served from the cache";

  EXPECT_EQ(serverLog.size(), 2u) << "served from the cache: not logged";

  // A damaged cache file is fetched again.
  for (const auto& f : std::filesystem::recursive_directory_iterator(platform::BundleCache::Folder()))
    if (f.is_regular_file()) bundletest::WriteFile(f.path().string(), "HVBC1 3 00000000\nxyz");
  // The damaged file is not taken for the bundle: the load turns to the server, whose count goes
  // from 1 to 2.
  load();
  EXPECT_EQ(server.Requests("/files/dialogs.bundle"), 2);

  // An HTTP error keeps the bundle unavailable, with its reason, and is retried.
  platform::LogCapture log;
  HVBundleLoader::Update(One("gone", BundleData(server.Url("/files/gone.bundle"), 1, 0, 0)), false);
  HVBundleLoader::GetBundle("gone");
  // A second request proves a retry; a single one would only show the first failure.
  ASSERT_TRUE(Until([&] { return server.Requests("/files/gone.bundle") >= 2; }));
  EXPECT_FALSE(HVBundleLoader::IsAvailable("gone"));
  EXPECT_EQ(HVBundleLoader::GetBundleData("gone"), nullptr);
  EXPECT_TRUE(log.Contains("Bundle \"gone\" failed to load, retrying: \"HTTP 404\"")) << log.Text();
  // Waited for rather than read at once, since the server counts a request before the loader has
  // dealt with the answer.
  ASSERT_TRUE(Until([] { return HVBundleLoader::BundleError("gone") == "HTTP 404"; }));
  // The reference is still held, so the next retry finds the new file without another GetBundle.
  bundletest::WriteFile(served / "gone.bundle", platform::DumpJson(Doc("Back")));
  ASSERT_TRUE(Until([] { return HVBundleLoader::IsAvailable("gone"); }));
  EXPECT_TRUE(HVBundleLoader::GetBundleData("gone")->Contains("Back"));
}

}  // namespace
}  // namespace HVEngine
