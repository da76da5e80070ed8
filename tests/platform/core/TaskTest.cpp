/*
 * Checks coroutine tasks: when they start, what each kind of wait resumes on, and what stops them.
 * A task runs at once to its first wait, and Engine::Tick then carries it on. Task bodies write to
 * a shared trace, which the tests compare after chosen ticks to pin down both order and frame.
 * Most tasks belong to the fixture's Host component and end with its object; detached ones belong
 * to the engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"

using namespace platform;

namespace {
std::vector<std::string> trace;

class Host : public Component {
  HV_COMPONENT(Host, Component)
};

// Lives in a coroutine's frame, so its destructor tells when that frame is destroyed, even for a
// task stopped in the middle of a wait.
struct Guard {
  std::string name;
  ~Guard() { trace.push_back(name + " released"); }
};

// The label is taken by value, so the coroutine keeps its own copy after the caller's string is
// gone.
Task Waits(std::string label) {
  trace.push_back(label + " begin");
  co_await NextFrame();
  trace.push_back(label + " frame " + std::to_string(Time::FrameCount()));
  co_await Seconds(0.5);
  trace.push_back(label + " seconds");
  co_await EndOfFrame();
  trace.push_back(label + " end");
}

// Has no end of its own, so a "released" entry can only come from the task being stopped.
Task Forever(std::string label) {
  Guard g{label};
  while (true) co_await NextFrame();
}

// Finishes without ever suspending, which makes the parent's loop run through in one go.
Task Child(int* counter) {
  ++*counter;
  co_return;
}

Task ManyChildren(int* counter, int n) {
  for (int i = 0; i < n; ++i) co_await Child(counter);
  trace.push_back("children done");
}

// Join gives true if the other task ran to its end and false if it was stopped. The result pointer
// must stay valid until this task is over.
Task WaitsFor(TaskHandle other, bool* result) {
  *result = co_await Join(other);
  trace.push_back("joined");
}

class TaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    trace.clear();
    // Created after the reset, which would otherwise take the host away again.
    host = GameObject::Create("Host")->AddComponent<Host>();
  }
  void TearDown() override { Engine::Reset(); }
  Host* host = nullptr;
};
}  // namespace

TEST_F(TaskTest, RunsAtOnceToTheFirstWaitThenFollowsTheClock) {
  host->StartTask(Waits("a"), "Waits");
  EXPECT_EQ(trace, (std::vector<std::string>{"a begin"}));
  // The first tick ends the frame wait and starts the 0.5 seconds. The next tick adds only 0.3,
  // the third brings it to 0.55, and the end-of-frame wait is then met in that same tick.
  Engine::Tick(0.1);
  EXPECT_EQ(trace.back(), "a frame 1");
  Engine::Tick(0.3);
  EXPECT_EQ(trace.size(), 2u);
  Engine::Tick(0.25);
  EXPECT_EQ(trace, (std::vector<std::string>{"a begin", "a frame 1", "a seconds", "a end"}));
  EXPECT_FALSE(host->IsTaskRunning("Waits"));
}

TEST_F(TaskTest, StopsWithItsObjectButNotWhenOnlyTheComponentIsDisabled) {
  host->StartTask(Forever("t"), "Forever");
  host->SetEnabled(false);
  Engine::Tick(0.02);
  EXPECT_TRUE(host->IsTaskRunning("Forever"));
  // Deactivating stops the task within the call, with no tick needed, and destroys its frame.
  host->GetGameObject().SetActive(false);
  EXPECT_FALSE(host->IsTaskRunning("Forever"));
  EXPECT_EQ(trace, (std::vector<std::string>{"t released"}));
}

TEST_F(TaskTest, StopsWhenItsOwnerIsDestroyed) {
  host->StartTask(Forever("t"));
  Engine::Destroy(&host->GetGameObject());
  // Destruction waits for the end of the frame, so the task is still counted until the next Tick.
  EXPECT_EQ(Engine::RunningTaskCount(), 1);
  Engine::Tick(0.02);
  EXPECT_EQ(Engine::RunningTaskCount(), 0);
  EXPECT_EQ(trace, (std::vector<std::string>{"t released"}));
}

TEST_F(TaskTest, IsRefusedOnAnInactiveObject) {
  host->GetGameObject().SetActive(false);
  LogCapture log;
  // A refused task does not run even to its first wait, so the trace stays empty and the handle is
  // invalid.
  TaskHandle h = host->StartTask(Waits("x"), "Waits");
  EXPECT_FALSE(h.Valid());
  EXPECT_TRUE(trace.empty());
  EXPECT_TRUE(log.Contains("couldn't be started"));
}

TEST_F(TaskTest, StopByNameStopsEveryTaskOfThatName) {
  host->StartTask(Forever("a"), "Loop");
  host->StartTask(Forever("b"), "Loop");
  host->StartTask(Forever("c"), "Other");
  // Names need not be unique: both loops end, in the order they were started.
  host->StopTask("Loop");
  EXPECT_EQ(trace, (std::vector<std::string>{"a released", "b released"}));
  EXPECT_TRUE(host->IsTaskRunning("Other"));
}

TEST_F(TaskTest, AwaitsAChildTaskManyTimesWithoutGrowingTheStack) {
  int counter = 0;
  // All the children finish inside this call. If every completed child left a nested call behind,
  // 100000 of them would exhaust the stack.
  host->StartTask(ManyChildren(&counter, 100000));
  EXPECT_EQ(counter, 100000);
  EXPECT_EQ(trace, (std::vector<std::string>{"children done"}));
}

TEST_F(TaskTest, JoinReleasesTheWaiterWhenTheOtherTaskEndsOrIsStopped) {
  bool result = false;
  TaskHandle quick = host->StartTask(Waits("q"));
  // The waiter sits on its own object, so that it survives when the host's object is deactivated
  // below.
  auto* waiter = GameObject::Create("Waiter")->AddComponent<Host>();
  waiter->StartTask(WaitsFor(quick, &result));
  Engine::RunFor(1.0);
  EXPECT_TRUE(result);

  trace.clear();
  TaskHandle forever = host->StartTask(Forever("f"));
  // Set to true beforehand, so that the false expected later must have been written by the waiter.
  result = true;
  waiter->StartTask(WaitsFor(forever, &result));
  host->GetGameObject().SetActive(false);
  Engine::Tick(0.02);
  EXPECT_FALSE(result);
  EXPECT_EQ(trace, (std::vector<std::string>{"f released", "joined"}));
}

TEST_F(TaskTest, ConditionsAreCheckedAtOnceThenOncePerFrame) {
  struct Flags {
    bool open = false;
  };
  // Static because a member function of a local struct cannot use the automatic variables around
  // it. The value outlives the test, so it is set again on entry.
  static Flags flags;
  flags.open = false;
  struct Local {
    static Task Gate() {
      co_await Until([] { return flags.open; });
      trace.push_back("open");
      co_await While([] { return flags.open; });
      trace.push_back("closed");
    }
  };
  host->StartTask(Local::Gate());
  Engine::Tick(0.02);
  EXPECT_TRUE(trace.empty());
  // The While that follows the Until finds the flag still set and holds, which is why "closed"
  // needs another change and another tick.
  flags.open = true;
  Engine::Tick(0.02);
  EXPECT_EQ(trace, (std::vector<std::string>{"open"}));
  flags.open = false;
  Engine::Tick(0.02);
  EXPECT_EQ(trace, (std::vector<std::string>{"open", "closed"}));
}

TEST_F(TaskTest, FixedStepWaitsResumeAfterEachStep) {
  static int steps = 0;
  steps = 0;
  struct Local {
    static Task Count() {
      while (true) {
        co_await NextFixedStep();
        ++steps;
      }
    }
  };
  host->StartTask(Local::Count());
  // 0.1 seconds at 0.02 per step gives five steps, and the wait must be armed again after each to
  // catch them all.
  Engine::Tick(0.1);  // five fixed steps in one frame
  EXPECT_EQ(steps, 5);
}

TEST_F(TaskTest, DetachedTasksOutliveSceneObjects) {
  TaskHandle h = Engine::StartDetachedTask(Waits("d"));
  // Takes the host with it, so host must not be used after this line.
  Engine::UnloadScene(Engine::ActiveScene());
  Engine::RunFor(1.0);
  EXPECT_FALSE(Engine::IsTaskRunning(h));
  EXPECT_EQ(trace.back(), "d end");
}

TEST_F(TaskTest, StoppingItselfFromInsideEndsAfterItSuspends) {
  struct Local {
    static Task SelfStop(Host* self) {
      Guard g{"self"};
      // A coroutine may only be destroyed while suspended, so the stop takes effect at the next
      // co_await; the lines before it still run.
      self->StopTask("Self");
      trace.push_back("still running");
      co_await NextFrame();
      trace.push_back("never");
    }
  };
  host->StartTask(Local::SelfStop(host), "Self");
  Engine::Tick(0.02);
  EXPECT_EQ(trace, (std::vector<std::string>{"still running", "self released"}));
}

TEST_F(TaskTest, ScaledWaitsStopWithTheGameWhileRealOnesAndUtcNowFollowTheClock) {
  struct Local {
    static Task Scaled() {
      co_await Seconds(0.5);
      trace.push_back("scaled");
    }
    static Task Real() {
      co_await RealSeconds(0.5);
      trace.push_back("real");
    }
  };
  host->StartTask(Local::Scaled());
  host->StartTask(Local::Real());
  const UtcTime start = Time::UtcNow();
  Time::SetTimeScale(0);
  // With the scale at zero only the real wait can end. Five ticks of 0.1 make up its 0.5 seconds.
  Engine::RunUntil([] { return !trace.empty(); }, 60, 0.1);
  EXPECT_EQ(trace, (std::vector<std::string>{"real"}));
  // UtcNow moves by the ticked time, not by the machine's clock, so exactly 500 ms can be
  // expected.
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(Time::UtcNow() - start).count(), 500);
  Time::SetTimeScale(1);
  Engine::RunFor(0.6, 0.1);
  EXPECT_EQ(trace, (std::vector<std::string>{"real", "scaled"}));
}

namespace {
/// Starts an end-of-frame wait from its first fixed step.
class Stepper : public Component {
  HV_COMPONENT(Stepper, Component)

 public:
  int steps = 0;
  static Task AtEnd(int step) {
    co_await EndOfFrame();
    trace.push_back("end after step " + std::to_string(step) + " in frame " + std::to_string(Time::FrameCount()));
  }

 protected:
  void FixedUpdate() override {
    ++steps;
    trace.push_back("step " + std::to_string(steps));
    // Armed only in the first step, while two more steps of the same frame are still to come.
    if (steps == 1) StartTask(AtEnd(steps));
  }
};
}  // namespace

// A listener that reacts to a change of the fixed step waits for the end of
// the frame, so that it reads the state the frame's fixed-step waits left.
TEST_F(TaskTest, EndOfFrameWaitsArmedDuringTheFixedStepsRunAfterThemInTheSameFrame) {
  struct Local {
    static Task AfterEachStep() {
      for (int i = 0; i < 3; ++i) {
        co_await NextFixedStep();
        trace.push_back("fixed wait " + std::to_string(i + 1));
      }
    }
  };
  auto* stepper = host->GetGameObject().AddComponent<Stepper>();
  Engine::Tick(0);  // the stepper starts
  host->StartTask(Local::AfterEachStep());
  // Each step runs FixedUpdate before the fixed-step waits. The frame is number 2 because the tick
  // of zero length was the first.
  Engine::Tick(3 * Time::kFixedDeltaTime);
  EXPECT_EQ(stepper->steps, 3);
  EXPECT_EQ(trace, (std::vector<std::string>{"step 1", "fixed wait 1", "step 2", "fixed wait 2", "step 3",
                                             "fixed wait 3", "end after step 1 in frame 2"}));
}

// A paused task keeps its place: resumed, it goes on from the wait it was held
// in at once, as if that wait were over, and is not started anew.
TEST_F(TaskTest, APausedTaskHoldsWhereItWaitsAndResumesFromThereAtOnce) {
  struct Local {
    static Task Steps() {
      trace.push_back("step 1");
      co_await Seconds(10);
      trace.push_back("step 2");
      co_await Seconds(1);
      trace.push_back("step 3");
    }
  };
  const TaskHandle h = host->StartTask(Local::Steps(), "Steps");
  EXPECT_TRUE(host->PauseTask(h));
  EXPECT_TRUE(host->IsTaskPaused(h));
  // Twice the 10 seconds waited for, so only the pause can be holding the task.
  Engine::Tick(20);
  EXPECT_EQ(trace, (std::vector<std::string>{"step 1"})) << "held past its wait";
  EXPECT_TRUE(host->ResumeTask(h));
  EXPECT_EQ(trace, (std::vector<std::string>{"step 1", "step 2"})) << "on from where it was, at once";
  EXPECT_FALSE(host->ResumeTask(h)) << "not paused any more";
  // The 1 second wait began at the resume: 0.5 is too short, and 0.6 more passes it.
  Engine::Tick(0.5);
  EXPECT_EQ(trace.size(), 2u);
  Engine::Tick(0.6);
  EXPECT_EQ(trace.back(), "step 3");
  EXPECT_FALSE(host->PauseTask(h)) << "ended";

  auto* other = GameObject::Create("Other")->AddComponent<Host>();
  const TaskHandle held = host->StartTask(Forever("f"), "Forever");
  EXPECT_FALSE(other->PauseTask(held)) << "only its owner holds it";
  ASSERT_TRUE(host->PauseTask(held));
  host->GetGameObject().SetActive(false);
  EXPECT_EQ(trace.back(), "f released") << "a paused task still stops with its object";
}
