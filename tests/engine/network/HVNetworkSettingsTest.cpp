/*
 * Turns JSON text and command-line options into network settings and checks the outcome, including
 * how the amount bounds reach static state of HVNetworkCore. The tests are mostly tables: a row
 * starts from a default-constructed object, feeds it one input, then compares the result and the
 * fields. Refused input has to leave the compared fields as they were. ApplySettings writes state
 * that outlives the test, so the test that calls it applies the defaults again at the end.
 */
#include "engine/network/HVNetworkSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/network/HVNetworkCore.h"

namespace HVEngine::Network {
namespace {

// Has the length and letter case that an appID needs: the table below refuses 64 upper-case
// letters and a three-letter text.
const std::string kKey(64, 'a');

TEST(HVNetworkSettings, ShippedConfigLoads) {
  HVNetworkSettings s;
  std::string error;
  ASSERT_TRUE(s.LoadFile(std::string(HV_SOURCE_DIR) + "/data/config.json", error)) << error;
  EXPECT_EQ(s.slotsID, "207");
  EXPECT_EQ(s.Problem(), "");
}

TEST(HVNetworkSettings, LoadText) {
  const struct {
    const char* name;
    std::string json;
    bool ok;
    const char* errorPart;  ///< with ok false
    // Expected only with ok true; refused rows leave these blank and are compared with the copy
    // taken before loading.
    std::string baseURL, configURL;
  } cases[] = {
      {"empty object keeps defaults", "{}", true, "", "https://localhost/", "https://localhost/o/server_config.php"},
      {"base URL derives the config URL", R"({"baseURL":"http://127.0.0.1:9/"})", true, "", "http://127.0.0.1:9/",
       "http://127.0.0.1:9/o/server_config.php"},
      {"own config URL", R"({"serverConfigURL":"https://c.test/cfg"})", true, "", "https://localhost/",
       "https://c.test/cfg"},
      {"unknown members ignored", R"({"other":1,"appID":")" + kKey + R"("})", true, "", "https://localhost/",
       "https://localhost/o/server_config.php"},
      {"not JSON", "{", false, "do not parse", "", ""},
      {"not an object", "[]", false, "JSON object", "", ""},
      {"number where a text belongs", R"({"slotsID":207})", false, "slotsID must be a text", "", ""},
      {"base URL without slash", R"({"baseURL":"https://a.test"})", false, "baseURL", "", ""},
      {"base URL of another scheme", R"({"baseURL":"file:///etc/"})", false, "baseURL", "", ""},
      {"upper-case key", R"({"appID":")" + std::string(64, 'A') + R"("})", false, "appID", "", ""},
      {"short key", R"({"appID":"abc"})", false, "appID", "", ""},
      {"push id not a GUID", R"({"pushAppID":"x"})", false, "pushAppID", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HVNetworkSettings s;
    const HVNetworkSettings before = s;
    std::string error;
    // A wrong result ends the whole test, because the branch below would then check the wrong
    // expectations.
    ASSERT_EQ(s.LoadText(c.json, error), c.ok) << error;
    if (c.ok) {
      EXPECT_EQ(s.baseURL, c.baseURL);
      EXPECT_EQ(s.ServerConfigURL(), c.configURL);
    } else {
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
      EXPECT_EQ(s.baseURL, before.baseURL) << "nothing changed";
      EXPECT_EQ(s.appID, before.appID);
    }
    // Matters for the upper-case key, whose error must name appID without quoting the value.
    EXPECT_EQ(error.find("AAAA"), std::string::npos) << "the key is never repeated";
  }
}

// Both ends, 1024 and 1073741824, are allowed. The row 18446744073709551615 is the largest
// unsigned 64-bit number, and -4096 would turn into a huge size if converted to unsigned, so the
// range has to be checked without wrapping.
TEST(HVNetworkSettings, AnswerSizeLimitIsAWholeNumberInItsRange) {
  const struct {
    std::string value;
    bool ok;
    std::size_t bytes;
  } cases[] = {
      {"1024", true, 1024},
      {"1073741824", true, 1073741824},
      {"1023", false, 0},
      {"1073741825", false, 0},
      {"18446744073709551615", false, 0},
      {"-4096", false, 0},
      {"4096.5", false, 0},
      {"\"4096\"", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    HVNetworkSettings s;
    std::string error;
    // The value is spliced in unquoted, so the row that brings its own quotes arrives as a JSON
    // string and is refused.
    ASSERT_EQ(s.LoadText(R"({"maxAnswerBytes":)" + c.value + "}", error), c.ok) << error;
    EXPECT_EQ(s.maxAnswerBytes, c.ok ? c.bytes : HVNetworkSettings{}.maxAnswerBytes);
    if (!c.ok) {
      EXPECT_NE(error.find("maxAnswerBytes"), std::string::npos) << error;
    }
  }
}

TEST(HVNetworkSettings, AmountBoundsArePositiveAndReachTheTransport) {
  const struct {
    std::string json;
    bool ok;
  } cases[] = {
      {R"({"maxCoins": 5e9, "maxCount": 500, "maxWinTimesBet": 1000})", true},
      {R"({"maxCoins": 0})", false},
      {R"({"maxCoins": -1})", false},
      {R"({"maxCoins": 1e16})", false},
      {R"({"maxCoins": "1e9"})", false},
      {R"({"maxCount": 0})", false},
      {R"({"maxCount": 2.5})", false},
      {R"({"maxWinTimesBet": 0})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    HVNetworkSettings s;
    std::string error;
    EXPECT_EQ(s.LoadText(c.json, error), c.ok) << error;
    if (!c.ok) {
      EXPECT_EQ(s.maxCoins, HVNetworkSettings{}.maxCoins) << "a bad value changes nothing";
    }
  }
  HVNetworkSettings s;
  std::string error;
  ASSERT_TRUE(s.LoadText(R"({"maxCoins": 5e9, "maxCount": 500, "maxWinTimesBet": 1000})", error));
  HVNetworkCore::ApplySettings(s);
  EXPECT_EQ(HVNetworkCore::bounds.maxCoins, 5e9);
  EXPECT_EQ(HVNetworkCore::bounds.maxCount, 500);
  EXPECT_EQ(HVNetworkCore::bounds.maxWinTimesBet, 1000);
  // The bounds are static; without this, later tests in the same process would run with 5e9, 500
  // and 1000.
  HVNetworkCore::ApplySettings(HVNetworkSettings{});
}

// A recognised option is removed together with its value, and the others keep their order: of the
// seven arguments in the mixed row, four are taken and three remain. On failure the list stays
// whole.
TEST(HVNetworkSettings, ApplyOptionsTakesItsOwnAndLeavesTheRest) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    bool ok;
    std::vector<std::string> rest;
    std::string baseURL;
  } cases[] = {
      {"mixed",
       {"--fast", "--base-url", "http://127.0.0.1:5/", "--seconds", "3", "--app-id", kKey},
       true,
       {"--fast", "--seconds", "3"},
       "http://127.0.0.1:5/"},
      {"none of ours", {"--buy", "coins"}, true, {"--buy", "coins"}, "https://localhost/"},
      {"missing value", {"--base-url"}, false, {"--base-url"}, "https://localhost/"},
      {"bad value", {"--slots-id", "x1", "--fast"}, false, {"--slots-id", "x1", "--fast"}, "https://localhost/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HVNetworkSettings s;
    // ApplyOptions edits the list in place, so it gets a copy of the const row.
    auto args = c.args;
    std::string error;
    EXPECT_EQ(s.ApplyOptions(args, error), c.ok) << error;
    EXPECT_EQ(args, c.rest);
    EXPECT_EQ(s.baseURL, c.baseURL);
  }
}

}  // namespace
}  // namespace HVEngine::Network
