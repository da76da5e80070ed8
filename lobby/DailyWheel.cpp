/*
 * Runs the daily wheel dialog from opening to close. Start waits a frame and then fills the screen
 * from the static dailyWheelResponse, which must hold an answer by then. Each opened card adds to
 * the multiplier, and the last one unlocks the spin. A spin fetches a new answer that replaces the
 * static one and drives AnimateSpin, which either readies another spin or shows the collect
 * button. DailyWheelButton turns taps into calls on the wheel above it, and Release ends the
 * dialog, opening the offer of another spin when one is due.
 */
#include "lobby/DailyWheel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/HVMusicSource.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSingleton.h"
#include "engine/iap/HVBuyAnotherSpinDialog.h"
#include "engine/network/HVNetwork.h"
#include "platform/media/Animation.h"
#include "platform/ui/Widget.h"

namespace HVGS::Lobby {
namespace {

using HVEngine::HVComponentExtensions;
using HVEngine::HVMusicSource;
using HVEngine::UI::UICompoundButton;

/// The texts between commas; none for an absent or empty text.
std::vector<std::string> Split(const std::optional<std::string>& text) {
  // Empty pieces are kept so that positions still match days, cards and slices: "3,,5" gives "3",
  // "" and "5", and "3," gives "3" and "".
  std::vector<std::string> out;
  if (!text || text->empty()) return out;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text->find(',', start);
    out.push_back(text->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

/// A whole number of a server text; 0 (logged) for one that does not parse.
std::int64_t Whole(const std::string& text, const char* what) {
  // Only spaces at the ends are forgiven: " 12 " gives 12. The whole rest must parse, so "1.5",
  // "+5", an empty text and a number too large for 64 bits all give 0. The log line quotes at most
  // 40 characters.
  std::string_view v = text;
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  std::int64_t out = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  if (v.empty() || ec != std::errc() || end != v.data() + v.size()) {
    platform::LogWarning(std::string("Daily wheel: ") + what + " \"" + text.substr(0, 40) +
                         "\" is not a whole number; 0 taken");
    return 0;
  }
  return out;
}

// An absent text is treated as an empty one, so it is logged and counts as 0 as well.
std::int64_t Whole(const std::optional<std::string>& text, const char* what) { return Whole(text.value_or(""), what); }

platform::Label* ChildLabel(platform::GameObject* object, const char* path) {
  platform::GameObject* child = object ? object->FindChild(path) : nullptr;
  return child ? child->GetComponent<platform::Label>() : nullptr;
}

void SetText(platform::Label* label, const std::string& text) {
  if (label) label->SetText(text);
}

void SetShown(platform::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

void SetShown(const platform::Handle<UICompoundButton>& button, bool shown) {
  if (UICompoundButton* b = button.Get()) b->GetGameObject().SetActive(shown);
}

void SetInactive(const platform::Handle<UICompoundButton>& button, bool inactive) {
  if (UICompoundButton* b = button.Get()) b->SetIsInactive(inactive);
}

const char* SpinWord(bool one) { return one ? "SPIN" : "SPINS"; }

// Without wheel data there are no bought spins. Callers add the answer's daily_extra_spins to this
// to get the spins left.
std::int64_t BoughtSpins() {
  const auto& data = HVEngine::HVSharedData::dailyWheelData.Value();
  return data ? data->extra_spins : 0;
}

}  // namespace

void DailyWheel::Describe(platform::TypeBuilder<DailyWheel>& t) {
  t.Attribute(HVEngine::HVPrefabAttribute{"CommonDialogs/DailyWheel"});
  t.Attribute(HVEngine::HVBundleAttribute{"client.bundled_resources.dialogs", "DailyWheel"});
  t.Attribute(HVEngine::HV3DAttribute{true});
  t.Attribute(HVEngine::HVModalComponentAttribute{true});
  t.Field("sounds", &DailyWheel::sounds)
      .Field("daysObjects", &DailyWheel::daysObjects)
      .Field("multiplierObjects", &DailyWheel::multiplierObjects)
      .Field("wheelObjects", &DailyWheel::wheelObjects)
      .Field("delayedActivateObjects", &DailyWheel::delayedActivateObjects)
      .Field("spinsLeft", &DailyWheel::spinsLeft)
      .Field("closeButton", &DailyWheel::closeButton)
      .Field("daysInARow", &DailyWheel::daysInARow)
      .Field("winLabel", &DailyWheel::winLabel)
      .Field("winLabelMoved", &DailyWheel::winLabelMoved)
      .Field("multiplierLabel", &DailyWheel::multiplierLabel)
      .Field("totalWinLabel", &DailyWheel::totalWinLabel)
      .Field("spinButton", &DailyWheel::spinButton)
      .Field("collectButton", &DailyWheel::collectButton)
      .Field("wheelDarkScreen", &DailyWheel::wheelDarkScreen)
      .Field("collectFX", &DailyWheel::collectFX)
      .Field("wheelLandSlice", &DailyWheel::wheelLandSlice);
}

void DailyWheel::ResetStatics() { dailyWheelResponse.reset(); }

std::string DailyWheel::FormatK(std::int64_t value) {
  // The sign is removed in unsigned arithmetic because negating the smallest 64-bit value as a
  // signed number would overflow.
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  if (magnitude <= 999) return std::to_string(value);
  const bool thousands = magnitude <= 999999;
  char text[48];
  // Dividing the signed value keeps the minus sign: -2500 becomes "-2.50" and ends as "-2.5K",
  // while 1234567 becomes "1.23M".
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value) / (thousands ? 1e3 : 1e6));
  std::string out = text;
  // At most two decimals: trailing zeros and a bare point go.
  while (out.back() == '0') out.pop_back();
  // Zero trimming stops at the point, so whole numbers keep their own zeros: 10000 goes from
  // "10.00" to "10." to "10K".
  if (out.back() == '.') out.pop_back();
  return out + (thousands ? "K" : "M");
}

platform::GameObject* DailyWheel::Tutorial() const { return GetGameObject().FindChild("SpinAndWinTut"); }

platform::AudioClipPtr DailyWheel::Sound(int slot) const {
  // A negative slot turns into a huge unsigned index, so the one comparison below covers both ends
  // of the range and gives no clip.
  const auto index = static_cast<std::size_t>(slot);
  return index < sounds.size() ? sounds[index] : nullptr;
}

void DailyWheel::PlayClip(const char* clip) {
  if (auto* animation = GetGameObject().GetComponent<platform::Animation>()) {
    animation->Rewind(clip);
    animation->Play(clip);
  }
}

float DailyWheel::ClipLength(const char* clip) const {
  // A missing animation or clip gives length 0, so a caller waiting for the clip goes on without a
  // pause for it.
  const auto* animation = GetGameObject().GetComponent<platform::Animation>();
  const platform::AnimationClipPtr c = animation ? animation->GetClip(clip) : nullptr;
  return c ? c->length : 0;
}

// ---- opening --------------------------------------------------------------------------------------

void DailyWheel::Start() {
  HVComponent::Start();
  // The offer of another spin has three states: 0 means none because bought spins exist, 1 means
  // armed, and 2 means a spin has been played. Release opens the offer only at 2.
  show_try_again = BoughtSpins() == 0 ? 1 : 0;
  display_total_win = win_counter = display_win = display_multiplier = 0;
  // With no flags, OnMultiplierClick rejects every index until InitScreen has sized the list.
  multiplierClicked.clear();
  for (const auto& h : delayedActivateObjects) SetShown(h.Get(), false);
  if (platform::GameObject* tutorial = Tutorial()) tutorial->GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
  StartTask(DelayedActivateObjects(), "DelayedActivateObjects");
}

platform::Task DailyWheel::DelayedActivateObjects() {
  // The listed objects stay hidden for one frame, then appear together with the intro clip, before
  // the screen is filled.
  co_await platform::NextFrame();
  for (const auto& h : delayedActivateObjects) SetShown(h.Get(), true);
  PlayClip("3dwheelIntro");
  InitScreen();
}

void DailyWheel::ShowSpinsLeft(std::int64_t spins) {
  platform::GameObject* row = spinsLeft.Get();
  SetText(ChildLabel(row, "amount"), std::to_string(spins));
  SetText(ChildLabel(row, "spin"), SpinWord(spins == 1));
}

void DailyWheel::InitScreen() {
  // Without an answer nothing is filled in, no music starts and the tutorial is not scheduled.
  if (!dailyWheelResponse) return;
  const HVEngine::Network::DailyWheelResponseData& r = *dailyWheelResponse;
  const std::int64_t spins = BoughtSpins() + r.daily_extra_spins;
  SetText(daysInARow.Get(), std::to_string(r.consecutive));
  ShowSpinsLeft(spins);

  // The streak row: days before today done, today marked, later days faint.
  const std::vector<std::string> values = Split(r.daily_extra_spins_values);
  // The row is marked by the clamped streak, while the label above shows the raw one. A streak of
  // 9 marks index 6 as today. With a streak of 2, days 0 and 1 are yellow, day 2 is blue and later
  // days are at 0.3 alpha.
  const int c = std::clamp(r.consecutive, 0, 6);
  for (std::size_t i = 0; i < daysObjects.size(); ++i) {
    platform::GameObject* day = daysObjects[i].Get();
    if (!day) continue;
    const int d = static_cast<int>(i);
    if (auto* widget = day->GetComponent<platform::Widget>()) widget->SetAlpha(d > c ? 0.3f : 1.0f);
    SetShown(day->FindChild("yellow_surface"), d < c);
    SetShown(day->FindChild("blue_surface"), d == c);
    // A day the answer has no value for shows no amount.
    const std::string value = i < values.size() ? values[i] : std::string();
    SetText(ChildLabel(day, "spinsAmount/amount"), value);
    SetText(ChildLabel(day, "spinsAmount/spin"), value.empty() ? "" : SpinWord(value == "1"));
  }

  // The cards: only those that exist and have a value take part.
  const std::vector<std::string> multipliers = Split(r.multipliers_each);
  // One flag per card that has both an object slot and a value: 3 values for 5 slots give 3 flags,
  // so the last two cards are not needed to unlock the spin.
  multiplierClicked.assign(std::min(multipliers.size(), multiplierObjects.size()), false);
  for (std::size_t i = 0; i < multiplierObjects.size(); ++i) {
    platform::GameObject* card = multiplierObjects[i].Get();
    if (!card) continue;
    platform::GameObject* button = card->FindChild("button");
    SetShown(button, true);
    SetShown(card->FindChild("buttonOpened"), false);
    if (!button) continue;
    // Cards past the end of the values are still shown closed, but cannot be tapped.
    if (auto* compound = button->GetComponent<UICompoundButton>()) compound->SetIsInactive(i >= multipliers.size());
    auto* wheelButton = button->GetComponent<DailyWheelButton>();
    if (wheelButton) wheelButton->index = static_cast<int>(i);
    if (i >= multipliers.size()) continue;
    const std::int64_t value = Whole(multipliers[i], "multiplier");
    // Clamped before the cast because the parsed value is 64 bits wide and the button's field is
    // an int.
    if (wheelButton) wheelButton->multiplier = static_cast<int>(std::clamp<std::int64_t>(value, -1'000'000, 1'000'000));
    SetText(ChildLabel(card, "buttonOpened/squareButtonOpened/SimbolInside/theMultiplierHolder/2dMultiplier"),
            "X" + multipliers[i]);
  }

  const std::vector<std::string> coins = Split(r.coin_values);
  // Runs to the shorter of the two lists; slices without a value keep the text they already have.
  for (std::size_t i = 0; i < std::min(coins.size(), wheelObjects.size()); ++i) {
    platform::GameObject* slice = wheelObjects[i].Get();
    platform::Transform* first =
        slice && slice->GetTransform().ChildCount() > 0 ? slice->GetTransform().GetChild(0) : nullptr;
    if (first)
      SetText(first->GetGameObject().GetComponent<platform::Label>(), FormatK(Whole(coins[i], "slice amount")));
  }

  // With no card to open the spin is ready at once.
  ResetScreen(AllCardsOpen());
  // Collect stays hidden until AnimateSpin finds no spins left.
  SetShown(collectButton, false);
  SetShown(closeButton.Get(), true);
  if (HVMusicSource* audio = HVMusicSource::instance.Get())
    audio->PlaySound(Sound(SND_MUSIC), true, false, &GetGameObject(), 1);
  StartTask(CheckShowTutorial(), "CheckShowTutorial");
}

// Used on opening and again after each spin that leaves more. The dark screen is the opposite of
// the spin button's state: it covers the wheel until every card is open.
void DailyWheel::ResetScreen(bool active_spin) {
  SetShown(spinButton, true);
  SetInactive(spinButton, !active_spin);
  if (platform::Label* moved = winLabelMoved.Get()) moved->GetGameObject().SetActive(false);
  SetShown(wheelDarkScreen.Get(), !active_spin);
  UpdateWinLabel();
}

void DailyWheel::UpdateWinLabel() {
  SetText(winLabel.Get(), FormatK(display_win));
  SetText(multiplierLabel.Get(), "X" + std::to_string(display_multiplier));
  SetText(totalWinLabel.Get(), FormatK(display_total_win));
}

bool DailyWheel::AllCardsOpen() const {
  // An empty list counts as all open, which is what readies the spin when there are no cards.
  return std::all_of(multiplierClicked.begin(), multiplierClicked.end(), [](bool open) { return open; });
}

// ---- tutorial -----------------------------------------------------------------------------------------

platform::Task DailyWheel::CheckShowTutorial() {
  tutorial_open = false;
  // Counting down from 3, the tutorial is shown at 3, 2, 1 and 0, four openings in all; the stored
  // value is then -1 and it stays hidden.
  const int n = HVEngine::HVPlayerPrefs::GetInt(kTutorialKey, 3);
  if (n < 0) {
    SetShown(Tutorial(), false);
    co_return;
  }
  // Counted before the wait, so closing the dialog within that second still uses up one showing.
  HVEngine::HVPlayerPrefs::SetInt(kTutorialKey, n - 1);
  co_await platform::Seconds(1);
  AnimateOpenTutorial();
}

void DailyWheel::AnimateOpenTutorial() {
  // The flag is shared by the automatic opening and the button, so the clip does not restart if
  // the player opens the tutorial before the timer does.
  if (tutorial_open) return;
  tutorial_open = true;
  platform::GameObject* tutorial = Tutorial();
  if (!tutorial) return;
  tutorial->SetActive(true);
  if (auto* animation = tutorial->GetComponent<platform::Animation>()) {
    animation->Rewind("3dwheelTutIn");
    animation->Play("3dwheelTutIn");
  }
}

void DailyWheel::OnCloseTutorialClick() { StartTask(AnimateCloseTutorial(), "AnimateCloseTutorial"); }

platform::Task DailyWheel::AnimateCloseTutorial() {
  if (!tutorial_open) co_return;
  platform::GameObject* tutorial = Tutorial();
  float length = 0;
  if (auto* animation = tutorial ? tutorial->GetComponent<platform::Animation>() : nullptr) {
    animation->Rewind("3dwheelTutOut");
    animation->Play("3dwheelTutOut");
    if (const auto clip = animation->GetClip("3dwheelTutOut")) length = clip->length;
  }
  co_await platform::Seconds(length);
  // Looked up again, since the object found before the wait may be gone. The flag is cleared only
  // after the out clip, so the tutorial cannot be reopened while it is closing.
  SetShown(Tutorial(), false);
  tutorial_open = false;
}

// ---- cards and spins ------------------------------------------------------------------------------------

void DailyWheel::OnMultiplierClick(int index, int multiplier) {
  // The index comes from the button, so it is checked against the flags; cards without a value
  // have none.
  if (!dailyWheelResponse || index < 0 || static_cast<std::size_t>(index) >= multiplierClicked.size()) return;
  auto opened = multiplierClicked[static_cast<std::size_t>(index)];
  // Each card counts once, however many reveals end with the same index.
  if (opened) return;
  multiplierClicked[static_cast<std::size_t>(index)] = true;
  // Multipliers add up rather than multiply: cards of 2 and 3 show "X5".
  display_multiplier += multiplier;
  if (AllCardsOpen()) {
    SetInactive(spinButton, false);
    SetShown(wheelDarkScreen.Get(), false);
  }
  UpdateWinLabel();
}

void DailyWheel::OnSpinClick() {
  // Both buttons go before the request, so no second spin or close tap can come in while the
  // answer is on its way. The close button is shown again only by InitScreen.
  SetShown(spinButton, false);
  SetShown(closeButton.Get(), false);
  auto* net = HVEngine::Network::HVNetwork::Instance();
  if (!net) {
    OnFailure();
    return;
  }
  // The answer may come after the dialog was closed: it then changes nothing.
  platform::Handle<DailyWheel> self(this);
  // The request runs on the network object, not on the dialog, and so can outlive it. That is why
  // the callbacks hold a handle instead of this.
  net->StartTask(net->DailyWheel(
      [self](HVEngine::Network::DailyWheelResponseData data) {
        if (DailyWheel* w = self.Get(); HVComponentExtensions::isValid(w)) w->OnSuccess(data);
      },
      [self] {
        if (DailyWheel* w = self.Get(); HVComponentExtensions::isValid(w)) w->OnFailure();
      }));
}

void DailyWheel::OnSuccess(const HVEngine::Network::DailyWheelResponseData& wheelData) {
  // Must be stored before the task starts, because AnimateSpin dereferences the static answer
  // without a check.
  dailyWheelResponse = wheelData;
  StartTask(AnimateSpin(), "AnimateSpin");
}

// A failed request closes the dialog. Before the first finished spin the offer is still at 1 and
// does not open; after one it is at 2 and does.
void DailyWheel::OnFailure() { Release(); }

platform::Task DailyWheel::AnimateSpin() {
  // A copy, because the static answer could be replaced or reset while this task is waiting.
  const HVEngine::Network::DailyWheelResponseData r = *dailyWheelResponse;
  const std::int64_t spins = BoughtSpins() + r.daily_extra_spins;
  UpdateWinLabel();
  const std::int64_t base = Whole(r.base_coins, "base_coins");
  // The win label sums base_coins, while win_counter sums coins separately. The total stays 0
  // until the last spin: with coins of 100 and then 250 it reads 0, then 350.
  display_win += base;
  win_counter += Whole(r.coins, "coins");
  display_total_win = spins <= 0 ? win_counter : 0;
  // A landing slice past the wheel's slices relabels none.
  if (wheelLandSlice >= 0 && static_cast<std::size_t>(wheelLandSlice) < wheelObjects.size())
    if (platform::GameObject* slice = wheelObjects[static_cast<std::size_t>(wheelLandSlice)].Get();
        slice && slice->GetTransform().ChildCount() > 0)
      SetText(slice->GetTransform().GetChild(0)->GetGameObject().GetComponent<platform::Label>(), FormatK(base));
  // The landing slice already carries this spin's base amount when the clip starts, so the wheel
  // stops on what was won.
  PlayClip("3dwheel");
  if (platform::Label* moved = winLabelMoved.Get()) {
    moved->GetGameObject().SetActive(true);
    moved->SetText(FormatK(display_win));
  }
  if (HVMusicSource* audio = HVMusicSource::instance.Get()) {
    audio->PlayDelayedSound(Sound(SND_WHEEL), kWheelSoundAt, false, true, &GetGameObject(), 1);
    audio->PlayDelayedSound(Sound(SND_WHEEL_STOP), kWheelStopSoundAt, false, true, &GetGameObject(), 1);
  }
  co_await platform::Seconds(ClipLength("3dwheel"));
  // The music source is fetched again after the wait rather than kept across it. The wheel's
  // effect is stopped before the cheer plays.
  if (HVMusicSource* audio = HVMusicSource::instance.Get()) {
    audio->StopSound(HVMusicSource::EFFECT_CHANNEL);
    audio->PlaySound(Sound(SND_CHEER), false, true, &GetGameObject(), 1);
  }
  // Spins left and win labels change only now, so they do not give away the result while the wheel
  // turns.
  ShowSpinsLeft(spins);
  UpdateWinLabel();
  if (platform::Label* multiplierText = multiplierLabel.Get())
    if (auto* animation = multiplierText->GetGameObject().GetComponent<platform::Animation>()) {
      animation->Rewind();
      animation->Play();
    }
  // A second to read the result. Then the spin button returns if spins remain, already active
  // because the cards stay open; otherwise collect appears.
  co_await platform::Seconds(1);
  if (spins > 0)
    ResetScreen(true);
  else
    SetShown(collectButton, true);
  // Only an armed offer moves on, so a player who opened the dialog with bought spins is not
  // offered more on closing.
  if (show_try_again == 1) show_try_again = 2;
}

void DailyWheel::Release() {
  // Close taps and failed requests both end here; the guard keeps a second call from opening the
  // offer twice or releasing again.
  if (released_) return;
  released_ = true;
  if (show_try_again == 2) HVComponent::GetInstance<HVEngine::IAP::HVBuyAnotherSpinDialog>(true, true);
  // A normal end of the dialog, not an error.
  platform::Log("close daily wheel");
  HVComponent::Release();
}

// ---- buttons ------------------------------------------------------------------------------------------------

void DailyWheelButton::Describe(platform::TypeBuilder<DailyWheelButton>& t) {
  t.Field("type", &DailyWheelButton::type)
      .Field("index", &DailyWheelButton::index)
      .Field("multiplier", &DailyWheelButton::multiplier)
      .Message("OnClick", &DailyWheelButton::OnClick);
}

void DailyWheelButton::OnClick() {
  platform::GameObject* parent = GetGameObject().Parent();
  // The search starts at the parent and walks up, so the button has to sit somewhere below the
  // wheel. Without a wheel the tap does nothing and plays no sound.
  auto* wheel = parent ? static_cast<DailyWheel*>(parent->GetComponentInParent(DailyWheel::StaticType())) : nullptr;
  dailyWheelScript = wheel;
  if (HVComponentExtensions::isNull(wheel)) return;
  // Indexed by the numeric value of type, so a new button type needs its own entry here as well as
  // a case below.
  static constexpr int kSound[] = {DailyWheel::SND_MULTIPLIER, DailyWheel::SND_SPIN, DailyWheel::SND_BUTTON,
                                   DailyWheel::SND_BUTTON, DailyWheel::SND_BUTTON};
  const auto slot = static_cast<std::size_t>(kSound[static_cast<int>(type)]);
  if (HVMusicSource* audio = HVMusicSource::instance.Get())
    audio->PlayOneShot(slot < wheel->sounds.size() ? wheel->sounds[slot] : nullptr, 1);
  switch (type) {
    case ButtonType::Multiplier:
      // Run by the singleton rather than this button, whose own object the task switches off in
      // its first steps.
      HVEngine::HVSingleton::DoCoroutine(AnimateClick(this, wheel, index, multiplier));
      return;
    case ButtonType::Spin:
      wheel->OnSpinClick();
      return;
    case ButtonType::Close: {
      // The effect is read before Release, after which the wheel should not be used. It is created
      // under the tagged UI object so that it can outlast the dialog.
      platform::GameObject* fx = wheel->collectFX.Get();
      wheel->Release();
      if (fx) HVComponent::InstantiatePrefab(fx, platform::GameObject::FindWithTag("RuntimeUI3D"));
      return;
    }
    case ButtonType::OpenTutorial:
      wheel->AnimateOpenTutorial();
      return;
    case ButtonType::CloseTutorial:
      wheel->OnCloseTutorialClick();
      return;
  }
}

platform::Task DailyWheelButton::AnimateClick(platform::Handle<DailyWheelButton> button,
                                              platform::Handle<DailyWheel> wheel, int index, int multiplier) {
  // The task gets handles and copied numbers, so it can check after each wait whether the button's
  // card and the wheel still exist.
  DailyWheelButton* b = button.Get();
  platform::GameObject* parent = b ? b->GetGameObject().Parent() : nullptr;
  if (!parent) co_return;
  SetShown(parent->FindChild("buttonOpened"), true);
  // Switching the button off at once also stops a second tap on the same card during the reveal.
  b->GetGameObject().SetActive(false);
  platform::GameObject* inside = parent->FindChild("buttonOpened/squareButtonOpened/SimbolInside");
  platform::GameObject* holder = parent->FindChild("buttonOpened/squareButtonOpened/SimbolInside/theMultiplierHolder");
  platform::GameObject* card = holder ? holder->FindChild("2dMultiplier") : nullptr;
  platform::Handle<platform::GameObject> hold;
  // An empty object beside the holder keeps the holder's pose from before the reveal clip. The
  // copy of the card made later hangs from it and so does not follow the holder.
  if (holder && holder->Parent()) {
    platform::GameObject* made = platform::GameObject::Create("HoldPosition", holder->Parent());
    const platform::Transform& from = holder->GetTransform();
    made->GetTransform().SetLocalPosition(from.LocalPosition());
    made->GetTransform().SetLocalEulerAngles(from.LocalEulerAngles());
    made->GetTransform().SetLocalScale(from.LocalScale());
    hold = made;
  }
  platform::Handle<platform::Animation> reveal = inside ? inside->GetComponent<platform::Animation>() : nullptr;
  platform::Handle<platform::GameObject> cardHandle(card);
  if (platform::Animation* a = reveal.Get()) {
    a->Rewind();
    a->Play();
  }
  co_await platform::Seconds(1);
  // Skipped if either the marker or the card went away during the second of waiting.
  if (platform::GameObject* h = hold.Get(); h && cardHandle.Get()) HVComponent::InstantiatePrefab(cardHandle.Get(), h);
  // The default of 1 matches the second already waited, so a missing clip adds nothing. A clip of
  // 2.5 waits 1.5 more, and one of 0.6 is held at 0 instead of going negative. The multiplier is
  // counted only after this, so the spin unlocks when the last reveal has ended.
  float length = 1;
  if (platform::Animation* a = reveal.Get())
    if (const auto clip = a->GetClip("3dwheelMultiplierReveal")) length = clip->length;
  co_await platform::Seconds(std::max(0.0f, length - 1));
  // A dialog closed meanwhile counts nothing.
  if (DailyWheel* w = wheel.Get(); HVComponentExtensions::isValid(w)) w->OnMultiplierClick(index, multiplier);
}

}  // namespace HVGS::Lobby
