// The spin cycle of the fixture game against the local game server: the spin
// button, the controller and the reel events from the tap to the processed
// spin; timing, stops, slam stops, blocking conditions, failures.
#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/gameplay/SpinFixture.h"

namespace gametest {
namespace {

using platform::Json;

std::vector<int> StopsOf(const std::optional<std::string>& text) {
  std::vector<int> out;
  std::stringstream in(text.value_or(""));
  std::string part;
  while (std::getline(in, part, ',')) out.push_back(std::stoi(part));
  return out;
}

TEST_F(SpinFixture, ASpinLastsTwoSecondsFromTheRequestAndLandsEightSymbolsApartOnTheServersStops) {
  OpenGame();
  Script("testslot", Json::array({{3, 0, 17, 5, 9}}));
  ASSERT_TRUE(SpinOnce());
  const std::vector<double> lands = trace->Times("land");
  ASSERT_EQ(lands.size(), 5u);
  // The request goes out in the fixed step that starts the reels.
  const double requested = trace->Times("start").front();
  EXPECT_GE(lands[0] - requested, 2.0 - 1e-9);
  EXPECT_LT(lands[0] - requested, 2.0 + 0.1);
  // 8 symbols at 0.35 symbols per fixed step of 0.02 s.
  const double spacing = 8 / 0.35 * 0.02;
  for (std::size_t r = 1; r < lands.size(); ++r) EXPECT_NEAR(lands[r] - lands[r - 1], spacing, 0.03) << "reel " << r;
  const std::vector<int> stops{3, 0, 17, 5, 9};
  EXPECT_EQ(StopsOf(reelset->currentSpinStops), stops);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(reelset->GetReelStartSymbol(r), stops[static_cast<std::size_t>(r)]) << r;
}

}  // namespace
}  // namespace gametest
