/*
 * Reads JSON into C++ values and records, writes them back, and checks the results and the error
 * texts. A record's Fields method hands each member's name and reference to a visitor, and
 * ParseJson, FromJson and ToJson reach the members through it. Single values are checked in tables
 * by CheckCases; Game and Answer cover defaults, nesting, maps and failed reads. Further tests
 * compare the parser with the library's own and repeat reading and writing under comma decimals.
 * That last test changes the locale and LOCPATH of the whole process, so it restores both before
 * its first assertion.
 */
#include "platform/data/Json.h"

#include <stdlib.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <locale>

#include <gtest/gtest.h>

namespace platform {
namespace {

// A record with one member, so that a single value takes the same route as a member of a real
// record. Failed reads therefore carry the member's name, which CheckCases looks for as "v: ".
template <class T>
struct Box {
  T v{};
  template <class F>
  void Fields(F&& f) {
    f("v", v);
  }
};

template <class T>
struct Case {
  const char* json;  ///< the member's value as written in the document
  bool ok;
  T expected{};
};

/// Reads {"v": <json>} into a T and checks the outcome of every case.
template <class T>
void CheckCases(std::initializer_list<Case<T>> cases) {
  for (const auto& c : cases) {
    // A new box per case starts value-initialised, so no result carries over from the case before.
    Box<T> box;
    std::string error;
    const bool ok = ParseJson(std::string("{\"v\":") + c.json + "}", box, &error);
    EXPECT_EQ(ok, c.ok) << c.json << " -> " << error;
    // Values are compared only when the read succeeded as planned. Failing cases leave expected at
    // T{}, which says nothing about the box.
    if (ok && c.ok) {
      EXPECT_EQ(box.v, c.expected) << c.json;
    }
    if (!ok) {
      EXPECT_TRUE(error.starts_with("v: ")) << error;
    }
  }
}

TEST(JsonRead, IntegersFromNumbersAndTexts) {
  // A fraction is accepted only when it is zero: 5.0 gives 5 and the text "1e3" gives 1000, while
  // 2.5 fails instead of being cut to 2. The two long numbers lie one step outside the 32-bit
  // range on either side.
  CheckCases<int>({{"5", true, 5},
                   {"\"5\"", true, 5},
                   {"\" 12 \"", true, 12},
                   {"5.0", true, 5},
                   {"\"1e3\"", true, 1000},
                   {"true", true, 1},
                   {"2.5", false},
                   {"\"2.5\"", false},
                   {"\"abc\"", false},
                   {"2147483648", false},
                   {"-2147483649", false},
                   {"[1]", false},
                   {"{}", false}});
  // 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992, so an exact
  // match shows that the text did not pass through floating point. 9223372036854775808 is
  // INT64_MAX + 1 and must fail rather than wrap.
  CheckCases<std::int64_t>({{"\"9007199254740993\"", true, 9007199254740993},  // beyond double precision
                            {"9223372036854775807", true, INT64_MAX},
                            {"-9223372036854775808", true, INT64_MIN},
                            {"9223372036854775808", false},
                            {"1e19", false}});
  // Values above INT64_MAX have to survive both as numbers and as texts. 1.5e3 is written with a
  // fraction but is the whole number 1500, so it is accepted.
  CheckCases<std::uint64_t>({{"18446744073709551615", true, UINT64_MAX},
                             {"\"18446744073709551615\"", true, UINT64_MAX},
                             {"1.5e3", true, 1500},
                             {"-1", false},
                             {"\"-1\"", false},
                             {"\"18446744073709551616\"", false}});
}

TEST(JsonRead, FloatsFromNumbersAndTexts) {
  CheckCases<double>({{"1.5", true, 1.5},
                      {"\"1.5\"", true, 1.5},
                      {"\"-0.25\"", true, -0.25},
                      {"3", true, 3},
                      {"true", true, 1},
                      {"\"1,5\"", false},
                      {"\"nan\"", false},
                      {"\"\"", false},
                      {"{}", false}});
  // 1e-50 is too small for a float and becomes 0, which still counts as success. 1e39 exceeds the
  // largest float, about 3.4e38, and fails instead of turning into infinity.
  CheckCases<float>({{"\"0.1\"", true, 0.1f}, {"1e-50", true, 0.0f}, {"1e39", false}, {"-1e39", false}});
}

TEST(JsonRead, TextsAndBooleans) {
  // A number or boolean read into a text becomes its JSON spelling with no digit lost. Objects and
  // arrays have no such text and fail.
  CheckCases<std::string>({{"\"x\"", true, "x"},
                           {"12", true, "12"},
                           {"-3", true, "-3"},
                           {"1.5", true, "1.5"},
                           {"18446744073709551615", true, "18446744073709551615"},
                           {"true", true, "true"},
                           {"{}", false},
                           {"[]", false}});
  // An empty text reads as false, and "True" shows that a capital letter is accepted. Other words,
  // such as "yes", are refused rather than taken as false.
  CheckCases<bool>({{"true", true, true},
                    {"1", true, true},
                    {"0", true, false},
                    {"\"True\"", true, true},
                    {"\"false\"", true, false},
                    {"\"\"", true, false},
                    {"\"yes\"", false},
                    {"[]", false}});
}

struct Game {
  std::string key;
  // level, odds and name start at values that are neither zero nor empty, so a member that kept
  // its default can be told from one that was cleared.
  int level = 1;
  double odds = 0.5;
  // A null in the document leaves "unnamed" in place, while an empty optional is written as null.
  // An empty name therefore does not survive writing and reading back.
  std::optional<std::string> name = "unnamed";
  template <class F>
  void Fields(F&& f) {
    f("key", key);
    f("level", level);
    f("odds", odds);
    f("name", name);
  }
  // Compares every member, the floating-point ones exactly, so the test values must read back
  // without rounding differences.
  bool operator==(const Game&) const = default;
};

struct Answer {
  std::vector<Game> games;
  // Keeps entries in the order they were added, unlike counts below, which sorts by key.
  OrderedMap<std::string> labels;
  std::map<std::string, int> counts;
  Json extra;
  float volume = 1;
  std::optional<int> bonus;
  template <class F>
  void Fields(F&& f) {
    f("games", games);
    f("labels", labels);
    f("counts", counts);
    f("extra", extra);
    f("volume", volume);
    f("bonus", bonus);
  }
  bool operator==(const Answer&) const = default;
};

TEST(JsonRecord, AbsentAndNullMembersKeepDefaultsUnknownOnesAreIgnored) {
  Answer a;
  // The null after the first game still takes a place in the list, hence two games. The unknown
  // members x and zzz are passed over whether they hold a list or a number.
  ASSERT_TRUE(ParseJson(R"({"games":[{"key":"k","level":null,"name":null,"x":[1]},null],"volume":null,"zzz":1})", a));
  ASSERT_EQ(a.games.size(), 2u);
  EXPECT_EQ(a.games[0], (Game{"k", 1, 0.5, "unnamed"}));
  EXPECT_EQ(a.games[1], Game{});  // a null element is a default record
  EXPECT_EQ(a.volume, 1.0f);
  EXPECT_FALSE(a.bonus.has_value());
  EXPECT_TRUE(a.extra.is_null());
}

TEST(JsonRecord, AFailedReadNamesTheMemberAndLeavesTheTargetAsItWas) {
  Answer a;
  // These values differ from the defaults, so a target reset by the failed read would be noticed
  // as well as a half-filled one.
  a.games = {Game{"before"}};
  a.volume = 0.25f;
  std::string error;
  // volume comes first and is valid by itself; the read fails later, in the second game. The 0.5
  // must not have reached the target by then.
  EXPECT_FALSE(ParseJson(R"({"volume":0.5,"games":[{"key":"a"},{"level":2.5}]})", a, &error));
  // The path joins member names with dots and counts list places from 0, so the second game's
  // level is games[1].level.
  EXPECT_EQ(error, "games[1].level: not an integer: 2.5");
  ASSERT_EQ(a.games.size(), 1u);
  EXPECT_EQ(a.games[0].key, "before");
  EXPECT_EQ(a.volume, 0.25f);

  EXPECT_FALSE(ParseJson(R"({"labels":{"a":{"b":1}}})", a, &error));
  EXPECT_EQ(error, "labels.a: expected a text, found an object");
  EXPECT_FALSE(ParseJson("[1,2]", a, &error));
  // The document itself is of the wrong kind here, so there is no member path in front of the
  // message.
  EXPECT_EQ(error, "expected an object");
}

TEST(JsonRecord, MapsKeepDocumentOrderAndAnyValuesStayJson) {
  Answer a;
  ASSERT_TRUE(ParseJson(R"({"labels":{"z":"1","a":2,"m":null},"counts":{"b":2,"a":"1"},
                            "extra":{"b":[1,{"y":2,"x":1}],"a":"t"}})",
                        a));
  // Copied into a list of pairs so that the order is compared too: z stays ahead of a. The number
  // 2 arrives as the text "2", and null as an empty text.
  std::vector<std::pair<std::string, std::string>> labels(a.labels.begin(), a.labels.end());
  EXPECT_EQ(labels, (std::vector<std::pair<std::string, std::string>>{{"z", "1"}, {"a", "2"}, {"m", ""}}));
  EXPECT_EQ(a.counts, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
  EXPECT_EQ(DumpJson(a.extra), R"({"b":[1,{"y":2,"x":1}],"a":"t"})");

  // labels held three entries before this read, so finding it empty also shows that a read
  // replaces a map instead of adding to it.
  ASSERT_TRUE(ParseJson(R"({"labels":[]})", a));  // servers send [] for an empty map
  EXPECT_TRUE(a.labels.empty());
  // Only an empty list may stand for an empty map; one with elements is an error.
  EXPECT_FALSE(ParseJson(R"({"labels":[1]})", a));
  ASSERT_TRUE(ParseJson(R"({"games":[[]]})", a));  // and [] for an empty object
  ASSERT_EQ(a.games.size(), 1u);
  EXPECT_EQ(a.games[0], Game{});
  EXPECT_FALSE(ParseJson(R"({"games":[[1]]})", a));
}

TEST(JsonRecord, ParsingTextAndMappingADocumentAgreeAndTheDocumentIsLeftWhole) {
  const std::string text = R"({"games":[{"key":"a long key that does not fit a short text","name":"n"}],
                               "labels":{"z":"a label long enough to live on the heap"},
                               "extra":{"b":[1,{"y":"deep text of some length, moved or copied"}]}})";
  Answer fromText;
  ASSERT_TRUE(ParseJson(text, fromText));  // maps the document it parsed, then drops it
  const Json doc = *ParseJsonText(text);
  Json kept = doc;
  Answer fromDocument;
  ASSERT_TRUE(FromJson(kept, fromDocument));  // a caller's document is only read
  EXPECT_EQ(fromText, fromDocument);
  // Moving out of a long text usually leaves the source empty, so a read that moved from the
  // caller's document would make kept differ from doc.
  EXPECT_EQ(kept, doc);
  EXPECT_EQ(fromText.games[0].key, "a long key that does not fit a short text");
  EXPECT_EQ(DumpJson(fromText.extra), R"({"b":[1,{"y":"deep text of some length, moved or copied"}]})");
}

TEST(JsonWrite, FieldsInDeclarationOrderAndReadBackEqual) {
  Answer a;
  a.games = {Game{"g1", 3, 0.125, std::nullopt}};
  // z goes in before a, so the expected text can tell insertion order from sorted order.
  a.labels["z"] = "last";
  a.labels["a"] = "first";
  // Widened to a double, 0.1f would print as 0.10000000149011612. The expected 0.1 requires floats
  // to be written with their own precision.
  a.volume = 0.1f;
  a.bonus = 7;
  a.extra = Json::parse(R"({"q":[true,null]})");
  const std::string text = DumpJson(ToJson(a));
  EXPECT_EQ(text, R"({"games":[{"key":"g1","level":3,"odds":0.125,"name":null}],"labels":{"z":"last","a":"first"},)"
                  R"("counts":{},"extra":{"q":[true,null]},"volume":0.1,"bonus":7})");
  Answer back;
  // The read has to replace this list; if it appended, back would hold two games and differ from
  // a.
  back.games = {Game{"stale"}};
  ASSERT_TRUE(ParseJson(text, back));
  back.games[0].name.reset();  // null keeps the default; the writer wrote none
  EXPECT_EQ(back, a);
}

TEST(JsonParse, MalformedTextFailsWithWhereAndWhy) {
  struct Bad {
    std::string text;
    const char* fragment;
  };
  const Bad cases[] = {
      {"", "line 1, column 1"},
      {R"({"a":1,})", "line 1, column 8"},
      {"{\n\"a\": tru\n}", "line 3"},
      {R"({"a":1} x)", "line 1, column 9"},
      {"\"\xff\"", "invalid"},
      {"[1e999]", "number overflow"},
      {std::string(100000, '['), "nested deeper than 256 levels at byte 257"},
  };
  for (const Bad& c : cases) {
    std::string error;
    Json out;
    // Cut to 20 characters so that a failure does not print all 100000 brackets.
    EXPECT_FALSE(ParseJson(c.text, out, &error)) << c.text.substr(0, 20);
    EXPECT_TRUE(error.starts_with("malformed JSON: ")) << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
  // Exactly 256 levels is still allowed; the limit is inclusive.
  const std::string deepest = std::string(256, '[') + std::string(256, ']');
  EXPECT_TRUE(ParseJsonText(deepest).has_value());
  EXPECT_TRUE(ParseJsonText(R"(["[[[[", "\"{{{{"])").has_value());  // brackets inside texts do not nest
}

TEST(JsonParse, BuildsTheSameDocumentsAsTheLibrarysOwnParser) {
  std::string wide = "{";  // enough members for the hashed search of repeated keys
  // 40 members share 30 names, so k0 to k9 occur twice. k0 is written as 0 and again as 30, and
  // must end up in its first place with the value 30.
  for (int i = 0; i < 40; ++i) wide += "\"k" + std::to_string(i % 30) + "\":" + std::to_string(i) + ",";
  wide += "\"last\":{\"a\":1,\"a\":[2]}}";
  const std::string docs[] = {
      R"({"b":1,"a":{"z":[1,2,{"y":null,"x":true}],"e":{}},"c":[],"d":"t"})",
      R"({"a":1,"b":2,"a":3})",  // a repeated key: first place, last value
      wide,
      R"(["\u00e9\ud83d\ude00\n\"\\", -0, 0.5, -1.5e-3, 18446744073709551615, -9223372036854775808, 1e300])",
      R"(  "just a text"  )",
      "42",
      "[[[[[]]]],{}]",
  };
  for (const std::string& doc : docs) {
    const auto ours = ParseJsonText(doc);
    ASSERT_TRUE(ours.has_value()) << doc;
    const Json reference = Json::parse(doc);
    EXPECT_EQ(*ours, reference) << doc;
    EXPECT_EQ(DumpJson(*ours), DumpJson(reference)) << doc;  // member order too
  }
}

/// Writes "," for decimals and "." between thousands, as German does.
struct CommaDecimals : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The character holds the number 3 as a group size, not the digit '3'. A stream using this facet
  // would print 1234.5 as 1.234,5.
  std::string do_grouping() const override { return "\3"; }
};

// Returns true only if the locale exists and really uses a comma. A locale that exists but uses
// another sign stays switched on, so the caller has to restore the old one even after false.
bool CommaCLocale(const char* name) {
  return std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',';
}

/// Switches the C locale to one with "," decimals: an installed one, else one
/// made with localedef in the test's temporary folder (kept for later runs).
bool UseCommaCLocale() {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8"})
    if (CommaCLocale(name)) return true;
  const std::string folder = ::testing::TempDir() + "hv_locales";
  // A folder left by an earlier run saves calling localedef again.
  if (!std::filesystem::exists(folder + "/de_DE.UTF-8")) {
    std::filesystem::create_directories(folder);
    const std::string make = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) return false;
  }
  ::setenv("LOCPATH", folder.c_str(), 1);
  // The C library looks for locales in the folder LOCPATH names, so the variable has to be set
  // before this call.
  return CommaCLocale("de_DE.UTF-8");
}

TEST(JsonLocale, NumbersUseDotDecimalsUnderACommaLocale) {
  // Copied into a string, because a later setlocale call may overwrite the text the returned
  // pointer refers to.
  const std::string oldC = std::setlocale(LC_ALL, nullptr);
  const std::locale oldCpp = std::locale();
  const char* path = std::getenv("LOCPATH");
  const std::optional<std::string> oldPath = path ? std::optional<std::string>(path) : std::nullopt;
  const bool cLocale = UseCommaCLocale();
  // The new locale object owns the facet and deletes it, so no delete is needed here.
  std::locale::global(std::locale(std::locale(), new CommaDecimals));
  if (!cLocale) std::cout << "no comma-decimal C locale available: checking the C++ locale only\n";

  Answer a;
  // Results are only stored while the comma locale is on and judged after it is gone. A failing
  // ASSERT here would return early and leave the locale switched for later tests.
  const bool ok = ParseJson(R"({"games":[{"key":2.5,"level":"3","odds":"0.75"},{"odds":1.25}],"volume":"0.5"})", a);
  const std::string written = DumpJson(ToJson(Box<double>{1234.5}));
  const std::string formatted = FormatNumber(0.1);

  // With a dot locale strtod would stop at the comma and give 0.
  const double cLocaleParse = std::strtod("0,5", nullptr);  // proves the switch took hold
  std::setlocale(LC_ALL, oldC.c_str());
  std::locale::global(oldCpp);
  if (oldPath)
    ::setenv("LOCPATH", oldPath->c_str(), 1);
  else
    ::unsetenv("LOCPATH");
  if (cLocale) {
    EXPECT_EQ(cLocaleParse, 0.5);
  }
  ASSERT_TRUE(ok);
  EXPECT_EQ(a.games[0], (Game{"2.5", 3, 0.75, "unnamed"}));
  EXPECT_EQ(a.games[1].odds, 1.25);
  EXPECT_EQ(a.volume, 0.5f);
  EXPECT_EQ(written, R"({"v":1234.5})");
  EXPECT_EQ(formatted, "0.1");
}

}  // namespace
}  // namespace platform
