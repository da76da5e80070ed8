/*
 * Plays a card gamble turn from the choice to the payout. SelectOutcome gets a suit into
 * nextGamble, from the server when online and from a local draw otherwise, and both ways meet in
 * Decide. Decide shows the card on the screen and starts Win or Lose, which wait for the card,
 * show a message and then change playerWin. The choice component reaches the screen by instance
 * lookup, and Win and Lose repeat that lookup after each wait because the screen may have closed.
 * A lost or failed turn ends in Dismiss, which releases the screen.
 */
#include "games/tidewhistle/TWGamble.h"

#include <memory>

#include "engine/core/HVMusicSource.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/gameplay/gambles/GambleWidgets.h"
#include "engine/network/HVNetwork.h"
#include "games/tidewhistle/TWGameplay.h"
#include "games/tidewhistle/TWScenery.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

namespace HVGS::Tidewhistle {

using HVEngine::HVMusicSource;
using HVEngine::HVSharedData;
using S = HVEngine::Gameplay::Gambles::HVGambleSelection::SelectionType;

namespace {
void PlayOnce(const platform::AudioClipPtr& clip) { HVEngine::Gameplay::Gambles::detail::PlayOnce(clip); }
void Show(const platform::Handle<platform::GameObject>& h, bool shown) {
  if (platform::GameObject* go = h.Get()) go->SetActive(shown);
}
}  // namespace

// ---- the screen ----------------------------------------------------------------------------

void TWGamble::Describe(platform::TypeBuilder<TWGamble>& t) {
  t.Field("result", &TWGamble::result)
      .Field("messageHolder", &TWGamble::messageHolder)
      .Field("winMessage", &TWGamble::winMessage)
      .Field("loopSound", &TWGamble::loopSound)
      .Field("introSound", &TWGamble::introSound);
}

void TWGamble::Start() {
  // A screen opened without a transition reports the transition's end itself.
  if (!usingTransition) TransitionCompleted();
  PlayOnce(introSound);
  if (loopSound)
    if (HVMusicSource* music = HVMusicSource::instance.Get()) music->PlaySound(loopSound, true, true, nullptr, 1);
  if (auto* scenery = GetInstance<AnimateObjects>(false)) scenery->PlayParrotSleep();
}

// The animation sits on the parent of the result holder, so it moves whichever result child is on.
// Null when the holder, its parent or the animation is missing; both callers check.
platform::Animation* TWGamble::CardAnimation() const {
  platform::GameObject* r = result.Get();
  platform::GameObject* parent = r ? r->Parent() : nullptr;
  return parent ? parent->GetComponent<platform::Animation>() : nullptr;
}

// Switches on the child with the given name and turns the card from its first frame. An unknown
// name still plays the turn, only without a face.
void TWGamble::ShowResult(std::string newResult) {
  if (platform::GameObject* r = result.Get())
    if (platform::GameObject* child = r->FindChild(newResult)) child->SetActive(true);
  if (platform::Animation* anim = CardAnimation()) {
    anim->Rewind();
    anim->Play();
  }
  // Stored last, because the lookup above still needs the string that is moved away here.
  // ResetResult uses it to switch off exactly this child.
  oldResult = std::move(newResult);
}

void TWGamble::ResetResult() {
  if (platform::Animation* anim = CardAnimation()) {
    // The starting pose: the clip sampled at 0.
    anim->Rewind();
    anim->Sample();
  }
  // Before a first result there is no child to switch off, so resetting the pose is enough.
  if (!oldResult) return;
  if (platform::GameObject* r = result.Get())
    if (platform::GameObject* child = r->FindChild(*oldResult)) child->SetActive(false);
}

void TWGamble::SetKeepWinButton(bool enabled) {
  platform::GameObject* keep = KeepWinObject();
  if (auto* button = keep ? keep->GetComponent<platform::Button>() : nullptr) button->SetIsEnabled(enabled);
}

// Prepares the next turn, or ends the run at the limit. With maxGambles 5, the fifth win in a row
// leaves the choices locked and presses keep-win a second later, while the fourth unlocks them. A
// maxGambles of 0 means no limit.
void TWGamble::ResetData() {
  if (maxGambles > 0 && winsInARow == maxGambles) {
    StartTask(PressKeepWinLater(), "Win");
    return;
  }
  alreadySelected = false;
  ResetResult();
  SetKeepWinButton(true);
  SetHotspotsState(true);
}

platform::Task TWGamble::PressKeepWinLater() {
  co_await platform::Seconds(1);
  // The button is looked up after the wait, since it may be gone by then. The message takes the
  // same route as a click.
  if (platform::GameObject* keep = KeepWinObject()) keep->SendMessage("OnClick");
}

void TWGamble::ShowWinMessage() { StartTask(WinMessage(), "WinMessage"); }

// Stays up for 1 s, the same time Win waits before it multiplies the win.
platform::Task TWGamble::WinMessage() {
  Show(messageHolder, true);
  Show(winMessage, true);
  co_await platform::Seconds(1);
  Show(messageHolder, false);
  Show(winMessage, false);
}

void TWGamble::Release() {
  // Runs once per screen. Without the flag, a second release would hand the same win to the
  // offline balance again.
  if (releasedHere_) return;
  releasedHere_ = true;
  if (HVMusicSource* music = HVMusicSource::instance.Get()) music->StopSound(HVMusicSource::EFFECT_CHANNEL);
  // Offline there is no server to settle the gamble, so the win goes to the balance here. After a
  // lost turn that amount is 0.
  if (auto* net = HVEngine::Network::HVNetwork::Instance(); net && !net->online)
    net->UpdateBalance(HVSharedData::playerWin.Value());
  HVGamble::Release();
}

platform::Task TWGamble::Dismiss() {
  co_await platform::NextFrame();
  Release();
  // Listeners hear of both values only after Release, so they see the settled balance.
  HVSharedData::playerBalance.NotifyListeners();
  HVSharedData::playerWin.NotifyListeners();
}

// ---- the choices ---------------------------------------------------------------------------

void TWGambleSelection::Describe(platform::TypeBuilder<TWGambleSelection>& t) {
  t.Field("redEffect", &TWGambleSelection::redEffect)
      .Field("blackEffect", &TWGambleSelection::blackEffect)
      .Field("heartsEffect", &TWGambleSelection::heartsEffect)
      .Field("diamondsEffect", &TWGambleSelection::diamondsEffect)
      .Field("spadesEffect", &TWGambleSelection::spadesEffect)
      .Field("clubsEffect", &TWGambleSelection::clubsEffect)
      .Field("messageHolder", &TWGambleSelection::messageHolder)
      .Field("loseMessage", &TWGambleSelection::loseMessage);
}

TWGamble* TWGambleSelection::Game() { return GetInstance<TWGamble>(false); }

void TWGambleSelection::SpawnEffect() {
  platform::GameObject* effect = nullptr;
  switch (selection) {
    case S::Select_Red: effect = redEffect.Get(); break;
    case S::Select_Black: effect = blackEffect.Get(); break;
    case S::Select_Hearts: effect = heartsEffect.Get(); break;
    case S::Select_Diamonds: effect = diamondsEffect.Get(); break;
    case S::Select_Spades: effect = spadesEffect.Get(); break;
    case S::Select_Clubs: effect = clubsEffect.Get(); break;
  }
  if (!effect) return;
  // The template stays untouched for later turns; its clone shares the parent and is switched on
  // in case the template is off.
  platform::GameObject* clone = platform::GameObject::Instantiate(*effect, effect->Parent());
  if (clone) clone->SetActive(true);
}

platform::Task TWGambleSelection::SelectOutcome() {
  const double stake = HVSharedData::playerWin.Value();
  SpawnEffect();
  HVEngine::Network::HVNetwork* net = HVEngine::Network::HVNetwork::Instance();
  if (net && net->online) {
    // Shared by this task and both callbacks, so the flag lives as long as the last of them. If
    // the call returns and neither callback has run, the screen is dismissed instead of waiting
    // with locked choices.
    auto answered = std::make_shared<bool>(false);
    // The answer may arrive after this component is gone; then it is marked as answered but
    // nothing is decided.
    const platform::Handle<TWGambleSelection> self(this);
    std::function<void()> success = [self, answered] {
      *answered = true;
      if (TWGambleSelection* s = self.Get()) s->Decide();
    };
    std::function<void(std::string)> failure = [answered](std::string) {
      *answered = true;
      if (TWGamble* g = Game()) g->StartTask(g->Dismiss(), "Dismiss");
    };
    co_await net->GambleWinSS(stake, ChoiceType(selection), Choice(selection), success, failure);
    if (!*answered)
      if (TWGamble* g = Game()) g->StartTask(g->Dismiss(), "Dismiss");
    co_return;
  }
  // Even odds offline: a colour wins with 0.5 at 2x and a suit with 0.25 at 4x, so both return the
  // stake on average.
  HVSharedData::nextGamble =
      HVEngine::HVSharedMethods::WeightedSelection<std::string>({"H", "D", "C", "S"}, {0.25f, 0.25f, 0.25f, 0.25f});
  Decide();
}

// Needs nextGamble to be set first. One draw drives the card, the history and the payout, so the
// three agree.
void TWGambleSelection::Decide() {
  TWGamble* screen = Game();
  if (!screen) return;
  const float delay = screen->ResultDelay();
  const std::optional<std::string>& drawn = HVSharedData::nextGamble;
  platform::Log("Outcome: " + platform::Quoted(drawn.value_or("(none)")));
  if (!drawn) return;
  const std::optional<S> suit = SuitOf(*drawn);
  if (!suit) {
    // A turn with no suit would leave the choices locked for good: the screen closes, the win unchanged.
    platform::LogWarning("Gamble draw is no suit: " + platform::Quoted(*drawn));
    screen->StartTask(screen->Dismiss(), "Dismiss");
    return;
  }
  // The order must follow the suit enumerators from Select_Hearts on, because the index is the
  // distance from it: hearts give 0 and diamonds 1.
  const char* results[] = {"turn_hearts", "turn_diamonds", "turn_clubs", "turn_spades"};
  screen->ShowResult(results[static_cast<int>(*suit) - static_cast<int>(S::Select_Hearts)]);
  StartTask(AddHistory(*suit, delay), "AddHistory");
  // 0 means the choice missed. For a drawn "H", red gives 2, hearts 4 and spades 0, which leads to
  // Lose.
  const int multiplier = Multiplier(selection, (*drawn)[0]);
  if (multiplier > 0)
    StartTask(Win(static_cast<float>(multiplier), delay), "Win");
  else
    StartTask(Lose(delay), "Lose");
}

// The streak counts up as the message appears, the win changes 1 s later: 100 at multiplier 4
// becomes 400.
platform::Task TWGambleSelection::Win(float multiplier, float delay) {
  if (delay > 0) co_await platform::Seconds(delay);
  TWGamble* screen = Game();
  if (!screen) co_return;
  PlayOnce(screen->gambleWonSound);
  ++TWGamble::winsInARow;
  screen->ShowWinMessage();
  co_await platform::Seconds(1);
  // The screen may have gone meanwhile: nothing left to multiply.
  screen = Game();
  if (!screen) co_return;
  screen->SetKeepWinButton(true);
  // Must come before the turn ends, since keep-win would otherwise collect the win without its
  // multiplier.
  HVSharedData::playerWin.SetValue(HVSharedData::playerWin.Value() * multiplier);
  // As the base: a gamble the server finished ends through keep-win, any other goes on.
  screen->EndWonTurn();
}

platform::Task TWGambleSelection::Lose(float delay) {
  if (delay > 0) co_await platform::Seconds(delay);
  TWGamble* screen = Game();
  if (!screen) co_return;
  Show(messageHolder, true);
  Show(loseMessage, true);
  PlayOnce(screen->gambleLostSound);
  co_await platform::Seconds(1);
  screen = Game();
  if (!screen) co_return;
  // The streak is static and outlives the screen, so a loss has to clear it. The win is zeroed
  // before Dismiss because Release pays out whatever playerWin holds.
  TWGamble::winsInARow = 0;
  HVSharedData::playerWin.SetValue(0);
  screen->StartTask(screen->Dismiss(), "Dismiss");
}

// ---- the gamble button -------------------------------------------------------------------------

void TWPlayGamble::OnClick() {
  HVPlayGamble::OnClick();
  // Set after the base call, so this callback stands even if the base registers one.
  HVEngine::Gameplay::Gambles::HVGamble::onRelease = &TWPlayGamble::ResumeBackgroundTrack;
}

// Static, so the callback does not depend on the button still existing. The controller is looked
// up when the gamble is released; without it or its track nothing plays.
void TWPlayGamble::ResumeBackgroundTrack() {
  auto* gameplay = HVEngine::HVComponent::GetInstance<TWGameplay>(false);
  if (!gameplay || !gameplay->backgroundTrack) return;
  if (HVMusicSource* music = HVMusicSource::instance.Get()) music->PlaySound(gameplay->backgroundTrack, true, false, nullptr, 1);
}

}  // namespace HVGS::Tidewhistle
