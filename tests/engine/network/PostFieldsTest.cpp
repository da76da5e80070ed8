/*
 * Pins the text a post is signed over and the hash made from it. BuildPostString turns a form into
 * that text, CanonicalPostText does the same for a raw body, and BuildPostHash digests the text
 * with an optional salt. The last test runs these together through AddSignedAttemptFields, where a
 * retry adds to the same form and so relies on the later value of a repeated key winning.
 */
#include "engine/network/PostFields.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace HVEngine::Network;

namespace {

struct CanonicalCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> fields;
  std::string expected;
};

// Adds the pairs in the order listed, repeats included; collecting them in a map first would hide
// the repeated-key case.
platform::Form MakeForm(const std::vector<std::pair<std::string, std::string>>& fields) {
  platform::Form form;
  for (const auto& [k, v] : fields) form.Add(k, v);
  return form;
}

TEST(PostFields, CanonicalTextSignsValuesAsTheCallerSetThem) {
  const CanonicalCase cases[] = {
      {"worked example",
       {{"spin_id", "7"},
        {"bet", "10 coins"},
        {"request_id", ""},
        {"timestamp", "1767225600000000"},
        {"attemptID", "0"}},
       "attemptID=0\nbet=10 coins\nrequest_id=\nspin_id=7\ntimestamp=1767225600000000\n"},
      {"ampersand and equals in a value", {{"q", "a&b=c"}}, "q=a&b=c\n"},
      {"blanks and non-ASCII",
       {{"name", "Zo\xc3\xab  \xe6\x9d\xb1\xe4\xba\xac"}},
       "name=Zo\xc3\xab  \xe6\x9d\xb1\xe4\xba\xac\n"},
      {"a repeated key keeps its later value", {{"a", "1"}, {"b", "x"}, {"a", "2"}}, "a=2\nb=x\n"},
      {"post_hash and post_text are left out", {{"post_text", "t"}, {"z", "1"}, {"post_hash", "h"}}, "z=1\n"},
      {"ordinal order: capitals, then _, then small letters",
       {{"a", "3"}, {"_x", "2"}, {"B", "1"}},
       "B=1\n_x=2\na=3\n"},
      {"keys stay as encoded", {{"my key", "v"}, {"k&", "w"}}, "k%26=w\nmy+key=v\n"},
      {"empty form", {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildPostString(MakeForm(c.fields)), c.expected) << c.name;
}

TEST(PostFields, CanonicalTextOfRawBodies) {
  const std::pair<const char*, const char*> cases[] = {
      {"a=1=2&b&c=3", "a=1\nc=3\n"},  // a piece without "=" is skipped; a value ends at a further "="
      {"a=%zz%4&b=%41+%42", "a=%zz%4\nb=A B\n"},
      {"", ""},
      {"&&x=", "x=\n"},
  };
  // Broken escapes such as %zz and a cut-off %4 stay as written, while %41+%42 decodes to "A B".
  // An empty value still gets its line, as x= shows.
  for (const auto& [body, expected] : cases) EXPECT_EQ(CanonicalPostText(body), expected) << body;
}

TEST(PostFields, ComputeHashIsLowerCaseHexOfTheUtf8Bytes) {
  EXPECT_EQ(ComputeHash("", HashAlgorithm::MD5), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(ComputeHash("\xc3\xa9", HashAlgorithm::MD5), "66ddcd97cfdeabb2f6fb8a999b4bc76f");
  EXPECT_EQ(ComputeHash("abc", HashAlgorithm::SHA256),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(BuildPostHash(std::string("salt"), "a=1\n"),
            "b61134884faa406390cf3adf9cfa701dc18caa18da030afa1fe5cd4a8754c746");
  // With nullopt nothing is mixed in, so the result is the plain SHA-256 of the text.
  EXPECT_EQ(BuildPostHash(std::nullopt, "abc"), ComputeHash("abc", HashAlgorithm::SHA256));
}

TEST(PostFields, RetriedAttemptsAppendAndSignTheLatestValues) {
  const std::optional<std::string> salt = "s4lt";
  platform::Form form;
  form.Add("line_bet", "2.5");
  form.Add("request_id", "");
  AddSignedAttemptFields(form, 100, 0, salt);
  // The retry leaves the first attempt's three fields in place and adds three more, so the form
  // grows from five fields to eight.
  AddSignedAttemptFields(form, 250, 1, salt);

  std::vector<std::string> keys;
  for (const auto& [k, v] : form.Fields()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"line_bet", "request_id", "timestamp", "attemptID", "post_hash",
                                            "timestamp", "attemptID", "post_hash"}));
  const std::string canonical = "attemptID=1\nline_bet=2.5\nrequest_id=\ntimestamp=250\n";
  EXPECT_EQ(BuildPostString(form), canonical);
  EXPECT_EQ(form.Fields().back().second, BuildPostHash(salt, canonical));
  // Index 4 is the first attempt's post_hash. It covers timestamp 100 and attemptID 0, so it must
  // differ from the retry's.
  EXPECT_NE(form.Fields()[4].second, form.Fields().back().second);
}

}  // namespace
