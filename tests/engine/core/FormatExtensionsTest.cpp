/*
 * Checks number texts, float comparisons and the helper that sets a map entry, mostly through
 * tables of inputs and expected results. The formatting tables put each value through both
 * FormatNumber and FormatBigNumber, so a row shows where the two part: from a magnitude of one
 * million up, the second writes millions with two decimals. Whole numbers come first, then
 * doubles, then texts.
 */
#include "engine/core/FormatExtensions.h"

#include <cmath>
#include <limits>
#include <map>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/data/Json.h"

namespace HVEngine {
namespace {

using F = FormatExtensions;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// The big form cuts to two decimals: 1,999,999 holds 199 whole ten-thousands, hence 1.99m. The
// commas flag also governs the digits before the point, so 1,000,000,000 gives 1,000.00m with it
// and 1000.00m without.
TEST(FormatExtensions, WholeNumbersWithSeparatorsPrefixAndSuffix) {
  struct Case {
    std::uint64_t n;
    bool commas;
    const char* prefix;
    const char* suffix;
    const char* number;
    const char* big;
  };
  const Case cases[] = {
      {0, true, "P", "S", "0", "0"},
      {5, true, "", "", "5", "5"},
      {1000, true, "", "", "1,000", "1,000"},
      {999999, true, "", "", "999,999", "999,999"},
      {1000000, true, "", "", "1,000,000", "1.00m"},
      {10000000, false, "", "", "10000000", "10.00m"},
      {10000000, true, "", "", "10,000,000", "10.00m"},
      {1234, true, "P", "S", "P1,234S", "P1,234S"},
      {1999999, true, "", "", "1,999,999", "1.99m"},  // cut, not rounded
      {999999999, true, "", "", "999,999,999", "999.99m"},
      {1000000000, true, "", "", "1,000,000,000", "1,000.00m"},
      {1000000000, false, "", "", "1000000000", "1000.00m"},
      {1000000000000000000ull, true, "", "", "1,000,000,000,000,000,000", "1,000,000,000,000.00m"},
      {kMax, true, "", "", "18,446,744,073,709,551,615", "18,446,744,073,709.55m"},
      {kMax, false, "$", "", "$18446744073709551615", "$18446744073709.55m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(F::FormatNumber(c.n, c.commas, c.prefix, c.suffix), c.number) << c.n;
    EXPECT_EQ(F::FormatBigNumber(c.n, c.commas, c.prefix, c.suffix), c.big) << c.n;
  }
  // sizeof counts the terminating null, hence the minus one: 20 digits and 6 commas make 26. A
  // sign, prefix or suffix is not part of that number.
  static_assert(F::MAX_NUMBER_SIZE == sizeof("18,446,744,073,709,551,615") - 1);
}

// A double loses its fraction towards zero, and a zero result carries no minus sign. NaN gives 0.
// A magnitude past the unsigned 64-bit range is held at its maximum with the sign kept, so 1e30
// and minus infinity show the same digits.
TEST(FormatExtensions, DoublesTruncateAndOutOfRangeAmountsHaveDefinedTexts) {
  struct Case {
    double n;
    const char* number;
    const char* big;
  };
  const Case cases[] = {
      {999.9, "999", "999"},
      {1999999.0, "1,999,999", "1.99m"},
      {0.99, "0", "0"},
      {-0.5, "0", "0"},               // truncates to zero
      {-1500.7, "-1,500", "-1,500"},  // a balance minus a pending bet
      {-2500000, "-2,500,000", "-2.50m"},
      {std::nan(""), "0", "0"},
      {1e30, "18,446,744,073,709,551,615", "18,446,744,073,709.55m"},
      {-INFINITY, "-18,446,744,073,709,551,615", "-18,446,744,073,709.55m"},
      {18446744073709549568.0, "18,446,744,073,709,549,568", "18,446,744,073,709.54m"},  // the largest below 2^64
  };
  for (const Case& c : cases) {
    EXPECT_EQ(F::FormatNumber(c.n), c.number) << c.n;
    EXPECT_EQ(F::FormatBigNumber(c.n), c.big) << c.n;
  }
  // The sign belongs to the number, so it stands after the prefix.
  EXPECT_EQ(F::FormatNumber(-1234.0, true, "P", "S"), "P-1,234S");
  EXPECT_EQ(F::FormatNumber(16777216.0f), "16,777,216");
  EXPECT_EQ(F::FormatNumber(-5), "-5");
  // The magnitude, 2^63, does not fit a signed 64-bit integer, so plainly negating the input would
  // overflow.
  EXPECT_EQ(F::FormatNumber(std::numeric_limits<std::int64_t>::min()), "-9,223,372,036,854,775,808");
  EXPECT_EQ(F::FormatBigNumber(1500000u), "1.50m");
}

// Surrounding spaces, a fraction and an exponent are accepted; grouping commas are not, so a text
// already written with separators does not read back.
TEST(FormatExtensions, TextsAreReadAsNumbersAndOthersLogAndGiveZero) {
  struct Case {
    const char* text;
    const char* number;
    const char* big;
    bool logged;
  };
  const Case cases[] = {
      {"1000000.89", "1,000,000", "1.00m", false},
      {" 42 ", "42", "42", false},
      {"1e3", "1,000", "1,000", false},
      {"-7.5", "-7", "-7", false},
      {"1234567.0", "1,234,567", "1.23m", false},
      {"abc", "0", "0", true},
      {"", "0", "0", true},
      {"1,000", "0", "0", true},
  };
  for (const Case& c : cases) {
    platform::LogCapture log;
    EXPECT_EQ(F::FormatNumber(c.text), c.number) << c.text;
    EXPECT_EQ(F::FormatBigNumber(std::string(c.text)), c.big) << c.text;
    // Both calls above report a bad text, so such a row logs twice; the capture is new for each
    // row.
    EXPECT_EQ(log.Count("not a number"), c.logged ? 2 : 0) << c.text;
  }
}

// Measured from 0, a gap of 1e-5 is still near and 1.1e-5 is not. Equal is far stricter: it
// accepts a gap of the smallest positive float but not of twice that.
TEST(FormatExtensions, FloatComparisons) {
  struct Case {
    float a, b;
    bool nearly, equal;
  };
  const float tiny = std::numeric_limits<float>::denorm_min();
  const Case cases[] = {
      {1.0f, 1.00001f, true, false}, {1.0f, 1.00003f, false, false}, {0.0f, 1e-5f, true, false},
      {0.0f, 1.1e-5f, false, false}, {2.5f, 2.5f, true, true},       {0.0f, tiny, true, true},
      {0.0f, 2 * tiny, true, false}, {-1.0f, 1.0f, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(F::NearlyEqual(c.a, c.b), c.nearly) << c.a << " " << c.b;
    EXPECT_EQ(F::NearlyEqual(c.b, c.a), c.nearly) << c.b << " " << c.a;
    EXPECT_EQ(F::Equal(c.a, c.b), c.equal) << c.a << " " << c.b;
  }
}

TEST(DictionaryExtentions, AddOrSetReplacesOrAdds) {
  std::map<int, bool> flags{{1, false}};
  DictionaryExtentions::AddOrSet(flags, 1, true);
  DictionaryExtentions::AddOrSet(flags, 2, false);
  EXPECT_EQ(flags, (std::map<int, bool>{{1, true}, {2, false}}));

  // OrderedMap keeps insertion order, so setting "b" again must replace its value in place;
  // removing and adding it anew would put "a" first.
  platform::OrderedMap<float> priorities;
  DictionaryExtentions::AddOrSet(priorities, "b", 1.0f);
  DictionaryExtentions::AddOrSet(priorities, "a", 2.0f);
  DictionaryExtentions::AddOrSet(priorities, "b", 3.0f);
  ASSERT_EQ(priorities.size(), 2u);
  EXPECT_EQ(priorities.begin()->first, "b");
  EXPECT_EQ(*priorities.get("b"), 3.0f);
}

}  // namespace
}  // namespace HVEngine
