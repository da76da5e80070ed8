/*
 * Runs bundle requests against a real local server, and against local files, to check the path
 * from download through checks to cache and loaded bundle. A request is sent, frames are ticked
 * until it is done, and then its state, its error and the cache are examined. The server's count
 * of requests per path shows whether an answer came over the network or from the cache. One server
 * and its folder serve the whole suite, while the cache folder is new for each test.
 */
#include "platform/scene/BundleRequest.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/scene/SceneManager.h"
#include "tests/platform/scene/BundleServer.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {
const char* kDialogs = R"({"format": "hv-bundle", "version": 1,
  "templates": {"ShopScreen": {"name": "ShopScreen", "children": [{"name": "Close"}]}},
  "scenes": {"Thornvale": {"objects": [{"name": "Reels"}]}}})";
const Hash128 kV1 = Hash128::Of("1_0");
const Hash128 kV2 = Hash128::Of("2_0");

class BundleRequestTest : public ::testing::Test {
 protected:
  // Starting the server means starting a Python process, so it is done once for the suite and not
  // for each test.
  static void SetUpTestSuite() {
    served_ = new bundletest::TempDir;
    bundletest::WriteFile(*served_ / "dialogs.bundle", kDialogs);
    bundletest::WriteFile(*served_ / "page.html", "<html>not a bundle</html>");
    server_ = new bundletest::BundleServer(served_->Path());
  }
  static void TearDownTestSuite() {
    // The server goes first, as it still serves from the folder and logs into it.
    delete server_;
    delete served_;
  }
  void SetUp() override {
    // A failed assertion in SetUp keeps the test body from running, so the tests never use a URL
    // without a port.
    ASSERT_TRUE(server_->Running()) << "the bundle server did not start";
    Engine::Reset();
    ASSERT_TRUE(BundleCache::SetFolder(cache_ / "bundles"));
  }
  void TearDown() override {
    BundleCache::Reset();
    Engine::Reset();
  }

  /// Sends and runs frames until the request ends.
  static std::unique_ptr<BundleRequest> Run(const std::string& url, Hash128 hash,
                                            std::optional<std::uint32_t> crc = std::nullopt) {
    // The request is handed back even when the wait timed out, since a fatal assertion cannot be
    // used in a function that returns a value. Callers therefore check the outcome themselves.
    auto request = std::make_unique<BundleRequest>(url, hash, crc);
    request->Send();
    EXPECT_TRUE(bundletest::TickUntil([&] { return request->IsDone(); })) << url;
    return request;
  }
  static std::string Url(const std::string& name) { return server_->Url("/files/" + name); }
  // The count runs on through the suite, so tests take it at the start and compare the difference.
  static int Requests(const std::string& name) { return server_->Requests("/files/" + name); }

  static inline bundletest::TempDir* served_ = nullptr;
  static inline bundletest::BundleServer* server_ = nullptr;
  bundletest::TempDir cache_;
};
}  // namespace

TEST_F(BundleRequestTest, DownloadedOnceThenServedFromTheCacheUntilDamaged) {
  const std::string url = Url("dialogs.bundle");
  const int before = Requests("dialogs.bundle");
  auto first = Run(url, kV1, Crc32(kDialogs));
  ASSERT_TRUE(first->Succeeded()) << first->Error();
  EXPECT_FALSE(first->ServedFromCache());
  EXPECT_EQ(first->Progress(), 1.0f);
  EXPECT_EQ(Requests("dialogs.bundle"), before + 1);
  EXPECT_TRUE(BundleCache::IsCached(url, kV1));
  auto bundle = first->LoadContent();
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(first->LoadContent(), bundle) << "loaded once";
  EXPECT_NE(bundle->LoadTemplate("ShopScreen"), nullptr);
  EXPECT_TRUE(SceneManager::CanLoad("Thornvale"));

  // The next run opens the same folder and asks again: no request reaches the server.
  BundleCache::Reset();
  Engine::Reset();
  ASSERT_TRUE(BundleCache::SetFolder(cache_ / "bundles"));
  // No frame runs between Send and the check, so success here can only come from within Send.
  BundleRequest again(url, kV1);
  again.Send();
  EXPECT_TRUE(again.Succeeded()) << "a cached copy completes at once";
  EXPECT_TRUE(again.ServedFromCache());
  EXPECT_NE(again.LoadContent(), nullptr);
  // Frames go on for a while, so a request started behind the cached answer would have a chance to
  // show in the count.
  Engine::RunFor(0.5);
  EXPECT_EQ(Requests("dialogs.bundle"), before + 1);

  // A damaged cache file is fetched again, and the fresh copy serves from then on.
  for (const auto& f : fs::recursive_directory_iterator(BundleCache::Folder()))
    if (f.is_regular_file()) bundletest::WriteFile(f.path().string(), "HVBC1 3 00000000\nxyz");
  // No checksum is passed, so it is the cache's own check of the file that must reject it and
  // cause the download.
  auto refetched = Run(url, kV1);
  ASSERT_TRUE(refetched->Succeeded()) << refetched->Error();
  EXPECT_FALSE(refetched->ServedFromCache());
  EXPECT_EQ(Requests("dialogs.bundle"), before + 2);
  EXPECT_TRUE(Run(url, kV1)->ServedFromCache());

  // Another version of the same file is another download, kept beside the first.
  EXPECT_FALSE(Run(url, kV2)->ServedFromCache());
  // Three downloads in all: the first, the one after the damage, and the second version. The
  // repeated run for kV1 in between adds none.
  EXPECT_EQ(Requests("dialogs.bundle"), before + 3);
  EXPECT_EQ(BundleCache::CachedVersions("dialogs.bundle").size(), 2u);
}

TEST_F(BundleRequestTest, FailuresEndCleanlyAndCacheNothing) {
  // The first case flips one bit of the right checksum, so it is certain to differ while the
  // download itself succeeds. The others fail on the status, the content or before any answer
  // arrives, so each kind of failure is met.
  struct Case {
    const char* name;
    std::string url;
    std::optional<std::uint32_t> crc;
    BundleFailure failure;
    const char* error;
  } cases[] = {
      {"CRC mismatch", Url("dialogs.bundle"), Crc32(kDialogs) ^ 1u, BundleFailure::Content, "CRC mismatch"},
      {"HTTP 404", Url("missing.bundle"), std::nullopt, BundleFailure::Http, "HTTP 404"},
      {"HTTP 500", server_->Url("/status/500"), std::nullopt, BundleFailure::Http, "HTTP 500"},
      {"not a bundle", Url("page.html"), std::nullopt, BundleFailure::Content, "not a bundle"},
      {"connection refused", "http://127.0.0.1:1/b.bundle", std::nullopt, BundleFailure::Network, ""},
      {"missing file", "file:///nonexistent/b.bundle", std::nullopt, BundleFailure::Network, ""},
      {"unsupported scheme", "ftp://127.0.0.1/b.bundle", std::nullopt, BundleFailure::Network, "scheme"},
      {"relative path", "Bundles/b.bundle", std::nullopt, BundleFailure::Network, ""},
  };
  for (const auto& c : cases) {
    LogCapture log;
    auto request = Run(c.url, kV1, c.crc);
    EXPECT_EQ(request->State(), BundleRequestState::Failed) << c.name;
    EXPECT_EQ(request->Failure(), c.failure) << c.name;
    EXPECT_FALSE(request->Error().empty()) << c.name;
    // Only a fragment is compared, so messages may carry more detail than the table gives.
    EXPECT_NE(request->Error().find(c.error), std::string::npos) << c.name << ": " << request->Error();
    // The two flags follow the failure kind and exclude each other; a content failure sets
    // neither.
    EXPECT_EQ(request->IsHttpError(), c.failure == BundleFailure::Http) << c.name;
    EXPECT_EQ(request->IsNetworkError(), c.failure == BundleFailure::Network) << c.name;
    EXPECT_EQ(request->LoadContent(), nullptr) << c.name;
    // Progress falls back to zero on failure, even in the mismatch case where the whole file
    // arrived.
    EXPECT_EQ(request->Progress(), 0.0f) << c.name;
    // A refused download must not be kept, or the next request for this URL and hash would be
    // served the bad copy.
    EXPECT_FALSE(BundleCache::IsCached(c.url, kV1)) << c.name;
  }
}

TEST_F(BundleRequestTest, CachedCopyWithTheWrongCrcIsFetchedAgain) {
  const std::string url = Url("dialogs.bundle");
  // This copy is a valid bundle and intact on disk, so only the checksum given to the request can
  // show that it is the wrong one.
  ASSERT_TRUE(BundleCache::Store(url, kV1, R"({"format": "hv-bundle", "version": 1})"));
  const int before = Requests("dialogs.bundle");
  auto request = Run(url, kV1, Crc32(kDialogs));
  ASSERT_TRUE(request->Succeeded()) << request->Error();
  EXPECT_FALSE(request->ServedFromCache());
  EXPECT_EQ(Requests("dialogs.bundle"), before + 1);
  // The fresh download replaces the old copy under the same URL and hash.
  EXPECT_EQ(BundleCache::Read(url, kV1), kDialogs);
}

TEST_F(BundleRequestTest, LocalFilesByUrlOrPath) {
  const std::string path = *served_ / "with space.bundle";
  bundletest::WriteFile(path, kDialogs);
  // Once as a file URL and once as a bare absolute path, whose space must be taken as it stands.
  for (const std::string& url : {"file://" + served_->Path() + "/dialogs.bundle", path}) {
    auto request = Run(url, kV1);
    ASSERT_TRUE(request->Succeeded()) << url << ": " << request->Error();
    ASSERT_NE(request->LoadContent(), nullptr) << url;
    EXPECT_TRUE(request->LoadContent()->Contains("ShopScreen")) << url;
    // Local files go through the cache as well, so a second request is not read from the source.
    EXPECT_TRUE(Run(url, kV1)->ServedFromCache()) << url;
  }
}

TEST_F(BundleRequestTest, DisposedOrDroppedWhileDownloadingStopsQuietly) {
  // Different hashes keep the two requests apart in the cache, so each can be checked on its own
  // below.
  auto disposed = std::make_unique<BundleRequest>(Url("dialogs.bundle"), kV1);
  disposed->Send();
  auto dropped = std::make_unique<BundleRequest>(Url("dialogs.bundle"), kV2);
  dropped->Send();
  // A disposed request still exists and reports failure, while the dropped one is destroyed with
  // its transfer pending.
  disposed->Dispose();
  dropped.reset();
  EXPECT_EQ(disposed->State(), BundleRequestState::Failed);
  EXPECT_EQ(disposed->LoadContent(), nullptr);
  // Frames run on so that a late completion would arrive now. It must neither touch the destroyed
  // request nor store anything.
  Engine::RunFor(0.5);
  EXPECT_FALSE(BundleCache::IsCached(Url("dialogs.bundle"), kV1));
  EXPECT_FALSE(BundleCache::IsCached(Url("dialogs.bundle"), kV2));
}

// ------------------------------------------------------------------ TLS

TEST(BundleRequestTlsTest, AServerWithAnUnknownCertificateIsRefused) {
  bundletest::TempDir dir;
  const std::string cert = dir / "cert.pem";
  const int rc = platform::RunQuietly({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                       dir / "key.pem", "-out", cert, "-days", "2", "-subj", "/CN=localhost", "-addext",
                                       "subjectAltName=DNS:localhost,IP:127.0.0.1"});
  if (rc != 0) GTEST_SKIP() << "openssl could not make a test certificate";
  bundletest::WriteFile(dir / "dialogs.bundle", kDialogs);
  bundletest::BundleServer server(dir.Path(), cert, dir / "key.pem");
  ASSERT_TRUE(server.Running());
  Engine::Reset();
  bundletest::TempDir cache;
  ASSERT_TRUE(BundleCache::SetFolder(cache.Path()));
  const std::string url = server.Url("/files/dialogs.bundle");

  auto run = [&](const Hash128& hash) {
    auto request = std::make_unique<BundleRequest>(url, hash);
    request->Send();
    EXPECT_TRUE(bundletest::TickUntil([&] { return request->IsDone(); }));
    return request;
  };
  auto refused = run(kV1);
  EXPECT_TRUE(refused->IsNetworkError()) << refused->Error();
  EXPECT_EQ(refused->LoadContent(), nullptr);
  EXPECT_FALSE(BundleCache::IsCached(url, kV1));

  // Trusted, the same server is fine: the refusal was about the certificate.
  HttpClient::Instance().SetCaFile(cert);
  // A second hash makes sure that no cached copy can answer, so success means the connection was
  // accepted.
  auto trusted = run(kV2);
  // The client is shared by the whole process, so the test certificate is withdrawn right after
  // the run, before any check.
  HttpClient::Instance().SetCaFile("");
  EXPECT_TRUE(trusted->Succeeded()) << trusted->Error();
  BundleCache::Reset();
  Engine::Reset();
}
