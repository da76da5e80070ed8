#include "platform/net/Form.h"

#include <gtest/gtest.h>

#include "platform/net/HttpClient.h"
#include "tests/platform/net/LocalServer.h"

namespace {
using platform::Form;

struct EncodeCase {
  const char* name;
  std::vector<Form::Field> fields;
  std::string encoded;
};

const std::vector<EncodeCase>& Cases() {
  static const std::vector<EncodeCase> cases = {
      {"plain", {{"a", "b"}, {"user_id", "42"}}, "a=b&user_id=42"},
      {"separators", {{"k", "x&y=z"}}, "k=x%26y%3Dz"},
      {"blank and plus", {{"s", "a b+c"}}, "s=a+b%2Bc"},
      {"utf8", {{"name", "J\xC3\xA9r\xC3\xB4me \xE2\x82\xAC"}}, "name=J%C3%A9r%C3%B4me+%E2%82%AC"},
      {"duplicates keep order", {{"a", "1"}, {"b", "2"}, {"a", "3"}}, "a=1&b=2&a=3"},
      {"empty value", {{"e", ""}, {"f", "1"}}, "e=&f=1"},
      {"key needs encoding", {{"a b&c", "1"}}, "a+b%26c=1"},
      {"unreserved kept", {{"u", "AZaz09-._~"}}, "u=AZaz09-._~"},
      {"reserved and controls", {{"r", "%/?#*\n\r\t"}}, "r=%25%2F%3F%23%2A%0A%0D%09"},
      {"signature-like",
       {{"post_hash", "ab=="}, {"json", "{\"x\":[1,2]}"}},
       "post_hash=ab%3D%3D&json=%7B%22x%22%3A%5B1%2C2%5D%7D"},
      {"no fields", {}, ""},
  };
  return cases;
}

Form Build(const std::vector<Form::Field>& fields) {
  Form form;
  for (const auto& [k, v] : fields) form.Add(k, v);
  return form;
}

TEST(Form, EncodesEachCase) {
  for (const auto& c : Cases()) {
    const Form form = Build(c.fields);
    EXPECT_EQ(form.Encode(), c.encoded) << c.name;
    EXPECT_EQ(form.Fields(), c.fields) << c.name;
  }
}

TEST(Form, BinaryBytesAreEncoded) {
  Form form;
  form.Add("z", std::string("a\0\xFF", 3));
  EXPECT_EQ(form.Encode(), "z=a%00%FF");
}

// A real form decoder must give back exactly the fields, in order, and the
// body must go out as the encoded text.
TEST(Form, ServerDecodesWhatWasPosted) {
  nettest::LocalServer server;
  ASSERT_TRUE(server.Running());
  platform::HttpClient client;
  for (const auto& c : Cases()) {
    const Form form = Build(c.fields);
    auto decoded = client.Post(server.Url("/form"), form);
    auto echoed = client.Post(server.Url("/echo"), form);
    ASSERT_TRUE(nettest::PumpUntil(client, [&] { return decoded->IsDone() && echoed->IsDone(); }));
    ASSERT_EQ(decoded->State(), platform::HttpState::Finished) << c.name << ": " << decoded->Error();
    std::string expected;
    for (const auto& [k, v] : c.fields) expected += k + "\t" + v + "\n";
    EXPECT_EQ(decoded->Body(), expected) << c.name;
    EXPECT_EQ(echoed->Body(), c.encoded) << c.name;
  }
}
}  // namespace

TEST(PercentEncode, EncodesEverythingButTheUnreservedWithBlanksAsPercent20) {
  const struct {
    const char* text;
    const char* encoded;
  } cases[] = {
      {"1042", "1042"},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},
      {"x&cc=attacker@example.com", "x%26cc%3Dattacker%40example.com"},
      {"Gold 12\r\nBcc: y", "Gold%2012%0D%0ABcc%3A%20y"},
      {"J\xC3\xA9", "J%C3%A9"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::PercentEncode(c.text), c.encoded) << c.text;
}
