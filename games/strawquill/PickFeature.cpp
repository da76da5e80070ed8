/*
 * Runs the free-spins pick and the bonus reveals of the golden eggs. On the pick screen, a tap or
 * the automatic pick reaches STQFeatureSymbolClick::OnClick, which hands its symbolID to the
 * screen; Choose posts the choice, and on success Close sets freeGames, releases the screen and
 * presses spin. An egg goes from AnimateNow through StaggeredReveal and back to AnimateNow, then
 * on to Reveal, which takes one entry from GameNetwork::feature_bonuses. The eggs share static
 * counters and spinSerial, so NewSpin must run at each press before eggs animate: waiting tasks
 * compare serials to see whether their spin is over.
 */
#include "games/strawquill/PickFeature.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVSharedData.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/PlayReport.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "engine/network/HVNetwork.h"
#include "games/strawquill/GameNetwork.h"
#include "games/strawquill/Gameplay.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Json.h"
#include "platform/data/Number.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"

namespace HVGS::StrawquillSS {

using HVEngine::HVMusicSource;
using HVEngine::Gameplay::DefaultSpinReelset;
using HVEngine::Gameplay::PlayReport;

namespace {

void PlayOneShot(const platform::AudioClipPtr& clip, float volume) {
  // Silent when there is no music source or the clip is not set, so callers need not check either.
  if (HVMusicSource* m = HVMusicSource::instance.Get(); m && clip) m->PlayOneShot(clip, volume);
}

DefaultSpinReelset* SpinButton() { return HVEngine::HVComponent::GetInstance<DefaultSpinReelset>(false); }

/// A positive whole number of free spins; none for anything else.
std::optional<int> Spins(const std::string& text) {
  std::int64_t n = 0;
  // The upper limit also keeps the cast to int in range. "12" gives 12; "0", "-3" and "1000001"
  // give nothing.
  if (!platform::ParseInt64(text, n) || n <= 0 || n > 1'000'000) return std::nullopt;
  return static_cast<int>(n);
}

}  // namespace

// ---- the pick screen -------------------------------------------------------------------

void STQGoldenEggFeature::ResetStatics() {
  freespins_values.clear();
  selectedFeature.clear();
}

void STQGoldenEggFeature::Describe(platform::TypeBuilder<STQGoldenEggFeature>& t) {
  t.Attribute(HVEngine::HVModalComponentAttribute{true});
  t.Field("feature_labels", &STQGoldenEggFeature::feature_labels)
      .Field("colliders", &STQGoldenEggFeature::colliders)
      .Field("selectionSounds", &STQGoldenEggFeature::selectionSounds)
      .Field("mouseOverSounds", &STQGoldenEggFeature::mouseOverSounds)
      .Field("featureMusic", &STQGoldenEggFeature::featureMusic)
      .Message("SymbolClicked", &STQGoldenEggFeature::SymbolClicked);
}

void STQGoldenEggFeature::Start() {
  HVComponent::Start();
  // The registry is given a raw pointer to this screen, so OnDestroy has to take it out again.
  HVEngine::Gameplay::PickScreens::Register(this);
  for (std::size_t i = 0; i < spins.size(); ++i) {
    // A symbol without an offer keeps 0 in spins, which Close reads as "leave freeGames as it is".
    if (i >= freespins_values.size()) continue;
    if (i < feature_labels.size())
      if (platform::Label* l = feature_labels[i].Get()) l->SetText(freespins_values[i]);
    if (const std::optional<int> n = Spins(freespins_values[i])) {
      spins[i] = *n;
    } else {
      // A pick of 0 would press a normal spin into the open feature: the trigger's count stands.
      platform::LogWarning("StrawquillSS: offer " + platform::Quoted(freespins_values[i]) +
                           " is no positive whole number; the pick keeps " + std::to_string(freeGames));
      spins[i] = freeGames;
    }
  }
  StartTask(EnableColliders(), "EnableColliders");
  if (auto* game = GetInstance<Gameplay>(false)) game->SetObjectsState(true);
  StartTask(AutoPick(), "AutoPick");
}

void STQGoldenEggFeature::OnDestroy() {
  HVEngine::Gameplay::PickScreens::Unregister(this);
  HVComponent::OnDestroy();
}

std::vector<platform::GameObject*> STQGoldenEggFeature::ClosedItems() const {
  std::vector<platform::GameObject*> out;
  // Only items that can take a tap now are listed. PickOpen relies on this, so the screen does not
  // count as open while its colliders are off.
  for (const auto& h : colliders)
    if (platform::Collider* c = h.Get(); c && c->Enabled() && platform::Input::CanReceive(c->GetGameObject()))
      out.push_back(&c->GetGameObject());
  return out;
}

platform::Task STQGoldenEggFeature::EnableColliders() {
  co_await platform::Seconds(kTapDelay);
  // Close may have switched the colliders off during the wait; enabling them now would let taps
  // into a closing screen.
  if (closing_) co_return;
  for (const auto& h : colliders)
    if (platform::Collider* c = h.Get()) c->SetEnabled(true);
}

platform::Task STQGoldenEggFeature::AutoPick() {
  co_await platform::Seconds(kAutoPickSeconds);
  // A choice being posted ends this task for good; if that choice fails, Choose starts a new one.
  if (colliders.empty() || isClicked || closing_) co_return;
  const int at = platform::Random::Range(0, static_cast<int>(colliders.size()));
  // Sending the message to the symbol's own object takes the same path as a tap, so symbolID and
  // the click effect are set there too.
  if (platform::Collider* c = colliders[static_cast<std::size_t>(at)].Get())
    c->GetGameObject().SendMessage("OnClick");
}

void STQGoldenEggFeature::SymbolClicked() {
  if (isClicked || closing_) return;
  StartTask(Choose(), "Choose");
}

void STQGoldenEggFeature::PlayMouseOverSounds(int id) {
  if (id >= 0 && id < static_cast<int>(mouseOverSounds.size()))
    PlayOneShot(mouseOverSounds[static_cast<std::size_t>(id)], 1);
}

platform::Task STQGoldenEggFeature::Choose() {
  // Set before the first wait, so a second tap cannot post another choice while the server is
  // being asked.
  isClicked = true;
  chosen_ = false;
  // Keeps the index within the five names: -1 becomes 0 and 7 becomes 4.
  const std::size_t id = static_cast<std::size_t>(std::clamp(symbolID, 0, kSymbols - 1));
  selectedFeature = featureTypes[id];
  auto* net = dynamic_cast<GameNetwork*>(HVEngine::Network::HVNetwork::Instance());
  // The callback may run after the screen has been destroyed; the handle then yields null and
  // nothing happens.
  const platform::Handle<STQGoldenEggFeature> self(this);
  std::function<void()> onSuccess = [self] {
    if (STQGoldenEggFeature* s = self.Get()) {
      s->chosen_ = true;
      s->StartTask(s->Close(kCloseDelay), "Close");
    }
  };
  if (net)
    co_await net->FeatureChoose(selectedFeature, onSuccess);
  else
    platform::LogError("StrawquillSS: no StrawquillSS network to post the pick");
  // Dropped after either outcome. After a success it is closing_, set by Close, that makes
  // SymbolClicked refuse further picks.
  isClicked = false;
  if (!chosen_) {
    // Another pick may follow; left alone, the automatic pick picks again.
    StopTask("AutoPick");
    // Restarts the full 20 s. If a tap at 5 s fails at 6 s, the next automatic pick comes at 26 s;
    // without the stop above, the timer from Start would still fire at 20 s.
    StartTask(AutoPick(), "AutoPick");
  }
}

platform::Task STQGoldenEggFeature::Close(float delay) {
  closing_ = true;
  StopTask("AutoPick");
  auto* game = GetInstance<Gameplay>(false);
  if (game) game->SetLabelContent(true);
  for (const auto& h : colliders)
    if (platform::Collider* c = h.Get()) c->SetEnabled(false);
  // symbolID still belongs to the accepted choice, since OnClick does not change it while
  // isClicked is set or the collider is off.
  const std::size_t id = static_cast<std::size_t>(std::clamp(symbolID, 0, kSymbols - 1));
  if (id < selectionSounds.size()) PlayOneShot(selectionSounds[id], 1);
  // A value of 0 means the server made no offer for this symbol, and the count from the trigger
  // stays.
  if (id < spins.size() && spins[id] > 0) freeGames = spins[id];
  const std::string server = id < freespins_values.size() ? freespins_values[id] : std::string("none");
  const std::string shown = id < feature_labels.size() && feature_labels[id].Get() ? feature_labels[id].Get()->Text() : "?";
  report_.lines.push_back("STQ pick: " + featureTypes[id] + ", " + std::to_string(freeGames) + " free spins (server " +
                          server + ")");
  // The three values are compared as text. Label "12", freeGames 12 and offer "12" add only the
  // line above; a missing offer counts as "none" and adds a failure.
  if (shown != server || std::to_string(freeGames) != server)
    report_.failures.push_back("the pick shows " + shown + " for " + featureTypes[id] + " and plays " +
                               std::to_string(freeGames) + " free spins, the server offers " + server);
  co_await platform::Seconds(delay);
  // The release must come before the press, because SpinReelset::BeforeSpin swallows requests
  // while a pick screen exists. Nothing after it uses a member of this screen.
  Release();
  if (DefaultSpinReelset* button = SpinButton()) button->Spin();
}

// ---- a pick symbol -------------------------------------------------------------------------

void STQFeatureSymbolClick::Describe(platform::TypeBuilder<STQFeatureSymbolClick>& t) {
  t.Field("symbolID", &STQFeatureSymbolClick::symbolID)
      .Field("effect", &STQFeatureSymbolClick::effect)
      .Field("clickEffect", &STQFeatureSymbolClick::clickEffect)
      .Message("OnClick", &STQFeatureSymbolClick::OnClick)
      .Message("OnHover", &STQFeatureSymbolClick::OnHover);
}

void STQFeatureSymbolClick::OnClick() {
  auto* collider = GetGameObject().GetComponent<platform::Collider>();
  STQGoldenEggFeature* screen = GetInstance<STQGoldenEggFeature>(false);
  // The collider test refuses taps before the start delay has passed and while the screen closes.
  // The IsClicked test keeps symbolID unchanged while a choice is being posted.
  if (!collider || !collider->Enabled() || !screen || screen->IsClicked()) return;
  if (platform::GameObject* e = clickEffect.Get()) e->SetActive(true);
  // Has to precede SymbolClicked, as Choose reads the index from the screen.
  screen->symbolID = symbolID;
  screen->SymbolClicked();
}

void STQFeatureSymbolClick::OnHover(bool isOver) {
  if (platform::GameObject* e = effect.Get()) e->SetActive(isOver);
  if (isOver)
    if (STQGoldenEggFeature* screen = GetInstance<STQGoldenEggFeature>(false)) screen->PlayMouseOverSounds(symbolID);
  platform::GameObject* parent = GetGameObject().Parent();
  auto* anim = parent ? parent->GetComponent<platform::Animation>() : nullptr;
  if (!anim) return;
  if (anim->IsPlaying()) anim->Stop();
  // Entering plays the box state from its start; leaving plays it backwards from 0.2 s. Without
  // that state the parent's default clip plays in both cases.
  if (platform::AnimationState* s = anim->State(kBoxState)) {
    s->SetTime(isOver ? 0.0f : 0.2f);
    s->SetSpeed(isOver ? 1.0f : -1.0f);
    anim->Play(kBoxState);
  } else {
    anim->Play();
  }
}

// ---- the golden egg ----------------------------------------------------------------------------

void STQGoldeneggcontroller::ResetStatics() {
  delayMultiplier = 0;
  doneDelays = 0;
  spinSerial = 0;
  shownThisSpin.clear();
}

void STQGoldeneggcontroller::Describe(platform::TypeBuilder<STQGoldeneggcontroller>& t) {
  t.Field("bonusNumber", &STQGoldeneggcontroller::bonusNumber)
      .Field("bonusText", &STQGoldeneggcontroller::bonusText)
      .Field("sound", &STQGoldeneggcontroller::sound)
      .Field("bellSound", &STQGoldeneggcontroller::bellSound);
}

void STQGoldeneggcontroller::NewSpin() {
  doneDelays = 0;
  delayMultiplier = 0;
  // Makes reveals and counter resets still waiting from the last spin give up when they wake, and
  // makes Delayed false for eggs that revealed in it.
  ++spinSerial;
  shownThisSpin.clear();
  // Entries the server queued for eggs that never showed them.
  if (!GameNetwork::feature_bonuses.empty()) {
    std::string left;
    for (const std::string& e : GameNetwork::feature_bonuses) left += (left.empty() ? "" : ", ") + e;
    PlayReport::Failure("eggs: the server's " + left + " showed on no egg");
    // Left in the queue, these entries would be shown by the eggs of the next spin.
    GameNetwork::feature_bonuses.clear();
  }
}

std::pair<std::string, std::string> STQGoldeneggcontroller::EntryText(const std::string& entry, double totalBet) {
  // The first character is the kind and the rest a number, so an empty entry must be refused
  // before substr(1) and entry[0]. At a total bet of 4, "w2.5" gives the formatted amount 10 and
  // "win"; "s3" gives "3" and "free\nspins"; "s1" ends in "spin".
  if (entry.empty()) return {};
  double x = 0;
  if (!platform::ParseDouble(entry.substr(1), x)) return {};
  if (entry[0] == 'w') return {HVEngine::FormatExtensions::FormatNumber(x * totalBet, true), "win"};
  if (entry[0] == 's') return {platform::FormatNumber(x), std::string("free\n") + (x > 1 ? "spins" : "spin")};
  return {};
}

void STQGoldeneggcontroller::AnimateNow() {
  // A replay while this egg's staggered reveal waits: the reveal is still to come, once.
  if (!Delayed() && staggeredSerial_ == spinSerial) return;
  // A new spin: what this egg did belongs to the last one.
  if (!Delayed() && !GameNetwork::feature_bonuses.empty() && revealedSerial_ != spinSerial) {
    staggeredSerial_ = spinSerial;
    blockSpin = true;
    if (DefaultSpinReelset* button = SpinButton()) {
      const platform::Handle<STQGoldeneggcontroller> self(this);
      // The instance id gives each egg its own updater, so several eggs can hold the button side
      // by side. Once an egg is destroyed its handle is empty and its updater reports no hold.
      button->RegisterStateUpdater(
          "CheckBlockSpin" + std::to_string(InstanceId()),
          [self] { return self.Get() && self.Get()->CheckBlockSpin(); }, true);
    }
    StartTask(StaggeredReveal(), "StaggeredReveal");
    return;
  }
  Reveal();
}

void STQGoldeneggcontroller::Reveal() {
  // Each replay restarts the one-second hold, so the button is freed 1 s after the latest
  // animation and not the first.
  StopTask("ReleaseSpin");
  StartTask(ReleaseSpin(), "ReleaseSpin");
  for (const auto& h : playAnimation)
    if (platform::GameObject* go = h.Get())
      if (auto* a = go->GetComponent<platform::Animator>()) a->SetEnabled(true);
  SymbolController::AnimateNow();
  // One entry per egg and spin: a replay by the win display shows the same again.
  if (revealedSerial_ == spinSerial || GameNetwork::feature_bonuses.empty()) return;
  revealedSerial_ = spinSerial;
  // A copy, not a reference: pop_front destroys the element, and the text is used until the end of
  // the method.
  const std::string entry = GameNetwork::feature_bonuses.front();
  GameNetwork::feature_bonuses.pop_front();
  PlayOneShot(sound, kSoundVolume);
  const auto* bets = HVEngine::HVComponent::GetInstance<HVEngine::PlayerBetLines>(false);
  // Without a bet lines object the last total bet stands in, so a win entry can still be turned
  // into an amount.
  const auto [number, word] = EntryText(entry, bets ? bets->TotalBet() : HVEngine::HVSharedData::lastTotalBet.Value());
  if (number.empty()) {
    platform::LogWarning("StrawquillSS: an egg bonus of no known kind: " + platform::Quoted(entry));
    // The entry has been taken from the queue all the same, so it is recorded here and NewSpin
    // will not report it as unshown.
    shownThisSpin.emplace_back("nothing", entry);
    return;
  }
  if (entry[0] == 's') PlayOneShot(bellSound, kSoundVolume);
  if (platform::Label* l = bonusNumber.Get()) l->SetText(number);
  if (platform::Label* l = bonusText.Get()) l->SetText(word);
  std::string shown = number + " " + word;
  // The label breaks "free" and "spins" over two lines; the report needs them on one, as in "3
  // free spins".
  std::replace(shown.begin(), shown.end(), '\n', ' ');
  shownThisSpin.emplace_back(shown, entry);
}

platform::Task STQGoldeneggcontroller::ReleaseSpin() {
  co_await platform::Seconds(kReleaseSeconds);
  // Cleared before Activate, so this egg's updater no longer reports a hold when the button comes
  // back.
  blockSpin = false;
  if (DefaultSpinReelset* button = SpinButton()) button->Activate(false);
}

platform::Task STQGoldeneggcontroller::StaggeredReveal() {
  // The count of eggs started so far is this egg's wait in seconds, and it is raised before the
  // wait so that the next egg sees it. Three eggs started together wait 0, 1 and 2 s.
  const int n = delayMultiplier;
  delayMultiplier = n + 1;
  const int serial = spinSerial;
  co_await platform::Seconds(static_cast<float>(n));
  if (serial != spinSerial) co_return;  // the spin went on without this egg
  // Must be set before the call: with Delayed still false, AnimateNow would take this for a replay
  // and return without revealing.
  delayedSerial_ = spinSerial;
  AnimateNow();
  ++doneDelays;
  // Equal counts mean that each egg started so far has revealed. With three eggs, the third makes
  // it 3 and 3.
  if (delayMultiplier == doneDelays) StartTask(ResetCounters(), "ResetCounters");
}

platform::Task STQGoldeneggcontroller::ResetCounters() {
  const int serial = spinSerial;
  co_await platform::Seconds(kResetSeconds);
  // NewSpin has already zeroed the counters by then, and going on would wipe those of the new
  // spin's eggs.
  if (serial != spinSerial) co_return;
  // The spin's eggs have all shown: what they showed, beside the server's entries.
  std::string shown, entries;
  for (const auto& [text, entry] : shownThisSpin) {
    shown += (shown.empty() ? "" : ", ") + text;
    entries += (entries.empty() ? "" : ", ") + entry;
  }
  if (!shownThisSpin.empty()) PlayReport::Line("eggs: " + shown + " (server " + entries + ")");
  shownThisSpin.clear();
  // Ends the eggs' hold on autoplay in Gameplay::ShouldDelayAutoplay.
  delayMultiplier = 0;
  doneDelays = 0;
}

}  // namespace HVGS::StrawquillSS
