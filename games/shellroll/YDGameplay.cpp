/*
 * Connects the spin button, the treasure screen and the die. OpenTreasureScreen is the one way to
 * the chests, reached from StartFeature and from a spin press that released the feature dialog. On
 * other presses the button lets the base act first and then rolls the die to
 * YDTreasureFeature::multiplier, which must be up to date by then. Start fills animStates, the
 * table both the roll and the slam-stop index: face n sits at n - 1, so each checks the range
 * before it reads.
 */
#include "games/shellroll/YDGameplay.h"

#include <cctype>
#include <cmath>

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/PlayReport.h"
#include "games/shellroll/YDEventHandler.h"
#include "games/shellroll/YDTreasureFeature.h"
#include "platform/core/Log.h"

namespace HVGS::Shellroll {

void YDScreens::Describe(platform::TypeBuilder<YDScreens>& t) {
  t.Field("treasureFeature", &YDScreens::treasureFeature);
}

void YDGameplay::Describe(platform::TypeBuilder<YDGameplay>& t) { t.Field("goldCoinSound", &YDGameplay::goldCoinSound); }

void YDGameplay::OpenTreasureScreen() {
  // The dialog's press and the feature's start may both ask: the screen opens once.
  if (InstanceExists<YDTreasureFeature>()) return;
  YDScreens* screens = GetInstance<YDScreens>(false);
  YDTreasureFeature* screen = screens ? screens->treasureFeature.Get() : nullptr;
  // Without a template there is nothing to fade in, so the chests stay shut and only the log tells
  // why.
  if (!screen) {
    platform::LogError("Shellroll: no treasure screen template on the screens holder");
    return;
  }
  HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition, YDTreasureFeature>(screen);
}

void YDGameplay::StartFeature() {
  SetBlockModal(false);
  SetLabelContent(false);
  // A dialog nobody pressed away would take the chests' closing press and open them again.
  ReleaseInstance<HVEngine::Gameplay::HVFeatureDialog>();
  OpenTreasureScreen();
}

void YDGameplay::DeactivateFeature() {
  YDGameplayBase::DeactivateFeature();
  if (const auto coins = GetInstances<YDOctoPrize>())
    for (YDOctoPrize* coin : *coins) coin->Release();
}

// ---- the spin button and its die --------------------------------------------------------------

void YDSpinReelset::Describe(platform::TypeBuilder<YDSpinReelset>& t) {
  t.Field("dice", &YDSpinReelset::dice)
      .Field("diceAnim", &YDSpinReelset::diceAnim)
      .Field("diceZoomAnim", &YDSpinReelset::diceZoomAnim);
}

void YDSpinReelset::Start() {
  BaseSpinReelset::Start();
  animStates.clear();
  if (platform::Animation* anim = diceAnim.Get()) {
    // A roll of n reads entry n - 1, so the clips must stand in face order and each must have a
    // state. The list is cleared above, so a second Start does not append the faces again.
    for (int i = 0; i < anim->GetClipCount(); ++i)
      if (platform::AnimationState* s = anim->StateAt(i)) {
        s->SetSpeed(kDiceSpeed);
        animStates.push_back(s);
      }
  }
  if (platform::Animation* zoom = diceZoomAnim.Get())
    if (platform::AnimationState* s = zoom->StateAt(0)) s->SetSpeed(kDiceSpeed);
  HideDice();
}

void YDSpinReelset::HideDice() {
  if (platform::GameObject* die = dice.Get()) die->SetActive(false);
}

void YDSpinReelset::OnSpin() {
  // A release that found a dialog uses up the press: the base OnSpin is skipped, so closing the
  // dialog starts no spin.
  if (ReleaseInstance<HVEngine::Gameplay::HVFeatureDialog>()) {
    YDGameplay::OpenTreasureScreen();
    return;
  }
  // The press's own AllowSpin ran before its stop: asked again here, the stop's hold would refuse it.
  const int before = freeGames;
  // The free-game count is read before this call because the base may change it. With one free
  // game left, before is 1 and the die still rolls, whatever the count is afterwards.
  BaseSpinReelset::OnSpin();
  if (!wasStopped) {
    // A press made with no free games left is an ordinary spin, which has no multiplier to show.
    if (before <= 0) return HideDice();
    // RollDice takes the face from winMultiplier, so it has to be set first.
    winMultiplier = static_cast<float>(YDTreasureFeature::multiplier);
    RollDice();
    return;
  }
  platform::Animation* anim = diceAnim.Get();
  // Only a die still in motion is cut short. A diceRoll of 0 means nothing was rolled yet, and a
  // roll beyond the table has no state to jump to.
  if (!anim || !anim->IsPlaying() || diceRoll < 1 || static_cast<std::size_t>(diceRoll) > animStates.size()) return;
  // A slam-stop shows the final face at once.
  platform::AnimationState* face = animStates[static_cast<std::size_t>(diceRoll - 1)];
  // With its time at the clip's length, the face starts at its last frame; the zoom below gets the
  // same treatment so both end together.
  face->SetTime(face->Length());
  anim->Play(face->Name());
  if (platform::Animation* zoom = diceZoomAnim.Get())
    if (platform::AnimationState* s = zoom->StateAt(0)) {
      s->SetTime(s->Length());
      zoom->Play(s->Name());
    }
}

void YDSpinReelset::RollDice() {
  // Rounds instead of truncating, so a float just under a whole number keeps its face: 2.9999
  // gives 3, not 2. A multiplier of 4 becomes 4.0, rolls 4 and picks animStates[3].
  diceRoll = static_cast<int>(std::lround(winMultiplier));
  const int server = YDTreasureFeature::multiplier;
  if (diceRoll < 1 || diceRoll > kFaces) {
    platform::LogWarning("Shellroll: multiplier " + std::to_string(diceRoll) + " has no face; the die stays hidden");
    HVEngine::Gameplay::PlayReport::Line("die: hidden (server " + std::to_string(server) + ")");
    return HideDice();
  }
  platform::Animation* anim = diceAnim.Get();
  // The roll is within 1 to 6 here, but the scene may hold fewer clips: with five states, a roll
  // of 6 ends in this branch.
  if (!anim || static_cast<std::size_t>(diceRoll) > animStates.size()) {
    platform::LogWarning("Shellroll: the die has " + std::to_string(animStates.size()) + " faces, none for " +
                         std::to_string(diceRoll) + "; it stays hidden");
    HVEngine::Gameplay::PlayReport::Failure("the die has no face " + std::to_string(server));
    return HideDice();
  }
  platform::AnimationState* face = animStates[static_cast<std::size_t>(diceRoll - 1)];
  // The Play below names no clip, so the face has to be chosen here first.
  anim->SetClip(face->Clip());
  if (platform::GameObject* die = dice.Get()) die->SetActive(true);
  anim->Rewind();
  anim->Play();
  if (platform::Animation* zoom = diceZoomAnim.Get()) {
    zoom->Rewind();
    zoom->Play();
  }
  // The face the player sees is the clip's: its name ends in its number of pips.
  const std::string& name = face->Name();
  // Walks back over the trailing digits: for "face4" it stops at 4 and shown is "4". A name
  // without a final digit gives "?", which equals no number and so is reported below. The cast
  // keeps isdigit defined for negative char values.
  std::size_t digits = name.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
  const std::string shown = digits < name.size() ? name.substr(digits) : "?";
  HVEngine::Gameplay::PlayReport::Line("die: x" + shown + " (server " + std::to_string(server) + ")");
  // Compared as text, so a clip name ending in "04" does not match a multiplier of 4.
  if (shown != std::to_string(server))
    HVEngine::Gameplay::PlayReport::Failure("the die shows " + shown + ", the server's multiplier is " +
                                            std::to_string(server));
}

}  // namespace HVGS::Shellroll
