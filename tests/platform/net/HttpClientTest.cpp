#include "platform/net/HttpClient.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ChildProcess.h"
#include "tests/platform/net/LocalServer.h"

namespace {
using nettest::LocalServer;
using nettest::PumpUntil;
using nettest::PumpUntilDone;
using platform::Form;
using platform::HttpClient;
using platform::HttpOptions;
using platform::HttpRequest;
using platform::HttpState;

std::string MakeTempDir() {
  std::string pattern = ::testing::TempDir() + "hvnetXXXXXX";
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

void RemoveDir(const std::string& dir) {
  if (!dir.empty()) platform::RunQuietly({"rm", "-rf", dir});
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

HttpOptions ConnectTo(std::string address) {
  HttpOptions options;
  options.connectToAddress = std::move(address);
  return options;
}

class HttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = MakeTempDir();
    blob_.resize(300 * 1024);
    unsigned state = 12345;
    for (char& c : blob_) {
      state = state * 1103515245u + 12345u;
      c = static_cast<char>(state >> 16);
    }
    blob_[0] = '\0';
    std::ofstream(dir_ + "/blob.bin", std::ios::binary) << blob_;
    server_ = new LocalServer({"--files", dir_});
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    RemoveDir(dir_);
  }
  void SetUp() override { ASSERT_TRUE(server_->Running()) << "the loopback fixture did not start"; }

  static std::string Url(const std::string& path) { return server_->Url(path); }

  static inline LocalServer* server_ = nullptr;
  static inline std::string dir_;
  static inline std::string blob_;
  HttpClient client_;
};

TEST_F(HttpClientTest, AnyStatusIsAFinishedResponseWithItsBody) {
  struct Case {
    int status;
    std::string body;
  } cases[] = {{200, "ok"},      {304, ""},     {400, "bad"}, {401, "Expired+User+Session"},
               {404, "missing"}, {500, "oops"}, {503, ""}};
  for (const auto& c : cases) {
    int calls = 0;
    HttpRequest* seen = nullptr;
    auto request = client_.Get(Url("/status/" + std::to_string(c.status) + "?body=" + c.body), {}, [&](HttpRequest& r) {
      ++calls;
      seen = &r;
    });
    EXPECT_EQ(request->State(), HttpState::Processing);
    ASSERT_TRUE(PumpUntilDone(client_, *request));
    std::string body = c.body;
    for (char& ch : body)
      if (ch == '+') ch = ' ';
    EXPECT_EQ(request->State(), HttpState::Finished) << c.status << ": " << request->Error();
    EXPECT_EQ(request->Status(), c.status);
    EXPECT_EQ(request->Body(), body);
    EXPECT_TRUE(request->Error().empty());
    EXPECT_FALSE(request->TlsFailure());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, request.get());
  }
  EXPECT_EQ(client_.InFlight(), 0);
}

TEST_F(HttpClientTest, RequestsAskForNoCachingAndPostsAreForms) {
  Form form;
  form.Add("a", "1");
  auto post = client_.Post(Url("/headers"), form);
  auto get = client_.Get(Url("/headers?x=1"));
  ASSERT_TRUE(PumpUntil(client_, [&] { return post->IsDone() && get->IsDone(); }));
  EXPECT_TRUE(Has(post->Body(), "POST /headers HTTP/1.1")) << post->Body();
  EXPECT_TRUE(Has(post->Body(), "Content-Type: application/x-www-form-urlencoded")) << post->Body();
  EXPECT_TRUE(Has(get->Body(), "GET /headers?x=1 HTTP/1.1")) << get->Body();
  for (const auto& r : {post, get}) {
    EXPECT_TRUE(Has(r->Body(), "Cache-Control: no-cache")) << r->Body();
    EXPECT_TRUE(Has(r->Body(), "Pragma: no-cache")) << r->Body();
  }
}

TEST_F(HttpClientTest, TransportFailuresCarryNoStatusOrBody) {
  struct Case {
    const char* name;
    std::string url;
    long timeoutMs;
    HttpState state;
  } cases[] = {
      {"dropped", Url("/drop"), 10000, HttpState::Error},
      {"truncated body", Url("/truncate"), 10000, HttpState::Error},
      {"refused", "http://127.0.0.1:" + std::to_string(nettest::ClosedPort()) + "/", 10000, HttpState::Error},
      {"too slow", Url("/delay/5000"), 300, HttpState::TimedOut},
  };
  for (const auto& c : cases) {
    HttpOptions options;
    options.timeoutMs = c.timeoutMs;
    int calls = 0;
    auto request = client_.Get(c.url, options, [&](HttpRequest&) { ++calls; });
    ASSERT_TRUE(PumpUntilDone(client_, *request)) << c.name;
    EXPECT_EQ(request->State(), c.state) << c.name << ": " << request->Error();
    EXPECT_EQ(request->Status(), 0) << c.name;
    EXPECT_TRUE(request->Body().empty()) << c.name;
    EXPECT_FALSE(request->Error().empty()) << c.name;
    EXPECT_FALSE(request->TlsFailure()) << c.name;
    EXPECT_EQ(calls, 1) << c.name;
  }
}

TEST_F(HttpClientTest, UnusableRequestsFailAtOnceAndCallBackFromPump) {
  struct Case {
    const char* name;
    std::string url;
    std::optional<std::string> connectTo;
  } cases[] = {
      {"relative", "a/tick.php", std::nullopt},
      {"no scheme", "127.0.0.1/a/tick.php", std::nullopt},
      {"empty", "", std::nullopt},
      {"other scheme", "ftp://127.0.0.1/x", std::nullopt},
      {"blank in URL", Url("/status/200 x"), std::nullopt},
      {"connect-to with extra fields", Url("/status/200"), "127.0.0.1:1:evil:2"},
      {"connect-to with blank", Url("/status/200"), "127.0.0.1 x"},
      {"connect-to port not a number", Url("/status/200"), "127.0.0.1:http"},
  };
  for (const auto& c : cases) {
    HttpOptions options;
    options.connectToAddress = c.connectTo;
    int calls = 0;
    auto request = client_.Get(c.url, options, [&](HttpRequest&) { ++calls; });
    EXPECT_EQ(request->State(), HttpState::Error) << c.name;
    EXPECT_FALSE(request->Error().empty()) << c.name;
    EXPECT_EQ(calls, 0) << c.name << ": the callback runs from Pump, not inside Get";
    EXPECT_EQ(client_.InFlight(), 0) << c.name;
    client_.Pump();
    client_.Pump();
    EXPECT_EQ(calls, 1) << c.name;
  }
  Form form;
  form.Add("a", "b");
  EXPECT_EQ(client_.Post("file://" + dir_ + "/blob.bin", form)->State(), HttpState::Error);
}

TEST_F(HttpClientTest, ConnectToReplacesTheHostLookupButKeepsTheHost) {
  const std::string port = std::to_string(server_->Port());
  struct Case {
    std::string url;
    std::string connectTo;
    std::string hostHeader;
  } cases[] = {
      {"http://game.server.invalid:" + port + "/headers", "127.0.0.1", "Host: game.server.invalid:" + port},
      {"http://game.server.invalid/headers", "127.0.0.1:" + port, "Host: game.server.invalid"},
      {"http://game.server.invalid:1/headers", "localhost:" + port, "Host: game.server.invalid:1"},
  };
  for (const auto& c : cases) {
    auto request = client_.Get(c.url, ConnectTo(c.connectTo));
    ASSERT_TRUE(PumpUntilDone(client_, *request));
    ASSERT_EQ(request->State(), HttpState::Finished) << c.url << " via " << c.connectTo << ": " << request->Error();
    EXPECT_TRUE(Has(request->Body(), c.hostHeader + "\n")) << request->Body();
  }
}

/// The fixture's redirect to `to` with status `code`, `to` percent-encoded.
std::string RedirectPath(const std::string& to, int code = 302) {
  Form query;
  query.Add("code", std::to_string(code));
  query.Add("to", to);
  return "/redirect?" + query.Encode();
}

TEST_F(HttpClientTest, RedirectsStayOnTheirHostAndNeverCarryAPost) {
  const std::string port = std::to_string(server_->Port());
  const struct {
    const char* name;
    bool post;
    std::string path;
    std::string error;  ///< empty: followed to "moved"
  } cases[] = {
      {"same host, relative", false, RedirectPath("/status/200?body=moved"), ""},
      {"same host, absolute, 307", false, RedirectPath("http://127.0.0.1:" + port + "/status/200?body=moved", 307), ""},
      {"another host name", false, RedirectPath("http://localhost:" + port + "/status/200?body=moved"), "another host"},
      {"another port", false, RedirectPath("http://127.0.0.1:1/status/200?body=moved"), "another port"},
      {"a local file", false, RedirectPath("file://" + dir_ + "/blob.bin"), "unusable address"},
      {"a post, 307 to its own host", true, RedirectPath("/echo", 307), "post is never redirected"},
      {"a post, 302", true, RedirectPath("/echo"), "post is never redirected"},
  };
  Form form;
  form.Add("pass", "device password");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = c.post ? client_.Post(Url(c.path), form) : client_.Get(Url(c.path));
    ASSERT_TRUE(PumpUntilDone(client_, *request));
    if (c.error.empty()) {
      EXPECT_EQ(request->State(), HttpState::Finished) << request->Error();
      EXPECT_EQ(request->Status(), 200);
      EXPECT_EQ(request->Body(), "moved");
    } else {
      EXPECT_EQ(request->State(), HttpState::Error);
      EXPECT_TRUE(Has(request->Error(), c.error)) << request->Error();
      EXPECT_EQ(request->Status(), 0);
      EXPECT_TRUE(request->Body().empty());
    }
  }
}

TEST_F(HttpClientTest, ABodyPastItsLimitFailsTheRequest) {
  const struct {
    const char* name;
    std::string path;
    std::size_t limit;
    bool fits;
  } cases[] = {
      {"announced, within", "/big?size=65536", 65536, true},
      {"announced, one byte over", "/big?size=65537", 65536, false},
      {"announced, far over", "/big?size=67108864", 1 << 20, false},
      {"endless", "/endless", 1 << 20, false},
      {"no limit", "/big?size=300000", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpOptions options;
    options.maxBodyBytes = c.limit;
    auto request = client_.Get(Url(c.path), options);
    ASSERT_TRUE(PumpUntilDone(client_, *request));
    if (c.fits) {
      EXPECT_EQ(request->State(), HttpState::Finished) << request->Error();
      EXPECT_EQ(request->Body(), std::string(c.path == "/big?size=65536" ? 65536 : 300000, 'x'));
    } else {
      EXPECT_EQ(request->State(), HttpState::Error);
      EXPECT_TRUE(Has(request->Error(), "larger than " + std::to_string(c.limit) + " bytes")) << request->Error();
      EXPECT_TRUE(request->Body().empty());
    }
  }
}

TEST_F(HttpClientTest, TakeBodyHandsTheBodyOver) {
  auto request = client_.Get(Url("/status/200?body=taken"));
  ASSERT_TRUE(PumpUntilDone(client_, *request));
  EXPECT_EQ(request->TakeBody(), "taken");
  EXPECT_TRUE(request->Body().empty());
}

TEST_F(HttpClientTest, DownloadsOverHttpAndFromFileUrls) {
  auto overHttp = client_.Get(Url("/files/blob.bin"));
  auto fromFile = client_.Get("file://" + dir_ + "/blob.bin");
  auto missingFile = client_.Get("file://" + dir_ + "/none.bin");
  auto missingHttp = client_.Get(Url("/files/none.bin"));
  ASSERT_TRUE(PumpUntil(client_, [&] {
    return overHttp->IsDone() && fromFile->IsDone() && missingFile->IsDone() && missingHttp->IsDone();
  }));
  for (const auto& r : {overHttp, fromFile}) {
    EXPECT_EQ(r->State(), HttpState::Finished) << r->Error();
    EXPECT_EQ(r->Status(), 200);
    EXPECT_TRUE(r->Body() == blob_) << "body of " << r->Body().size() << " bytes differs";
    EXPECT_EQ(r->DownloadProgress(), 1.0);
  }
  EXPECT_EQ(missingFile->State(), HttpState::Error);
  EXPECT_EQ(missingHttp->State(), HttpState::Finished);
  EXPECT_EQ(missingHttp->Status(), 404);
}

TEST_F(HttpClientTest, ProgressIsTheShareOfTheAnnouncedBody) {
  auto request = client_.Get(Url("/stall"));  // 500 of 1000 bytes, then a pause
  EXPECT_EQ(request->DownloadProgress(), 0.0);
  ASSERT_TRUE(PumpUntil(client_, [&] { return request->DownloadProgress() > 0 || request->IsDone(); }));
  if (!request->IsDone()) {
    EXPECT_DOUBLE_EQ(request->DownloadProgress(), 0.5);
  }
  ASSERT_TRUE(PumpUntilDone(client_, *request));
  EXPECT_EQ(request->Body().size(), 1000u);
  EXPECT_EQ(request->DownloadProgress(), 1.0);
}

// A sentinel that the server answers after the cancelled request would have
// been answered tells the test when a stray callback would have come.
TEST_F(HttpClientTest, CancelStopsTheTransferAndDropsItsCallback) {
  int calls = 0;
  auto captured = std::make_shared<int>(0);
  auto request = client_.Get(Url("/delay/200"), {}, [&, captured](HttpRequest&) { ++calls; });
  auto sentinel = client_.Get(Url("/delay/700"));
  client_.Pump();
  ASSERT_EQ(client_.InFlight(), 2);
  request->Cancel();
  EXPECT_EQ(request->State(), HttpState::Cancelled);
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(client_.InFlight(), 1);
  EXPECT_EQ(captured.use_count(), 1) << "the callback and what it holds are released at once";
  ASSERT_TRUE(PumpUntilDone(client_, *sentinel));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(request->State(), HttpState::Cancelled);
  EXPECT_EQ(request->Status(), 0);
  request->Cancel();  // twice is harmless

  // Cancelling a request that failed at start drops its pending callback too.
  auto failed = client_.Get("not a url", {}, [&](HttpRequest&) { ++calls; });
  failed->Cancel();
  client_.Pump();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(failed->State(), HttpState::Error);
}

TEST_F(HttpClientTest, TheTrafficListenerHearsEachTransferSentAndHowItEnded) {
  std::vector<std::string> heard;
  client_.SetTrafficListener([&](const platform::HttpTraffic& t) {
    const char* state = t.state == HttpState::Finished    ? "finished"
                        : t.state == HttpState::Error     ? "error"
                        : t.state == HttpState::TimedOut  ? "timed out"
                        : t.state == HttpState::Cancelled ? "cancelled"
                                                          : "";
    heard.push_back(std::string(t.ended ? "ended " : "sent ") + std::string(t.method) + " " + std::string(t.url) +
                    (t.ended ? std::string(" ") + state + " " + std::to_string(t.status) : ""));
  });
  const std::string closed = "http://127.0.0.1:" + std::to_string(nettest::ClosedPort()) + "/";
  Form form;
  form.Add("secret", "s3cret");
  auto ok = client_.Get(Url("/status/200?token=s3cret"));
  ASSERT_TRUE(PumpUntilDone(client_, *ok));
  auto refused = client_.Post(closed + "x", form);
  ASSERT_TRUE(PumpUntilDone(client_, *refused));
  auto cancelled = client_.Get(Url("/delay/500"));
  cancelled->Cancel();
  auto unusable = client_.Get("ftp://127.0.0.1/x");
  HttpOptions quick;
  quick.timeoutMs = 200;
  auto slow = client_.Get(Url("/delay/3000"), quick);
  ASSERT_TRUE(PumpUntilDone(client_, *slow));
  client_.SetTrafficListener(nullptr);
  const std::string base = Url("");
  const std::vector<std::string> expected = {
      "sent GET " + base + "/status/200", "ended GET " + base + "/status/200 finished 200",
      "sent POST " + closed + "x",        "ended POST " + closed + "x error 0",
      "sent GET " + base + "/delay/500",  "ended GET " + base + "/delay/500 cancelled 0",
      "sent GET (unusable URL)",          "ended GET (unusable URL) error 0",
      "sent GET " + base + "/delay/3000", "ended GET " + base + "/delay/3000 timed out 0",
  };
  EXPECT_EQ(heard, expected);
  for (const auto& line : heard) EXPECT_FALSE(Has(line, "s3cret")) << line;
}

// The owner is destroyed with its request running; a callback into it would
// be a use after free that the sanitizer reports.
TEST_F(HttpClientTest, ReleasingARunningRequestAbandonsIt) {
  struct Owner {
    int answers = 0;
    std::shared_ptr<HttpRequest> request;
  };
  auto owner = std::make_unique<Owner>();
  Owner* raw = owner.get();
  owner->request = client_.Get(Url("/delay/200"), {}, [raw](HttpRequest&) { ++raw->answers; });
  auto sentinel = client_.Get(Url("/delay/700"));
  client_.Pump();
  owner.reset();
  EXPECT_EQ(client_.InFlight(), 1);
  ASSERT_TRUE(PumpUntilDone(client_, *sentinel));
  EXPECT_EQ(sentinel->State(), HttpState::Finished);
}

TEST_F(HttpClientTest, DestroyingTheClientCancelsWhatRuns) {
  int calls = 0;
  std::shared_ptr<HttpRequest> request;
  {
    HttpClient local;
    request = local.Get(Url("/delay/300"), {}, [&](HttpRequest&) { ++calls; });
    local.Pump();
  }
  EXPECT_EQ(request->State(), HttpState::Cancelled);
  request->Cancel();
  request.reset();  // no client to reach any more
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, CallbackMayStartRequestsAndReleaseItsOwner) {
  std::shared_ptr<HttpRequest> first;
  std::shared_ptr<HttpRequest> second;
  int firstStatus = 0;
  first = client_.Get(Url("/status/200?body=one"), {}, [&](HttpRequest& r) {
    first.reset();  // the callback's argument must stay valid regardless
    firstStatus = r.Status();
    second = client_.Get(Url("/status/201?body=" + r.Body() + "-two"));
  });
  ASSERT_TRUE(PumpUntil(client_, [&] { return second && second->IsDone(); }));
  EXPECT_EQ(firstStatus, 200);
  EXPECT_EQ(second->Status(), 201);
  EXPECT_EQ(second->Body(), "one-two");
}

TEST_F(HttpClientTest, CallbackMayCancelAnotherRequestThatEndedInTheSameFrame) {
  std::shared_ptr<HttpRequest> a;
  std::shared_ptr<HttpRequest> b;
  int calls = 0;
  auto onDone = [&](HttpRequest& r) {
    ++calls;
    (&r == a.get() ? b : a)->Cancel();
  };
  a = client_.Get(Url("/status/200"), {}, onDone);
  b = client_.Get(Url("/status/200"), {}, onDone);
  ASSERT_TRUE(PumpUntil(client_, [&] { return a->IsDone() && b->IsDone(); }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(client_.InFlight(), 0);
}

TEST_F(HttpClientTest, FailuresAreLoggedWithoutQueryFormOrCredentials) {
  platform::LogCapture log;
  Form form;
  form.Add("login_key", "FORMSECRET");
  const std::string base = "http://user:PASSSECRET@127.0.0.1:" + std::to_string(nettest::ClosedPort());
  auto post = client_.Post(base + "/o/login_d.php?token=QUERYSECRET#FRAGSECRET", form);
  auto ok = client_.Post(Url("/echo?token=QUERYSECRET"), form);
  ASSERT_TRUE(PumpUntil(client_, [&] { return post->IsDone() && ok->IsDone(); }));
  ASSERT_EQ(post->State(), HttpState::Error);
  EXPECT_TRUE(log.Contains("/o/login_d.php")) << log.Text();
  for (const char* secret : {"FORMSECRET", "QUERYSECRET", "FRAGSECRET", "PASSSECRET"})
    EXPECT_FALSE(log.Contains(secret)) << log.Text();
  EXPECT_EQ(log.Count("failed"), 1) << log.Text();
}

TEST_F(HttpClientTest, TheEngineInstanceIsPumpedLikeAnyClient) {
  HttpClient& engine = HttpClient::Instance();
  EXPECT_EQ(&engine, &HttpClient::Instance());
  auto request = engine.Get(Url("/status/200?body=engine"));
  EXPECT_EQ(engine.InFlight(), 1);
  ASSERT_TRUE(PumpUntilDone(engine, *request));
  EXPECT_EQ(request->Body(), "engine");
  // The frame loop pumps it: no explicit Pump here.
  platform::Engine::Reset(std::make_unique<platform::RealClock>());
  auto framed = engine.Get(Url("/status/200?body=framed"));
  const bool done = platform::Engine::RunUntil(
      [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return framed->IsDone();
      },
      15000);
  ASSERT_TRUE(done);
  EXPECT_EQ(framed->Body(), "framed");
  platform::Engine::Reset();
  auto pending = engine.Get(Url("/delay/300"));
  engine.CancelAll();
  EXPECT_EQ(pending->State(), HttpState::Cancelled);
  EXPECT_EQ(engine.InFlight(), 0);
}

// ------------------------------------------------------------------ HTTPS

class HttpsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = MakeTempDir();
    cert_ = dir_ + "/cert.pem";
    const int rc = platform::RunQuietly({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                         dir_ + "/key.pem", "-out", cert_, "-days", "2", "-subj", "/CN=localhost",
                                         "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"});
    if (rc == 0) server_ = new LocalServer({"--tls", cert_, dir_ + "/key.pem"});
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    RemoveDir(dir_);
  }
  void SetUp() override {
    if (!server_) GTEST_SKIP() << "openssl could not make a test certificate";
    ASSERT_TRUE(server_->Running()) << "the TLS fixture did not start";
  }
  static std::string Url(const std::string& host, const std::string& path) {
    return "https://" + host + ":" + std::to_string(server_->Port()) + path;
  }

  static inline LocalServer* server_ = nullptr;
  static inline std::string dir_;
  static inline std::string cert_;
  HttpClient client_;
};

TEST_F(HttpsTest, TrustedCertificateLetsGetsAndPostsThrough) {
  client_.SetCaFile(cert_);
  Form form;
  form.Add("k", "v w");
  auto get = client_.Get(Url("127.0.0.1", "/status/200?body=secure"));
  auto post = client_.Post(Url("localhost", "/form"), form, ConnectTo("127.0.0.1"));
  ASSERT_TRUE(PumpUntil(client_, [&] { return get->IsDone() && post->IsDone(); }));
  EXPECT_EQ(get->State(), HttpState::Finished) << get->Error();
  EXPECT_EQ(get->Body(), "secure");
  EXPECT_EQ(post->State(), HttpState::Finished) << post->Error();
  EXPECT_EQ(post->Body(), "k\tv w\n");
}

TEST_F(HttpsTest, ARedirectNeverLeavesHttps) {
  client_.SetCaFile(cert_);
  const std::string plain = "http://127.0.0.1:" + std::to_string(server_->Port()) + "/status/200?body=clear";
  auto request = client_.Get(Url("127.0.0.1", RedirectPath(plain)));
  ASSERT_TRUE(PumpUntilDone(client_, *request));
  EXPECT_EQ(request->State(), HttpState::Error);
  EXPECT_TRUE(Has(request->Error(), "from https to http")) << request->Error();
  EXPECT_TRUE(request->Body().empty());
}

TEST_F(HttpsTest, RefusalsAreTlsFailures) {
  struct Case {
    const char* name;
    std::string caFile;
    std::string host;
  } cases[] = {
      {"untrusted certificate", "", "localhost"},
      {"host name not in the certificate", cert_, "game.server.invalid"},
      {"CA file missing", dir_ + "/none.pem", "localhost"},
  };
  for (const auto& c : cases) {
    client_.SetCaFile(c.caFile);
    auto request = client_.Get(Url(c.host, "/status/200?body=secure"), ConnectTo("127.0.0.1"));
    ASSERT_TRUE(PumpUntilDone(client_, *request)) << c.name;
    EXPECT_EQ(request->State(), HttpState::Error) << c.name;
    EXPECT_TRUE(request->TlsFailure()) << c.name << ": " << request->Error();
    EXPECT_EQ(request->Status(), 0) << c.name;
    EXPECT_TRUE(request->Body().empty()) << c.name;
  }
}

}  // namespace
