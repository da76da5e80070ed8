/*
 * Runs the double-up screen, from opening through its turns to settling the win. Awake fills the
 * labels and history and ResetData opens a turn; after a win EndWonTurn leads either back to
 * ResetData or to KeepWin, while a failed turn goes through Dismiss. KeepWin and the keep-win
 * button share BeginFinishing, so the win is settled once per screen, and both end in
 * FinishAndRelease and Release. The win itself lives in HVSharedData::playerWin, which the labels
 * listen to, and the history is static, so it outlasts a single screen.
 */
#include "engine/gameplay/gambles/HVGamble.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVSharedData.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/HVAward.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "engine/gameplay/HVPlayerProgress.h"
#include "engine/gameplay/gambles/GambleWidgets.h"
#include "engine/gameplay/gambles/HVGambleCard.h"
#include "engine/network/HVNetwork.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"
#include "platform/media/Animation.h"
#include "platform/ui/Sprite.h"

namespace HVEngine::Gameplay::Gambles {

namespace {
/// Seconds a won or lost banner shows, and a redraw pauses.
constexpr double kBannerSeconds = 2;
/// Seconds from a lost or failed turn to the screen's release.
constexpr double kDismissSeconds = 0.5;

// An unknown letter gives an empty name, on which FillHistory leaves the place's sprite as it was.
std::string_view HistorySprite(std::string_view suit) {
  if (suit == "S") return "gambleSpades";
  if (suit == "C") return "gambleClubs";
  if (suit == "D") return "gambleDiamonds";
  if (suit == "H") return "gambleHearts";
  return {};
}

// Selections other than the four suits give an empty text, which AddHistory takes as nothing to
// record.
std::string SuitLetter(HVGambleSelection::SelectionType item) {
  using S = HVGambleSelection::SelectionType;
  switch (item) {
    case S::Select_Hearts: return "H";
    case S::Select_Diamonds: return "D";
    case S::Select_Clubs: return "C";
    case S::Select_Spades: return "S";
    default: return {};
  }
}

HVPlayerProgress* LevelBar() { return HVComponent::GetInstance<HVPlayerProgress>(false); }
}  // namespace

void HVGamble::Describe(platform::TypeBuilder<HVGamble>& t) {
  t.Attribute(HVPrefabAttribute{"GameDialogs/GenericGamble"});
  t.Attribute(HVBundleAttribute{"client.common_assets", "GenericGamble"});
  t.Attribute(HVDialogAttribute{true});
  t.Attribute(HVModalComponentAttribute{true});
  t.Attribute(HVRegisterBaseAttribute{true});
  t.Field("updateBalance", &HVGamble::updateBalance)
      .Field("noCommas", &HVGamble::noCommas)
      .Field("includeText", &HVGamble::includeText)
      .Field("gambleWonSound", &HVGamble::gambleWonSound)
      .Field("gambleLostSound", &HVGamble::gambleLostSound)
      .Field("gambleSelectSound", &HVGamble::gambleSelectSound)
      .Field("gambleStartSound", &HVGamble::gambleStartSound)
      .Field("redBlackPrefix", &HVGamble::redBlackPrefix)
      .Field("suitPrefix", &HVGamble::suitPrefix)
      .Field("keepWinButton", &HVGamble::keepWinButton)
      .Field("gambleAmountLabel", &HVGamble::gambleAmountLabel)
      .Field("colorWinLabel", &HVGamble::colorWinLabel)
      .Field("suitWinLabel", &HVGamble::suitWinLabel)
      .Field("gambleWonDialog", &HVGamble::gambleWonDialog)
      .Field("gambleLostDialog", &HVGamble::gambleLostDialog)
      .Field("maxGambles", &HVGamble::maxGambles)
      .Field("genericGamble", &HVGamble::genericGamble);
}

void HVGamble::ResetStatics() {
  gambleHint = "CHOOSE A COLOUR OR SUIT TO TRY AND INCREASE YOUR WIN";
  gambling = false;
  gambleHistory.reset();
  gambleCard.reset();
  gambleFinished = false;
  winsInARow = 0;
  onRelease = nullptr;
}

// Renumbers the entries from "0" without gaps, because FillHistory and AddHistory look them up by
// those keys and stop at the first one missing. Numbered keys come first in numeric order, the
// others follow in their given order: {"5": H, "x": D, "2": S} becomes 0: S, 1: H, 2: D. No
// history at all clears the stored one.
void HVGamble::SetHistory(std::optional<platform::OrderedMap<std::string>> history) {
  if (!history) {
    gambleHistory.reset();
    return;
  }
  std::vector<std::pair<std::int64_t, std::string>> numbered;
  std::vector<std::string> others;
  for (const auto& [key, value] : *history) {
    std::int64_t place = 0;
    // Comparing the text again lets only plain numbers through: "07" parses as 7 but does not read
    // back as "07", so it joins the others.
    if (platform::ParseInt64(key, place) && place >= 0 && std::to_string(place) == key)
      numbered.emplace_back(place, value);
    else
      others.push_back(value);
  }
  std::stable_sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  platform::OrderedMap<std::string> out;
  std::size_t i = 0;
  for (auto& [place, value] : numbered) out[std::to_string(i++)] = std::move(value);
  for (auto& value : others) out[std::to_string(i++)] = std::move(value);
  gambleHistory = std::move(out);
}

// ---- life -----------------------------------------------------------------------------

void HVGamble::Awake() {
  HVComponent::Awake();
  platform::GameObject& go = GetGameObject();
  // The screens holder is looked up, never made: a gamble opened without a game has none.
  HVBaseScreens* screens = GetInstance<HVBaseScreens>(false);
  if (genericGamble) {
    if (screens) {
      platform::GameObject* content = screens->gambleScreenContent.Get();
      if (platform::GameObject* container = go.FindChild("GameContentContainer"); content && container)
        InstantiatePrefab(content, container);
      platform::GameObject* back = screens->gambleScreenCardBack.Get();
      if (platform::GameObject* holder = go.FindChild("Card/gambleCard"); back && holder)
        InstantiatePrefab(back, holder);
    }
  } else {
    // ShowResult and ResetResult use this to choose between "Card/Result" and "Result"; a generic
    // gamble does not need it.
    hasCard = go.FindChild("Card") != nullptr;
  }
  HVSharedData::playerWin.RegisterListener(this, [this](const double& value) { UpdateValues(value); });
  // The listener is registered first, so this notification already writes the current win into the
  // labels.
  HVSharedData::playerWin.NotifyListeners();
  HVSharedData::playerBalance.NotifyListeners();
  FillHistory();
  // Comes last because it can go straight to KeepWin when the allowed wins are used up, and that
  // needs the screen set up.
  ResetData();
}

void HVGamble::Start() {
  // With a transition the opening steps wait for TransitionCompleted to be called at its end.
  if (!usingTransition) TransitionCompleted();
}

void HVGamble::TransitionCompleted() {
  // Keeps a second call from pausing the music and playing the start sound again.
  if (opened) return;
  opened = true;
  if (HVMusicSource* music = HVMusicSource::instance.Get()) {
    music->Pause();
    // Release resumes the music only when this is set, so a screen that goes before it opened does
    // not start music it had not paused.
    musicPaused = true;
  }
  detail::PlayOnce(gambleStartSound);
  if (HVPlayerProgress* bar = LevelBar()) bar->SetProgressText(gambleHint);
}

void HVGamble::Release() {
  if (released) return;
  released = true;
  HVComponent::Release();
  if (onRelease) {
    // The hook is moved out and the static cleared before the call, so a new hook set while it
    // runs is not wiped afterwards.
    auto hook = std::move(onRelease);
    onRelease = nullptr;
    hook();
  }
  // The music this screen paused plays on when the game is back.
  if (musicPaused)
    if (HVMusicSource* music = HVMusicSource::instance.Get()) music->Resume();
  HVSharedData::playerBalance.NotifyListeners();
  HVSharedData::playerWin.NotifyListeners();
}

void HVGamble::OnDestroy() {
  HVComponent::OnDestroy();
  gambling = false;
  // A screen that goes without Release (a scene switch) must not leave a hook
  // that would run on the next screen's release, on a button that is gone.
  onRelease = nullptr;
  HVSharedData::playerWin.NotifyListeners();
  if (auto* button = GetInstance<DefaultSpinReelset>(false)) button->Activate(false);
  // The level text comes back only while the bar still shows the hint; a text that something else
  // has put there stays.
  if (HVPlayerProgress* bar = LevelBar(); bar && bar->GetProgressText() == gambleHint) bar->UpdateLevelText();
  if (HVAward::verifyAwards) HVAward::verifyAwards();
}

// ---- labels -------------------------------------------------------------------------------

platform::Label* HVGamble::ValueLabel(const platform::Handle<platform::Label>& set, std::string_view child) const {
  if (platform::Label* label = set.Get()) return label;
  platform::GameObject* go = GetGameObject().FindChild(child);
  return go ? go->GetComponent<platform::Label>() : nullptr;
}

std::string HVGamble::FormatValue(double times, std::string_view prefix) const {
  return FormatExtensions::FormatNumber(HVSharedData::playerWin.Value() * times, !noCommas,
                                        includeText ? prefix : std::string_view{});
}

// Reads playerWin through FormatValue and not the argument. A win of 50 shows 50 as the amount,
// 100 for a colour and 200 for a suit.
void HVGamble::UpdateValues(double) {
  if (platform::Label* l = ValueLabel(gambleAmountLabel, "GambleValue")) l->SetText(FormatValue(1, "Gamble Amount:"));
  if (platform::Label* l = ValueLabel(colorWinLabel, "RedBlackValue")) l->SetText(FormatValue(2, redBlackPrefix));
  if (platform::Label* l = ValueLabel(suitWinLabel, "SuitValue")) l->SetText(FormatValue(4, suitPrefix));
}

// ---- the card ----------------------------------------------------------------------------

void HVGamble::ShowResult(std::string newResult) {
  platform::GameObject& go = GetGameObject();
  if (genericGamble) {
    if (platform::GameObject* result = go.FindChild("Card/Result")) {
      result->SetActive(true);
      // The generic card takes only the first character of the result, with the null character for
      // an empty one; the other screens use the whole text as a sprite name.
      if (auto* card = result->GetComponent<HVGambleCard>()) card->Randomize(newResult.empty() ? '\0' : newResult[0]);
    }
  } else if (platform::GameObject* result = go.FindChild(hasCard ? "Card/Result" : "Result")) {
    result->SetActive(true);
    if (auto* sprite = result->GetComponent<platform::Sprite>()) {
      sprite->spriteName = newResult;
      sprite->MarkAsChanged();
    }
  }
  if (genericGamble || hasCard) detail::RewindAndPlay(go.FindChild("Card"));
}

// Returns the screen to its look before a turn: result hidden, card at the start of its animation,
// banners off. Clearing hasResultDialog here also shortens the next ResetDelay, unless a new
// banner shows.
void HVGamble::ResetResult() {
  platform::GameObject& go = GetGameObject();
  if (genericGamble) {
    detail::ShowChild(go, "Card/Result", false);
  } else if (hasCard) {
    detail::ShowChild(go, "Card/Result", false);
    if (platform::GameObject* card = go.FindChild("Card"))
      if (auto* animation = card->GetComponent<platform::Animation>()) {
        if (platform::AnimationState* state = animation->Clip() ? animation->State(animation->Clip()->name) : nullptr)
          state->SetTime(0);
        // Applies the pose at time 0 at once; setting the time alone does not move the card while
        // the clip is not playing.
        animation->Sample();
      }
  } else {
    detail::ShowChild(go, "Result", false);
  }
  if (hasResultDialog) {
    for (const auto& banner : {gambleWonDialog, gambleLostDialog})
      if (platform::GameObject* b = banner.Get()) b->SetActive(false);
    hasResultDialog = false;
  }
}

float HVGamble::ResetDelay() {
  if (genericGamble) return 0.5f;
  // Read before ResetResult clears the flag, so a turn that showed a banner waits 2 seconds and
  // one without waits 1.
  return hasResultDialog ? 2.0f : 1.0f;
}

float HVGamble::ResultDelay() { return genericGamble ? 1.5f : 0.5f; }

// ---- turns --------------------------------------------------------------------------------

void HVGamble::ResetData() {
  // A limit of 0 or less means no limit. With maxGambles 5, the fifth win in a row keeps the win
  // here instead of opening a sixth turn.
  if (maxGambles > 0 && winsInARow >= maxGambles) {
    KeepWin();
    return;
  }
  alreadySelected = false;
  ResetResult();
  detail::SetInactive(KeepWinObject(), false);
  SetHotspotsState(true);
}

platform::Task HVGamble::ShowBanner(platform::Handle<platform::GameObject> banner) {
  platform::GameObject* b = banner.Get();
  // Without a banner the task ends at once, with no pause and hasResultDialog unchanged.
  if (!b) co_return;
  b->SetActive(true);
  // The banner stays up after the wait; ResetResult takes it down when this flag is set.
  hasResultDialog = true;
  co_await platform::Seconds(kBannerSeconds);
}

platform::Task HVGamble::OnWin() { co_await ShowBanner(gambleWonDialog); }

platform::Task HVGamble::OnLose() { co_await ShowBanner(gambleLostDialog); }

platform::Task HVGamble::OnRedraw() { co_await platform::Seconds(kBannerSeconds); }

void HVGamble::SetHotspotsState(bool state) {
  platform::GameObject* hotspots = GetGameObject().FindChild("Hotspots");
  if (!hotspots) return;
  std::vector<platform::GameObject*> buttons;
  for (platform::Collider* c : hotspots->GetComponentsInChildren<platform::Collider>(true))
    if (&c->GetGameObject() != hotspots &&
        std::find(buttons.begin(), buttons.end(), &c->GetGameObject()) == buttons.end())
      buttons.push_back(&c->GetGameObject());
  for (platform::GameObject* b : buttons) detail::SetInactive(b, !state);
}

platform::Task HVGamble::Reset() {
  co_await platform::Seconds(ResetDelay());
  ResetData();
}

platform::Task HVGamble::Dismiss() {
  co_await platform::Seconds(kDismissSeconds);
  Release();
}

// The keep-win button works again during the pause that follows. A finished gamble keeps the win
// by itself after a second; otherwise the next turn opens after ResetDelay.
void HVGamble::EndWonTurn() {
  detail::SetInactive(KeepWinObject(), false);
  if (gambleFinished)
    StartTask(KeepWinLater(), "KeepWinLater");
  else
    StartTask(Reset(), "Reset");
}

platform::Task HVGamble::KeepWinLater() {
  co_await platform::Seconds(1);
  KeepWin();
}

// Leaves playerWin untouched and only closes the screen after the dismiss pause, so a failed turn
// costs the player nothing here.
void HVGamble::FailTurn(const std::string& why) {
  platform::LogWarning("Gamble turn failed: " + why + "; the win stays " +
                       FormatExtensions::FormatNumber(HVSharedData::playerWin.Value(), false));
  StartTask(Dismiss(), "Dismiss");
}

// ---- history ------------------------------------------------------------------------------

void HVGamble::FillHistory() {
  if (!gambleHistory) return;
  platform::GameObject* history = GetGameObject().FindChild("History");
  if (!history) return;
  // The number of children limits the places, and entries beyond it are not drawn.
  const std::size_t places = static_cast<std::size_t>(history->GetTransform().ChildCount());
  for (std::size_t i = 0; i < places && i < gambleHistory->size(); ++i) {
    const std::string* entry = gambleHistory->get(std::to_string(i));
    // A missing or empty entry ends the row, while a place without its item or sprite is only
    // passed over.
    if (!entry || entry->empty()) break;
    platform::GameObject* item = history->FindChild("Item" + std::to_string(i));
    auto* sprite = item ? item->GetComponent<platform::Sprite>() : nullptr;
    if (!sprite) continue;
    if (const std::string_view name = HistorySprite(*entry); !name.empty()) {
      sprite->spriteName = std::string(name);
      sprite->MarkAsChanged();
    }
    sprite->SetAlpha(1);
  }
}

// Puts the newest suit at "0" and moves the older ones up by one, dropping what no longer fits.
// With three places, S, H, D and a new C become C, S, H.
void HVGamble::AddHistory(HVGambleSelection::SelectionType item) {
  const std::string letter = SuitLetter(item);
  if (letter.empty()) return;
  platform::GameObject* history = GetGameObject().FindChild("History");
  // The history holds what the screen shows; the newest is kept even without places.
  const std::size_t places = std::max<std::size_t>(1, history ? static_cast<std::size_t>(history->GetTransform().ChildCount()) : 0);
  platform::OrderedMap<std::string> out;
  out["0"] = letter;
  if (gambleHistory)
    for (std::size_t i = 0; i + 1 < places; ++i) {
      const std::string* entry = gambleHistory->get(std::to_string(i));
      if (!entry) break;
      out[std::to_string(i + 1)] = *entry;
    }
  gambleHistory = std::move(out);
  FillHistory();
}

// ---- keeping the win ------------------------------------------------------------------------

platform::GameObject* HVGamble::KeepWinObject() const {
  return keepWinButton.empty() ? nullptr : GetGameObject().FindChild(keepWinButton);
}

void HVGamble::KeepWin() {
  platform::GameObject* keep = KeepWinObject();
  if (keep && keep->GetComponent<HVGambleKeepWin>()) {
    // Goes through the button's own handler, so an automatic keep-win also greys the button out.
    // The finishing flag is left to that handler: setting it here would make FinishGamble return
    // without settling.
    keep->SendMessage("OnClick");
    return;
  }
  // Without a keep-win button the screen settles the win itself.
  if (!BeginFinishing()) return;
  HVSharedData::pendingBet = 0;
  HVSharedData::instantBalance = false;
  SetHotspotsState(false);
  StartTask(FinishAndRelease(), "FinishAndRelease");
}

// The first caller gets true and must carry the finish through; later callers get false and do
// nothing. No path here clears the flag, so it holds for the life of the screen.
bool HVGamble::BeginFinishing() {
  if (finishing) return false;
  finishing = true;
  return true;
}

// Settles the win with the server when online, then clears it and releases the screen. Offline
// there is nobody to refuse, so the win counts as settled.
platform::Task HVGamble::FinishAndRelease() {
  co_await platform::NextFrame();
  bool settled = true;
  Network::HVNetwork* net = Network::HVNetwork::Instance();
  if (net && net->online) {
    // Starts as false, so a finish whose callback does not run counts as not settled. The callback
    // shares ownership of the flag, so it stays valid even if the callback outlives this task.
    auto ok = std::make_shared<bool>(false);
    std::function<void(bool)> done = [ok](bool s) { *ok = s; };
    co_await net->GambleFinishSS(done);
    settled = *ok;
  }
  // A win the server did not take stays pending: the next paid spin names the
  // gamble, the server settles it there and the balance shows it meanwhile.
  HVSharedData::pendingWinSS = settled ? 0 : HVSharedData::playerWin.Value();
  // Cleared only after the line above has read it: a refused win of 120 leaves pendingWinSS at 120
  // and playerWin at 0.
  HVSharedData::playerWin.SetValue(0);
  Release();
}

void HVGambleKeepWin::OnClick() { StartTask(FinishGamble(), "FinishGamble"); }

platform::Task HVGambleKeepWin::FinishGamble() {
  HVGamble* screen = GetInstance<HVGamble>(false);
  // Once per screen: a tap beside the automatic keep-win after a finished turn does nothing.
  if (!screen || !screen->BeginFinishing()) co_return;
  // Reached only by the caller that won BeginFinishing, so these resets and the server call happen
  // once. The hotspots and this button go inactive before the wait, so no new choice starts
  // meanwhile.
  HVSharedData::pendingBet = 0;
  HVSharedData::instantBalance = false;
  screen->SetHotspotsState(false);
  detail::SetInactive(&GetGameObject(), true);
  co_await FinishAndRelease();
}

platform::Task HVGambleKeepWin::FinishAndRelease() {
  // Looked up again instead of passed in, so a screen that is gone by now ends the task quietly.
  HVGamble* screen = GetInstance<HVGamble>(false);
  if (!screen) co_return;
  co_await screen->FinishAndRelease();
}

void HVGambleContent::Start() {
  if (!backgroundTrack) return;
  HVMusicSource* music = HVMusicSource::instance.Get();
  platform::GameObject* parent = GetGameObject().Parent();
  // The track is played for the parent object when there is one, otherwise for this object.
  if (music) music->PlaySound(backgroundTrack, true, true, parent ? parent : &GetGameObject(), 1);
}

}  // namespace HVEngine::Gameplay::Gambles
