/*
 * Runs a particle system on the engine clock and counts its living particles as they are emitted,
 * by time or by distance, and die. The fixture sets a 1 s duration, a 2 s lifetime and 10
 * particles per second, with nothing started until a test calls Play.
 */
#include <gtest/gtest.h>

#include "platform/media/ParticleSystem.h"

using namespace platform;

namespace {
class ParticleSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    ps = GameObject::Create("Coins")->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->loop = false;
    ps->duration = 1;
    ps->startLifetime = 2;
    ps->emissionRateOverTime = 10;
  }
  void TearDown() override { Engine::Reset(); }
  ParticleSystem* ps = nullptr;
};
}  // namespace

TEST_F(ParticleSystemTest, ANonLoopingBurstDiesAfterItsDurationAndLifetime) {
  ps->Play();
  // Past the 1 s duration but within the 2 s lifetime, so emission is over and no particle has
  // died yet.
  Engine::RunFor(1.5);
  EXPECT_FALSE(ps->IsEmitting());
  EXPECT_TRUE(ps->IsAlive());
  EXPECT_EQ(ps->ParticleCount(), 10);  // one second at 10 per second
  Engine::RunFor(1.6);                 // the last one was born near 1 s and lives 2 s
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(ParticleSystemTest, StopEndsEmissionButParticlesLiveOut) {
  ps->loop = true;
  ps->Play();
  Engine::RunFor(0.5);
  ps->Stop();
  const int count = ps->ParticleCount();
  EXPECT_GT(count, 0);
  EXPECT_TRUE(ps->IsAlive());
  // The oldest particle is now at most 1.5 s old, so none has died and the count holds.
  Engine::RunFor(1);
  EXPECT_EQ(ps->ParticleCount(), count);
  // At 2.6 s even a particle born at 0.5 s has passed its 2 s.
  Engine::RunFor(1.1);
  EXPECT_FALSE(ps->IsAlive());
  ps->Play();
  ps->Stop(true);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, EmissionOverDistanceFollowsTheObject) {
  ps->loop = true;
  ps->emissionRateOverTime = 0;
  ps->emissionRateOverDistance = 5;
  ps->Play();
  Engine::Tick(0.1);
  EXPECT_EQ(ps->ParticleCount(), 0);
  ps->GetTransform().SetLocalPosition({2, 0, 0});
  // Moved 2 units at 5 per unit: 10 particles.
  Engine::Tick(0.1);
  EXPECT_EQ(ps->ParticleCount(), 10);
}
