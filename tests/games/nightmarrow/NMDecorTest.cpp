// The forest and the small parts on the button and the wild: the spider's
// drop and tap, the glow, the cat's paw (its loop paused and resumed where it
// was) and its look, one wild sound per spin, the spin button's reminders and
// explosion, and effect copies that go once played, so a long run stays flat.
#include <gtest/gtest.h>

#include "tests/games/nightmarrow/NightmarrowFixture.h"

namespace nightmarrowtest {
namespace {

// Exercises the scene's decorations on the offline fixture: it taps objects or calls their
// methods, runs game time forward, and reads animation state, logged one-shot sounds and live
// objects. The forest tests share the decor component found in SetUp, while the glow, wild and
// spin button are looked up where they are used. Much of the behaviour hangs on flags and timers
// that change over frames, so a check usually follows a run just long enough to cross the deadline
// in question.
constexpr double kFrame = 0.021;

class NMDecor : public NightmarrowOffline {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can use decor, its cat and
  // the spider's animation without checking them again.
  void SetUp() override {
    NightmarrowOffline::SetUp();
    decor = GameObject::Find("Forest")->GetComponent<NMMainAnimations>();
    ASSERT_TRUE(decor && decor->cat.Get() && decor->SpiderAnimation());
  }
  // Speed tells the spider's state: 1 while it drops or climbs, 0 while it hangs.
  platform::AnimationState* Spider() const { return decor->SpiderAnimation()->State("SpiderAnim"); }
  bool Paw() const { return decor->cat.Get()->GetBool("Cat_paw"); }
  NMMainAnimations* decor = nullptr;
};

TEST_F(NMDecor, TheHangingSpiderGoesUpWithAPuffOnATapAndATapWhileItIsUpDoesNothing) {
  ASSERT_TRUE(decor->spiderUp);
  ASSERT_TRUE(TapAt("Forest/Spider"));
  EXPECT_EQ(OneShots("Spider"), 0);
  EXPECT_FALSE(GameObject::Find("Forest/SpiderPuff"));
  // It drops 5 to 20 s in and hangs a second later.
  double dropped = -1;
  // 21 s covers the latest drop at 20 s. The loop stops on the frame spiderUp clears, so the
  // one-second run below is measured from the drop itself.
  for (double t = 0; t < 21 && dropped < 0; t += platform::Time::kFixedDeltaTime) {
    platform::Engine::Tick(platform::Time::kFixedDeltaTime);
    if (!decor->spiderUp) dropped = platform::Time::GameTime();
  }
  ASSERT_GT(dropped, 0);
  EXPECT_EQ(Spider()->Speed(), 1);
  RunFrames(1 + kFrame);
  EXPECT_EQ(Spider()->Speed(), 0) << "hanging";
  ASSERT_TRUE(TapAt("Forest/Spider"));
  EXPECT_EQ(OneShots("Spider"), 1);
  EXPECT_EQ(Spider()->Speed(), 1) << "climbing";
  // The flag is set as the climb starts, not when it ends.
  EXPECT_TRUE(decor->spiderUp);
  EXPECT_TRUE(GameObject::Find("Forest/SpiderPuff"));
  RunFrames(1.5 + kFrame);
  EXPECT_FALSE(GameObject::Find("Forest/SpiderPuff")) << "gone after its time";
  ASSERT_TRUE(TapAt("Forest/Spider"));
  EXPECT_EQ(OneShots("Spider"), 1);
}

TEST_F(NMDecor, TheGlowShowsDuringFreeGamesUntilTheyAreUsedUpAndNeverWithoutCanGlow) {
  auto* glow = GameObject::Find("Forest/Glow")->GetComponent<NMShowGlow>();
  EXPECT_FALSE(glow->Shown());
  HVSharedData::freeGames = 3;
  RunFrames(kFrame);
  EXPECT_TRUE(glow->Shown());
  // The last remaining free game still glows; only 0 turns it off.
  HVSharedData::freeGames = 1;
  RunFrames(kFrame);
  EXPECT_TRUE(glow->Shown());
  HVSharedData::freeGames = 0;
  RunFrames(kFrame);
  EXPECT_FALSE(glow->Shown());
  glow->canGlow = false;
  HVSharedData::freeGames = 5;
  RunFrames(1);
  EXPECT_FALSE(glow->Shown());
  // The count is static and outlives this test's objects.
  HVSharedData::freeGames = 0;
}

TEST_F(NMDecor, ATapOnTheCatPausesItsLoopForThePawAndResumesItWhereItWas) {
  decor->SetEnabled(false);
  ASSERT_TRUE(TapAt("Forest/CatTap"));
  EXPECT_FALSE(Paw()) << "no paw while the forest is disabled";
  decor->SetEnabled(true);
  // Taken after the forest is enabled again, so it names the loop that the tap must pause and
  // later resume.
  const platform::TaskHandle loop = decor->catAnim;
  ASSERT_TRUE(loop.Valid());
  RunFrames(kFrame);
  ASSERT_TRUE(TapAt("Forest/CatTap"));
  EXPECT_TRUE(Paw());
  EXPECT_TRUE(decor->IsTaskPaused(loop));
  ASSERT_TRUE(TapAt("Forest/CatTap")) << "a second tap during the paw is ignored";
  // The paw state plays to its end, then the idle one; then the loop goes on.
  const double seconds = 3 * 3.0;
  // Waits for the resume for at most 9 s, so a loop that stays paused fails the check below
  // instead of hanging the test.
  for (double t = 0; t < seconds && decor->IsTaskPaused(loop); t += platform::Time::kFixedDeltaTime)
    platform::Engine::Tick(platform::Time::kFixedDeltaTime);
  EXPECT_FALSE(decor->IsTaskPaused(loop));
  EXPECT_TRUE(decor->IsTaskRunning("PlayRandomCatAnim")) << "the same loop, not a new one";
  // An equal handle shows the loop was resumed; a restarted one would carry another handle.
  EXPECT_EQ(decor->catAnim, loop);
  EXPECT_FALSE(decor->cat.Get()->GetBool("Cat_idle"));
}

TEST_F(NMDecor, TheCatLooksAtTheReelsForTheLengthOfItsState) {
  decor->PlayCatReelsAnim();
  platform::Animator* cat = decor->cat.Get();
  EXPECT_TRUE(cat->GetBool("Looking_at_reels"));
  EXPECT_FALSE(cat->GetBool("Cat_paw"));
  RunFrames(3.5);
  EXPECT_FALSE(cat->GetBool("Looking_at_reels"));
}

TEST_F(NMDecor, TwoWildsExplodingInOneSpinPlayTheWildSoundOnceAtHalfVolume) {
  auto* wild = GameObject::Find("Reels/WildSymbol")->GetComponent<NMWildExp>();
  wild->PlaySound();
  wild->PlaySound();
  EXPECT_EQ(OneShots("WildExplode"), 1);
  // The log holds other one-shots too, so the clip is matched by name. The expected volume follows
  // the current sound setting: at 0.8 it would be 0.4.
  for (const auto& e : platform::AudioLog::OfKind(platform::AudioEventKind::OneShot)) {
    if (e.clip == "WildExplode") {
      EXPECT_FLOAT_EQ(e.volume, 0.5f * HVEngine::HVMusicSource::instance.Get()->SoundVolume());
    }
  }
  // The flag lives on the game, not on the wild, and while it is set further wild sounds are held
  // back.
  game->wildFlag = false;  // a new spin
  wild->PlaySound();
  EXPECT_EQ(OneShots("WildExplode"), 2);
}

TEST_F(NMDecor, TheSpinButtonRemindsAfter30sThenEvery60sAndATapDuringASpinCountsForNothing) {
  auto* deco = GameObject::Find("UI/SpinButton")->GetComponent<NMSpinButton>();
  // Switching the object off and on restarts the idle countdown, whatever time had already passed.
  deco->GetGameObject().SetActive(false);
  deco->GetGameObject().SetActive(true);  // enabled now: 30 s to the first reminder
  EXPECT_FLOAT_EQ(deco->idleTime, NMSpinButton::kFirstReminder);
  EXPECT_EQ(OneShots("Whisper"), 0);
  // Stops at 29.9 s, just short of the reminder; the next run reaches 30.1 s, and the 60 s after
  // it reach 90.1 s, past the second one at 90 s.
  RunFrames(30 - 0.1);
  EXPECT_EQ(OneShots("Whisper"), 0);
  RunFrames(0.2);
  EXPECT_EQ(OneShots("Whisper"), 1);
  RunFrames(60);
  EXPECT_EQ(OneShots("Whisper"), 2);
  ASSERT_TRUE(TapAt("UI/SpinButton"));
  // A counted tap goes back to the first, shorter wait, not the 60 s between later reminders.
  EXPECT_FLOAT_EQ(deco->idleTime, NMSpinButton::kFirstReminder) << "a counted tap";
  RunFrames(0.1);
  ASSERT_TRUE(reelset->Spinning());
  // A marker unlike kFirstReminder: had the click counted, idleTime would have been reset.
  deco->idleTime = 5;
  deco->OnClick();
  EXPECT_FLOAT_EQ(deco->idleTime, 5) << "not while the reels spin";
  RunFrames(0.3);
  EXPECT_EQ(GameObject::Find("UI/SpinButton")->GetComponentsInChildren<platform::ParticleSystem>().size(), 1u)
      << "one explosion, from the counted tap";
}

TEST_F(NMDecor, EffectCopiesGoOnceTheyHavePlayedSoAThousandSpinsKeepTheObjectCountFlat) {
  auto* wild = GameObject::Find("Reels/WildSymbol")->GetComponent<NMWildExp>();
  auto* deco = GameObject::Find("UI/SpinButton")->GetComponent<NMSpinButton>();
  // Lets the scene settle before the baseline count is taken.
  RunFrames(2);
  const int before = platform::Engine::ObjectCount();
  int most = before;
  for (int spin = 0; spin < 1000; ++spin) {
    wild->Explode();
    wild->Explode();
    deco->OnClick();
    // Six ticks of 0.25 s give each spin 1.5 s for its copies to play out.
    for (int i = 0; i < 6; ++i) {
      platform::Engine::Tick(0.25);
      most = std::max(most, platform::Engine::ObjectCount());
    }
  }
  RunFrames(5);
  EXPECT_EQ(platform::Engine::ObjectCount(), before);
  // The peak is checked as well as the end: one object left behind per spin would add 1000, far
  // beyond this bound.
  EXPECT_LE(most, before + 6) << "a spin's copies at most";
}

}  // namespace
}  // namespace nightmarrowtest
