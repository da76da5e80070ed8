/*
 * Runs the bottle pick as timed tasks around shared statics: the value arrays, one slot per pick,
 * and the canClick lock. A tap or AutoSelect ends in Pick, which takes the lock, reads or fills
 * the slot of the current bottleLevel and starts the reveal tasks; ShowSpins opens the lock again
 * when the reveal ends. The third pick stores its values first and then starts Close, which writes
 * the sums to HVSharedData, shows the win panel, releases the screen and starts the spin. The
 * close waits 3.5 s before the panel, just longer than the 3.25 s of a reveal.
 */
#include "games/nightmarrow/NMBrimhoardFeature.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "engine/core/HVMusicSource.h"
#include "engine/core/HVSharedData.h"
#include "engine/network/HVNetwork.h"
#include "engine/ui/Proxies.h"
#include "games/nightmarrow/NMGameplay.h"
#include "games/nightmarrow/NMReport.h"
#include "platform/core/Random.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/TweenEvent.h"
#include "platform/ui/Sprite.h"

namespace HVGS::Nightmarrow {

using HVEngine::HVMusicSource;
using HVEngine::HVSharedData;

namespace {

// Without a music source or a clip this is silently skipped, so an unset sound in the scene does
// not stop the pick.
void PlayOnce(const platform::AudioClipPtr& clip) {
  if (HVMusicSource* music = HVMusicSource::instance.Get(); music && clip) music->PlayOneShot(clip, 1);
}

void PlayMusic(const platform::AudioClipPtr& clip) {
  if (HVMusicSource* music = HVMusicSource::instance.Get(); music && clip) music->PlaySound(clip, true, false, nullptr, 1);
}

void StopMusic() {
  if (HVMusicSource* music = HVMusicSource::instance.Get()) music->StopSound(-1);
}

// A missing parent, child or label leaves everything as it is; callers pass the result of a child
// lookup without checking it.
void SetText(platform::GameObject* parent, std::string_view child, std::string text) {
  platform::GameObject* go = parent ? parent->FindChild(child) : nullptr;
  if (auto* label = go ? go->GetComponent<platform::Label>() : nullptr) label->SetText(std::move(text));
}

/// The two values of a "WIN" panel.
void FillWin(platform::GameObject* win, int spins, int multiplier) {
  SetText(win, "FreeSpinsValue", std::to_string(spins));
  SetText(win, "MultiplierValue", "x" + std::to_string(multiplier));
}

// A missing animation or state counts as 0 seconds, so a task waiting on it simply goes on.
float StateLength(const platform::Animation* animation, std::string_view state) {
  const platform::AnimationState* s = animation ? animation->State(state) : nullptr;
  return s ? s->Length() : 0;
}

bool IsOnline() {
  const HVEngine::Network::HVNetwork* net = HVEngine::Network::HVNetwork::Instance();
  return net && net->online;
}

// Only exactly 1 takes the singular: 1 gives "1 free spin", 0 gives "0 free spins".
std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

/// The sum of the first `count` entries.
int SumOf(const std::array<int, 3>& values, int count) {
  // The clamp keeps the end iterator inside the array. With the values 4, 3 and 5, a count of 2
  // gives 7 and a count of 0 gives 0.
  return std::accumulate(values.begin(), values.begin() + std::clamp(count, 0, 3), 0);
}

}  // namespace

// ---- the screen -------------------------------------------------------------------------------

void NMBrimhoardFeature::Describe(platform::TypeBuilder<NMBrimhoardFeature>& t) {
  t.Attribute(HVEngine::HVModalComponentAttribute{true});
  t.Field("broom", &NMBrimhoardFeature::broom)
      .Field("catAnim", &NMBrimhoardFeature::catAnim)
      .Field("logoAnim", &NMBrimhoardFeature::logoAnim)
      .Field("spider", &NMBrimhoardFeature::spider)
      .Field("lifeBottles", &NMBrimhoardFeature::lifeBottles)
      .Field("winPanel", &NMBrimhoardFeature::winPanel)
      .Field("spinsLabel", &NMBrimhoardFeature::spinsLabel)
      .Field("multiplierLabel", &NMBrimhoardFeature::multiplierLabel)
      .Field("witch", &NMBrimhoardFeature::witch)
      .Field("bubbleSounds", &NMBrimhoardFeature::bubbleSounds)
      .Field("featureTrack", &NMBrimhoardFeature::featureTrack)
      .Field("wonSound", &NMBrimhoardFeature::wonSound)
      .Field("freeGamesMusic", &NMBrimhoardFeature::freeGamesMusic)
      .Message("EndFeature", &NMBrimhoardFeature::EndFeature);
}

void NMBrimhoardFeature::ResetStatics() {
  spinValues = {0, 0, 0};
  multiplierValues = {0, 0, 0};
}

void NMBrimhoardFeature::Start() {
  if (!usingTransition) TransitionCompleted();
  StartTask(AutoSelect(), "AutoSelect");
  RandomWitchAnim();
  if (platform::GameObject* go = broom.Get())
    if (auto* animation = go->GetComponent<platform::Animation>())
      if (platform::AnimationState* s = animation->State("BroomAnim")) s->SetSpeed(0.5f);
  PlayMusic(featureTrack);
  HVEngine::Gameplay::PickScreens::Register(this);
  ++NMReport::bottlePicks;
  NMReport::Publish();
  report_.lines.push_back("bottle pick: " + std::to_string(UnpickedBottles().size()) + " bottles for " +
                          Plural(HVSharedData::freeGames, "free game", "free games"));
  StartTask(PlayCatAnim(), "PlayCatAnim");
  StartTask(PlayLogoAnim(), "PlayLogoAnim");
  StartTask(ActivateSpider(), "ActivateSpider");
  StartTask(PlayBubbleSounds(), "PlayBubbleSounds");
  // The lock is static and outlives a screen. One destroyed in the middle of a reveal would leave
  // it shut, so each new screen opens it.
  NMBottleClick::canClick = true;
}

void NMBrimhoardFeature::RandomWitchAnim() {
  platform::Animator* w = witch.Get();
  if (!w) return;
  // The upper bound of the integer range is exclusive, so this draws 0 or 1. The losing parameter
  // is switched off before the other goes on, so the two are not both set.
  const bool first = platform::Random::Range(0, 2) == 0;
  w->SetBool(first ? "Idle" : "Idle2", false);
  w->SetBool(first ? "Idle2" : "Idle", true);
}

void NMBrimhoardFeature::OnDestroy() {
  HVEngine::Gameplay::PickScreens::Unregister(this);
  HVComponent::OnDestroy();
}

// The level test keeps the pick shut after the third bottle even if the screen holds more bottles
// with live colliders; closing_ covers a close started through EndFeature before three picks.
bool NMBrimhoardFeature::PickOpen() const {
  return !closing_ && NMBottleClick::canClick && bottleLevel < 3 && !UnpickedBottles().empty();
}

std::vector<platform::GameObject*> NMBrimhoardFeature::ClosedItems() const {
  std::vector<platform::GameObject*> out;
  for (NMBottleClick* b : UnpickedBottles()) out.push_back(&b->GetGameObject());
  return out;
}

void NMBrimhoardFeature::Revealed(const NMBottleClick& bottle, int spinsSoFar) {
  // Bottles count from the left of the screen, as a player sees them.
  const std::vector<NMBottleClick*> all = GetGameObject().GetComponentsInChildren<NMBottleClick>(true);
  // The list includes inactive bottles, so a bottle keeps its number whatever else is hidden; the
  // entry at index 2 is reported as bottle 3.
  const auto at = std::find(all.begin(), all.end(), &bottle);
  report_.lines.push_back("bottle " + std::to_string(at - all.begin() + 1) + ": " +
                          Plural(bottle.spinsValue, "free spin", "free spins") + " (" + std::to_string(spinsSoFar) +
                          " so far)");
}

// The collider is the only record of a bottle being spent: Pick switches it off and nothing here
// switches it on again. Inactive bottles are left out, unlike in Revealed and Close.
std::vector<NMBottleClick*> NMBrimhoardFeature::UnpickedBottles() const {
  std::vector<NMBottleClick*> out;
  for (NMBottleClick* b : GetGameObject().GetComponentsInChildren<NMBottleClick>()) {
    const auto* collider = b->GetGameObject().GetComponent<platform::Collider>();
    if (collider && collider->Enabled()) out.push_back(b);
  }
  return out;
}

// The permission flag is tested after each wait, not during it, so a tap in the first 30 s lets
// the task sleep on and then end without picking.
platform::Task NMBrimhoardFeature::AutoSelect() {
  co_await platform::Seconds(kAutoFirstSeconds);
  // Among the bottles left, until none is: a stray collider under the screen is no bottle to pick.
  while (canAutoPlay) {
    // Read afresh each round, since the previous pick has taken a bottle out.
    const std::vector<NMBottleClick*> left = UnpickedBottles();
    if (left.empty()) co_return;
    NMBottleClick* pick = left[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(left.size())))];
    // Sent as a message so that it lands in AutoClick rather than OnClick; only that path marks
    // the pick as automatic and lets this loop continue.
    pick->GetGameObject().SendMessage("AutoClick");
    // Six seconds outlast the 3.25 s reveal, so the lock is open again by the next automatic pick.
    co_await platform::Seconds(kAutoNextSeconds);
  }
}

void NMBrimhoardFeature::EndFeature() { StartClose(kCloseDelay); }

// The delay does not postpone the close itself: Close spends it later, between showing the win
// panel and starting the spin.
void NMBrimhoardFeature::StartClose(float delay) { StartTask(Close(delay), "Close"); }

platform::Task NMBrimhoardFeature::Close(float delay) {
  // Set before the first wait, so PickOpen answers false from the start of the close.
  closing_ = true;
  // All three slots count, not just those picked. Picks of 4, 3 and 5 give 12 free games; online
  // an early EndFeature still includes the slots of bottles nobody opened.
  HVSharedData::freeGames = SumOf(spinValues, 3);
  const int multiplier = SumOf(multiplierValues, 3);
  // Online nothing fills the multipliers: their sum of 0 must not zero the feature's wins.
  HVSharedData::winMultiplier = multiplier > 0 ? static_cast<float>(multiplier) : 1.0f;
  if (platform::Label* l = spinsLabel.Get()) l->SetText(std::to_string(HVSharedData::freeGames));
  if (platform::Label* l = multiplierLabel.Get()) l->SetText("x" + std::to_string(multiplier));
  co_await platform::Seconds(kPanelSeconds);
  // The last reveal has ended by now: the close's line comes after it.
  if (IsOnline()) {
    const int server = NMNetwork::awardedSpins;
    report_.lines.push_back("bottle pick closed: " + Plural(HVSharedData::freeGames, "free game", "free games") +
                            " (server " + std::to_string(server) + "), multipliers x" + std::to_string(multiplier));
    // A difference is only reported. The free games keep the sum of the slots.
    if (HVSharedData::freeGames != server)
      report_.failures.push_back("the bottles hold " + std::to_string(HVSharedData::freeGames) +
                                 " free games, the server gave " + std::to_string(server));
  } else {
    report_.lines.push_back("bottle pick closed: " + Plural(HVSharedData::freeGames, "free game", "free games") +
                            " (offline), multipliers x" + std::to_string(multiplier));
  }
  for (NMBottleClick* b : GetGameObject().GetComponentsInChildren<NMBottleClick>(true)) b->StopAnim();
  // Stops the feature track so that the win sound plays without it; the free-games music follows
  // after the delay.
  StopMusic();
  if (platform::GameObject* panel = winPanel.Get()) panel->SetActive(true);
  PlayOnce(wonSound);
  co_await platform::Seconds(delay);
  StopMusic();
  PlayMusic(freeGamesMusic);
  // Either lookup below may find nothing, in which case its part is skipped and the close still
  // finishes.
  if (auto* gameplay = GetInstance<NMGameplay>(false)) {
    gameplay->SetObjectsState(true);
    gameplay->SetLabelContent(true);
  }
  // The screen is modal while it lives, so it is let go before the button spins. Nothing after
  // this line uses the screen's own fields.
  Release();
  if (auto* button = GetInstance<NMSpinReelset>(false)) {
    // The feature dialog this screen replaced held the button: it is gone now.
    button->Activate(false);
    button->Spin();
  }
}

// The handle is resolved again after each wait, so the loop ends by itself once the animation is
// gone. The state name serves only to look up the length; Play runs the animation's default. The
// cat therefore rests 3 to 15 s, plays, and rests again only after its clip has had time to end.
platform::Task NMBrimhoardFeature::PlayNow(platform::Handle<platform::Animation> animation, std::string state,
                                           float least, float most) {
  while (true) {
    co_await platform::Seconds(platform::Random::Range(least, most));
    platform::Animation* a = animation.Get();
    if (!a) co_return;
    a->Play();
    co_await platform::Seconds(StateLength(a, state));
  }
}

platform::Task NMBrimhoardFeature::PlayCatAnim() { return PlayNow(catAnim, "CatAnim", 3, 15); }

platform::Task NMBrimhoardFeature::PlayLogoAnim() { return PlayNow(logoAnim, "LogoFeatureAnim", 5, 15); }

platform::Task NMBrimhoardFeature::ActivateSpider() {
  co_await platform::Seconds(platform::Random::Range(1.0f, 15.0f));
  if (platform::GameObject* s = spider.Get()) s->SetActive(true);
}

platform::Task NMBrimhoardFeature::PlayBubbleSounds() {
  // Later clips in the list are never drawn. An empty list gives 0 and the loop does not start,
  // which also keeps the random index off an empty list.
  const int count = std::min(3, static_cast<int>(bubbleSounds.size()));
  while (count > 0 && GetGameObject().ActiveInHierarchy()) {
    const platform::AudioClipPtr clip = bubbleSounds[static_cast<std::size_t>(platform::Random::Range(0, count))];
    PlayOnce(clip);
    // Waiting out the clip before the random pause of up to 1.5 s keeps one bubble sound from
    // running into the next; an unset clip counts as 0 s.
    co_await platform::Seconds((clip ? clip->length : 0) + platform::Random::Range(0.0f, 1.5f));
  }
}

// ---- a bottle ------------------------------------------------------------------------------------

void NMBottleClick::Describe(platform::TypeBuilder<NMBottleClick>& t) {
  t.Field("cauldron", &NMBottleClick::cauldron)
      .Field("witch", &NMBottleClick::witch)
      .Field("witchLight", &NMBottleClick::witchLight)
      .Field("pickBottle", &NMBottleClick::pickBottle)
      .Field("staticWin", &NMBottleClick::staticWin)
      .Field("bottleClick", &NMBottleClick::bottleClick)
      .Field("spinsWon", &NMBottleClick::spinsWon)
      .Message("OnClick", &NMBottleClick::OnClick)
      .Message("AutoClick", &NMBottleClick::AutoClick);
}

void NMBottleClick::ResetStatics() { canClick = true; }

// The screen above the bottle wins; the instance lookup serves a bottle placed outside its
// hierarchy. The result can be null, so callers check it.
NMBrimhoardFeature* NMBottleClick::Screen() const {
  if (auto* screen = GetGameObject().GetComponentInParent<NMBrimhoardFeature>()) return screen;
  return GetInstance<NMBrimhoardFeature>(false);
}

void NMBottleClick::OnClick() { Pick(); }

void NMBottleClick::AutoClick() {
  autoClicked = true;
  Pick();
}

// Shared by both kinds of pick. A tap during a reveal returns at the lock, before it can switch
// off automatic play.
void NMBottleClick::Pick() {
  if (!canClick) return;
  NMBrimhoardFeature* screen = Screen();
  if (!screen) return;
  if (!autoClicked) screen->canAutoPlay = false;
  // Taken before any reveal task starts, so no second bottle can claim the same slot.
  canClick = false;
  if (platform::Label* prompt = pickBottle.Get()) prompt->SetEnabled(false);
  // The index counts picks, not bottles: whichever bottle is opened first gets slot 0.
  const int k = screen->bottleLevel;
  if (k > 2) return;
  PlayOnce(bottleClick);
  // A scene with fewer life bottles than picks is accepted; the pick goes on without that tween.
  if (static_cast<std::size_t>(k) < screen->lifeBottles.size())
    if (platform::GameObject* life = screen->lifeBottles[static_cast<std::size_t>(k)].Get())
      if (auto* tween = life->GetComponent<platform::TweenEvent>()) tween->Play();
  // Raised before ShowSpins runs, which uses the level as the number of slots to add up.
  screen->bottleLevel = k + 1;
  if (auto* collider = GetGameObject().GetComponent<platform::Collider>()) collider->SetEnabled(false);
  StopAnim();
  StartTask(ShowParticleTrace(), "ShowParticleTrace");
  const auto index = static_cast<std::size_t>(k);
  // Online the slot already holds the value to reveal. Offline it is drawn here, 1 to 9 spins and
  // a multiplier of 1 or 2, and stored so the running total and Close see the same numbers. Three
  // offline picks thus give 3 to 27 spins and x3 to x6.
  if (IsOnline()) {
    spinsValue = NMBrimhoardFeature::spinValues[index];
    multiplierValue = NMBrimhoardFeature::multiplierValues[index];
  } else {
    spinsValue = platform::Random::Range(1, 10);
    multiplierValue = platform::Random::Range(1, 3);
    NMBrimhoardFeature::spinValues[index] = spinsValue;
    NMBrimhoardFeature::multiplierValues[index] = multiplierValue;
  }
  StartTask(ShowSpins(), "ShowSpins");
  StartTask(ChangeSmokeColor(), "ChangeSmokeColor");
  StartTask(PlayWitchAnim(), "PlayWitchAnim");
  // Counting from this pick, the reveal ends at 3.25 s, the win panel shows at 3.5 s and the first
  // free spin starts at 6 s.
  if (k == 2) {
    if (platform::Label* prompt = pickBottle.Get()) prompt->GetGameObject().SetActive(false);
    screen->StartClose(NMBrimhoardFeature::kCloseDelay);
  }
}

void NMBottleClick::StopAnim() {
  if (auto* animation = GetGameObject().GetComponent<platform::Animation>()) animation->Stop();
  if (platform::GameObject* rays = GetGameObject().FindChild("Rays"))
    if (auto* tween = rays->GetComponent<platform::TweenEvent>()) tween->Stop();
}

platform::Task NMBottleClick::ShowParticleTrace() {
  platform::GameObject* trace = GetGameObject().FindChild("Particle System");
  if (!trace) co_return;
  trace->SetActive(true);
  // The object can be destroyed during the wait, so it is held by handle and looked up again
  // instead of keeping the raw pointer.
  const platform::Handle<platform::GameObject> handle(trace);
  co_await platform::Seconds(kRevealSeconds);
  if (platform::GameObject* go = handle.Get()) SafeDestroy(go);
}

// Waits as long as ShowSpins does before its reveal, so light, smoke and liquid change together
// with the number. The colour comes from the bottle's "Rays" sprite; without one nothing changes.
platform::Task NMBottleClick::ChangeSmokeColor() {
  co_await platform::Seconds(kRevealSeconds);
  platform::GameObject* rays = GetGameObject().FindChild("Rays");
  const auto* sprite = rays ? rays->GetComponent<platform::Widget>() : nullptr;
  if (!sprite) co_return;
  const platform::Color c = sprite->color;
  if (platform::Light* light = witchLight.Get()) light->color = c;
  platform::GameObject* pot = cauldron.Get();
  if (!pot) co_return;
  for (const char* name : {"Bubbles", "CauldronSmoke"})
    if (platform::GameObject* go = pot->FindChild(name))
      if (auto* particles = go->GetComponent<platform::ParticleSystem>()) particles->startColor = c;
  // The liquid is forced to full opacity, while the particles above keep the alpha of the rays.
  for (const char* name : {"goo1", "goo2"})
    if (platform::GameObject* go = pot->FindChild(name))
      if (auto* proxy = go->GetComponent<HVEngine::UI::Misc::UIColorProxy>()) proxy->color = {c.r, c.g, c.b, 1};
}

platform::Task NMBottleClick::PlayWitchAnim() {
  // Noted before the frame is skipped, so the 3.1 s run from the pick itself. A frame of 0.02 s
  // leaves 3.08 s to wait, and the witch idles again before the next pick is allowed at 3.25 s.
  const double pickedAt = platform::Time::GameTime();
  co_await platform::NextFrame();
  if (platform::Animator* w = witch.Get()) {
    w->SetBool("Idle", false);
    w->SetBool("Idle2", true);
  }
  co_await platform::Seconds(pickedAt + kWitchSeconds - platform::Time::GameTime());
  if (platform::Animator* w = witch.Get()) {
    w->SetBool("Idle2", false);
    w->SetBool("Idle", true);
  }
}

platform::Task NMBottleClick::ShowSpins() {
  platform::GameObject* parent = GetGameObject().Parent();
  // The parent's panel is filled at once, the bottle's own only at the reveal.
  FillWin(parent ? parent->FindChild("WIN") : nullptr, spinsValue, multiplierValue);
  co_await platform::Seconds(kRevealSeconds);
  PlayOnce(spinsWon);
  if (platform::GameObject* win = GetGameObject().FindChild("WIN")) {
    FillWin(win, spinsValue, multiplierValue);
    win->SetActive(true);
    if (auto* animation = win->GetComponent<platform::Animation>()) animation->Play();
  }
  // 3.25 less the 1.25 already waited leaves 2 s for the panel to be read.
  co_await platform::Seconds(kRevealEndSeconds - kRevealSeconds);
  NMBrimhoardFeature* screen = Screen();
  // The lock has been held since the pick, so the level still equals this bottle's place in the
  // order.
  const int level = screen ? screen->bottleLevel : 0;
  platform::Label* prompt = pickBottle.Get();
  // After the third pick the prompt stays off, since there is nothing left to ask for.
  if (prompt && level <= 2) prompt->SetEnabled(true);
  // Only the first reveal changes the prompt's wording and brings up the running total; both then
  // stay for the later picks.
  if (level == 1) {
    if (prompt) prompt->SetText("PICK AGAIN!");
    if (platform::GameObject* total = staticWin.Get()) total->SetActive(true);
  }
  // Only the slots revealed so far are added. Online the later ones are already filled, and
  // summing all three would give away the coming bottles.
  FillWin(staticWin.Get(), SumOf(NMBrimhoardFeature::spinValues, level),
          SumOf(NMBrimhoardFeature::multiplierValues, level));
  if (screen) screen->Revealed(*this, SumOf(NMBrimhoardFeature::spinValues, level));
  if (platform::GameObject* s = GetGameObject().FindChild("Sprite"))
    if (auto* sprite = s->GetComponent<platform::Widget>()) sprite->color = {1, 1, 1, 0.54f};
  // Opened only after the total and the report are up to date, so the next pick cannot raise the
  // level under them.
  canClick = true;
  if (platform::GameObject* win = GetGameObject().FindChild("WIN")) win->SetActive(false);
}

}  // namespace HVGS::Nightmarrow
