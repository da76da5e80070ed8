/*
 * Checks that JSON text is read into a record and written back through the record's own list of
 * fields, with loose conversion between numbers and strings. It also covers how failures are
 * reported and that two threads can read at once without mixing their results.
 */
#include "engine/core/JsonExtensions.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace HVEngine {
namespace {

struct Meta {
  std::string balance = "0";
  int level = 1;
  platform::OrderedMap<std::string> flags;
  // The names given here are the JSON keys, and their order is the order of the written text.
  template <class F>
  void Fields(F&& f) {
    f("balance", balance);
    f("level", level);
    f("flags", flags);
  }
  bool operator==(const Meta&) const = default;
};

TEST(JsonExtensions, ReadsAndWritesRecordsAndReportsFailures) {
  auto meta = JsonExtensions::Deserialize<Meta>(R"({"balance":1500.5,"level":"12","flags":{"b":1,"a":true}})");
  ASSERT_TRUE(meta);
  EXPECT_EQ(meta->balance, "1500.5");
  EXPECT_EQ(meta->level, 12);
  // Flags keep the order in which they were read, "b" before "a", and their values 1 and true have
  // become strings.
  EXPECT_EQ(JsonExtensions::Serialize(*meta), R"({"balance":"1500.5","level":12,"flags":{"b":"1","a":"true"}})");

  std::string error;
  EXPECT_FALSE(JsonExtensions::Deserialize<Meta>(R"({"level":"x"})", &error));
  EXPECT_EQ(error, "level: not a number: \"x\"");

  platform::LogCapture log;  // without an error to fill, the reason goes to the log
  Meta kept{"7", 3, {}};
  // The text breaks off after a valid balance, yet the record keeps "7": a failed read leaves no
  // partial change.
  EXPECT_FALSE(JsonExtensions::Deserialize(R"({"balance":"8",)", kept));
  EXPECT_EQ(kept, (Meta{"7", 3, {}}));
  EXPECT_TRUE(log.Contains("JSON not read: \"malformed JSON: ")) << log.Text();
}

TEST(JsonExtensions, TwoThreadsReadAtOnce) {
  // The answer-parsing thread and the main thread read at the same time.
  std::atomic<int> wrong{0};
  auto reader = [&](int base) {
    for (int i = 0; i < 300; ++i) {
      // The threads use separate ranges, 0 to 299 and 100000 to 100299, so a value leaking from
      // one to the other is counted as wrong.
      const int n = base + i;
      const std::string text =
          R"({"balance":")" + std::to_string(n) + R"(","level":)" + std::to_string(n) + R"(,"flags":{"k":"v"}})";
      auto meta = JsonExtensions::Deserialize<Meta>(text);
      if (!meta || meta->level != n || meta->balance != std::to_string(n) || JsonExtensions::Serialize(*meta).empty())
        ++wrong;
    }
  };
  std::thread parsing(reader, 100000);
  reader(0);
  parsing.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace HVEngine
