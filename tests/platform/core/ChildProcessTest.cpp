// The helper-process launcher: output lines, exit status, and a stop that
// never hangs on a child that ignores SIGTERM.
#include "platform/core/ChildProcess.h"

#include <csignal>

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ChildProcess, ReadsLinesAndTheExitStatus) {
  ChildProcess child;
  ASSERT_TRUE(child.Start({"sh", "-c", "echo one; echo two; exit 3"}));
  EXPECT_EQ(child.ReadLine(std::chrono::seconds(10)), "one");
  EXPECT_EQ(child.ReadLine(std::chrono::seconds(10)), "two");
  EXPECT_EQ(child.Wait(), 3);
  EXPECT_FALSE(child.Started());
}

TEST(ChildProcess, StopEndsAChildThatIgnoresTerm) {
  ChildProcess child;
  ASSERT_TRUE(child.Start({"sh", "-c", "trap '' TERM; echo ready; while :; do sleep 1; done"}));
  ASSERT_EQ(child.ReadLine(std::chrono::seconds(10)), "ready");
  child.Stop();  // past the grace period the child is killed, not waited on for ever
  EXPECT_FALSE(child.Started());
  child.Stop();  // a second stop has nothing left to do
}

TEST(ChildProcess, StopOfAChildThatEndedByItselfIsQuiet) {
  ChildProcess child;
  ASSERT_TRUE(child.Start({"sh", "-c", "echo bye"}));
  EXPECT_EQ(child.ReadLine(std::chrono::seconds(10)), "bye");
  child.Stop();
  EXPECT_FALSE(child.Started());
}

}  // namespace
}  // namespace platform
