// The lobby's network life against a hostile server: failed exchanges,
// restart storms, redirects, oversized answers, bad salts and server text in
// the log; faults injected by the local game server, frames on virtual time.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "tests/engine/network/LoginFixture.h"

namespace logintest {
namespace {

using platform::Json;

// Lets each test put a fault on one server path and watch how the lobby recovers. Table tests call
// SetUp and TearDown for each row, besides the framework's own calls, so that a row begins with a
// reset server, engine and set of recorders.
class HostileServerTest : public LoginFixture {
 protected:
  // Waits for the end of initialization as well as for the login, so a fault set afterwards meets
  // the running lobby and not its start-up. The checks are EXPECT because ASSERT cannot be used in
  // a function that returns a value.
  TestNetwork* LoggedInLobby() {
    TestNetwork* net = StartNetwork();
    EXPECT_TRUE(RunUntil(&LoggedIn));
    EXPECT_TRUE(RunUntil([&] { return !net->IsInitializing(); }));
    return net;
  }
  // The fault is taken by value, so adding the path leaves the table row unchanged.
  static Json On(const std::string& path, Json fault) {
    fault["path"] = path;
    return fault;
  }
  /// The texts of the logged entries that contain `fragment`, in order.
  static std::vector<std::string> Logged(const platform::LogCapture& log, const std::string& fragment) {
    // Holds copies, which stay valid after the capture is cleared.
    std::vector<std::string> out;
    for (const auto& e : log.Entries())
      if (e.text.find(fragment) != std::string::npos) out.push_back(e.text);
    return out;
  }
};

const char* kKeyLogin = "d/login_device_player_key.php";

// A single bad body is enough to fail the exchange, so those rows use times 1. Dropped and
// timed-out attempts are repeated within one exchange, so their fault stays until it is cleared.
TEST_F(HostileServerTest, TheLobbyLogsInAgainAfterAFailedExchange) {
  const struct {
    const char* name;
    Json fault;
  } cases[] = {
      {"garbage answer", {{"kind", "status"}, {"status", 200}, {"body", "garbage"}, {"times", 1}}},
      {"truncated answer", {{"kind", "malformed"}, {"times", 1}}},
      {"empty answer", {{"kind", "status"}, {"status", 200}, {"body", ""}, {"times", 1}}},
      {"five dropped attempts", {{"kind", "drop"}, {"times", -1}}},
      {"a drip past the time-out",
       {{"kind", "drip"}, {"interval", 0.2}, {"body", std::string(40, ' ')}, {"times", -1}}},
      {"HTTP 400", {{"kind", "status"}, {"status", 400}, {"body", "bad"}, {"times", -1}}},
      // Amounts out of reason fail the answer as a malformed text does.
      {"a balance of 1e300", {{"kind", "patch"}, {"set", {{"meta.stats.Balance_Coins", "1e300"}}}, {"times", 1}}},
      {"a balance past the bound", {{"kind", "patch"}, {"set", {{"meta.stats.Balance_Coins", "2e12"}}}, {"times", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    HVNetworkCore::requestTimeout = 0.5;  // real seconds: the drip outlasts it
    LoggedInLobby();
    const int logins = Count(kKeyLogin);
    ASSERT_TRUE(server->Fault(On("a/tick.php", c.fault)));
    // No frame has run since the fault was set, so this is the balance from before the failing
    // tick.
    const double balance = HVSharedData::playerBalance.Value();
    ASSERT_TRUE(RunUntil([] { return !LoggedIn(); })) << "the tick fails and logs the player out";
    EXPECT_EQ(HVSharedData::playerBalance.Value(), balance) << "nothing of the failed answer is applied";
    // Cleared before any further frame; a lasting fault would fail the next ticks too and spoil
    // the count of exactly one new login.
    ASSERT_TRUE(server->Control("fault/clear"));
    ASSERT_TRUE(RunUntil(&LoggedIn)) << "the heartbeat logs in again";
    EXPECT_EQ(Count(kKeyLogin), logins + 1);
    const int answered = HVNetworkGame::ticksAnswered;
    EXPECT_TRUE(RunUntil([&] { return HVNetworkGame::ticksAnswered > answered; })) << "and ticks again";
    EXPECT_EQ(HVNetworkGame::reloginCount, 1);
    TearDown();
  }
}

TEST_F(HostileServerTest, LoginsAfterFailuresWaitLongerEachTimeUntilATickIsAnswered) {
  LoggedInLobby();
  platform::LogCapture log;
  ASSERT_TRUE(server->Fault(On("a/tick.php", {{"kind", "status"}, {"status", 200}, {"body", "x"}, {"times", -1}})));
  // The pauses add up to 3 + 6 + 12 + 24 + 30 = 75 s, more than the default 30 s of RunUntil. The
  // last would double to 48 s but is capped at 30.
  ASSERT_TRUE(RunUntil([&] { return Logged(log, "logging in again").size() >= 6; }, 300));
  // The first login at the next beat, then a pause doubling from one beat up to 30 s.
  const std::vector<std::string> expected = {"", " in 3 s", " in 6 s", " in 12 s", " in 24 s", " in 30 s"};
  const auto logged = Logged(log, "logging in again");
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(logged[i], "Logged out by a failed exchange; logging in again" + expected[i]) << i;

  ASSERT_TRUE(server->Control("fault/clear"));
  const int answered = HVNetworkGame::ticksAnswered;
  // The pause under way can last 30 s before the login and its tick, hence the longer limit.
  ASSERT_TRUE(RunUntil([&] { return HVNetworkGame::ticksAnswered > answered; }, 120));
  // Drops the earlier entries, so that index 0 below is the message for the new failure.
  log.Clear();
  ASSERT_TRUE(server->Fault(On("a/tick.php", {{"kind", "status"}, {"status", 200}, {"body", "x"}, {"times", 1}})));
  ASSERT_TRUE(RunUntil([&] { return !Logged(log, "logging in again").empty(); }));
  EXPECT_EQ(Logged(log, "logging in again")[0], "Logged out by a failed exchange; logging in again")
      << "an answered tick in between starts the pause afresh";
}

TEST_F(HostileServerTest, RestartsAfterANewLoginWaitLongerEachTimeAndAreCounted) {
  const struct {
    int status;
    const char* body;
    int restarts;  ///< to watch
  } cases[] = {{500, "oops", 7}, {404, "gone", 4}, {503, "busy", 4}, {401, "Invalid Device Session", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    SetUp();
    LoggedInLobby();
    const int logins = Count(kKeyLogin);
    platform::LogCapture log;
    ASSERT_TRUE(
        server->Fault(On("a/tick.php", {{"kind", "status"}, {"status", c.status}, {"body", c.body}, {"times", -1}})));
    std::vector<double> at;  ///< unscaled engine time of each restart
    // The predicate runs once per frame and notes the time at which each higher count is first
    // seen. Seven restarts are separated by 1 + 2 + 4 + 8 + 16 + 30 = 61 s, which fits into the 90
    // s.
    ASSERT_TRUE(RunUntil(
        [&] {
          while (static_cast<int>(at.size()) < HVNetworkCore::restartCount)
            at.push_back(platform::Time::UnscaledTime());
          return HVNetworkCore::restartCount >= c.restarts;
        },
        90));
    // Six pauses cover the gaps between seven restarts; a row with more restarts needs more
    // entries here.
    const double pauses[] = {1, 2, 4, 8, 16, 30};
    const auto logged = Logged(log, "restarts after a new login");
    ASSERT_GE(logged.size(), static_cast<std::size_t>(c.restarts));
    for (int i = 0; i + 1 < c.restarts; ++i) {
      SCOPED_TRACE(i);
      const double pause = pauses[i];
      // Entry i announces the pause between at[i] and at[i + 1]: a restart is counted when it is
      // scheduled, not when the call goes out again.
      EXPECT_EQ(logged[static_cast<std::size_t>(i)], "Call a/tick.php restarts after a new login in " +
                                                         std::to_string(static_cast<int>(pause)) + " s (restart " +
                                                         std::to_string(i + 1) + " of the run)");
      // Frames of 1/30 s carry the next restart at most one frame late.
      const double gap = at[static_cast<std::size_t>(i) + 1] - at[static_cast<std::size_t>(i)];
      EXPECT_GE(gap, pause - 1e-6);
      EXPECT_LT(gap, pause + 0.5);
    }
    // The run stops in the frame that counts the latest restart, whose pause and login are still
    // to come: seven restarts mean six logins.
    EXPECT_EQ(Count(kKeyLogin) - logins, HVNetworkCore::restartCount - 1) << "one login before each restarted call";
    TearDown();
  }
}

TEST_F(HostileServerTest, RedirectsNeverCarryTheDevicesCredentialsAnywhere) {
  // The target is a port of the same server, so a followed redirect would appear in the request
  // log that Count reads. Status 307 keeps method and body, so following it would send the
  // credentials again.
  const std::string elsewhere = "http://localhost:" + std::to_string(server->Port()) + "/stolen.php";
  const struct {
    const char* name;
    const char* path;
    bool firstLogin;  ///< the redirect meets the start-up's login; else a later tick
  } cases[] = {
      {"device login", "o/login_d.php", true},
      {"key login with the stored key", kKeyLogin, true},
      {"a tick", "a/tick.php", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // The pointer difference is the row index, which gives each row its own key, such as
    // "stored-key-0".
    const std::string key = "stored-key-" + std::to_string(&c - cases);
    HVPlayerPrefs::SetString("tokenkey", key);
    MakePlayer(key);
    // A tick can only be redirected after a normal login, while the login rows need the fault in
    // place before the network starts.
    if (!c.firstLogin) LoggedInLobby();
    ASSERT_TRUE(
        server->Fault(On(c.path, {{"kind", "redirect"}, {"status", 307}, {"location", elsewhere}, {"times", -1}})));
    if (c.firstLogin) StartNetwork();
    // Being logged out ends the wait only in the tick row; the login rows begin logged out and
    // would pass at once.
    ASSERT_TRUE(RunUntil([&] { return screens.open.contains("NoConnection") || (!c.firstLogin && !LoggedIn()); }));
    // Without this, a client that sent nothing would also pass the next check.
    EXPECT_GE(Count(c.path), 1) << "the client asked";
    EXPECT_EQ(Count("stolen.php"), 0) << "and followed nowhere";
    TearDown();
  }
}

// With no announced length the limit can only be enforced by counting the bytes as they arrive.
// Both rows offer 64 MiB against a limit of 65536 bytes, and the five log entries are the five
// attempts of one exchange.
TEST_F(HostileServerTest, AnAnswerLargerThanTheLimitFailsItsAttempt) {
  const struct {
    const char* name;
    bool announce;
  } cases[] = {{"announced length", true}, {"endless", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    LoggedInLobby();
    // Lowered after the login, so the start-up answers do not have to fit.
    HVNetworkCore::maxAnswerBytes = 64 * 1024;
    platform::LogCapture log;
    ASSERT_TRUE(server->Fault(
        On("a/tick.php", {{"kind", "big"}, {"size", 64 << 20}, {"announce", c.announce}, {"times", -1}})));
    ASSERT_TRUE(RunUntil([] { return !LoggedIn(); }));
    EXPECT_EQ(log.Count("No answer from the server: \"the answer is larger than 65536 bytes\""), 5)
        << "each attempt failed\n"
        << log.Text();
    TearDown();
  }
}

// Sizes are in bytes: the last letter of the non-ASCII row takes two in UTF-8, which makes five.
// The control-character literal is split because "\x01cd" would be read as one long hex escape.
TEST_F(HostileServerTest, ASaltMustBeAShortPrintableText) {
  const struct {
    const char* name;
    Json fault;
    const char* logged;
  } cases[] = {
      {"too long",
       {{"kind", "status"}, {"status", 200}, {"body", std::string(300, 'a')}},
       "unusable salt of 300 bytes"},
      {"a blank inside", {{"kind", "status"}, {"status", 200}, {"body", "two words"}}, "unusable salt of 9 bytes"},
      {"a control character",
       {{"kind", "status"},
        {"status", 200},
        {"body",
         "ab\x01"
         "cd"}},
       "unusable salt of 5 bytes"},
      {"not ASCII", {{"kind", "status"}, {"status", 200}, {"body", "caf\xc3\xa9"}}, "unusable salt of 5 bytes"},
      {"200 MB", {{"kind", "big"}, {"size", 200 << 20}}, "larger than 4194304 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    platform::LogCapture log;
    // The faults give no times, and the test counts on them being used up once the dialog shows,
    // since the next attempt must get a good salt.
    ASSERT_TRUE(server->Fault(On("o/device_salt.php", c.fault)));
    StartNetwork();
    // The only server gave no usable salt: the no-connection dialog, then a good salt.
    ASSERT_TRUE(RunUntil([&] { return screens.open.contains("NoConnection"); }));
    EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    // Closes the recorded dialog, which otherwise stays open; the network then tries again.
    screens.open.erase("NoConnection");
    ASSERT_TRUE(RunUntil(&LoggedIn));
    ASSERT_TRUE(HVNetworkCore::sessionSalt);
    EXPECT_EQ(HVNetworkCore::sessionSalt->size(), 32u) << "the server's own salt";
    // The oversized row has no body text to search for.
    if (c.fault.value("kind", "") == "status") {
      EXPECT_FALSE(log.Contains(c.fault.value("body", ""))) << "a salt is never logged";
    }
    TearDown();
  }
}

TEST_F(HostileServerTest, ServerTextReachesTheLogQuotedAndBounded) {
  // Written to the log unescaped, this would start a second line that looks like an entry of its
  // own.
  const std::string forged = "x\nerror: forged";
  const struct {
    const char* name;
    // In the first row the server list is JSON text inside a JSON string, so the newline becomes
    // real only after the second parse. The second row is never closed and holds 204800 filler
    // bytes, far above the 600 allowed per entry.
    std::string config;  ///< the server-config answer
    const char* logged;
  } cases[] = {
      {"an entry name holding a newline",
       Json{{"data", {{"config", Json{{"servers", {{forged, "not a url"}}}}.dump()}}}}.dump(),
       "is not a server address"},
      {"an unreadable config of 200 KB", "{\"data\": \"" + std::string(200 * 1024, 'y') + "\n" + forged,
       "Server config unreadable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    platform::LogCapture log;
    ASSERT_TRUE(server->Fault(
        On("o/server_config.php", {{"kind", "status"}, {"status", 200}, {"body", c.config}, {"times", 1}})));
    StartNetwork();
    ASSERT_TRUE(RunUntil(&LoggedIn)) << "the built-in server list serves";
    EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    // Covers all entries of the start-up, not just the one expected above.
    for (const auto& e : log.Entries()) {
      EXPECT_EQ(e.text.find('\n'), std::string::npos) << "one entry, one line: " << e.text;
      EXPECT_LT(e.text.size(), 600u);
    }
    TearDown();
  }
}

}  // namespace
}  // namespace logintest
