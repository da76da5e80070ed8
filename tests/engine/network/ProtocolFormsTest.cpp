// What the client puts on the wire, read back from the local game server's
// request log: the login forms field by field, the clock posts are signed
// with, and where request ids come from.
#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/Digest.h"
#include "tests/engine/network/LoginFixture.h"

namespace logintest {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Keeps the logged order and any repeated keys, since both matter to the checks below. An entry
// without "fields" gives an empty list.
Fields FieldsOf(const platform::Json& entry) {
  Fields out;
  for (const auto& f : entry.value("fields", platform::Json::array()))
    out.emplace_back(f[0].get<std::string>(), f[1].get<std::string>());
  return out;
}

std::vector<std::string> Keys(const Fields& fields) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : fields) keys.push_back(k);
  return keys;
}

/// The signature rule on its own: the last value per key, keys in character
/// order, post_hash and post_text left out, "key=value\n" each, salt first.
std::string ExpectedHash(const std::string& salt, const Fields& fields) {
  // Assigning through the map lets a later value replace an earlier one and sorts the keys by
  // character. With salt "s" and the fields b=1, a=2, b=3, the text hashed is "s", then "a=2" and
  // "b=3", each ended by a newline.
  std::map<std::string, std::string> last;
  for (const auto& [k, v] : fields)
    if (k != "post_hash" && k != "post_text") last[k] = v;
  std::string text = salt;
  for (const auto& [k, v] : last) text += k + "=" + v + "\n";
  return platform::Sha256Hex(text);
}

bool AllDigits(const std::string& s) {
  // all_of is true for an empty range, so the empty check is what makes a missing timestamp fail
  // here instead of throwing in std::stoll.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool LowerHex(const std::string& s, std::size_t length) {
  return s.size() == length &&
         std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

using ProtocolFormsTest = LoginFixture;

TEST_F(ProtocolFormsTest, DeviceAndKeyLoginFormsFieldByField) {
  StartNetwork();
  ASSERT_TRUE(RunUntil(&LoggedIn));
  // Both are dereferenced below, so the test has to stop here if the login left either one unset.
  ASSERT_TRUE(HVNetworkCore::sessionSalt && HVNetworkCore::instanceID);
  const std::string salt = *HVNetworkCore::sessionSalt;
  const auto devices = server->Log("o/login_d.php");
  const auto keys = server->Log("d/login_device_player_key.php");
  // One entry each means that neither login was retried, which is why attemptID is expected to be
  // "0" in both forms.
  ASSERT_EQ(devices.size(), 1u);
  ASSERT_EQ(keys.size(), 1u);

  const Fields device = FieldsOf(devices[0]);
  // Comparing the whole key list fixes the order on the wire as well as the names, and the assert
  // keeps the numbered accesses below in range.
  ASSERT_EQ(Keys(device), (std::vector<std::string>{"id", "pass", "appID", "udid", "instance_id", "request_id",
                                                    "timestamp", "attemptID", "post_hash"}));
  EXPECT_EQ(device[0].second, "207");
  EXPECT_EQ(device[1].second, platform::Md5Hex(salt + HVNetworkCore::appID));
  EXPECT_EQ(device[2].second, HVNetworkCore::appID);
  EXPECT_EQ(device[3].second, HVDeviceID::DeviceIDValue());
  EXPECT_EQ(device[4].second, *HVNetworkCore::instanceID);
  EXPECT_TRUE(LowerHex(device[4].second, 32));
  EXPECT_EQ(device[5].second, "") << "no request id before the server named one";
  EXPECT_TRUE(AllDigits(device[6].second));
  EXPECT_EQ(device[7].second, "0");
  // The logged form can be passed whole, because ExpectedHash skips the post_hash it is compared
  // with.
  EXPECT_EQ(device[8].second, ExpectedHash(salt, device));

  const Fields key = FieldsOf(keys[0]);
  ASSERT_EQ(Keys(key), (std::vector<std::string>{"udid", "device_player_key", "force_login", "logout", "request_id",
                                                 "timestamp", "attemptID", "post_hash"}));
  EXPECT_EQ(key[0].second, HVDeviceID::DeviceIDValue());
  EXPECT_EQ(key[1].second, "") << "a first start has no key";
  EXPECT_EQ(key[2].second, "false");
  EXPECT_EQ(key[3].second, "false");
  EXPECT_FALSE(key[4].second.empty()) << "the id the device login's answer named";
  EXPECT_EQ(keys[0].value("request_id_check", ""), "fresh");
  EXPECT_TRUE(AllDigits(key[5].second));
  EXPECT_EQ(key[6].second, "0");
  EXPECT_EQ(key[7].second, ExpectedHash(salt, key));
}

// Takes the current request id, lets a GET be answered with a different one, then posts. The
// post's "fresh" check shows that the id kept through the GET is still the one the server accepts.
TEST_F(ProtocolFormsTest, RequestIdsComeOnlyFromSignedAnswers) {
  TestNetwork* net = StartNetwork();
  ASSERT_TRUE(RunUntil(&LoggedIn));
  ASSERT_TRUE(RunUntil([&] { return !net->IsInitializing(); }));
  net->canTick = false;  // only the calls below
  RunFor(0.5);
  // Read only after ticking is off and another half second has run, so that a late answer to an
  // earlier request is less likely to change the id during the comparison.
  const std::string signedId = HVNetworkCore::requestID;
  bool got = false, posted = false;
  // The pointers are parameters rather than captures because a coroutine copies its parameters
  // into its own frame, while captures stay in the lambda object. What they point to must still
  // outlive the task, hence the wait on the flag below.
  auto get = [](TestNetwork* n, bool* flag) -> platform::Task {
    co_await n->TalkToServer<httpGenericData>("a/tick.php", nullptr, "", nullptr, nullptr, nullptr, nullptr, 0);
    *flag = true;
  };
  net->StartTask(get(net, &got));
  ASSERT_TRUE(RunUntil([&] { return got; }));
  // The null form passed above is what makes this request a GET; the empty Form in the next call
  // makes a POST.
  EXPECT_EQ(server->Log("a/tick.php").back().value("method", ""), "GET");
  EXPECT_EQ(HVNetworkCore::requestID, signedId) << "a get's answer names a decoy id, never taken";
  auto post = [](TestNetwork* n, bool* flag) -> platform::Task {
    co_await n->TalkToServer<httpGenericData>("a/email_opt_in.php", std::make_shared<platform::Form>(), "", nullptr,
                                              nullptr, nullptr, nullptr, 0);
    *flag = true;
  };
  net->StartTask(post(net, &posted));
  ASSERT_TRUE(RunUntil([&] { return posted; }));
  const auto entry = server->Log("a/email_opt_in.php").back();
  EXPECT_EQ(entry.value("request_id_check", ""), "fresh");
  EXPECT_EQ(entry.value("status", ""), "ok") << entry.dump();
}

TEST_F(ProtocolFormsTest, PostsAreSignedWithTheServersClockNotTheDevices) {
  // The device clock is the machine's; the server's runs two hours behind.
  gametest::GameServer behind({.tls = false, .extraArgs = {"--clock-offset", "-7200"}});
  ASSERT_TRUE(behind.Running());
  Prepare(behind.BaseURL(), std::make_unique<platform::VirtualClock>(std::chrono::system_clock::now()));
  TestNetwork* net = StartNetwork();
  ASSERT_TRUE(RunUntil(&LoggedIn));
  ASSERT_TRUE(RunUntil([&] { return !net->IsInitializing(); }));
  bool posted = false;
  auto post = [](TestNetwork* n, bool* flag) -> platform::Task {
    co_await n->TalkToServer<httpGenericData>("a/email_opt_in.php", std::make_shared<platform::Form>(), "", nullptr,
                                              nullptr, nullptr, nullptr, 0);
    *flag = true;
  };
  net->StartTask(post(net, &posted));
  ASSERT_TRUE(RunUntil([&] { return posted; }));
  const auto entry = behind.Log("a/email_opt_in.php").back();
  EXPECT_EQ(entry.value("status", ""), "ok") << entry.dump();
  EXPECT_FALSE(entry.contains("rule")) << entry.dump();
  std::string stamp;
  // There is no break, so if the post was retried the stamp of the last attempt is the one kept.
  for (const auto& [k, v] : FieldsOf(entry))
    if (k == "timestamp") stamp = v;
  ASSERT_TRUE(AllDigits(stamp));
  const auto device =
      std::chrono::duration_cast<std::chrono::microseconds>(platform::Time::UtcNow().time_since_epoch()).count();
  // Both values are microseconds, so dividing by 1e6 gives seconds. A stamp taken from the device
  // clock would give about 0 instead of -7200; the 5 seconds allow for the time between stamping
  // and this reading.
  EXPECT_NEAR(static_cast<double>(std::stoll(stamp) - device) / 1e6, -7200, 5);
}

TEST_F(ProtocolFormsTest, PostsFollowTheRealClockWhateverGameTimeDoes) {
  // A fast run's game time races ahead of the server between answers; the
  // server (at its default slack of seconds) judges the real clock.
  Prepare(server->BaseURL(), std::make_unique<platform::VirtualClock>(std::chrono::system_clock::now()));
  TestNetwork* net = StartNetwork();
  ASSERT_TRUE(RunUntil(&LoggedIn));
  ASSERT_TRUE(RunUntil([&] { return !net->IsInitializing(); }));
  // Puts game time 600 seconds ahead of the real clock, far more than the 5 seconds tolerated
  // below, so a stamp that followed game time could not pass.
  platform::Engine::Tick(600);  // ten minutes of game time in one frame, no answer in between
  bool posted = false;
  auto post = [](TestNetwork* n, bool* flag) -> platform::Task {
    co_await n->TalkToServer<httpGenericData>("a/email_opt_in.php", std::make_shared<platform::Form>(), "", nullptr,
                                              nullptr, nullptr, nullptr, 0);
    *flag = true;
  };
  net->StartTask(post(net, &posted));
  ASSERT_TRUE(RunUntil([&] { return posted; }));
  const auto entry = server->Log("a/email_opt_in.php").back();
  EXPECT_EQ(entry.value("status", ""), "ok") << entry.dump();
  std::string stamp;
  for (const auto& [k, v] : FieldsOf(entry))
    if (k == "timestamp") stamp = v;
  ASSERT_TRUE(AllDigits(stamp));
  // Reads the system clock directly, unlike the previous test, because platform::Time has just
  // been moved ahead by the large tick.
  const auto wall =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  EXPECT_NEAR(static_cast<double>(std::stoll(stamp) - wall) / 1e6, 0, 5);
}

}  // namespace
}  // namespace logintest
