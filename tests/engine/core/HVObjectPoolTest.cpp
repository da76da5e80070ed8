/*
 * Checks how HVObjectPool hands out copies of a source object and takes them back. The pool does
 * the queueing and relies on four hooks, which ThingPool fills with counters and flags: Create
 * makes copies when none is free, Reset prepares one for use, and IsNull and DestroyInstance deal
 * with dead or unwanted ones. Get draws from the front of the queue and Release adds to its end.
 */
#include "engine/core/HVObjectPool.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace HVEngine {
namespace {

struct Thing {
  const Thing* source = nullptr;
  bool alive = true;
  // Cleared by a test to make Reset fail, after which the pool must destroy the copy.
  bool acceptsReset = true;
};

/// Owns every Thing it makes so that a "destroyed" one can still be inspected.
class ThingPool : public HVObjectPool<Thing*> {
 public:
  std::vector<std::unique_ptr<Thing>> made;
  int created = 0, destroyed = 0;
  int failAfter = -1;  ///< Create fails once this many were made

  Thing* Create(Thing* source) override {
    // Tested before counting: with failAfter at 3 the fourth call returns null and created stays
    // at 3.
    if (failAfter >= 0 && created >= failAfter) return nullptr;
    ++created;
    made.push_back(std::make_unique<Thing>(Thing{source}));
    return made.back().get();
  }
  bool Reset(Thing* source, Thing* copy) override { return copy->acceptsReset; }
  void DestroyInstance(Thing* instance) override {
    ++destroyed;
    instance->alive = false;
  }
  bool IsNull(Thing* instance) override { return !instance || !instance->alive; }
};

class ObjectPool : public testing::Test {
 protected:
  ThingPool pool;
  Thing source;
};

TEST_F(ObjectPool, MakesABatchOnceAndHandsOutFirstInFirstOut) {
  Thing* first = pool.Get(&source);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->source, &source);
  EXPECT_EQ(pool.created, 32);
  EXPECT_EQ(first, pool.made[0].get());
  for (std::size_t i = 1; i < 32; ++i) EXPECT_EQ(pool.Get(&source), pool.made[i].get());
  EXPECT_EQ(pool.created, 32);
  pool.Release(first);
  EXPECT_EQ(pool.Get(&source), first);  // the only free copy
  // Nothing is free now, so a second batch is made: 32 + 32 = 64.
  EXPECT_NE(pool.Get(&source), nullptr);
  EXPECT_EQ(pool.created, 64);
}

TEST_F(ObjectPool, ACopyGivenBackTwiceIsQueuedOnceAndAStrangerIsDestroyed) {
  pool.Initialize(2);
  Thing* a = pool.Get(&source);
  Thing* b = pool.Get(&source);
  pool.Release(a);
  pool.Release(a);
  EXPECT_EQ(pool.Get(&source), a);
  EXPECT_EQ(pool.created, 2);
  // Had a been queued twice it would come out again here. Instead a new batch of two brings the
  // count to 4.
  EXPECT_NE(pool.Get(&source), a) << "a was queued once";
  EXPECT_EQ(pool.created, 4);

  Thing stranger;
  pool.Release(&stranger);
  EXPECT_FALSE(stranger.alive);
  pool.Release(nullptr);
  EXPECT_EQ(pool.destroyed, 1);
  (void)b;
}

TEST_F(ObjectPool, AFreeCopyDestroyedBehindItsBackIsDiscardedWithALogLine) {
  pool.Initialize(3);
  Thing* a = pool.Get(&source);
  // Kills the copy that is next in the queue without telling the pool, so Get has to pass over it.
  pool.made[1]->alive = false;
  platform::LogCapture log;
  EXPECT_EQ(pool.Get(&source), pool.made[2].get());
  EXPECT_EQ(log.Count("Null instance found in pool. Discarding."), 1);
  (void)a;
}

TEST_F(ObjectPool, TerminateDestroysFreeCopiesAndLaterReturns) {
  pool.Initialize(4);
  Thing* out = pool.Get(&source);
  pool.Terminate();
  // Four were made and one is out, which leaves three free ones to destroy.
  EXPECT_EQ(pool.destroyed, 3);
  EXPECT_TRUE(out->alive);
  pool.Release(out);
  EXPECT_FALSE(out->alive);
  EXPECT_EQ(pool.destroyed, 4);
}

TEST_F(ObjectPool, FailuresGiveNoneAndKeepWhatWasMade) {
  EXPECT_EQ(pool.Get(nullptr), nullptr);
  pool.Initialize(5);
  pool.failAfter = 3;
  EXPECT_EQ(pool.Get(&source), nullptr);  // the fourth copy failed
  EXPECT_EQ(pool.Get(&source), pool.made[0].get()) << "the three made before stay";

  ThingPool empty;
  // A batch size of 0 makes no copies, so even a valid source gives null.
  empty.Initialize(0);
  EXPECT_EQ(empty.Get(&source), nullptr);
}

TEST_F(ObjectPool, ALiveCopyThatRefusesResetIsDestroyedAndTheNextIsTried) {
  pool.Initialize(3);
  Thing* a = pool.Get(&source);
  Thing* b = pool.Get(&source);
  pool.Release(a);
  pool.Release(b);
  // The queue now holds the third copy, a and b in that order. The first two refuse, so Get works
  // through them to b.
  pool.made[2]->acceptsReset = false;
  a->acceptsReset = false;
  EXPECT_EQ(pool.Get(&source), b);
  EXPECT_FALSE(a->alive);
  EXPECT_FALSE(pool.made[2]->alive);
  pool.Release(a);  // forgotten: a dead copy given back is ignored
  EXPECT_EQ(pool.destroyed, 2);
}

TEST_F(ObjectPool, GetWithoutASourceMakesThePoolsOwnOnce) {
  pool.Initialize(1);
  Thing* a = pool.Get();
  Thing* b = pool.Get();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(pool.made[0]->source, nullptr) << "the pool's own source";
  EXPECT_EQ(a->source, pool.made[0].get());
  EXPECT_EQ(b->source, pool.made[0].get());
  // One source of the pool's own plus two batches of one copy each.
  EXPECT_EQ(pool.created, 3);
}

}  // namespace
}  // namespace HVEngine
