/*
 * Switches the gong game between layouts of one, two and four reelsets and carries a feature from
 * its start or resume to its end. On a start, the first spin request that finds a feature dialog
 * open releases it and fades in the gong pick; the pick calls Active2Reelsets and Active4Reelsets
 * for its mirrors, then PickClosed asks for the first spin. The strips saved in ids before the
 * feature go back on the reelset at its end. While winsDiscarded is false that end takes two
 * passes, so the reelsets' own counters are summed before their layout is switched off.
 */
#include "games/orbellane/Gameplay.h"

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/PlayReport.h"
#include "engine/reelsets/PayoutManager.h"
#include "engine/reelsets/Reelset.h"
#include "games/orbellane/EventHandler.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"

namespace HVGS::OrbellaneSS {

using HVEngine::Gameplay::DefaultSpinReelset;
using HVEngine::Gameplay::PlayReport;

namespace {
DefaultSpinReelset* Button() { return HVEngine::HVComponent::GetInstance<DefaultSpinReelset>(false); }
}  // namespace

void Gameplay::ResetStatics() {
  creditBonuses_ = gridBonuses_ = 0;
  layouts_[0] = layouts_[1] = layouts_[2] = 0;
}

void Gameplay::Describe(platform::TypeBuilder<Gameplay>& t) {
  t.Field("gongSound", &Gameplay::gongSound)
      .Field("effectSounds", &Gameplay::effectSounds)
      .Field("_4Reelsets", &Gameplay::_4Reelsets)
      .Field("_2Reelsets", &Gameplay::_2Reelsets)
      .Field("_1Reelset", &Gameplay::_1Reelset);
}

void Gameplay::Start() {
  // Before the base: its first frame may resume a feature at once, which reads the network.
  network_ = dynamic_cast<GameNetwork*>(HVEngine::Network::HVNetwork::Instance());
  if (!network_.Get()) platform::LogError("The gong game's controller finds no gong game network component");
  GameplayBase::Start();
}

EventHandler* Gameplay::HandlerOf(Reelset* reelset) {
  return reelset ? reelset->GetGameObject().GetComponent<EventHandler>() : nullptr;
}

void Gameplay::SetActive(const std::vector<platform::Handle<platform::GameObject>>& objects, bool state) {
  for (const auto& h : objects)
    if (platform::GameObject* go = h.Get()) go->SetActive(state);
}

// ---- layouts ---------------------------------------------------------------------------

void Gameplay::ApplyPaytables() {
  // A layout's reelsets were off when the server's paytable came: they take it now.
  const auto kept = HVEngine::Reelsets::PayoutManager::server_payouts;
  // UpdateFromServer takes no argument, so the feature's paytable is lent to it through the shared
  // server_payouts and the former one is put back after the loop.
  HVEngine::Reelsets::PayoutManager::server_payouts = HVEngine::Gameplay::FeatureGameNetwork::featurePaytable;
  for (Reelset* r : GetActiveReelsets()) {
    r->UpdateLinks();
    if (auto* payouts = r->payouts.Get()) payouts->UpdateFromServer();
  }
  HVEngine::Reelsets::PayoutManager::server_payouts = kept;
}

// The objects are switched before ApplyPaytables, which walks the reelsets active at that moment;
// the other way round it would update the old layout.
void Gameplay::Active2Reelsets() {
  SetActive(_4Reelsets, false);
  SetActive(_1Reelset, false);
  SetActive(_2Reelsets, true);
  ApplyPaytables();
  for (Reelset* r : GetActiveReelsets())
    if (EventHandler* h = HandlerOf(r)) h->ignoreWins = true;
  // Makes the next DeactivateFeature collect the counters first.
  winsDiscarded = false;
  layout = 2;
}

// Leaves winsDiscarded alone: after a second mirror it is still false from Active2Reelsets, so the
// feature's end takes both passes here too.
void Gameplay::Active4Reelsets() {
  SetActive(_2Reelsets, false);
  SetActive(_1Reelset, false);
  SetActive(_4Reelsets, true);
  ApplyPaytables();
  layout = 4;
}

bool Gameplay::CheckDone() { return InstanceExists<GongFeature>(); }

// ---- the feature -----------------------------------------------------------------------

void Gameplay::BeforeInitFeature() {
  const std::vector<Reelset*> active = GetActiveReelsets();
  // Taken while one reelset is still in play, before a mirror can change which reelset comes
  // first. With no active reelset ids keeps its former value.
  if (!active.empty() && active.front()) ids = active.front()->currentReelIDs;
  layout = 1;
}

void Gameplay::StartFeature() {
  SetLabelContent(false);
  SetBlockModal(false);
  SetObjectsState(true);
  // FeatureSpin exists only on this game's own button, hence the cast from the engine's type; a
  // null button fails it as well.
  auto* button = dynamic_cast<SpinReelset*>(Button());
  if (!button) {
    platform::LogError("The gong game has no spin button of its own: the pick cannot open");
    return;
  }
  button->Activate(false);
  button->FeatureSpin();
}

void Gameplay::PickClosed() {
  // Counted here and not at each switch, because a pick with two mirrors passes through layout 2
  // on its way to 4 and must count once, under 4.
  CountLayout(layout);
  StartTask(SpinWhenAllowed(), "SpinWhenAllowed");
}

void Gameplay::ResumeFeature() {
  const std::vector<Reelset*> first = GetActiveReelsets();
  if (!first.empty() && first.front()) ids = first.front()->currentReelIDs;
  SetLabelContent(true);
  SetObjectsState(true);
  layout = 1;
  if (GongFeature::reelsetBonus == 2) Active2Reelsets();
  if (GongFeature::reelsetBonus == 4) Active4Reelsets();
  CountLayout(layout);
  // A missing map, a missing key and a value that is no string all give nullopt, so the callers
  // treat them alike.
  const auto entry = [](const std::optional<platform::Json>& map, const std::string& key) -> std::optional<std::string> {
    if (!map || !map->contains(key) || !(*map)[key].is_string()) return std::nullopt;
    return (*map)[key].get<std::string>();
  };
  // Sum of the counters put back below. With counters of 3 and 4.5 and a player's win of 10, the
  // win drops to 2.5 here, and DeactivateFeature adds the 7.5 again at the end.
  double restored = 0;
  for (Reelset* r : GetActiveReelsets()) {
    if (!r) continue;
    const std::string key = std::to_string(r->multiReelsetIndex);
    // A reelset the record does not name stays as it stands.
    const std::optional<std::string> reels = entry(GameNetwork::unfinishedReels, key);
    if (reels) {
      r->reelIDs = reels;
      r->nextSpinStops = entry(GameNetwork::unfinishedStops, key);
      r->currentReelIDs.reset();
      r->ApplyReelsAndRandomize();
    }
    EventHandler* h = HandlerOf(r);
    // Only the two-reelset layout gets counters back. A missing or unreadable win sets the counter
    // to 0 instead of leaving an old amount in it.
    if (GongFeature::reelsetBonus != 2 || !h || !h->winStorage) continue;
    double win = 0;
    const std::optional<std::string> text = entry(GameNetwork::unfinishedWins, key);
    if (text && !platform::ParseDouble(*text, win)) win = 0;
    h->winStorage->SetValue(win);
    restored += win;
  }
  // The feature's win so far holds the counters; they join the player's win at the end, once.
  if (restored != 0) playerWin.SetValue(playerWin.Value() - restored);
  ExecutePendingModal([] {
    if (DefaultSpinReelset* button = Button()) button->Spin();
  });
}

void Gameplay::DeactivateFeature() {
  // First pass, due after Active2Reelsets: the counters join the player's win, and the method is
  // called again a frame later to take the layout down.
  if (!winsDiscarded) {
    canGamble.SetValue(false);
    ResetPaylineAnimations();
    double sum = 0;
    VisitReelsets([this, &sum](Reelset* r) {
      EventHandler* h = HandlerOf(r);
      // Reelsets of the layouts now switched off are passed over, so an old amount in their
      // counters is not added.
      if (!r->IsInactive() && h && h->winStorage) sum += h->winStorage->Value();
      return true;
    });
    if (sum != 0) playerWin.SetValue(playerWin.Value() + sum);
    // Set before the second call is scheduled, so that call skips this block and the sum is added
    // once.
    winsDiscarded = true;
    StartTask(DelayedDeactivateFeature(), "DelayedDeactivateFeature");
    return;
  }
  canGamble.SetValue(true);
  if (DefaultSpinReelset* button = Button()) button->Activate(false);
  SetObjectsState(false);
  SetActive(_4Reelsets, false);
  SetActive(_2Reelsets, false);
  // The single reelset must be on before GetActiveReelsets is asked, since the saved strips go to
  // the first one it returns.
  SetActive(_1Reelset, true);
  layout = 1;
  const std::vector<Reelset*> active = GetActiveReelsets();
  if (!active.empty() && active.front()) {
    Reelset* r = active.front();
    r->currentReelIDs.reset();
    pendingReels = ids;
    r->reelIDs = ids;
    r->ApplyReelIDs();
  }
  GameplayBase::DeactivateFeature();
}

platform::Task Gameplay::DelayedDeactivateFeature() {
  co_await platform::NextFrame();
  DeactivateFeature();
}

// ---- the report ------------------------------------------------------------------------

void Gameplay::CountBonus(bool credits) {
  ++(credits ? creditBonuses_ : gridBonuses_);
  UpdateSummary();
}

void Gameplay::CountLayout(int count) {
  // Slots 0, 1 and 2 stand for one, two and four reelsets; a count other than 2 or 4 falls into
  // slot 0.
  ++layouts_[count == 4 ? 2 : count == 2 ? 1 : 0];
  UpdateSummary();
}

// Rebuilds the whole text from the counters each time: 2 credit and 1 grid bonus give "gong
// bonuses 3 (credits 2, grid 1)".
void Gameplay::UpdateSummary() {
  PlayReport::summary = "gong bonuses " + std::to_string(creditBonuses_ + gridBonuses_) + " (credits " +
                        std::to_string(creditBonuses_) + ", grid " + std::to_string(gridBonuses_) + "), layouts 1:" +
                        std::to_string(layouts_[0]) + " 2:" + std::to_string(layouts_[1]) + " 4:" +
                        std::to_string(layouts_[2]);
}

// ---- the spin button -------------------------------------------------------------------

bool SpinReelset::OpenPick() {
  // The release doubles as the test: once the dialog is gone the next request gets false here and
  // spins.
  if (!ReleaseInstance<HVEngine::Gameplay::HVFeatureDialog>()) return false;
  auto* gameplay = dynamic_cast<Gameplay*>(GameplayInstance());
  Screens* screens = gameplay ? gameplay->GameScreens() : GetInstance<Screens>(false);
  GongFeature* prefab = screens ? screens->gongFeature.Get() : nullptr;
  if (!prefab) platform::LogError("No gong pick template on the gong game's screens holder");
  HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition, GongFeature>(prefab);
  return true;
}

void SpinReelset::FeatureSpin() {
  if (!OpenPick()) Spin();
}

// Asks for the pick here as well, because a spin can reach the button without going through
// FeatureSpin.
void SpinReelset::OnSpin() {
  if (OpenPick()) return;
  BaseSpinReelset<Gameplay>::OnSpin();
}

}  // namespace HVGS::OrbellaneSS
