// The transport and the HTTP exchange against the local game server over real
// loopback HTTP, frames on virtual time.
#include "engine/network/HVNetworkCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/HVComponent.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/core/HVSharedValue.h"
#include "engine/network/HVGameEvents.h"
#include "engine/network/HVNetworkSettings.h"
#include "engine/network/PlayerServicesPort.h"
#include "platform/core/Core.h"
#include "platform/core/Log.h"
#include "platform/data/PrefsStore.h"
#include "platform/net/HttpClient.h"
#include "tests/engine/network/GameServer.h"

namespace HVEngine::Network {
namespace {

using platform::Json;
using Form = HVNetworkCore::Form;

/// What the exchange asks of the dialogs.
struct Dialogs {
  int indicatorShown = 0;
  int indicatorReleased = 0;
  int accountError = 0;
  // Gets one entry per call, so a list holding an empty string (the screen was opened without a
  // page) differs from an empty list (the screen was never opened).
  std::vector<std::string> updatePages;
  std::vector<bool> expired;
  // This field and the next are inputs, not records: the fixture's BuildMessageString and
  // SystemMessagesViewed return them to the exchange. An empty string and -1 stand for nothing to
  // acknowledge, whereas 0 is a real value.
  std::string messagesRead;
  std::int64_t systemRead = -1;
};

// Adds the pairs one by one in the given order, so a key may occur twice. The exchange appends its
// own fields to the form it is given, so a test needs a new form for each call.
Form MakeForm(std::vector<std::pair<std::string, std::string>> fields) {
  auto form = std::make_shared<platform::Form>();
  for (const auto& [k, v] : fields) form->Add(k, v);
  return form;
}

/// Values of `key` among the logged fields of a request, in order.
std::vector<std::string> FieldValues(const Json& entry, const std::string& key) {
  // An entry without fields gives an empty list instead of an error. Callers that take back() must
  // therefore be sure the key was sent.
  std::vector<std::string> out;
  if (!entry.contains("fields")) return out;
  for (const auto& f : entry["fields"])
    if (f.size() == 2 && f[0] == key) out.push_back(f[1].get<std::string>());
  return out;
}

/// One call's outcome as the caller sees it.
struct Outcome {
  int results = 0;
  int successes = 0;
  std::vector<std::string> failures;
  // Tells a call that ended without using a callback from one that is still waiting, since the
  // other members look the same in both cases.
  bool ended = false;
};

// Makes the end of a task visible to a frame loop. The flag is written through a plain pointer, so
// it must outlive the task; the tests wait for it before they leave the scope that holds it.
platform::Task Then(platform::Task task, bool* done) {
  co_await std::move(task);
  *done = true;
}

// Path and form are taken by value so that they live in the coroutine's frame across its
// suspensions. The outcome is shared with each callback for the same reason: it stays alive as
// long as something can still write to it.
platform::Task Call(HVNetworkCore* net, std::string path, Form form, std::shared_ptr<Outcome> out) {
  // Named callbacks: GCC 12 may destroy a closure in a co_await operand twice.
  std::function<void(httpGenericData)> result = [out](httpGenericData) { ++out->results; };
  std::function<void()> success = [out] { ++out->successes; };
  std::function<void(std::string)> failure = [out](std::string reason) { out->failures.push_back(reason); };
  co_await net->TalkToServer<httpGenericData>(path, form, "Failed to talk. Null response from server",
                                              std::move(result), std::move(success), std::move(failure), nullptr, 0);
  out->ended = true;
}

// One server serves the whole suite, while the engine, the preferences, the callbacks and the
// component are made anew for each test. What a test leaves on the server is dropped by the
// "reset" control at the start of the next one.
class TransportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = std::make_unique<gametest::GameServer>(); }
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    ASSERT_TRUE(server->Running());
    ASSERT_TRUE(server->Control("reset"));
    // Must come before the assignments below: it replaces the whole playerServices port, and an
    // engine reset also puts static settings of HVNetworkCore back to their built-in values, which
    // would undo the local addresses.
    Reset();
    // Preferences live in memory, so keys stored by a login don't reach the next test or the disk.
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    HVNetworkCore::serverConfigURL = {server->BaseURL() + "o/server_config.php", std::nullopt};
    HVNetworkCore::serverList = {{server->BaseURL(), std::nullopt}};
    // These callbacks capture the fixture. Reset in TearDown swaps the port for an empty one
    // before the fixture is destroyed, so none is left pointing at a dead object.
    playerServices.ShowNetworkIndicator = [this] { ++dialogs.indicatorShown; };
    playerServices.ReleaseNetworkIndicator = [this] { ++dialogs.indicatorReleased; };
    playerServices.ShowAccountError = [this] { ++dialogs.accountError; };
    playerServices.ShowUpdateScreen = [this](const std::string& url) { dialogs.updatePages.push_back(url); };
    playerServices.ShowExpiredSession = [this](bool fail) { dialogs.expired.push_back(fail); };
    playerServices.BuildMessageString = [this] { return dialogs.messagesRead; };
    playerServices.SystemMessagesViewed = [this] { return dialogs.systemRead; };
    platform::GameObject* object = platform::GameObject::Create("Network");
    net = object->AddComponent<HVNetworkCore>();
    platform::Engine::Tick(1.0 / 60);
  }

  void TearDown() override {
    platform::HttpClient::Instance().SetCaFile({});
    Reset();
    HVPlayerPrefs::instance.reset();
  }

  static void Reset() {
    platform::Engine::Reset(std::make_unique<platform::VirtualClock>());
    playerServices = PlayerServicesPort{};
  }

  /// Device and player login through the chain's own login check.
  void Login() {
    bool done = false;
    // Tests that count requests, log lines or dialogs clear those records after this call, because
    // the login makes its own exchanges.
    net->StartTask(Then(net->CheckPlayer(), &done));
    ASSERT_TRUE(gametest::RunFramesUntil([&] { return done; }));
    ASSERT_TRUE(HVNetworkCore::playerAuthed);
    ASSERT_TRUE(HVNetworkCore::sessionSalt);
  }

  std::shared_ptr<Outcome> Run(std::string path, Form form) {
    auto out = std::make_shared<Outcome>();
    net->StartTask(Call(net, std::move(path), std::move(form), out));
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value. The
    // outcome is handed back even when the wait runs out.
    EXPECT_TRUE(gametest::RunFramesUntil([&] { return out->ended; }, 60));
    return out;
  }

  static inline std::unique_ptr<gametest::GameServer> server;
  HVNetworkCore* net = nullptr;
  Dialogs dialogs;
};

// Sends values that would be damaged by wrong form encoding, and checks two things per post: the
// server's verdict on the signature and the value it decoded. A value changed between signing and
// sending would show in one of them.
TEST_F(TransportTest, SignedPostsCarryTheValuesAsTheCallerSetThem) {
  Login();
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string key, expected;  ///< the value the server decoded last for key
  };
  const Case cases[] = {
      {"ampersand", {{"q", "a&b"}}, "q", "a&b"},
      {"equals", {{"q", "x=y=z"}}, "q", "x=y=z"},
      {"blanks", {{"q", " two  blanks "}}, "q", " two  blanks "},
      {"non-ASCII", {{"q", "Zo\xc3\xab \xe6\x9d\xb1\xe4\xba\xac"}}, "q", "Zo\xc3\xab \xe6\x9d\xb1\xe4\xba\xac"},
      {"duplicates: the later value", {{"q", "1"}, {"q", "2"}}, "q", "2"},
      {"post_text is not signed but sent", {{"post_text", "free text"}}, "post_text", "free text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With the log emptied for each case, a size of 1 further down proves that the post arrived
    // and was not repeated.
    ASSERT_TRUE(server->ClearLog());
    const auto out = Run("a/tick.php", MakeForm(c.fields));
    EXPECT_EQ(out->successes, 1);
    EXPECT_TRUE(out->failures.empty());
    const auto log = server->Log("a/tick.php");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].value("signature", ""), "ok");
    // The last value counts when a key is sent twice: q=1 followed by q=2 must give "2".
    EXPECT_EQ(FieldValues(log[0], c.key).back(), c.expected);
    // Every signed post names the request id the server handed out last.
    EXPECT_EQ(log[0].value("request_id_check", ""), "fresh");
  }
}

// Runs one failed exchange per row and compares what it leaves behind: the code given to the error
// callback, the login flags, the permission to talk and the dialogs opened.
TEST_F(TransportTest, StatusReactions) {
  Login();
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool get;
    // Stays empty when the error callback is not called, which is how the rows handled by a
    // dialog, or ignored, differ from those that report "RELOGIN".
    std::optional<std::string> code;  ///< unhandledError
    bool deviceAuthed, canTalk;
    int accountError;
    std::vector<std::string> updatePages;
    std::vector<bool> expired;
  };
  const Case cases[] = {
      {"503 asks for a new login", 503, "busy", false, "RELOGIN", false, true, 0, {}, {}},
      {"disabled account", 401, "Sorry: Disabled User Account", false, {}, false, false, 1, {}, {}},
      {"invalid user session", 401, "Invalid User Session", false, {}, false, false, 1, {}, {}},
      {"device refused with a page",
       401,
       "Device Not Allowed To Login url: https://example.test/update ",
       false,
       {},
       true,
       false,
       0,
       {"https://example.test/update"},
       {}},
      {"device refused without a page", 401, "Device Not Allowed To Login", false, {}, true, false, 0, {""}, {}},
      {"device refused on a get: nothing", 401, "Device Not Allowed To Login", true, {}, true, true, 0, {}, {}},
      {"expired session", 401, "Expired User Session", false, {}, true, true, 0, {}, {false}},
      {"invalid device session", 401, "Invalid Device Session", false, "RELOGIN", false, true, 0, {}, {}},
      {"other 401", 401, "Something Else", false, {}, true, true, 0, {}, {}},
      {"500", 500, "oops", false, "RELOGIN", true, true, 0, {}, {}},
      {"404 on a get", 404, "gone", true, "RELOGIN", true, true, 0, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs = {};
    // Both flags start as true so that a false afterwards is the work of this row's exchange.
    // canTalk is restored too: the disabled-account row clears it, and a component that may not
    // talk would send nothing in the next row.
    HVNetworkCore::deviceAuthed = HVNetworkCore::playerAuthed = true;
    net->canTalk = true;
    ASSERT_TRUE(server->Fault(
        {{"kind", "status"}, {"path", "a/tick.php"}, {"times", 1}, {"status", c.status}, {"body", c.body}}));
    std::optional<std::string> code;
    int results = 0;
    bool done = false;
    // Takes the whole response rather than its data. It must stay uncalled in every row, as an
    // error status never counts as a result here.
    auto hold = [&](httpResponse<httpGenericData>) { ++results; };
    auto error = [&](std::string e) { code = e; };
    const URLPair url = HVNetworkCore::BuildURL("a/tick.php");
    if (c.get)
      net->StartTask(Then(net->httpGet<httpResponse<httpGenericData>>(url, hold, true, error, 0), &done));
    else
      net->StartTask(
          Then(net->httpPost<httpResponse<httpGenericData>>(url, MakeForm({{"x", "1"}}), hold, true, nullptr, error, 0),
               &done));
    ASSERT_TRUE(gametest::RunFramesUntil([&] { return done; }));
    platform::Engine::Tick(1.0 / 60);  // the delayed dialogs wait one frame
    platform::Engine::Tick(1.0 / 60);
    EXPECT_EQ(results, 0);
    EXPECT_EQ(code, c.code);
    // The player login is dropped in every row, even where nothing else happens. The device login
    // is lost just in four: 503, disabled account, invalid user session and invalid device
    // session.
    EXPECT_FALSE(HVNetworkCore::playerAuthed);
    EXPECT_EQ(HVNetworkCore::deviceAuthed, c.deviceAuthed);
    EXPECT_EQ(net->canTalk, c.canTalk);
    EXPECT_EQ(dialogs.accountError, c.accountError);
    EXPECT_EQ(dialogs.updatePages, c.updatePages);
    EXPECT_EQ(dialogs.expired, c.expired);
    // An answer with an error status still proves the server was reached, so the indicator is
    // released once. Compare the lost attempts in the next test, where it is not released.
    EXPECT_EQ(dialogs.indicatorReleased, 1);
  }
}

TEST_F(TransportTest, FiveLostAttemptsFailWithTheIndicatorFromTheThird) {
  Login();
  // A count of -1 keeps the fault in force for every request, so no attempt can succeed.
  ASSERT_TRUE(server->Fault({{"kind", "drop"}, {"path", "a/tick.php"}, {"times", -1}}));
  dialogs = {};
  // Capturing starts after the login, so the counted lines belong to this one call.
  platform::LogCapture log;
  const auto out = Run("a/tick.php", MakeForm({{"x", "1"}}));
  EXPECT_EQ(out->failures, std::vector<std::string>{"null response"});
  EXPECT_EQ(out->results, 0);
  // The message comes between attempts: four of them separate five attempts, and the fifth failure
  // ends the call instead of announcing a sixth.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(log.Count("Trying again: " + std::to_string(i)), 1) << i;
  EXPECT_EQ(log.Count("Trying again: 5"), 0);
  EXPECT_EQ(dialogs.indicatorShown, 3);  // after the third, fourth and fifth failure
  EXPECT_EQ(dialogs.indicatorReleased, 0);
  // When the last attempt is lost, both logins are dropped, so a later call has to log in again.
  EXPECT_FALSE(HVNetworkCore::deviceAuthed);
  EXPECT_FALSE(HVNetworkCore::playerAuthed);
  // The flag must be given back on failure as well, or later posts would keep waiting for their
  // turn.
  EXPECT_FALSE(HVNetworkCore::pendingRequest);
  // libcurl itself sends a request again once when a reused connection turns out dead.
  EXPECT_GE(server->Log("a/tick.php").size(), 5u);
}

// Two answers of 400 followed by a real one make three requests, all built from the same form.
TEST_F(TransportTest, ARetriedPostSignsItsLatestAttempt) {
  Login();
  // 400 is retried like a lost attempt (a dropped connection may be re-sent by libcurl itself).
  ASSERT_TRUE(
      server->Fault({{"kind", "status"}, {"path", "a/tick.php"}, {"times", 2}, {"status", 400}, {"body", "bad"}}));
  dialogs = {};
  const auto out = Run("a/tick.php", MakeForm({{"x", "1"}}));
  EXPECT_EQ(out->successes, 1);
  const auto log = server->Log("a/tick.php");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2].value("signature", ""), "ok");
  // Each attempt appends its id and hash to the form without removing the earlier ones, so the
  // third request carries 0, 1, 2 and three hashes. The request id is added once, before the
  // attempts. The signature is still accepted with the older hashes present.
  EXPECT_EQ(FieldValues(log[2], "attemptID"), (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_EQ(FieldValues(log[2], "post_hash").size(), 3u);
  EXPECT_EQ(FieldValues(log[2], "request_id").size(), 1u);
  // Two failures stay below the third, which is the first to show the indicator. The single
  // release comes from the final answer, as the 400s count as lost attempts.
  EXPECT_EQ(dialogs.indicatorShown, 0);
  EXPECT_EQ(dialogs.indicatorReleased, 1);
}

// A 503 drops the login, after which the call logs in and runs again from the start. The caller
// must notice nothing of it: its callbacks run for the second run alone.
TEST_F(TransportTest, ReloginRestartIsAwaitedAndCarriesEveryField) {
  Login();
  // Removes the entries of the first login, so a login entry found at the end can come only from
  // the restart.
  ASSERT_TRUE(server->ClearLog());
  ASSERT_TRUE(
      server->Fault({{"kind", "status"}, {"path", "a/tick.php"}, {"times", 1}, {"status", 503}, {"body", "busy"}}));
  const auto out = Run("a/tick.php", MakeForm({{"spin_id", "7"}}));
  // The caller gets the restarted call's outcome, once.
  EXPECT_EQ(out->results, 1);
  EXPECT_EQ(out->successes, 1);
  EXPECT_TRUE(out->failures.empty());
  EXPECT_TRUE(HVNetworkCore::playerAuthed);
  EXPECT_FALSE(HVNetworkCore::pendingRequest);
  const auto ticks = server->Log("a/tick.php");
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(ticks[1].value("signature", ""), "ok");
  // The restart appends to the same form: the caller's field once, the rest once per run.
  const std::pair<const char*, std::size_t> counts[] = {{"spin_id", 1},    {"tracking_client_state", 2},
                                                        {"request_id", 2}, {"timestamp", 2},
                                                        {"attemptID", 2},  {"post_hash", 2}};
  // A restart differs from a retry: it goes through the whole call again, so request_id appears
  // twice here but once after plain retries. spin_id stays single because the caller added it
  // before the first run.
  for (const auto& [key, count] : counts) EXPECT_EQ(FieldValues(ticks[1], key).size(), count) << key;
  // The restart logged the device in again before posting.
  EXPECT_FALSE(server->Log("o/login_d.php").empty());
}

// The call is made without a form, so its method shows whether something was waiting to be
// acknowledged.
TEST_F(TransportTest, AcknowledgementsRideOnTheNextCall) {
  Login();
  struct Case {
    const char* name;
    std::string messages;
    std::int64_t system;
    bool event;
    std::string method;
    std::vector<std::pair<std::string, std::string>> fields;  ///< expected among the sent ones
  };
  const Case cases[] = {
      {"nothing to acknowledge: a plain get", "", -1, false, "GET", {}},
      {"viewed messages turn the get into a post", "11,12", -1, false, "POST", {{"player_messages_read", "11,12"}}},
      {"system message 0 counts", "", 0, false, "POST", {{"system_message_read", "0"}}},
      {"processed events", "", -1, true, "POST", {{"game_events_processed", "5"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(server->ClearLog());
    // The port's callbacks read these members when they are called, so setting them here is enough
    // to change what the next exchange finds.
    dialogs.messagesRead = c.messages;
    dialogs.systemRead = c.system;
    if (c.event) {
      EventData evt;
      // The creation time is what identifies the event to the server: 5 here comes back as the
      // value "5" of game_events_processed.
      evt.created_time = 5;
      HVGameEvents::eventQueue.push_back(evt);
      HVGameEvents::MarkAsViewed(HVGameEvents::eventQueue.back());
    }
    const auto out = Run("a/tick.php", nullptr);
    EXPECT_EQ(out->successes, 1);
    const auto log = server->Log("a/tick.php");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].value("method", ""), c.method);
    for (const auto& [k, v] : c.fields) EXPECT_EQ(FieldValues(log[0], k), std::vector<std::string>{v}) << k;
    if (c.method == "GET") {
      // A plain get is sent without a request id; the id belongs to the posts.
      EXPECT_TRUE(FieldValues(log[0], "request_id").empty());
    }
    // Event acknowledgements are dropped once they are in a form.
    EXPECT_TRUE(HVGameEvents::eventsViewed.empty());
    EXPECT_TRUE(HVGameEvents::eventQueue.empty());
  }
}

// An answer that can't be parsed is reported to the caller with the same reason as a lost server.
// The second call shows that the thread still takes work after the parse failed.
TEST_F(TransportTest, MalformedAnswerFailsAndTheThreadStaysUsable) {
  Login();
  ASSERT_TRUE(server->Fault({{"kind", "malformed"}, {"path", "a/tick.php"}, {"times", 1}}));
  platform::LogCapture log;
  const auto bad = Run("a/tick.php", MakeForm({{"x", "1"}}));
  // The fault covers one request, so a second attempt would have succeeded. The failure therefore
  // also shows that an unparsable answer is not tried again.
  EXPECT_EQ(bad->failures, std::vector<std::string>{"null response"});
  EXPECT_EQ(log.Count("does not parse"), 1);
  EXPECT_FALSE(HVNetworkCore::playerAuthed);
  const auto good = Run("a/tick.php", MakeForm({{"x", "2"}}));  // logs in again first
  EXPECT_EQ(good->successes, 1);
}

TEST_F(TransportTest, TwoExchangesInOneFrameShareTheThreadInTurn) {
  Login();
  std::vector<std::shared_ptr<Outcome>> outs{std::make_shared<Outcome>(), std::make_shared<Outcome>()};
  int delivered = 0;
  auto hold = [&](httpResponse<httpGenericData> r) { delivered += r.meta.IsOk(); };
  bool done[2] = {false, false};
  // Both tasks start before a frame passes, so they compete for the side thread at the same
  // moment.
  for (int i = 0; i < 2; ++i)
    net->StartTask(
        Then(net->httpGet<httpResponse<httpGenericData>>(HVNetworkCore::BuildURL("a/tick.php"), hold, true, nullptr, 0),
             &done[i]));
  ASSERT_TRUE(gametest::RunFramesUntil([&] { return done[0] && done[1]; }));
  EXPECT_EQ(delivered, 2);

  // Hand-over itself: two tasks given in the same frame never overlap.
  std::atomic<int> running{0}, most{0};
  // Runs on the side thread, hence the atomics. Each task raises the running count, records the
  // peak and stays in place for 20 ms of real time; two overlapping tasks would leave a peak of 2.
  auto task = [&] {
    most = std::max(most.load(), ++running);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    --running;
  };
  bool handed[2] = {false, false};
  net->StartTask(Then(net->ExecuteOnSideThread(task), &handed[0]));
  net->StartTask(Then(net->ExecuteOnSideThread(task), &handed[1]));
  ASSERT_TRUE(gametest::RunFramesUntil([&] { return handed[0] && handed[1]; }));
  EXPECT_EQ(most.load(), 1);
}

TEST_F(TransportTest, ExchangesWaitWhileTheNoConnectionDialogIsOpen) {
  Login();
  ASSERT_TRUE(server->ClearLog());
  bool noConnection = true;
  // Replaces an empty callback of the port. The exchange has to ask again while it waits, since
  // the answer changes later without a notification.
  playerServices.NoConnectionExists = [&] { return noConnection; };
  auto out = std::make_shared<Outcome>();
  net->StartTask(Call(net, "a/tick.php", MakeForm({{"x", "1"}}), out));
  // Thirty frames are half a second of virtual time, during which the post must not reach the
  // server.
  for (int i = 0; i < 30; ++i) platform::Engine::Tick(1.0 / 60);
  EXPECT_TRUE(server->Log("a/tick.php").empty());
  EXPECT_TRUE(HVNetworkCore::pendingRequest) << "the post holds its place meanwhile";
  noConnection = false;
  ASSERT_TRUE(gametest::RunFramesUntil([&] { return out->ended; }));
  EXPECT_EQ(out->successes, 1);
}

// Each row blocks the call in a different way, and each time it must end quietly: no callback
// runs, not even the one for failures.
TEST_F(TransportTest, OfflineAndMutedComponentsSendNothing) {
  struct Case {
    const char* name;
    bool online, canTalk;
    std::string path;
  };
  const Case cases[] = {{"offline", false, true, "a/tick.php"},
                        {"may not talk", true, false, "a/tick.php"},
                        {"empty path", true, true, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both flags are set in every row because the component is shared and the row before may have
    // switched one off.
    net->online = c.online;
    net->canTalk = c.canTalk;
    ASSERT_TRUE(server->ClearLog());
    const auto out = Run(c.path, MakeForm({{"x", "1"}}));
    EXPECT_EQ(out->results + out->successes + static_cast<int>(out->failures.size()), 0);
    // The log is read without a path, so it would also show a login made on the way to the blocked
    // call.
    EXPECT_TRUE(server->Log().empty());
  }
}

TEST_F(TransportTest, SecretsNeverReachTheLog) {
  // Capturing begins before the login so that its exchanges are covered. The malformed answer adds
  // the error lines, and the last call adds a second login.
  platform::LogCapture log;
  Login();
  ASSERT_TRUE(server->Fault({{"kind", "malformed"}, {"path", "a/tick.php"}, {"times", 1}}));
  Run("a/tick.php", MakeForm({{"x", "1"}}));
  Run("a/tick.php", MakeForm({{"x", "1"}}));
  const std::string text = log.Text();
  // Guards the searches below: the optional values are dereferenced, and searching for an empty
  // string would find it at position 0 and fail the test for the wrong reason.
  ASSERT_TRUE(HVNetworkCore::sessionSalt && net->deviceHash && !net->tokenKey.empty());
  EXPECT_EQ(text.find(*HVNetworkCore::sessionSalt), std::string::npos);
  EXPECT_EQ(text.find(*net->deviceHash), std::string::npos);
  EXPECT_EQ(text.find(net->tokenKey), std::string::npos);
  EXPECT_EQ(text.find(HVNetworkCore::appID), std::string::npos);
  EXPECT_EQ(text.find("post_hash"), std::string::npos);
}

TEST_F(TransportTest, ServerLogEntriesArePostedFromThePersistentHost) {
  HVSharedMethods::SendServerLog("LoadBundle: lobby", "Bundle log");
  platform::Engine::Tick(1.0 / 60);
  ASSERT_TRUE(gametest::RunFramesUntil([&] {
    // These entries use a flag of their own, pendingRequest2, so they don't take the place of a
    // game post. The wait goes on until that flag is free and the server lists the entry.
    if (HVNetworkCore::pendingRequest2) return false;
    const auto state = server->ControlGet("state");
    return state && state->contains("slots_log") && !(*state)["slots_log"].empty();
  }));
  const auto entry = server->Log("o/slots_log.php");
  ASSERT_EQ(entry.size(), 1u);
  EXPECT_EQ(FieldValues(entry[0], "subject"), std::vector<std::string>{"Bundle log"});
  EXPECT_EQ(FieldValues(entry[0], "attemptID"), std::vector<std::string>{"0"});
  // A log entry is numbered like other posts but carries no hash, so it is not signed.
  EXPECT_TRUE(FieldValues(entry[0], "post_hash").empty());
}

// Runs each fault through a simple get and a simple post. Unlike TalkToServer, these give up after
// the first failure unless it was a time-out, which is tried five times.
TEST_F(TransportTest, SimpleExchangesTryAgainOnlyAfterATimeOut) {
  HVNetworkCore::requestTimeout = 0.3;
  HVNetworkCore::connectTimeout = 0.3;
  enum Fault { kNone, kTimeOut, kStatus500, kStatus304, kDropped };
  // A 304 counts as answered and its text is delivered, while a 500 ends the exchange without a
  // result.
  const struct {
    const char* name;
    Fault fault;
    int attempts;  ///< attempts the server sees (a dropped connection: libcurl may resend once)
    bool result;   ///< the get delivers the text
  } cases[] = {
      {"answered", kNone, 1, true},
      {"timed out", kTimeOut, 5, false},
      {"status 500", kStatus500, 1, false},
      {"status 304", kStatus304, 1, true},
      {"dropped: an error", kDropped, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool post : {false, true}) {
      SCOPED_TRACE(post ? "post" : "get");
      // The faults are set with a count of -1 and would otherwise stay in force for the following
      // rounds.
      ASSERT_TRUE(server->Control("fault/clear"));
      ASSERT_TRUE(server->ClearLog());
      const std::string path = post ? "o/slots_log.php" : "o/device_salt.php";
      Json fault = {{"path", path}, {"times", -1}};
      // The delay of 1.0 is well above the time-out of 0.3, so each attempt is given up before the
      // server answers.
      if (c.fault == kTimeOut) fault.update({{"kind", "delay"}, {"delay", 1.0}});
      if (c.fault == kStatus500) fault.update({{"kind", "status"}, {"status", 500}, {"body", "broken"}});
      if (c.fault == kStatus304) fault.update({{"kind", "status"}, {"status", 304}, {"body", "not modified"}});
      if (c.fault == kDropped) fault.update({{"kind", "drop"}});
      if (c.fault != kNone) {
        ASSERT_TRUE(server->Fault(fault));
      }
      bool done = false;
      int results = 0;
      if (post) {
        net->StartTask(Then(HVNetworkCore::httpSimplePost(net->BuildURL(path), MakeForm({{"subject", "s"}})), &done));
      } else {
        HVNetworkCore::TextCallback got = [&](const std::string&) { ++results; };
        net->StartTask(Then(HVNetworkCore::httpSimpleGet(net->BuildURL(path), got), &done));
      }
      ASSERT_TRUE(gametest::RunFramesUntil([&] { return done; }));
      // A delayed answer is logged once the server has slept.
      (void)gametest::RunFramesUntil([&] { return static_cast<int>(server->Log(path).size()) >= c.attempts; }, 3);
      const auto log = server->Log(path);
      if (c.fault == kDropped) {
        EXPECT_GE(log.size(), 1u);
        EXPECT_LE(log.size(), 2u);
      } else {
        EXPECT_EQ(static_cast<int>(log.size()), c.attempts);
      }
      if (post) {
        // Takes the last attemptID of each request, because a repeated post still carries the ids
        // of its earlier attempts.
        std::vector<std::string> ids;
        for (const auto& e : log) {
          const auto id = FieldValues(e, "attemptID");
          ids.push_back(id.empty() ? "unread" : id.back());
        }
        // A fault answered before the server read the form leaves it unread.
        const std::string first = c.fault == kNone ? "0" : "unread";
        // A delayed request is read before it is answered, so its ids are known and run from 0 to
        // 4. For the other faults the list is sized from what arrived, since a dropped connection
        // may give one entry or two.
        const std::vector<std::string> expected = c.fault == kTimeOut
                                                      ? std::vector<std::string>{"0", "1", "2", "3", "4"}
                                                      : std::vector<std::string>(ids.size(), first);
        EXPECT_EQ(ids, expected);
        // The flag must be free after every outcome, or the next log entry would wait.
        EXPECT_FALSE(HVNetworkCore::pendingRequest2);
      } else {
        EXPECT_EQ(results, c.result ? 1 : 0);
      }
    }
  }
}

// Uses the same component for both rows and changes only the certificate file, so the difference
// in outcome comes from the trust alone.
TEST(TransportTls, AnUnknownCertificateIsRefusedAtOnce) {
  gametest::GameServer tls({.tls = true, .extraArgs = {}});
  ASSERT_TRUE(tls.Running());
  platform::Engine::Reset(std::make_unique<platform::VirtualClock>());
  playerServices = PlayerServicesPort{};
  int shown = 0;
  playerServices.ShowNetworkIndicator = [&] { ++shown; };
  HVNetworkCore::serverList = {{tls.BaseURL(), std::nullopt}};
  auto* net = platform::GameObject::Create("Network")->AddComponent<HVNetworkCore>();
  platform::Engine::Tick(1.0 / 60);

  struct Case {
    const char* name;
    bool trust;
    bool answered;
    int attempts;  ///< requests the server saw
  };
  const Case cases[] = {{"unknown certificate", false, false, 0}, {"trusted certificate", true, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::HttpClient::Instance().SetCaFile(c.trust ? tls.CertFile() : std::string());
    // Set again in each row so that the check after a refusal has a true value to lose.
    HVNetworkCore::deviceAuthed = true;
    ASSERT_TRUE(tls.ClearLog());
    platform::LogCapture log;
    std::optional<std::string> text;
    bool done = false;
    auto hold = [&](httpResponse<httpGenericData>) { text = "answer"; };
    net->StartTask(Then(net->httpGet<httpResponse<httpGenericData>>(HVNetworkCore::BuildURL("o/server_config.php"),
                                                                    hold, false, nullptr, 0),
                        &done));
    ASSERT_TRUE(gametest::RunFramesUntil([&] { return done; }));
    EXPECT_EQ(text.has_value(), c.answered);
    // A refusal is final and is not retried. The indicator then appears at once, not after the
    // third failure as with a lost server.
    EXPECT_EQ(log.Count("Trying again"), 0);
    if (!c.answered) {
      EXPECT_TRUE(HVNetworkCore::deviceAuthed);  // a refused certificate is not a lost server
      EXPECT_EQ(shown, 1);
    }
    // The refusal happens during the handshake, before a request is sent, so the server logs none.
    EXPECT_EQ(static_cast<int>(tls.Log("o/server_config.php").size()), c.attempts);
  }
  // The client is shared by the whole process, so the certificate file has to be taken back. The
  // port is replaced as well, because its callback captures a local of this test.
  platform::HttpClient::Instance().SetCaFile({});
  platform::Engine::Reset(std::make_unique<platform::VirtualClock>());
  playerServices = PlayerServicesPort{};
}

TEST(TransportStatics, AddressesAndRequestIds) {
  platform::Engine::Reset();
  HVNetworkCore::serverList = {{"https://a.test/", std::nullopt}, {"https://b.test/", "10.0.0.2"}};
  EXPECT_EQ(HVNetworkCore::ServerURL(), "https://a.test/");
  EXPECT_EQ(HVNetworkCore::serverID, 0);
  // Selects the second entry, whose extra part ToString appends after a blank.
  HVNetworkCore::serverID = 1;
  const URLPair built = HVNetworkCore::BuildURL("a/tick.php");
  EXPECT_EQ(built.ToString(), "https://b.test/a/tick.php 10.0.0.2");
  HVNetworkCore::serverID = 0;
  EXPECT_EQ(HVNetworkCore::BuildURL("a/tick.php"), built) << "cached until the server selection empties it";

  struct Case {
    std::optional<std::string> next;
    std::string expected;
  };
  // The rows depend on their order, as the id is kept between them: "r1" is stored, an empty and a
  // missing id leave it alone, and "r2" replaces it.
  const Case cases[] = {{"r1", "r1"}, {"", "r1"}, {std::nullopt, "r1"}, {"r2", "r2"}};
  for (const auto& c : cases) {
    httpMeta meta;
    meta.next_request_id = c.next;
    HVNetworkCore::ParseRequestID("a/tick.php", meta);
    EXPECT_EQ(HVNetworkCore::requestID, c.expected);
  }
  platform::Engine::Reset();
}

TEST(TransportStatics, SettingsReplaceTheBuiltInServerAndKeys) {
  platform::Engine::Reset();
  HVNetworkSettings settings;
  std::string error;
  ASSERT_TRUE(settings.LoadText(R"({"baseURL":"https://games.test/slots/","appID":")" + std::string(64, 'a') +
                                    R"(","slotsID":"99","termsURL":"https://games.test/terms"})",
                                error))
      << error;
  // Prepares leftovers that the new settings must clear: an index beyond the one-entry list that
  // follows, and a cached address of the old server. If either survived, the BuildURL check below
  // would not give the new address.
  HVNetworkCore::serverID = 2;
  HVNetworkCore::mURLCache["a/tick.php"] = {"https://old.test/a/tick.php", std::nullopt};
  HVNetworkCore::ApplySettings(settings);
  EXPECT_EQ(HVNetworkCore::serverConfigURL.ToString(), "https://games.test/slots/o/server_config.php");
  ASSERT_EQ(HVNetworkCore::serverList.size(), 1u);
  EXPECT_EQ(HVNetworkCore::serverList[0].ToString(), "https://games.test/slots/");
  EXPECT_EQ(HVNetworkCore::appID, std::string(64, 'a'));
  EXPECT_EQ(HVNetworkCore::slotsID, "99");
  EXPECT_EQ(HVNetworkCore::termsURL, "https://games.test/terms");
  EXPECT_EQ(HVNetworkCore::BuildURL("a/tick.php").url, "https://games.test/slots/a/tick.php");
  platform::Engine::Reset();
  // Shows that an engine reset brings back the built-in values, which the other tests depend on.
  EXPECT_EQ(HVNetworkCore::slotsID, "207");
}

// Exactly one side runs for each response: result together with success, or failure with the
// reason given by the server.
TEST(TransportStatics, CheckResponseCallbacks) {
  struct Case {
    const char* name;
    std::string json;
    int results;
    std::string value;  ///< "k" of the data given to result
    std::vector<std::string> failures;
  };
  const Case cases[] = {
      {"ok with data", R"({"meta":{"status":"ok"},"data":{"k":"v"}})", 1, "v", {}},
      {"ok without data: an empty record", R"({"meta":{"status":"ok"}})", 1, "", {}},
      {"failure: the reason", R"({"meta":{"status":"error","status_reason":"no coins"}})", 0, "", {"no coins"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    httpResponse<httpGenericData> response;
    ASSERT_TRUE(platform::ParseJson(c.json, response));
    int results = 0, successes = 0;
    std::string value;
    std::vector<std::string> failures;
    HVNetworkCore::CheckResponse<httpGenericData>(
        response,
        [&](httpGenericData d) {
          ++results;
          // Looks the key up first, so the empty record given for an answer without data yields an
          // empty string.
          value = d.contains("k") ? d["k"] : "";
        },
        [&] { ++successes; }, [&](std::string r) { failures.push_back(r); });
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(successes, c.results);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(failures, c.failures);
  }
}

}  // namespace
}  // namespace HVEngine::Network
