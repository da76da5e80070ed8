// How the runner writes amounts: grouped whole coins, cents only when there
// are any, and a bounded text for amounts no game reaches (a win of 1.7e308
// once printed 63 digits, the return to player "inf%").
#include "app/Money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(RunnerMoney, CoinsAndPercentagesAreWrittenThroughTheCoinFormatting) {
  const struct {
    double coins;
    const char* text;
  } coins[] = {
      {0, "0"},
      {50362, "50,362"},
      {12.5, "12.50"},
      {1234567.05, "1,234,567.05"},
      {-20, "-20"},
      {-0.004, "0"},
      {123456789012.5, "123,456,789,012.50"},
      {1e15, "1,000,000,000,000,000"},
      {1.7e308, "more than 18,000,000,000,000,000,000"},
      {-1.7e308, "more than -18,000,000,000,000,000,000"},
      {std::numeric_limits<double>::infinity(), "infinite"},
      {std::nan(""), "not a number"},
  };
  for (const auto& c : coins) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(slotclient::Coins(c.coins), c.text);
  }
  const struct {
    double part, whole;
    const char* text;
  } percents[] = {
      {934, 1000, "93.4%"}, {1, 3, "33.3%"}, {5, 5, "100.0%"},
      {0, 10, "0.0%"},      {10, 0, "-"},    {1.7e308, 1e-10, "infinite"},
  };
  for (const auto& p : percents) {
    SCOPED_TRACE(p.text);
    EXPECT_EQ(slotclient::Percent(p.part, p.whole), p.text);
  }
}

}  // namespace
