// Quoting outside text for the log: one line, bounded, escaped.
#include "platform/core/Log.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// The limit counts bytes of the input, not of the escaped output. Ten letters with a limit of 4
// keep "abcd" and report all 10 bytes. In "abc\xc3\xa9z" the fourth byte is the first half of a
// two-byte character, so the cut moves back to three. Text of exactly the limit gets no suffix.
TEST(LogQuoted, OutsideTextCannotForgeALineOrFloodTheLog) {
  const struct {
    std::string text;
    std::size_t limit;
    std::string expected;
  } cases[] = {
      {"ok", 200, "\"ok\""},
      {"", 200, "\"\""},
      {"a\nerror: forged", 200, "\"a\\nerror: forged\""},
      {"tab\there\r", 200, "\"tab\\there\\r\""},
      {"say \"hi\" \\o/", 200, "\"say \\\"hi\\\" \\\\o/\""},
      {"\x1b[31mred\x7f", 200, "\"\\u001b[31mred\\u007f\""},
      {std::string("nul\0byte", 8), 200, "\"nul\\u0000byte\""},
      {"caf\xc3\xa9 \xe2\x82\xac", 200, "\"caf\xc3\xa9 \xe2\x82\xac\""},      // UTF-8 stays
      {"c1 \xc2\x9b csi", 200, "\"c1 \\u009b csi\""},                         // C1 control
      {"ls \xe2\x80\xa8 ps \xe2\x80\xa9", 200, "\"ls \\u2028 ps \\u2029\""},  // Unicode line breaks
      {"bad \xff\xc3 end", 200, "\"bad \\xff\\xc3 end\""},                    // not UTF-8
      {"\xed\xa0\x80", 200, "\"\\xed\\xa0\\x80\""},                           // a surrogate
      {"abcdefghij", 4, "\"abcd\"... (10 bytes)"},
      {"abc\xc3\xa9z", 4, "\"abc\"... (6 bytes)"},  // never inside a character
      {"abcd", 4, "\"abcd\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(platform::Quoted(c.text, c.limit), c.expected);
  }
}

// Without a limit argument kLogQuoteBytes applies. The suffix still gives the full length, 200 *
// 1024 = 204800, so a reader can tell how much was dropped.
TEST(LogQuoted, TheDefaultBoundKeepsALongLineShort) {
  const std::string line(200 * 1024, 'x');
  const std::string quoted = platform::Quoted(line);
  EXPECT_EQ(quoted, "\"" + std::string(platform::kLogQuoteBytes, 'x') + "\"... (204800 bytes)");
}

}  // namespace
