/*
 * Runs the bonus and coin effects on simulated engine time, with the templates under the source
 * tree's data folder. The fixture creates the tagged roots first, because the effects are placed
 * below them. Releases are watched through handles, which read false once their object is
 * destroyed.
 */
#include "engine/core/HVBonusParticles.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "CoreTestFixture.h"
#include "engine/core/HVCoinCascade.h"
#include "engine/core/HVCoinFountain.h"
#include "platform/media/ParticleSystem.h"
#include "platform/scene/Resources.h"

namespace HVEngine::Effects {
namespace {

using platform::GameObject;
using platform::ParticleSystem;

class EffectsTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    platform::Resources::SetRoot(std::string(HV_SOURCE_DIR) + "/data");  // the shipped templates
    GameObject::Create("UI")->SetTag("RuntimeUI");
    GameObject::Create("UI3D")->SetTag("RuntimeUI3D");
  }
};

TEST_F(EffectsTest, BonusParticlesFollowTheCoinsWon) {
  platform::LogCapture log;
  auto* bonus = HVComponent::GetInstance<HVBonusParticles>();
  ASSERT_NE(bonus, nullptr);
  EXPECT_TRUE(log.Entries().empty()) << log.Text();  // the shipped template reads cleanly
  EXPECT_EQ(bonus->GetGameObject().Parent()->Tag(), "RuntimeUI3D");
  auto* path = bonus->GetGameObject().FindChild("coins4Path")->GetComponent<ParticleSystem>();
  // Speed and rate rise with the share of coins won: 0 of 100 gives 0 and 5, 50 of 100 gives 0.1
  // and 15, and 100 or more gives 0.2 and 25. A negative count acts as 0, and a max of 0 gives the
  // top values even for 0 coins.
  struct Case {
    int coins, max;
    float speed, rate;
  } cases[] = {{0, 100, 0, 5},  {50, 100, 0.1f, 15}, {150, 100, 0.2f, 25}, {100, 100, 0.2f, 25},
               {-3, 100, 0, 5}, {5, 0, 0.2f, 25},    {0, 0, 0.2f, 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.coins << "/" << c.max);
    bonus->ParticlesFromCoins(c.coins, c.max);
    EXPECT_FLOAT_EQ(path->startSpeed, c.speed);
    EXPECT_FLOAT_EQ(path->emissionRateOverDistance, c.rate);
  }
}

TEST_F(EffectsTest, BonusParticlesReleaseThemselvesSevenSecondsAfterStart) {
  auto* bonus = HVComponent::GetInstance<HVBonusParticles>();
  platform::Handle<GameObject> object(&bonus->GetGameObject());
  // The two runs bracket the seven seconds: alive at 6.9, gone by 7.1.
  platform::Engine::RunFor(6.9);
  EXPECT_TRUE(HVComponent::InstanceExists<HVBonusParticles>());
  platform::Engine::RunFor(0.2);
  EXPECT_FALSE(HVComponent::InstanceExists<HVBonusParticles>());
  EXPECT_FALSE(object);
}

TEST_F(EffectsTest, CoinEffectsReleaseOnceTheirParticlesHaveDied) {
  struct Case {
    const char* path;
    const platform::TypeInfo& type;
  } cases[] = {{"CommonDialogs/CoinCascade", HVCoinCascade::StaticType()},
               {"CommonDialogs/CoinFountainSmall", HVCoinFountain::StaticType()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    platform::LogCapture log;
    GameObject* prefab = platform::Resources::LoadTemplate(c.path);
    ASSERT_NE(prefab, nullptr);
    EXPECT_TRUE(log.Entries().empty()) << log.Text();
    GameObject* effect = HVComponent::InstantiatePrefab(prefab, GameObject::FindWithTag("RuntimeUI"));
    auto* particles = effect->GetComponent<ParticleSystem>();
    ASSERT_TRUE(effect->GetComponent(c.type));
    const double life = particles->duration + particles->startLifetime;
    platform::Engine::RunFor(0.1);
    EXPECT_TRUE(particles->IsPlaying());  // played by the effect, not on its own
    platform::Handle<GameObject> object(effect);
    // 0.1 seconds have already passed, so this stops 0.1 short of the full life and the next run
    // ends 0.1 beyond it. With a life of 3 seconds the checks fall at 2.9 and 3.1.
    platform::Engine::RunFor(life - 0.2);
    EXPECT_TRUE(object);
    platform::Engine::RunFor(0.2);
    EXPECT_FALSE(object);
  }
}

TEST_F(EffectsTest, ACoinEffectWithoutParticlesEndsAtOnce) {
  GameObject* bare = GameObject::Create("Bare");
  bare->AddComponent<HVCoinCascade>();
  platform::Handle<GameObject> object(bare);
  // Starts before the first frame, so the effect's message is caught when it runs.
  platform::LogCapture log;
  platform::Engine::RunFor(0.1);
  EXPECT_FALSE(object);
  EXPECT_TRUE(log.Contains("no particle system"));
}

}  // namespace
}  // namespace HVEngine::Effects
