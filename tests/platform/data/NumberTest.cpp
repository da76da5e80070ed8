/*
 * Tables of texts pin down what ParseDouble and ParseInt64 accept: surrounding spaces and a
 * leading plus are fine, while trailing characters, blank texts and values out of range fail.
 */
#include "platform/data/Number.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Number, ParseDoubleTakesDecimalTextOnly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"1.5", true, 1.5},  {" -2.25 ", true, -2.25}, {"+3", true, 3},   {".5", true, 0.5}, {"1e3", true, 1000},
      {"0", true, 0},      {"", false, 0},           {" ", false, 0},   {"1,5", false, 0}, {"1.5x", false, 0},
      {"+-1", false, 0},   {"--1", false, 0},        {"inf", false, 0}, {"nan", false, 0}, {"-infinity", false, 0},
      {"1e999", false, 0}, {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    // Starts at -42, a value no case produces, so the second check shows that a failed parse left
    // the output alone.
    double v = -42;
    EXPECT_EQ(ParseDouble(c.text, v), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(v, c.ok ? c.value : -42) << '"' << c.text << '"';
  }
}

TEST(Number, ParseInt64TakesWholeIntegersInRange) {
  struct Case {
    const char* text;
    bool ok;
    std::int64_t value;
  };
  // 9223372036854775808 is INT64_MAX + 1 and must fail rather than wrap. 1.0 fails although it is
  // whole, because a decimal point is not accepted.
  const Case cases[] = {
      {"7", true, 7},
      {" -12 ", true, -12},
      {"+5", true, 5},
      {"9223372036854775807", true, INT64_MAX},
      {"-9223372036854775808", true, INT64_MIN},
      {"9223372036854775808", false, 0},
      {"1.0", false, 0},
      {"12a", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    std::int64_t v = -42;
    EXPECT_EQ(ParseInt64(c.text, v), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(v, c.ok ? c.value : -42) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace platform
