/*
 * Exercises the static helpers of HVSharedMethods: server clock conversion and offset, weighted
 * picks, float remainder and layer changes down an object tree. The clock tests meet in one static
 * field, timeOffset, which holds device time minus server time: ParseUTCTime sets it and UTCNow
 * takes it off the device clock. That field outlives a test, so the fixture clears it in TearDown.
 * Random picks are seeded so that their counts repeat.
 */
#include "engine/core/HVSharedMethods.h"

#include <chrono>
#include <cstdint>
#include <limits>
#include <set>

#include "CoreTestFixture.h"

namespace HVEngine {
namespace {

using namespace std::chrono_literals;
using platform::UtcTime;

class SharedMethodsTest : public testing::CoreTest {
 protected:
  void TearDown() override {
    HVSharedMethods::timeOffset = {};
    CoreTest::TearDown();
  }
};

TEST_F(SharedMethodsTest, ServerTimesAreMicrosecondsSinceTheEpoch) {
  const UtcTime epoch{};
  EXPECT_EQ(HVSharedMethods::ServerTimeToDateTime(0), epoch);
  // Negative counts and times before the epoch both clamp to the epoch, so neither direction goes
  // below zero.
  EXPECT_EQ(HVSharedMethods::ServerTimeToDateTime(-5), epoch);
  EXPECT_EQ(HVSharedMethods::DateTimeToServerTime(epoch), 0);
  EXPECT_EQ(HVSharedMethods::DateTimeToServerTime(epoch - 1h), 0);
  EXPECT_EQ(HVSharedMethods::DateTimeToServerTime(epoch + 1999ns), 1);  // truncated
  for (std::int64_t t : {std::int64_t{1}, std::int64_t{1767225600123456}, std::int64_t{4102444800000000}})
    EXPECT_EQ(HVSharedMethods::DateTimeToServerTime(HVSharedMethods::ServerTimeToDateTime(t)), t);
  // A wild server time saturates instead of overflowing the clock.
  const UtcTime latest = UtcTime::max() - UtcTime::max().time_since_epoch() % 1us;
  // The expected value drops the part of the clock's maximum finer than a microsecond, because a
  // result made of whole microseconds cannot carry it.
  EXPECT_EQ(HVSharedMethods::ServerTimeToDateTime(std::numeric_limits<std::int64_t>::max()), latest);
}

TEST_F(SharedMethodsTest, UtcNowFollowsTheServerClock) {
  const UtcTime device = platform::Time::UtcNow();
  const std::int64_t behind = HVSharedMethods::DateTimeToServerTime(device - 60s);
  HVSharedMethods::ParseUTCTime(behind);
  EXPECT_EQ(HVSharedMethods::UTCNow(), device - 60s);
  platform::Engine::Tick(1.0);
  // The offset is fixed when the server time is parsed, so a later tick moves both clocks and the
  // gap stays 60 seconds.
  EXPECT_EQ(HVSharedMethods::UTCNow(), platform::Time::UtcNow() - 60s);

  HVSharedMethods::timeOffset = {};
  HVSharedMethods::ParseUTCTime(std::string_view("2025-12-31T23:59:01Z"));  // device: 2026-01-01 00:00:01
  EXPECT_EQ(HVSharedMethods::timeOffset, std::chrono::system_clock::duration(60s));
  // The zone is applied before comparing: 01:00:01.5 at +01:00 is 00:00:01.5 UTC, half a second
  // ahead of the device, hence a negative offset.
  HVSharedMethods::ParseUTCTime(std::string_view("2026-01-01T01:00:01.5+01:00"));
  EXPECT_EQ(HVSharedMethods::timeOffset, std::chrono::system_clock::duration(-500ms));

  platform::LogCapture log;
  HVSharedMethods::ParseUTCTime(std::string_view("yesterday"));
  EXPECT_TRUE(log.Contains("yesterday"));
  // Unreadable text is logged and leaves the previous offset in force.
  EXPECT_EQ(HVSharedMethods::timeOffset, std::chrono::system_clock::duration(-500ms));
}

TEST_F(SharedMethodsTest, WeightedSelectionFollowsTheOdds) {
  platform::Random::Seed(7);
  const std::vector<int> items{1, 2, 3};
  std::multiset<int> picks;
  // Weights 1, 0 and 3 give shares of 1/4, 0 and 3/4, so about 1000, 0 and 3000 of the 4000 picks;
  // the bounds below leave 200 for chance.
  for (int i = 0; i < 4000; ++i) picks.insert(HVSharedMethods::WeightedSelection(items, {1, 0, 3}));
  EXPECT_EQ(picks.count(2), 0u);
  EXPECT_GT(picks.count(1), 800u);
  EXPECT_GT(picks.count(3), 2800u);

  // When the weights sum to zero there are no odds to follow, and the first item is returned.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(HVSharedMethods::WeightedSelection(std::vector<int>{4, 5}, {0, 0}), 4);

  platform::LogCapture log;
  int a = 1, b = 2, c = 3;
  // Three items with two weights do not match; the result is then a null pointer for a pointer
  // type, with a log entry.
  EXPECT_EQ(HVSharedMethods::WeightedSelection(std::vector<int*>{&a, &b, &c}, {1, 1}), nullptr);
  EXPECT_TRUE(log.Contains("Invalid input for weighted selection"));
}

TEST_F(SharedMethodsTest, FmodKeepsTheSignOfTheDividend) {
  struct Case {
    float x, y, expected;
  };
  for (const Case& c : {Case{-7, 3, -1}, Case{7, 3, 1}, Case{7, -3, 1}, Case{-7.5f, 2, -1.5f}, Case{6, 3, 0}})
    EXPECT_FLOAT_EQ(HVSharedMethods::FMOD(c.x, c.y), c.expected) << c.x << " mod " << c.y;
}

TEST_F(SharedMethodsTest, SetLayerRecursivelyReachesInactiveDescendants) {
  auto* root = platform::GameObject::Create("Root");
  auto* child = platform::GameObject::Create("Child", root);
  auto* grandChild = platform::GameObject::Create("GrandChild", child);
  // The inactive child sits between root and grandchild, so a walk that skipped inactive objects
  // would miss the grandchild.
  child->SetActive(false);
  HVSharedMethods::SetLayerRecursively(root, 18);
  EXPECT_EQ(root->Layer(), 18);
  EXPECT_EQ(grandChild->Layer(), 18);
  // A null root must be tolerated; reaching the end of the test is the check.
  HVSharedMethods::SetLayerRecursively(nullptr, 3);
}

}  // namespace
}  // namespace HVEngine
