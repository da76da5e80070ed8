/*
 * Shows the bonus intro and then the screen on which the player opens jukeboxes to reveal wins the
 * server has already fixed. JukeboxClick forwards a click to JukeboxClicked, which reveals the
 * next win in server order and leads either to PickAgain, which reopens the remaining jukeboxes,
 * or to CloseLater, which shows the total. Release then starts Closing, which plays the screen out
 * and has the controller pay. The colliders act as the lock between picks, and closing_ bars new
 * picks once the end has begun.
 */
#include "games/jubiloo/JukeboxFeature.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVMusicSource.h"
#include "games/jubiloo/Gameplay.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/media/Animator.h"

namespace HVGS::Jubiloo {

namespace {

// May be null, so callers test the result at each use.
HVEngine::HVMusicSource* Music() { return HVEngine::HVMusicSource::instance.Get(); }

void PlayOnce(const platform::AudioClipPtr& clip) {
  if (HVEngine::HVMusicSource* music = Music(); music && clip) music->PlayOneShot(clip, 1);
}

/// Plays the default clip of `anim` backwards from its end.
void PlayBackwards(platform::Animation* anim) {
  if (!anim || !anim->Clip()) return;
  platform::AnimationState* state = anim->State(anim->Clip()->name);
  if (!state) return;
  // The time is moved to the end first; reverse play from the start would have no length.
  state->SetTime(state->Length());
  state->SetSpeed(-1);
  anim->Play(state->Name());
}

}  // namespace

// ---- the bonus intro ------------------------------------------------------------------------

void BonusGame::Start() {
  HVEngine::HVComponent::Start();
  if (HVEngine::HVMusicSource* music = Music()) music->StopSound(-1);
  PlayOnce(bonusClip);
  StartTask(ReleaseLater(), "ReleaseLater");
}

// Gameplay's InitJukeboxFeature waits until no BonusGame instance exists, so this release is what
// lets the pick go on.
platform::Task BonusGame::ReleaseLater() {
  co_await platform::Seconds(kShowSeconds);
  Release();
}

// ---- the pick screen ---------------------------------------------------------------------

void JukeboxFeature::Describe(platform::TypeBuilder<JukeboxFeature>& t) {
  t.Attribute(HVEngine::HVDialogAttribute{true});
  t.Field("startAnim", &JukeboxFeature::startAnim)
      .Field("jukeboxes", &JukeboxFeature::jukeboxes)
      .Field("picksLabel", &JukeboxFeature::picksLabel)
      .Field("picksTextLabel", &JukeboxFeature::picksTextLabel)
      .Field("choseJukebox", &JukeboxFeature::choseJukebox)
      .Field("pickAgain", &JukeboxFeature::pickAgain)
      .Field("bonusWonDialog", &JukeboxFeature::bonusWonDialog)
      .Field("bonusWonCounter", &JukeboxFeature::bonusWonCounter)
      .Field("startSound", &JukeboxFeature::startSound)
      .Field("loopSound", &JukeboxFeature::loopSound)
      .Field("pickJukebox", &JukeboxFeature::pickJukebox)
      .Field("winSound", &JukeboxFeature::winSound)
      .Field("pickAgainSound", &JukeboxFeature::pickAgainSound);
}

std::string JukeboxFeature::WinText(double coins) {
  // The fraction is cut off, not rounded: 12.9 is formatted as 12.
  std::string text = HVEngine::FormatExtensions::FormatBigNumber(std::trunc(coins));
  // The unsigned char parameter matters, because toupper is undefined for negative char values.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

void JukeboxFeature::Start() {
  HVEngine::HVComponent::Start();
  network = dynamic_cast<GameNetwork*>(HVEngine::Network::HVNetwork::Instance());
  const GameNetwork* net = network.Get();
  // One pick per win in the list; a missing network or list gives 0, which takes the closing path
  // below.
  clicks = net && net->jukeboxWins ? static_cast<int>(net->jukeboxWins->size()) : 0;
  RefreshPicks();
  clickedJukeboxes.clear();
  PlayOnce(startSound);
  StartTask(PlayLoopLater(), "PlayLoopLater");
  // Paired with Unregister in OnDestroy, so the registry keeps no pointer to a destroyed screen.
  HVEngine::Gameplay::PickScreens::Register(this);
  report_.lines.push_back("jukebox pick: " + std::to_string(clicks) + (clicks == 1 ? " pick" : " picks"));
  if (clicks <= 0) {
    // Opened with nothing to pick: the total (none) is shown and the screen closes.
    platform::LogWarning("Jubiloo: the jukebox pick opened without wins");
    StartTask(CloseLater(), "CloseLater");
  }
}

void JukeboxFeature::OnDestroy() {
  HVEngine::Gameplay::PickScreens::Unregister(this);
  HVComponent::OnDestroy();
}

// False during the pause between two picks as well, because the colliders are off then and
// ClosedItems returns nothing.
bool JukeboxFeature::PickOpen() const { return !closing_ && clicks > 0 && !ClosedItems().empty(); }

std::vector<platform::GameObject*> JukeboxFeature::ClosedItems() const {
  std::vector<platform::GameObject*> out;
  for (const auto& h : jukeboxes) {
    platform::GameObject* go = h.Get();
    const auto* collider = go ? go->GetComponent<platform::Collider>() : nullptr;
    // An item counts as open if it can be clicked now: it exists, its collider is on and it has
    // not been picked.
    if (go && collider && collider->Enabled() && !clickedJukeboxes.contains(go)) out.push_back(go);
  }
  return out;
}

platform::Task JukeboxFeature::PlayLoopLater() {
  co_await platform::Seconds(kLoopDelay);
  if (HVEngine::HVMusicSource* music = Music(); music && loopSound) music->PlaySound(loopSound, true);
}

void JukeboxFeature::RefreshPicks() {
  if (platform::Label* l = picksLabel.Get()) l->SetText(std::to_string(clicks));
  if (platform::Label* l = picksTextLabel.Get()) l->SetText(clicks == 1 ? "PICK" : "PICKS");
}

// Unlike ClosedItems this ignores the colliders, since JukeboxClicked asks right after switching
// them all off.
int JukeboxFeature::JukeboxesLeft() const {
  int left = 0;
  for (const auto& h : jukeboxes)
    if (const platform::GameObject* go = h.Get(); go && !clickedJukeboxes.contains(go)) ++left;
  return left;
}

// Picking locks all jukeboxes with (false, false); PickAgain unlocks with (true, true), so opened
// ones stay locked.
void JukeboxFeature::SetColliders(bool on, bool unpickedOnly) {
  for (const auto& h : jukeboxes) {
    platform::GameObject* go = h.Get();
    if (!go || (unpickedOnly && clickedJukeboxes.contains(go))) continue;
    if (auto* collider = go->GetComponent<platform::Collider>()) collider->SetEnabled(on);
  }
}

// The jukebox clicked does not decide the win; the number of picks already made does. Clicks on an
// opened jukebox, with no picks left or during closing are ignored.
void JukeboxFeature::JukeboxClicked(platform::GameObject* jukebox) {
  if (!jukebox || clicks <= 0 || clickedJukeboxes.contains(jukebox) || closing_) return;
  // Locked before anything else, so no second jukebox can be opened while this one is being
  // revealed.
  SetColliders(false, false);
  --clicks;
  clickedJukeboxes[jukebox] = true;
  if (clicks > 0 && JukeboxesLeft() > 0) {
    StartTask(PickAgain(), "PickAgain");
  } else {
    // Too few jukeboxes cost the player nothing: the total shown and paid is the network's
    // jukeboxTotal, not the sum of the revealed wins.
    if (clicks > 0)
      platform::LogWarning("Jubiloo: the pick screen has fewer jukeboxes than wins; it closes with " +
                           std::to_string(clicks) + " picks left");
    if (platform::GameObject* prompt = choseJukebox.Get()) prompt->SetActive(false);
    StartTask(CloseLater(), "CloseLater");
  }
  RefreshPicks();
  const GameNetwork* net = network.Get();
  const std::size_t count = net && net->jukeboxWins ? net->jukeboxWins->size() : 0;
  // With three wins the first click leaves clicks at 2 and gives index 3 - 1 - 2 = 0, and the next
  // two give 1 and 2. If the list is gone, count is 0 and the unsigned subtraction wraps to a huge
  // index, which the test below rejects.
  const std::size_t index = count - 1 - static_cast<std::size_t>(std::max(clicks, 0));
  if (index < count) {
    const double win = (*net->jukeboxWins)[index];
    // Whole 32-bit amounts add up exactly in a double, so CloseLater can compare this sum with the
    // total by !=.
    shownTotal_ += win;
    if (auto* label = jukebox->GetComponentInChildren<platform::Label>(true)) label->SetText(WinText(win));
    report_.lines.push_back("jukebox " + std::to_string(clickedJukeboxes.size()) + ": " + WinText(win));
  }
  if (HVEngine::HVMusicSource* music = Music()) {
    // The volume is remembered for WinSound to restore. Music drops to half the sound volume, 0.8
    // giving 0.4, but is left as it is when either volume is 0, so muted music is not switched on.
    musicVolume = music->GetMusicVolume();
    if (music->GetMusicVolume() > 0 && music->GetSoundVolume() > 0)
      music->SetVolume(music->GetSoundVolume() * 0.5f, true);
  }
  PlayOnce(pickJukebox);
  if (auto* animator = jukebox->GetComponent<platform::Animator>()) animator->Play("Jukebox_click");
  StartTask(WinSound());
}

platform::Task JukeboxFeature::WinSound() {
  co_await platform::Seconds(kWinSoundDelay);
  PlayOnce(winSound);
  co_await platform::Seconds(kVolumeBackDelay);
  // Also runs when the volume was not lowered; it then sets the value read at the click.
  if (HVEngine::HVMusicSource* music = Music()) music->SetVolume(musicVolume, true);
}

platform::Task JukeboxFeature::PickAgain() {
  co_await platform::Seconds(kPickAgainDelay);
  platform::GameObject* banner = pickAgain.Get();
  if (banner) {
    banner->SetActive(true);
    if (auto* anim = banner->GetComponent<platform::Animation>()) anim->Play("Jukebox_pickAgain");
  }
  PlayOnce(pickAgainSound);
  co_await platform::Seconds(kPickAgainSeconds);
  // The banner is fetched again because it may have been destroyed during the wait.
  if (platform::GameObject* b = pickAgain.Get()) b->SetActive(false);
  // The next pick becomes possible only here, after the banner has gone.
  SetColliders(true, true);
}

// Reached after the last pick, or straight from Start when there are no wins. It counts up the
// same jukeboxTotal that EndJukeboxFeature pays, then releases the screen.
platform::Task JukeboxFeature::CloseLater() {
  closing_ = true;
  co_await platform::Seconds(kTotalDelay);
  if (platform::GameObject* panel = bonusWonDialog.Get()) panel->SetActive(true);
  const GameNetwork* net = network.Get();
  const double total = net ? net->jukeboxTotal : 0;
  if (HVEngine::UI::HVCounter* counter = bonusWonCounter.Get()) {
    counter->SetTargetValue(total);
    counter->TerminateInSeconds(kCountSeconds);
  }
  std::string server;
  if (net && net->jukeboxWins)
    for (const double w : *net->jukeboxWins) server += (server.empty() ? "" : ", ") + WinText(w);
  // The report lists the server's wins beside the total; a difference between revealed wins and
  // total is a failure only if as many jukeboxes were opened as there are wins.
  report_.lines.push_back("jukebox pick closed: " + WinText(total) + " added (server " + server + ")");
  // With as many jukeboxes as wins, the picks show every win the total adds.
  if (net && net->jukeboxWins && clickedJukeboxes.size() == net->jukeboxWins->size() && shownTotal_ != total)
    report_.failures.push_back("the jukeboxes show " + WinText(shownTotal_) + ", the total added is " + WinText(total));
  co_await platform::Seconds(kCloseDelay);
  Release();
}

void JukeboxFeature::Release() {
  // Repeated calls while the closing animation runs are ignored; a second Closing task would have
  // the controller pay twice.
  if (IsTaskRunning("Closing")) return;
  closing_ = true;
  StartTask(Closing(), "Closing");
}

platform::Task JukeboxFeature::Closing() {
  platform::GameObject* panel = bonusWonDialog.Get();
  platform::Transform* first = panel && panel->GetTransform().ChildCount() > 0 ? panel->GetTransform().GetChild(0) : nullptr;
  if (first) PlayBackwards(first->GetGameObject().GetComponent<platform::Animation>());
  platform::Animation* start = startAnim.Get();
  PlayBackwards(start);
  // The wait follows the start animation alone; without it or its clip the length is 0 and payment
  // follows without a closing delay.
  const float length = start && start->Clip() ? start->Clip()->length : 0;
  co_await platform::Seconds(length);
  // The controller is told before the screen is released, since its own task does the paying and
  // does not need this object.
  if (auto* game = GetInstance<Gameplay>(false))
    game->DeactivateJukeboxFeature();
  else
    platform::LogError("Jubiloo: the jukebox pick closed without a controller to pay its total");
  // The qualified call reaches the base release; the plain name would enter the override above,
  // which ignores it while this task runs.
  HVEngine::HVComponent::Release();
}

// ---- one jukebox ----------------------------------------------------------------------------

void JukeboxClick::OnClick() {
  if (JukeboxFeature* f = feature.Get()) f->JukeboxClicked(&GetGameObject());
}

void JukeboxClick::OnHover(bool over) {
  auto* animator = GetGameObject().GetComponent<platform::Animator>();
  // Leaving does nothing, as BackToNormal ends the effect by time; entering again during the
  // effect does not restart it.
  if (!over || !animator || animator->CurrentState() == "Jukebox_mouseOver") return;
  animator->Play("Jukebox_mouseOver", 0, 0);
  StartTask(BackToNormal(), "BackToNormal");
}

// The state is checked again after the wait, so a "Jukebox_click" animation started in the
// meantime is not cut off.
platform::Task JukeboxClick::BackToNormal() {
  co_await platform::Seconds(kHoverSeconds);
  if (auto* animator = GetGameObject().GetComponent<platform::Animator>();
      animator && animator->CurrentState() == "Jukebox_mouseOver")
    animator->Play("Jukebox_normal");
}

}  // namespace HVGS::Jubiloo
