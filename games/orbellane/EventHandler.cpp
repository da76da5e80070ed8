/*
 * Holds a free spin open when a gong lands on the middle reel, plays the server's bonus for it and
 * then lets the spin be processed. OnSpinEnd sets the block, SpinCompleted fetches the reply and
 * waits for the win count, PrepareBonus shows the icon, and AwardGongBonus pays credits or moves
 * the grid. Shifts and reel swaps run on display objects before the symbol model changes;
 * AwardDone then releases the block. Handlers share the saved bet through statics, while motion_,
 * done and creditsRegistered_ stop late or repeated calls from acting twice. GBController shows
 * the result on the symbol.
 */
#include "games/orbellane/EventHandler.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/HVMusicSource.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/HVPlayerWin.h"
#include "engine/gameplay/PlayReport.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "engine/reelsets/PaylineAnimator.h"
#include "engine/reelsets/Reelset.h"
#include "engine/reelsets/SymbolManager.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"
#include "platform/media/Animation.h"
#include "platform/media/PathTween.h"

namespace HVGS::OrbellaneSS {

using HVEngine::Gameplay::DefaultSpinReelset;
using platform::Vec3;
using HVEngine::Reelsets::SymbolManager;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
/// Icon indexes of the bonus kinds (the effect sounds go by their own table).
constexpr int kCreditsIcon = 5;

DefaultSpinReelset* Button() { return HVEngine::HVComponent::GetInstance<DefaultSpinReelset>(false); }

/// Every gong instance under an object.
void CollectGongs(platform::GameObject& root, std::vector<GBController*>& out) {
  if (auto* g = root.GetComponent<GBController>()) out.push_back(g);
  platform::Transform& t = root.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i)
    if (platform::Transform* child = t.GetChild(i)) CollectGongs(child->GetGameObject(), out);
}

std::string CoinsText(double coins) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", coins);
  std::string s = text;
  // 12.00 becomes "12", 12.50 becomes "12.5" and 12.25 stays. The ".00" case comes first, so 10.00
  // gives "10" and its own zero is not cut.
  if (s.ends_with(".00")) s.resize(s.size() - 3);
  else if (s.ends_with('0')) s.pop_back();
  return s;
}

}  // namespace

// Null when the base's gameplay object is of another type, so callers test the result before using
// it.
OrbellaneSS::Gameplay* EventHandler::Controller() {
  return dynamic_cast<OrbellaneSS::Gameplay*>(EventHandlerBase::Gameplay());
}

// The instance id makes the name unique to this object, and registering and unregistering must
// both build it here to match.
std::string EventHandler::BlockerName() const { return "CheckGongs " + std::to_string(GetGameObject().InstanceId()); }

// ---- life ---------------------------------------------------------------------------------

void EventHandler::ResetStatics() {
  betBefore_.reset();
  betHolders_ = 0;
}

void EventHandler::OnDestroy() {
  // A bonus cut short with its scene holds the shared bet no longer.
  if (holdsBet_ && --betHolders_ <= 0) {
    // The saved bet is dropped here, not written back to pendingBet. While other handlers still
    // hold it, it stays for the last of them to restore.
    betHolders_ = 0;
    betBefore_.reset();
  }
  EventHandlerBase::OnDestroy();
}

void EventHandler::OnEnable() {
  EventHandlerBase::OnEnable();
  if (HVEngine::UI::HVCounter* counter = winCounter.Get()) {
    storage_ = std::make_unique<HVEngine::HVSharedDouble>(0.0);
    // With a win counter of its own the reelset collects wins in this storage, and RegisterWin
    // then leaves playerWin alone. Enabling again replaces the storage with a new one at zero.
    winStorage = storage_.get();
    storage_->RegisterListener(this, [this](double value) { UpdateWinCounter(value); });
    counter->SetCurrentValue(0);
  }
}

void EventHandler::Start() {
  EventHandlerBase::Start();
  r = GetGameObject().GetComponent<Reelset>();
  BuildRings();
}

void EventHandler::UpdateWinCounter(double value) {
  if (HVEngine::UI::HVCounter* counter = winCounter.Get()) {
    // Runs on each change of the local storage. The bonus waits for this count to reach its
    // target, so winCounterTime also sets how long the gong is held back.
    counter->SetTargetValue(value);
    counter->TerminateInSeconds(winCounterTime);
  }
}

// ---- reel events --------------------------------------------------------------------------

void EventHandler::OnSpinStart(Reelset* reelset, int reelID) {
  // The event comes per reel, and reel 0 stands for the start of the whole spin. Clearing on a
  // later reel as well would repeat the reset within one spin. An id of -1 means that no bonus has
  // been chosen.
  if (reelID == 0) {
    id = -1;
    gongData.reset();
    creditsRegistered_ = false;
    std::vector<GBController*> gongs;
    CollectGongs(GetGameObject(), gongs);
    for (GBController* g : gongs) g->ResetSymbol();
  }
  EventHandlerBase::OnSpinStart(reelset, reelID);
  if (HVEngine::UI::HVCounter* counter = winCounter.Get()) counter->Terminate();
}

void EventHandler::OnSpinEnd(Reelset* reelset) {
  // Arms ProcessGongs and PrepareBonus for one run each in this spin. Both flags must be set
  // before ProcessGongs is called below.
  awardGongs = true;
  done = false;
  // Before the base, whose end of the spin completes it at once: a gong on
  // the middle reel of a free spin holds the spin until its bonus is over, so
  // the spin is processed once, with the bonus in its win.
  ProcessGongs(reelset);
  EventHandlerBase::OnSpinEnd(reelset);
}

void EventHandler::SpinCompleted(Reelset* reelset) {
  EventHandlerBase::SpinCompleted(reelset);
  if (!reelset || lastSpinType != "free") return;
  // This spin's entry (never one of an earlier spin).
  if (GameNetwork* net = dynamic_cast<GameNetwork*>(HVEngine::Network::HVNetwork::Instance()))
    net->QueueGongBonus(reelset, [this](const GameNetwork::GongResponseData* d, Reelset* rs) {
      // A reply that carries another spin's id is passed on as null, which clears gongData, so an
      // old bonus cannot be paid for this spin.
      return RetrieveBonus(d && d->spinID == rs->currentSpinID ? d : nullptr, rs);
    });
  // Set by ProcessGongs during OnSpinEnd, when the gong was seen on the reel.
  if (gongPending) {
    SymbolManager* table = reelset->symbols.Get();
    const int gong = table ? table->GetSymbolID(kGong) : -1;
    // A symbol table without the gong skips just this animation; the task below still runs,
    // because it leads to the release of the spin.
    if (gong >= 0) reelset->AnimateSymbol(gong, kGongReel, -1);
    StartTask(AnimateAfterCounter(platform::Handle<EventHandler>(this)), "AnimateAfterCounter");
  } else if (gongData && gongData->coins > 0) {
    // No bonus plays for this spin (no gong on the middle reel): its credits are
    // part of the server's win all the same.
    RegisterCreditsOnce(gongData->coins);
  }
}

void EventHandler::RegisterWin(Reelset* reelset, double wins, bool updatePending) {
  // A zero win changes no total but still wakes the listeners, so displays refresh.
  if (wins == 0) {
    playerWin.NotifyListeners();
    if (winStorage) winStorage->NotifyListeners();
    return;
  }
  // Checked before ignoreWins: a reelset with its own storage adds the win there, and neither
  // ignoreWins nor pendingWin plays a part.
  if (winStorage) {
    winStorage->SetValue(winStorage->Value() + wins);
    return;
  }
  if (ignoreWins) return;
  // The amount moves from pending to won, so with 10 pending a win of 4 leaves 6 pending and adds
  // 4 to playerWin.
  if (updatePending) pendingWin -= wins;
  playerWin.SetValue(playerWin.Value() + wins);
}

void EventHandler::RegisterCreditsOnce(double credits) {
  // SpinCompleted, AwardGongBonus and AwardDone can each reach this for the same spin, and the
  // flag lets the first positive amount through alone. OnSpinStart clears it for the next spin.
  if (creditsRegistered_ || credits <= 0) return;
  creditsRegistered_ = true;
  if (Reelset* reelset = r.Get()) RegisterWin(reelset, credits, false);
}

// ---- the bonus ----------------------------------------------------------------------------

int EventHandler::RetrieveBonus(const GameNetwork::GongResponseData* response, Reelset*) {
  // Set for an empty reply too. OnAnimEnd goes on only when this is true, and AwardGongBonus then
  // closes the bonus through AwardDone; otherwise the spin would stay blocked.
  bonusRetrieved = true;
  if (response)
    gongData = *response;
  else
    gongData.reset();
  return 0;
}

void EventHandler::SelectGongBonus() {
  // A missing bonus or a name outside kBonusNames leaves id as it was, -1 after a spin start, and
  // AwardGongBonus then closes without a motion. The same index picks the icon in
  // GBController::ShowBonus.
  if (!gongData || !gongData->bonus) return;
  for (std::size_t i = 0; i < kBonusNames.size(); ++i)
    if (kBonusNames[i] == *gongData->bonus) id = static_cast<int>(i);
}

bool EventHandler::GongLanded() const {
  const Reelset* reelset = r.Get();
  // Start fills r, so an earlier call looks the reelset up on the object itself.
  if (!reelset) reelset = GetGameObject().GetComponent<Reelset>();
  if (!reelset) return false;
  const SymbolManager* table = reelset->symbols.Get();
  if (!table) return false;
  // Looks at the visible rows of the one gong reel; a gong elsewhere on the grid starts no bonus.
  for (int row = 0; row < reelset->GetVisibleSymbols(kGongReel); ++row) {
    const auto* s = table->GetSymbolData(reelset->GetSymbolID(kGongReel, row));
    if (s && s->name() == kGong) return true;
  }
  return false;
}

bool EventHandler::ProcessGongs(Reelset* reelset) {
  if (lastSpinType != "free" || !awardGongs || !reelset) return false;
  // Used up even when no gong is found, so the second call, from PrepareBonus, does not block the
  // spin again.
  awardGongs = false;
  if (!GongLanded()) return false;
  gongPending = true;
  // The button may ask after this object is gone. Through the handle the check then answers false,
  // where a captured this would be a dead pointer.
  const platform::Handle<EventHandler> self(this);
  // Each reelset blocks under its own name: one reelset's end must not free another's.
  if (DefaultSpinReelset* button = Button())
    button->RegisterStateUpdater(
        BlockerName(), [self] { return self.Get() && self.Get()->CheckGongs(); }, true);
  // Pairs with the release in AwardDone or DelayedCreditsWin. Each way out of a bonus has to reach
  // one of them, or the reelset cannot spin again.
  reelset->canSpin = false;
  return true;
}

void EventHandler::ShowCreditsLabel(double value) {
  std::vector<GBController*> gongs;
  CollectGongs(GetGameObject(), gongs);
  // The label takes whole numbers and the cast cuts the fraction: 12.7 shows as 12.
  for (GBController* g : gongs) g->ShowCredits(static_cast<int>(value));
}

bool EventHandler::CounterCompleted() const {
  const HVEngine::UI::HVCounter* counter = winCounter.Get();
  // A reelset without its own counter waits for the player's win meter instead. With neither there
  // is no count to wait for, and the answer is true.
  if (!counter)
    if (auto* meter = GetInstance<HVEngine::Gameplay::HVPlayerWin>(false)) counter = meter->winCounter.Get();
  return !counter || counter->CurrentValue() == counter->TargetValue();
}

platform::Task EventHandler::AnimateAfterCounter(platform::Handle<EventHandler> self) {
  while (true) {
    // Resolved anew after each wait, since the handler can be destroyed between frames. The
    // function takes a handle and not this for the same reason.
    const EventHandler* h = self.Get();
    if (!h) co_return;
    if (h->CounterCompleted()) break;
    co_await platform::NextFrame();
  }
  if (EventHandler* h = self.Get()) {
    h->PrepareBonus();
    h->WaitForAnimation();
  }
}

void EventHandler::PrepareBonus() {
  // One run per spin; OnSpinEnd lowers the flag again. GBController::Animate also reads it to
  // learn whether the preparation is already over.
  if (done) return;
  done = true;
  if (!bonusRetrieved)
    if (GameNetwork* net = dynamic_cast<GameNetwork*>(HVEngine::Network::HVNetwork::Instance()))
      net->QueueGongBonus(r.Get(), [this](const GameNetwork::GongResponseData* d, Reelset* rs) {
        return RetrieveBonus(d, rs);
      });
  // Must come before the loop below: ShowBonus reads the id chosen here, and with -1 no icon is
  // shown.
  SelectGongBonus();
  ProcessGongs(r.Get());
  if (OrbellaneSS::Gameplay* g = Controller(); g && g->gongSound)
    if (HVEngine::HVMusicSource* music = HVEngine::HVMusicSource::instance.Get()) music->PlayOneShot(g->gongSound, 1);
  std::vector<GBController*> gongs;
  CollectGongs(GetGameObject(), gongs);
  for (GBController* g : gongs) {
    // Zero credits leave the label at the text it already has.
    if (gongData && gongData->credits > 0) g->ShowCredits(static_cast<int>(gongData->credits));
    if (id >= 0) g->ShowBonus();
    // Prepared: the gong's own blocker lets go at the button's next look.
    if (g->preventSpin == 1) g->preventSpin = 2;
  }
}

void EventHandler::WaitForAnimation() { StartTask(OnAnimEnd(platform::Handle<EventHandler>(this)), "OnAnimEnd"); }

platform::Task EventHandler::OnAnimEnd(platform::Handle<EventHandler> self) {
  // Leaves the icon on view for kAwardDelay before the bonus acts on it.
  co_await platform::Seconds(kAwardDelay);
  EventHandler* h = self.Get();
  if (h && h->bonusRetrieved) h->AwardGongBonus(h->r.Get());
}

void EventHandler::PrepareGrid() {
  Reelset* reelset = r.Get();
  if (!reelset) return;
  // Running payline and symbol animations are stopped and the highlight made full before any cell
  // is moved.
  if (auto* animator = reelset->GetGameObject().GetComponent<HVEngine::Reelsets::PaylineAnimator>())
    animator->StopPaylineAnimation();
  reelset->TerminateAnimations(false);
  reelset->FullHighlight();
  // The grid bonus holds the bet as pending while it plays; AwardDone puts it back.
  if (!holdsBet_) {
    holdsBet_ = true;
    // The first holder alone saves the bet. With a bet of 2, reelset A saves 2 and B joins without
    // saving; when A ends, one holder remains and nothing is restored; when B ends, 2 goes back.
    // Saving on each call would let B store the value that A has already replaced.
    if (betHolders_++ == 0) betBefore_ = pendingBet;
  }
  // Overwrites pendingBet, so it has to follow the save above.
  if (auto* panel = GetInstance<HVEngine::PlayerBetLines>(false)) pendingBet = panel->TotalBet();
}

void EventHandler::AwardGongBonus(Reelset* reelset) {
  const std::optional<std::string> bonus = gongData ? gongData->bonus : std::nullopt;
  OrbellaneSS::Gameplay* g = Controller();
  auto sound = [g](std::size_t index) {
    // A missing controller, a short sound table or an empty slot makes the bonus silent without
    // stopping it.
    if (!g || index >= g->effectSounds.size() || !g->effectSounds[index]) return;
    if (HVEngine::HVMusicSource* music = HVEngine::HVMusicSource::instance.Get())
      music->PlayOneShot(g->effectSounds[index], 1);
  };
  // Everything but credits moves cells, and those motions need the 5x3 layout that the rings
  // describe.
  const bool grid = bonus && *bonus != "credits" && id >= 0 && id != kCreditsIcon;
  if (!reelset || !bonus || id < 0 || (grid && !GridFits())) {
    if (bonus && grid) platform::LogWarning("A gong bonus on a grid that is not 5x3 plays no motion");
    // No reelset, no bonus, an unknown name or an unfit grid ends here. AwardDone still registers
    // the reply's coins and frees the spin.
    if (gongPending) AwardDone();
    return;
  }
  const std::string where = "gong bonus on " + reelset->GetGameObject().Name() + ": ";
  if (*bonus == "credits") {
    HVEngine::Gameplay::PlayReport::Line(where + "credits " + CoinsText(gongData->coins));
    if (g) g->CountBonus(true);
    // Two figures of the reply are in use: coins goes into the win, credits is the number shown on
    // the gong.
    RegisterCreditsOnce(gongData->coins);
    ShowCreditsLabel(gongData->credits);
    // Credits move no cells, so this path skips PrepareGrid and AwardDone; the delayed task does
    // the release itself.
    StartTask(DelayedCreditsWin(platform::Handle<EventHandler>(this)), "DelayedCreditsWin");
    return;
  }
  HVEngine::Gameplay::PlayReport::Line(where + *bonus + (gongData->coins > 0 ? ", lines " + CoinsText(gongData->coins) : ""));
  if (g) g->CountBonus(false);
  PrepareGrid();
  // Gives this motion its own number. A MotionLimit still waiting for an earlier one sees the
  // difference and quits.
  ++motion_;
  // A motion whose cell (0,0) never arrives ends all the same, with its model change.
  const auto limitMoves = [this](void (EventHandler::*completion)()) {
    moveCompletion_ = completion;
    StartTask(MotionLimit(platform::Handle<EventHandler>(this), motion_, kMoveSeconds + kMoveSlack), "MotionLimit");
  };
  if (*bonus == "shift_right") {
    sound(4);
    // Started before Rotate, which may call AwardDone at once when it has no container. That
    // raises motion_, so this limit is already out of date and does nothing.
    limitMoves(&EventHandler::RotateCWCompleted);
    Rotate(&EventHandler::GetNeighbourCW, &EventHandler::BuildPathCW, &EventHandler::RotateCWCompleted);
  } else if (*bonus == "shift_left") {
    sound(3);
    limitMoves(&EventHandler::RotateCCWCompleted);
    Rotate(&EventHandler::GetNeighbourCCW, &EventHandler::BuildPathCCW, &EventHandler::RotateCCWCompleted);
  } else if (*bonus == "first_to_last") {
    sound(2);
    limitMoves(&EventHandler::SwapCompleted);
    SwapReels();
  } else {
    // A flip has no move completion. With null here MotionLimit ends it through FlipCompleted; one
    // left from an earlier shift would rotate the grid instead.
    moveCompletion_ = nullptr;
    const bool horizontal = *bonus == "flip_horizontal";
    sound(horizontal ? 0 : 1);
    platform::GameObject* parent = GetGameObject().Parent();
    // The flip clips play on the grandparent of this object, where ReelsetRoot is looked for as
    // well.
    platform::GameObject* root = parent ? parent->Parent() : nullptr;
    auto* anim = root ? root->GetComponent<platform::Animation>() : nullptr;
    const char* clip = horizontal ? "fliphorizontal" : "flipvertical";
    float limit = kFlipLimit;
    if (anim && anim->State(clip)) {
      // The allowance is added to the clip's length, so a 1.5 s clip gets 1.5 s plus kFlipLimit
      // before it is ended by force.
      limit = std::max(limit, anim->State(clip)->Length() + kFlipLimit);
      anim->Play(clip);
    } else {
      platform::LogWarning("No flip clip \"" + std::string(clip) + "\" on the root of '" + GetGameObject().Name() + "'");
      // The model still takes the mirrored grid, as the clip's middle event would do.
      if (auto* rr = root ? root->GetComponent<ReelsetRoot>() : nullptr) horizontal ? rr->FlipHorizontal() : rr->FlipVertical();
      // The model is already mirrored and there is no clip to wait for, so the limit closes the
      // bonus without further delay.
      limit = 0;
    }
    // A clip that never calls EndAnimation must not keep the bonus open.
    StartTask(MotionLimit(platform::Handle<EventHandler>(this), motion_, limit), "MotionLimit");
  }
}

platform::Task EventHandler::MotionLimit(platform::Handle<EventHandler> self, int motion, float seconds) {
  co_await platform::Seconds(seconds);
  EventHandler* h = self.Get();
  // Three ways to be too late: the handler is gone, another motion has begun or this one has
  // ended, or the bonus is closed.
  if (!h || h->motion_ != motion || !h->gongPending) co_return;
  platform::LogWarning("A gong bonus motion did not end by itself on '" + h->GetGameObject().Name() + "'");
  // Taken out and cleared in one step, so the completion cannot be started from here a second
  // time.
  if (auto completion = std::exchange(h->moveCompletion_, nullptr))
    (h->*completion)();
  else
    h->FlipCompleted();
}

platform::Task EventHandler::DelayedCreditsWin(platform::Handle<EventHandler> self) {
  co_await platform::Seconds(kAwardDelay);
  EventHandler* h = self.Get();
  if (!h) co_return;
  // This wait comes after the credits were added in AwardGongBonus, so the win is complete when
  // the spin is registered.
  if (Reelset* reelset = h->r.Get()) h->SpinRegistered(reelset);
  h->gongPending = false;
  if (DefaultSpinReelset* button = Button()) button->UnregisterStateUpdater(h->BlockerName());
  if (Reelset* reelset = h->r.Get()) reelset->canSpin = true;
  if (OrbellaneSS::Gameplay* g = h->Controller()) {
    // The spin is marked and processed last, once the blocker is gone and canSpin is true again.
    g->MarkUnprocessedSpin();
    g->TryProcessSpin();
  }
}

void EventHandler::AwardDone() {
  // Makes any MotionLimit still waiting for this bonus out of date.
  ++motion_;
  // Takes leftover motion objects away with their container. The new one is ready for the next
  // bonus, and Motions() finds it because it skips a container whose destruction is pending.
  if (platform::GameObject* old = Motions()) SafeDestroy(old);
  platform::GameObject* fresh = platform::GameObject::Create(std::string(kMotions));
  fresh->SetParent(&GetGameObject());
  fresh->GetTransform().SetLocalPosition({0, 0, 0});
  fresh->GetTransform().SetLocalScale({1, 1, 1});
  gongPending = false;
  if (DefaultSpinReelset* button = Button()) button->UnregisterStateUpdater(BlockerName());
  if (Reelset* reelset = r.Get()) reelset->canSpin = true;
  // Line wins of the moved grid are added before TryProcessSpin below, so they count in this spin.
  // If the credits path or SpinCompleted has paid already, the call does nothing.
  if (gongData && gongData->coins > 0) RegisterCreditsOnce(gongData->coins);
  if (holdsBet_) {
    holdsBet_ = false;
    // Grid bonuses on several reelsets overlap: the bet goes back once none holds it.
    if (--betHolders_ <= 0) {
      betHolders_ = 0;
      if (betBefore_) pendingBet = *betBefore_;
      betBefore_.reset();
    }
  }
  if (OrbellaneSS::Gameplay* g = Controller()) {
    g->MarkUnprocessedSpin();
    g->TryProcessSpin();
  }
}

// ---- the grid motions ---------------------------------------------------------------------

bool EventHandler::GridFits() const {
  // BuildRings lists fixed cells for five reels of three rows; on any other size its neighbours
  // would not match the grid.
  const Reelset* reelset = r.Get();
  if (!reelset || reelset->ReelsCount() != 5) return false;
  for (int c = 0; c < 5; ++c)
    if (reelset->GetVisibleSymbols(c) != 3) return false;
  return true;
}

platform::GameObject* EventHandler::Motions() {
  platform::Transform& t = GetGameObject().GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i)
    if (platform::Transform* child = t.GetChild(i); child && child->GetGameObject().Name() == kMotions &&
                                                    !child->GetGameObject().DestroyPending())
      return &child->GetGameObject();
  return nullptr;
}

void EventHandler::BuildRings() {
  rings.clear();
  // The twelve border cells as {reel, row}, clockwise from the top left, since row 0 is the top
  // row. The order matters: a step of +1 is one cell clockwise.
  rings.push_back({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}});
  // The two inner cells beside the centre trade places in either direction. The centre {2, 1} is
  // in no ring and stays put, which accounts for all 15 cells.
  rings.push_back({{1, 1}, {3, 1}});
}

void EventHandler::GetNeighbour(int reelID, int symbolID, int offset, int& nReelID, int& nSymbolID) const {
  for (const auto& ring : rings) {
    const auto it = std::find(ring.begin(), ring.end(), ring_item{reelID, symbolID});
    if (it == ring.end()) continue;
    const long long n = static_cast<long long>(ring.size());
    const long long i = it - ring.begin();
    // Adding n before the second remainder keeps a negative step in range: from index 0 of 12, -1
    // gives (-1 + 12) % 12 = 11, the cell {0, 1}. From index 11, +1 gives 0. A cell in no ring
    // leaves the outputs untouched, so callers preset them to the cell itself.
    const ring_item& next = ring[static_cast<std::size_t>(((i + offset) % n + n) % n)];
    nReelID = next.reelID;
    nSymbolID = next.symbolID;
    return;
  }
}

void EventHandler::GetNeighbourCW(int reelID, int symbolID, int& nReelID, int& nSymbolID) const {
  GetNeighbour(reelID, symbolID, 1, nReelID, nSymbolID);
}

void EventHandler::GetNeighbourCCW(int reelID, int symbolID, int& nReelID, int& nSymbolID) const {
  GetNeighbour(reelID, symbolID, -1, nReelID, nSymbolID);
}

Vec3 EventHandler::CellCentre(int reelID, int row, float w, float h) const {
  const Reelset* reelset = r.Get();
  const int v = reelset ? reelset->GetVisibleSymbols(reelID) : 3;
  // The grid spans 1 by 1 with y upward, so row 0 lies highest. On 5x3, w is 0.2 and h is 1/3,
  // which puts cell (0,0) at (0.1, 0.833).
  return {w / 2 + static_cast<float>(reelID) * w, h / 2 + static_cast<float>(v - 1 - row) * h, 0};
}

void EventHandler::Build(std::vector<Vec3>& path, Vec3 startPos, Vec3 center, float radius, float startAngle,
                         float increment) {
  path.resize(kArcNodes);
  path[0] = startPos;
  float angle = startAngle;
  for (int k = 1; k < kArcNodes; ++k) {
    // The kArcNodes - 1 steps add up to pi, half a circle, so the path ends opposite its start.
    // The sign of increment gives the direction.
    angle += increment * kPi / static_cast<float>(kArcNodes - 1);
    if (angle < 0) angle += 2 * kPi;
    if (angle > 2 * kPi) angle -= 2 * kPi;
    // Bulges the arc outward in the middle: the factor is 1 at k = 1, 1.25 at k = 10 and 1 again
    // at k = 19.
    const float e = radius * (1 + 0.25f * (1 - std::abs(static_cast<float>(k - 10)) / 9));
    path[static_cast<std::size_t>(k)] = center + Vec3{std::cos(angle), std::sin(angle), 0} * e;
  }
}

void EventHandler::BuildPathCW(std::vector<Vec3>& path, Vec3 s, Vec3 m, float radius, float angle) {
  // With y upward a falling angle turns clockwise.
  Build(path, s, m, radius, angle, -1);
}

void EventHandler::BuildPathCCW(std::vector<Vec3>& path, Vec3 s, Vec3 m, float radius, float angle) {
  Build(path, s, m, radius, angle, 1);
}

void EventHandler::StartMotion(platform::GameObject& object, int reelID, int row, std::span<const Vec3> nodes,
                               void (EventHandler::*onComplete)()) {
  if (Reelset* reelset = r.Get()) reelset->SetPositionOffset(reelID, row, &object, false, false, nullptr);
  std::function<void()> arrived;
  // Every object of a bonus arrives together: only cell (0,0) ends it.
  if (reelID == 0 && row == 0 && onComplete) {
    const platform::Handle<EventHandler> self(this);
    // Holds a handle, because the tween may arrive after the handler has been destroyed.
    arrived = [self, onComplete] {
      if (EventHandler* h = self.Get()) (h->*onComplete)();
    };
  }
  platform::PathTween::Move(object, nodes, kMoveSeconds, std::move(arrived));
}

void EventHandler::MoveTo(int startReelID, int startSymbolID, int endReelID, int endSymbolID, float w, float h,
                          BuildPath build, void (EventHandler::*onComplete)()) {
  const Vec3 s = CellCentre(startReelID, startSymbolID, w, h);
  const Vec3 e = CellCentre(endReelID, endSymbolID, w, h);
  // The two cells are the ends of a diameter. From (0,0) to (1,0) on 5x3 the centres are at x 0.1
  // and 0.3, so the middle is 0.2, the radius 0.1 and the start angle pi; clockwise, the symbol
  // passes over the top.
  const Vec3 m = (s + e) * 0.5f;
  const float radius = (s - e).Length() / 2;
  float angle = std::atan2(s.y - m.y, s.x - m.x);
  if (angle < 0) angle += 2 * kPi;
  std::vector<Vec3> path;
  (this->*build)(path, s, m, radius, angle);
  platform::GameObject* container = Motions();
  // Without a container nothing moves and no arrival is reported; the MotionLimit started
  // beforehand then ends the bonus.
  if (!container) return;
  platform::GameObject* object = platform::GameObject::Create("Motion");
  object->SetParent(container);
  object->GetTransform().SetLocalScale({1, 1, 1});
  StartMotion(*object, startReelID, startSymbolID, path, onComplete);
}

void EventHandler::Rotate(Neighbour getNeighbour, BuildPath build, void (EventHandler::*onComplete)()) {
  Reelset* reelset = r.Get();
  if (!reelset || !Motions()) {
    if (!Motions()) platform::LogWarning("No motion container on '" + GetGameObject().Name() + "'");
    // Nothing can be shown, so the bonus closes with the grid unchanged and its coins still
    // registered.
    AwardDone();
    return;
  }
  const float w = 1.0f / static_cast<float>(reelset->ReelsCount());
  for (int c = 0; c < reelset->ReelsCount(); ++c) {
    const float h = 1.0f / static_cast<float>(reelset->GetVisibleSymbols(c));
    for (int row = 0; row < reelset->GetVisibleSymbols(c); ++row) {
      int nc = c, nr = row;
      (this->*getNeighbour)(c, row, nc, nr);
      // A cell that is its own neighbour, such as the centre, gets no motion object.
      if (nc != c || nr != row) MoveTo(c, row, nc, nr, w, h, build, onComplete);
    }
  }
}

void EventHandler::RotateContent(Neighbour getNeighbour) {
  ++motion_;
  if (platform::GameObject* container = Motions()) {
    platform::Transform& t = container->GetTransform();
    // Runs from the last child down, so removing one does not shift those still to be visited.
    for (int i = t.ChildCount() - 1; i >= 0; --i)
      if (platform::Transform* child = t.GetChild(i)) SafeDestroy(&child->GetGameObject());
  }
  Reelset* reelset = r.Get();
  if (reelset) {
    const int reels = reelset->ReelsCount();
    const int rows = reelset->GetMaxVisibleSymbols();
    // All symbols are read before any is written. In place, a clockwise turn would put (0,0) into
    // (1,0) before (1,0) was read, and one symbol would spread along the ring.
    std::vector<int> snapshot(static_cast<std::size_t>(reels * rows), -1);
    for (int c = 0; c < reels; ++c)
      for (int row = 0; row < reelset->GetVisibleSymbols(c); ++row)
        snapshot[static_cast<std::size_t>(c * rows + row)] = reelset->GetSymbolID(c, row);
    for (int c = 0; c < reels; ++c)
      for (int row = 0; row < reelset->GetVisibleSymbols(c); ++row) {
        int nc = c, nr = row;
        (this->*getNeighbour)(c, row, nc, nr);
        reelset->SetReelItem(nc, nr, snapshot[static_cast<std::size_t>(c * rows + row)], false);
      }
    // Called once after the last write, so the overlays are built from the finished grid.
    reelset->PopulateWithOverlays(false);
  }
  AwardDone();
}

void EventHandler::SwapReels() {
  Reelset* reelset = r.Get();
  if (!reelset || !Motions()) {
    AwardDone();
    return;
  }
  const int n = reelset->ReelsCount();
  const float w = 1.0f / static_cast<float>(n);
  const float h = 1.0f / static_cast<float>(reelset->GetVisibleSymbols(0));
  const float xFirst = w / 2;
  // For five reels this is 0.1 + 0.2 * 4 = 0.9, the centre of the last reel.
  const float xLast = w / 2 + w * static_cast<float>((n - 1) % n);
  MoveSymbols(0, xFirst, xLast, w, h);
  MoveSymbols(n - 1, xLast, xFirst, w, h);
}

void EventHandler::MoveSymbols(int i, float startx, float endx, float, float h) {
  Reelset* reelset = r.Get();
  platform::GameObject* container = Motions();
  if (!reelset || !container) return;
  const int v = reelset->GetVisibleSymbols(i);
  for (int row = 0; row < v; ++row) {
    const float y = h / 2 + static_cast<float>(v - 1 - row) * h;
    // Carries the direction: from 0.1 to 0.9 it is 0.2 and the nodes lie at 0.1, 0.3, 0.7 and 0.9.
    // On the way back it is -0.2 and they run in reverse.
    const float q = (endx - startx) / 4;
    // Of three rows, 0 and 1 bow upward by one cell and row 2 downward.
    const float y2 = row <= v / 2 ? y + h : y - h;
    const std::array<Vec3, 4> nodes{Vec3{startx, y, 0}, Vec3{startx + q, y2, 0}, Vec3{endx - q, y2, 0},
                                    Vec3{endx, y, 0}};
    platform::GameObject* object = platform::GameObject::Create("Motion");
    object->SetParent(container);
    object->GetTransform().SetLocalScale({1, 1, 1});
    StartMotion(*object, i, row, nodes, &EventHandler::SwapCompleted);
  }
}

void EventHandler::SwapCompleted() {
  ++motion_;
  if (platform::GameObject* container = Motions()) {
    platform::Transform& t = container->GetTransform();
    for (int i = t.ChildCount() - 1; i >= 0; --i)
      if (platform::Transform* child = t.GetChild(i)) SafeDestroy(&child->GetGameObject());
  }
  // The model swaps the same two reels whose symbols were just shown crossing, so the grid matches
  // what was seen.
  if (Reelset* reelset = r.Get()) reelset->SwapReels(0, reelset->ReelsCount() - 1);
  AwardDone();
}

void EventHandler::FlipCompleted() {
  // The clip's end and the time limit can both arrive; the second finds gongPending false and does
  // not finish the bonus again.
  if (gongPending) AwardDone();
}

// ---- the gong instance --------------------------------------------------------------------

std::string GBController::BlockerName() const {
  return "CheckPreventSpin " + std::to_string(GetGameObject().InstanceId());
}

EventHandler* GBController::FindHandler() {
  if (EventHandler* h = handler.Get()) return h;
  // Found through the owning reelset and then cached; while there is no owner the result stays
  // null and the next call tries again.
  if (HVEngine::Reelsets::Reelset* reelset = owner.Get()) handler = reelset->GetGameObject().GetComponent<EventHandler>();
  return handler.Get();
}

void GBController::Start() {
  EventHandler* h = FindHandler();
  // An id other than -1 means the bonus was chosen before this instance started, as can happen
  // when the grid is populated again. It then shows the icon at once instead of a plain gong.
  if (!h || h->id == -1) {
    for (const auto& b : bonuses)
      if (platform::GameObject* go = b.Get()) go->SetActive(false);
    if (platform::GameObject* go = gongSymbol.Get()) go->SetActive(true);
    SymbolController::Start();
    return;
  }
  platform::Log("overlay reset!!!");
  if (h->gongData && h->gongData->credits > 0) ShowCredits(static_cast<int>(h->gongData->credits));
  ShowBonus();
}

void GBController::ShowCredits(int credits) {
  if (platform::Label* label = creditsLabel.Get()) label->SetText(std::to_string(credits));
}

void GBController::ShowBonus() {
  EventHandler* h = FindHandler();
  // The id comes from kBonusNames, while the icons are a separate list, so the upper bound is
  // checked too.
  if (!h || h->id < 0 || static_cast<std::size_t>(h->id) >= bonuses.size()) return;
  if (platform::GameObject* go = bonuses[static_cast<std::size_t>(h->id)].Get()) go->SetActive(true);
  if (platform::GameObject* go = gongSymbol.Get()) go->SetActive(false);
}

void GBController::ResetSymbol() {
  for (const auto& b : bonuses)
    if (platform::GameObject* go = b.Get()) go->SetActive(false);
  if (platform::GameObject* go = gongSymbol.Get()) go->SetActive(true);
  if (platform::Label* label = creditsLabel.Get()) label->SetText("0");
  // Back to 0, the state in which Animate registers a new blocker. The old one is removed as well,
  // or a gong reset early would go on holding the button.
  preventSpin = 0;
  if (DefaultSpinReelset* button = Button()) {
    button->UnregisterStateUpdater(BlockerName());
    button->Activate(false);
  }
}

bool GBController::CounterCompleted() const {
  const EventHandler* h = handler.Get();
  // Reads the cached handler without searching; with none there is nothing to wait for.
  return !h || h->CounterCompleted();
}

void GBController::Animate() {
  // The states are 0 for not yet animated, 1 for holding the button and 2 for letting go. A
  // repeated animation therefore registers no second blocker.
  if (preventSpin == 0) {
    preventSpin = 1;
    const platform::Handle<GBController> self(this);
    // Each gong blocks under its own name; one whose instance is gone drops out.
    if (DefaultSpinReelset* button = Button())
      button->RegisterStateUpdater(
          BlockerName(), [self] { return self.Get() && self.Get()->CheckPreventSpin(); }, true);
  }
  EventHandler* h = FindHandler();
  // The handler prepares the bonus itself once the count is done; the gong only waits with it.
  if (!h || h->done || !h->gongPending) preventSpin = 2;
  SymbolController::Animate();
}

// ---- the reelset's root -------------------------------------------------------------------

HVEngine::Reelsets::Reelset* ReelsetRoot::TheReelset() {
  platform::Transform& t = GetGameObject().GetTransform();
  platform::Transform* first = t.ChildCount() > 0 ? t.GetChild(0) : nullptr;
  if (!first) return nullptr;
  // The reelset is sought on the first child, then among that child's direct children, and no
  // deeper.
  if (auto* direct = first->GetGameObject().GetComponent<HVEngine::Reelsets::Reelset>()) return direct;
  platform::Transform& inner = first->GetGameObject().GetTransform();
  for (int i = 0; i < inner.ChildCount(); ++i)
    if (auto* reelset = inner.GetChild(i)->GetGameObject().GetComponent<HVEngine::Reelsets::Reelset>()) return reelset;
  return nullptr;
}

void ReelsetRoot::BeginAnimation() {
  // Stays on until EndAnimation turns it off.
  if (auto* reelset = TheReelset()) reelset->visibleOnly = true;
}

void ReelsetRoot::FlipHorizontal() {
  auto* reelset = TheReelset();
  if (!reelset) return;
  const int n = reelset->ReelsCount();
  // Half the count gives each pair once: of five reels, 0 trades with 4 and 1 with 3, while 2
  // stays. Running to n would swap them all back.
  for (int a = 0; a < n / 2; ++a) reelset->SwapReels(a, n - 1 - a);
}

void ReelsetRoot::FlipVertical() {
  auto* reelset = TheReelset();
  if (!reelset) return;
  for (int c = 0; c < reelset->ReelsCount(); ++c) {
    const int v = reelset->GetVisibleSymbols(c);
    // Goes by each reel's own height; with three rows, 0 and 2 trade and 1 stays.
    for (int row = 0; row < v / 2; ++row) reelset->SwapRows(c, row, v - 1 - row);
  }
}

void ReelsetRoot::EndAnimation() {
  auto* reelset = TheReelset();
  if (!reelset) return;
  reelset->visibleOnly = false;
  // Comes after visibleOnly is cleared, since closing the bonus may let the spin be processed
  // straight away.
  if (auto* h = reelset->GetGameObject().GetComponent<EventHandler>()) h->FlipCompleted();
}

}  // namespace HVGS::OrbellaneSS
