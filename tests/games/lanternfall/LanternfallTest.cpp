// Lanternfall: the prism faces for each value and the turn that brings the
// landed face to the front, the multiplier display's holders and its wait,
// and against the local game server the shipped scene, a feature from the
// trigger through the prism screen to free spins each preceded by the
// multiplier the server announced, and a client restarted at the prism
// screen and mid-feature.
#include <gtest/gtest.h>

#include "engine/gameplay/FreeGamesLabel.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "games/lanternfall/LNTFFeature.h"
#include "games/lanternfall/LNTFGameplay.h"
#include "games/lanternfall/LNTFNetwork.h"
#include "platform/core/Log.h"
#include "platform/media/MeshRenderer.h"
#include "tests/games/ShippedGameFixture.h"

namespace lanternfalltest {
namespace {

using namespace shippedgame;
using HVGS::Lanternfall::FaceMaterial;
using HVGS::Lanternfall::LNTFFeature;
using HVGS::Lanternfall::LNTFMultiplier;
using HVGS::Lanternfall::LNTFNetwork;
using HVGS::Lanternfall::LNTFReelRandomizer;
using HVGS::Lanternfall::LNTFSpinFeatureReel;

// Free spins are counted by this path, so it has to match the URL the game requests.
constexpr const char* kFreeSpin = "games/lanternfall/feature_spin.php";

/// A prism reel with six faces and `materials` materials named "V1", "V2"...
LNTFSpinFeatureReel* MakePrism(int materials) {
  // The spinning component sits on the reel and the randomizer on its child, the prism, whose six
  // children are the faces. The faces are added in order, so child f is face f.
  platform::GameObject* reel = platform::GameObject::Create("Reel");
  platform::GameObject* prism = platform::GameObject::Create("Prism");
  prism->GetTransform().SetParent(&reel->GetTransform());
  for (int f = 0; f < 6; ++f) {
    platform::GameObject* face = platform::GameObject::Create("Face" + std::to_string(f));
    face->AddComponent<platform::MeshRenderer>();
    face->GetTransform().SetParent(&prism->GetTransform());
  }
  auto* r = prism->AddComponent<LNTFReelRandomizer>();
  // Material names count from 1 and the list from 0, so the value 5 is "V5" at index 4.
  for (int j = 0; j < materials; ++j) r->symbolMaterials.push_back(FaceMaterial{"V" + std::to_string(j + 1)});
  auto* spin = reel->AddComponent<LNTFSpinFeatureReel>();
  // Switched off before the first tick so that the reel does not run by itself. The tests call
  // RandomizeReel directly.
  spin->SetEnabled(false);
  platform::Engine::Tick(0);
  return spin;
}

// Gives "(none)" for a face without a renderer as well as for one without a material, so faces can
// be compared without null checks.
std::string FaceName(const LNTFReelRandomizer& r, int face) {
  const auto* m =
      r.GetGameObject().GetTransform().GetChild(face)->GetGameObject().GetComponent<platform::MeshRenderer>();
  return m && m->SharedMaterial() ? m->SharedMaterial()->Name() : "(none)";
}

TEST(LanternfallPrisms, EachValueLandsInFrontAndNoOtherFaceShowsTheLastMaterial) {
  platform::Engine::Reset();
  LNTFSpinFeatureReel* reel = MakePrism(12);
  LNTFReelRandomizer* r = reel->Randomizer();
  ASSERT_TRUE(r);
  for (int value = 1; value <= 12; ++value) {
    SCOPED_TRACE(value);
    // The landed face can differ from one call to the next, so each value is tried six times.
    for (int round = 0; round < 6; ++round) {
      reel->bonus = value - 1;
      reel->RandomizeReel();
      // The face in front after a turn of a sixths: a turn of a x 60 degrees brings face (6 - a) mod 6.
      const int a = static_cast<int>(reel->GetGameObject().GetTransform().LocalEulerAngles().x / 60 + 0.5f);
      // Adding 0.5 before the cut rounds to the nearest sixth. A turn of 120 degrees gives a = 2
      // and face 4 in front. No turn gives face 0, which is why the result is taken mod 6.
      ASSERT_GE(a, 0);
      ASSERT_LT(a, 6);
      EXPECT_EQ(reel->frontFace, (6 - a) % 6);
      EXPECT_EQ(FaceName(*r, reel->frontFace), "V" + std::to_string(value));
      EXPECT_EQ(r->FaceMaterialIndex(reel->frontFace), value - 1);
      for (int f = 0; f < 6; ++f) {
        // The front face is left out because it rightly shows V12 when the value is 12.
        if (f == reel->frontFace) continue;
        EXPECT_NE(FaceName(*r, f), "V12") << "the last material is for the landed value only";
      }
    }
  }
  platform::Engine::Reset();
}

// With 12 materials the valid indexes are 0 to 11. Index 12 and index -1 both have to leave the
// six faces exactly as they were, and the first of them is logged.
TEST(LanternfallPrisms, AValueWithoutAMaterialKeepsTheFacesAndOneMaterialPaintsTheLandedFaceOnly) {
  platform::Engine::Reset();
  platform::LogCapture log;
  LNTFSpinFeatureReel* reel = MakePrism(12);
  LNTFReelRandomizer* r = reel->Randomizer();
  std::vector<std::string> before;
  for (int f = 0; f < 6; ++f) before.push_back(FaceName(*r, f));
  r->Randomize(2, 12);  // a value of 13
  std::vector<std::string> after;
  for (int f = 0; f < 6; ++f) after.push_back(FaceName(*r, f));
  EXPECT_EQ(after, before);
  EXPECT_TRUE(log.Contains("keeps its faces"));
  reel->bonus = -1;  // a value of 0, or none in the list
  reel->RandomizeReel();
  after.clear();
  for (int f = 0; f < 6; ++f) after.push_back(FaceName(*r, f));
  EXPECT_EQ(after, before);

  LNTFSpinFeatureReel* one = MakePrism(1);
  // The only material is also the last one, which is kept for the landed face. Face 4 gets it and
  // the other five stay without a material.
  one->Randomizer()->Randomize(4, 0);
  EXPECT_EQ(FaceName(*one->Randomizer(), 4), "V1");
  for (int f : {0, 1, 2, 3, 5}) EXPECT_EQ(FaceName(*one->Randomizer(), f), "(none)") << f;
  platform::Engine::Reset();
}

// Drives the display by hand with a one-second clip and eight holders. The main rule is that
// AnimationPlaying must not stay true for good, because a free spin waits for it to end.
TEST(LanternfallMultiplier, EachValueShowsItsHolderOthersNoneAndADisplayWithoutAnimatorNeverHoldsASpin) {
  platform::Engine::Reset();
  platform::GameObject* root = platform::GameObject::Create("Multiplier");
  platform::GameObject* holder = platform::GameObject::Create("Holder");
  holder->GetTransform().SetParent(&root->GetTransform());
  auto* anim = holder->AddComponent<platform::Animator>();
  anim->SetAnimationClips({platform::MakeAnimationClip(LNTFMultiplier::kShowState, 1.0f)});
  auto* display = root->AddComponent<LNTFMultiplier>();
  for (int n = 1; n <= 8; ++n) {
    platform::GameObject* x = platform::GameObject::Create("X" + std::to_string(n));
    x->GetTransform().SetParent(&holder->GetTransform());
    display->multiplierHolders.emplace_back(x);
  }
  display->multiplierHolder = holder;
  platform::Engine::Tick(0.02);
  // Covers both ends of the range 1 to 8 and three values outside it. Those three must switch off
  // the holder that is still on from the value before.
  for (int n : {1, 2, 5, 8, 9, 0, -1}) {
    SCOPED_TRACE(n);
    display->EnableMultiplier(n);
    // A request takes effect at the next tick but counts as playing at once. Without that, a spin
    // asking in the same frame could start before the multiplier is seen.
    EXPECT_TRUE(display->AnimationPlaying()) << "a show waits for its frame";
    platform::Engine::Tick(0.02);
    EXPECT_EQ(display->Shown(), n >= 1 && n <= 8 ? n : 0);
    int active = 0;
    for (const auto& h : display->multiplierHolders) active += h.Get()->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(active, n >= 1 && n <= 8 ? 1 : 0);
    if (n >= 1 && n <= 8) {
      EXPECT_TRUE(display->AnimationPlaying());
      display->EndAnimation();
      // The clip lasts 1 s and runs at double speed, so 0.5 s would do and 0.6 s leaves a margin.
      for (int i = 0; i < 30; ++i) platform::Engine::Tick(0.02);  // 0.6 s at double speed
      EXPECT_FALSE(display->AnimationPlaying());
    }
  }
  // Scene data that sets enableMultiplier shows it at the next fixed step.
  display->enableMultiplier = 4;
  for (int i = 0; i < 3; ++i) platform::Engine::Tick(0.02);
  EXPECT_EQ(display->Shown(), 4);
  // The field goes back to 0 once it has been shown, so one setting gives one show.
  EXPECT_EQ(display->enableMultiplier, 0);
  // Without an animator the wait would never end.
  platform::Engine::Destroy(anim);
  // A tick passes first so that the animator is gone before the next multiplier is asked for.
  platform::Engine::Tick(0.02);
  display->EnableMultiplier(3);
  platform::Engine::Tick(0.02);
  EXPECT_EQ(display->Shown(), 3);
  EXPECT_FALSE(display->AnimationPlaying());
  platform::Engine::Reset();
}

class Lanternfall : public ShippedGameFixture {
 protected:
  void Open() {
    OpenGame("lanternfall.bundle", "lanternfall", "Lanternfall2");
    reelset = ReelsetAt(0);
    ASSERT_TRUE(reelset);
  }
  // Null while the prism screen is closed, before it opens as well as after the feature has moved
  // on.
  static LNTFFeature* Prisms() { return HVComponent::GetInstance<LNTFFeature>(false); }
  /// From the trigger to the prism screen's start button.
  void ToThePrisms() {
    ScriptTrigger();
    ASSERT_TRUE(Tap("UI/SpinButton"));
    ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<HVEngine::Gameplay::HVFeatureDialog>(); }, 30));
    ASSERT_TRUE(RunGame([] { return Prisms(); }, 30)) << "the feature's start presses spin: the prisms open";
    // The screen can exist before its button does, so the button gets a wait of its own.
    ASSERT_TRUE(RunGame([] { return Prisms()->StartButton() != nullptr; }, 10));
  }
  /// Presses start and waits until the first free spin has gone out.
  void PlayThePrisms() {
    ASSERT_TRUE(Tap(Prisms()->StartButton()));
    // Expects exactly one free-spin request, so it has to be called before any has been counted.
    // If the wait runs out, the message lists the states that could be holding the spin back.
    ASSERT_TRUE(RunGame([] { return Count(kFreeSpin) == 1; }, 60))
        << "blocked " << button->Blocked() << " display " << HVComponent::InstanceExists<LNTFMultiplier>() << " prisms "
        << (Prisms() != nullptr) << " modal " << HVComponent::ModalExists() << " free " << HVSharedData::freeGames;
  }
  // The server's values are texts, one for each prism. An index past the list throws and does not
  // read out of bounds.
  static int Each(std::size_t k) { return std::stoi(LNTFNetwork::freeSpinsEach.at(k)); }

  Reelset* reelset = nullptr;
};

TEST_F(Lanternfall, TheShippedScenePlaysTheServersSymbolsAndEveryComponentIsKnown) {
  // Set up before the scene opens, so that errors from loading it are caught too.
  platform::LogCapture log;
  Open();
  EXPECT_EQ(log.Count("error"), 0) << log.Text();
  ExpectSymbolsMatchTheServer(reelset);
  std::vector<std::string> types, unbound;
  for (const char* scene : {"Lanternfall2", "Lanternfall2Loader"}) {
    ComponentTypes(ShippedScenes("lanternfall.bundle")[scene]["objects"], types);
    UnboundEvents(ShippedScenes("lanternfall.bundle")[scene]["objects"], unbound);
  }
  for (const std::string& t : types) EXPECT_TRUE(platform::TypeInfo::Find(t)) << t;
  EXPECT_TRUE(unbound.empty()) << unbound.front();
  auto* game = dynamic_cast<HVGS::Lanternfall::LNTFGameplay*>(controller);
  ASSERT_TRUE(game);
  auto* label = game->freeGamesLabel.Get();
  ASSERT_TRUE(label);
  EXPECT_FALSE(label->GetGameObject().ActiveInHierarchy()) << "the multiplier check tells free games by it";
}

// Checks the three prisms against the server's list and their sum against the grant, then follows
// four free spins. Each may go out only after the display has shown the multiplier known before
// it.
TEST_F(Lanternfall, ThePrismsLandTheServersValuesAndEachFreeSpinFollowsItsAnnouncedMultiplier) {
  Open();
  ToThePrisms();
  ASSERT_EQ(LNTFNetwork::freeSpinsEach.size(), 3u);
  const int granted = HVSharedData::freeGames;
  EXPECT_EQ(Each(0) + Each(1) + Each(2), granted) << "the server's rule: the prisms add up to the grant";
  const float first = HVSharedData::winMultiplier;
  EXPECT_GE(first, 1);
  EXPECT_LE(first, 8);
  EXPECT_FALSE(Tap("UI/SpinButton") && Count(kFreeSpin) > 0) << "a press while the prisms are open does nothing";
  // The screen is reached through a handle and tested again in the wait below, since it may close
  // while the game runs.
  const platform::Handle<LNTFFeature> screen(Prisms());
  ASSERT_TRUE(Tap(Prisms()->StartButton()));
  EXPECT_FALSE(Prisms()->StartButton()) << "pressed once";
  ASSERT_TRUE(RunGame([&] { return screen.Get() && screen.Get()->stoppedReels == 3; }, 30));
  const auto reels = screen.Get()->Reels();
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(reels[k]->landed);
    // Material indexes start at 0, so a prism that landed 4 shows index 3.
    EXPECT_EQ(reels[k]->Randomizer()->FaceMaterialIndex(reels[k]->frontFace), Each(k) - 1);
  }
  ASSERT_TRUE(RunGame([&] { return screen.Get()->spinsWonPopup.Get()->ActiveSelf(); }, 1));
  EXPECT_EQ(screen.Get()->spinsAmmount.Get()->Text(), std::to_string(granted)) << "the answer's count";
  // The first free spin waits for the display to show the announced multiplier.
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<LNTFMultiplier>(); }, 20));
  // The display is already there but has shown nothing yet, so the request must still be held
  // back.
  EXPECT_EQ(Count(kFreeSpin), 0);
  ASSERT_TRUE(RunGame([] { return HVComponent::GetInstance<LNTFMultiplier>(false)->Shown() != 0; }, 2));
  EXPECT_EQ(HVComponent::GetInstance<LNTFMultiplier>(false)->Shown(), static_cast<int>(first));
  ASSERT_TRUE(RunGame([] { return Count(kFreeSpin) == 1; }, 10)) << "it starts by itself";
  // Each later free spin: the multiplier the last answer announced shows before it goes out.
  for (int spin = 2; spin <= 4; ++spin) {
    SCOPED_TRACE(spin);
    // With 10 granted, the wait before the second spin is for 9 games left. This makes sure the
    // answer just received is the one whose multiplier is read next.
    ASSERT_TRUE(RunGame([&] { return AtRest() && HVSharedData::freeGames == granted - spin + 1; }, 60));
    // Copied before the next spin goes out, because that spin's answer brings a new multiplier.
    const int announced = static_cast<int>(HVSharedData::winMultiplier);
    ASSERT_TRUE(RunGame([&] { return Count(kFreeSpin) == spin; }, 30));
    EXPECT_EQ(HVComponent::GetInstance<LNTFMultiplier>(false)->Shown(), announced);
  }
}

TEST_F(Lanternfall, ARestartAtThePrismsOpensThemAgainAndOneMidFeatureShowsTheOpenFeaturesMultiplier) {
  Open();
  ToThePrisms();
  const std::vector<std::string> each = LNTFNetwork::freeSpinsEach;
  Restart();
  // The list is static and outlives the restart within this process. Clearing it means that a
  // match below can come only from the reopened feature.
  LNTFNetwork::freeSpinsEach.clear();
  Open();
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<HVEngine::Gameplay::HVFeatureDialog>(); }, 30));
  EXPECT_EQ(LNTFNetwork::freeSpinsEach, each) << "the open feature's list";
  ASSERT_TRUE(RunGame([] { return Prisms() && Prisms()->StartButton(); }, 30));
  PlayThePrisms();
  ASSERT_TRUE(RunGame([&] { return Count(kFreeSpin) == 2 && AtRest(); }, 60));
  const float next = HVSharedData::winMultiplier;

  Restart();
  // Overwrites the value left from before the restart, so that the multiplier checked below has to
  // be read from the open feature.
  HVSharedData::winMultiplier = 1;
  Open();
  EXPECT_EQ(HVSharedData::lastSpinType, "free");
  EXPECT_FLOAT_EQ(HVSharedData::winMultiplier, next) << "the open feature's text";
  EXPECT_FALSE(Prisms()) << "no prisms once a free spin was played";
  ASSERT_TRUE(RunGame([] { return Count(kFreeSpin) == 3; }, 60)) << "the free spins go on";
  // The display must exist before its value is read on the next line, so this is an ASSERT and
  // ends the test when there is none.
  ASSERT_TRUE(HVComponent::GetInstance<LNTFMultiplier>(false));
  EXPECT_EQ(HVComponent::GetInstance<LNTFMultiplier>(false)->Shown(), static_cast<int>(next));
}

}  // namespace
}  // namespace lanternfalltest
