/*
 * Runs the flight as a frame-by-frame task beside the reel events. The last reel's start gives all
 * reels a long spin and starts the task, which squeezes the reelset by opening its border. Once
 * the border is full and the outcome is set, AddWilds hangs an offset object on each wild cell,
 * and the reelset's callback into UpdateOffset moves and shrinks the wilds. The task closes the
 * border as the spin runs out. RemoveOffsets undoes the cells at the spin end or on an early stop,
 * and removedOffsets keeps the spin end from repeating it.
 */
#include "games/bambrel/FlyingWilds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/HVMusicSource.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/PlayReport.h"
#include "engine/reelsets/Reelset.h"
#include "games/bambrel/WheelFeature.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/media/Animation.h"
#include "platform/ui/Label.h"

namespace HVGS::Bambrel {

using HVEngine::Gameplay::DefaultSpinReelset;

namespace {

DefaultSpinReelset* SpinButton() { return HVEngine::HVComponent::GetInstance<DefaultSpinReelset>(false); }

void PlayOnce(const platform::AudioClipPtr& clip) {
  if (HVEngine::HVMusicSource* m = HVEngine::HVMusicSource::instance.Get(); m && clip) m->PlayOneShot(clip, 1);
}

/// Moves v toward 0 by the larger of `least` and `factor` of its distance, never past 0.
float TowardZero(float v, float least, float factor) {
  // With least 0.05 and factor 0.1, 0.8 moves by 0.08 to 0.72, while 0.3 moves by 0.05 to 0.25.
  // The fixed minimum lets the value reach exactly 0 instead of creeping towards it.
  const float step = std::max(least, factor * std::abs(v));
  return v > 0 ? std::max(0.0f, v - step) : std::min(0.0f, v + step);
}

/// The widget colour of an object and, when it has one, of its colour proxy
/// (which would otherwise copy its own colour back each frame).
void SetColour(platform::GameObject* go, platform::Color colour) {
  if (!go) return;
  if (auto* w = go->GetComponent<platform::Widget>()) w->color = colour;
  // The proxy type is found by name at run time; if it is not registered, or the object has none,
  // only the widget is coloured.
  const platform::TypeInfo* proxy = platform::TypeInfo::Find("UIColorProxy");
  platform::Component* c = proxy ? go->GetComponent(*proxy) : nullptr;
  const platform::FieldInfo* field = c ? c->GetType().FindField("color") : nullptr;
  platform::JsonError err;
  if (field && field->read && !field->read(*c, platform::Json::array({colour.r, colour.g, colour.b, colour.a}), err))
    platform::LogWarning("Bambrel: a colour proxy took no colour: " + err.message);
}

/// Restores the reelset's speed when a flight ends, however it ends.
struct SpeedGuard {
  platform::Handle<HVEngine::Reelsets::Reelset> reelset;
  bool slowed = false;
  // Also runs when the task is destroyed during a wait, because the guard lives in the coroutine's
  // frame.
  ~SpeedGuard() { Restore(); }
  void Restore() {
    if (!slowed) return;
    // Cleared so that an explicit restore followed by the destructor multiplies the speed just
    // once.
    slowed = false;
    if (HVEngine::Reelsets::Reelset* r = reelset.Get()) r->spinSpeed *= BMLFlyingWilds::kSlowdown;
  }
};

}  // namespace

void BMLFlyingWilds::ResetStatics() {
  wildID = 0;
  reportPending_ = false;
}

void BMLFlyingWilds::Describe(platform::TypeBuilder<BMLFlyingWilds>& t) {
  t.Field("reelsShrink", &BMLFlyingWilds::reelsShrink)
      .Field("reelsGrow", &BMLFlyingWilds::reelsGrow)
      .Field("wildcardFly", &BMLFlyingWilds::wildcardFly)
      .Field("pandaBoard", &BMLFlyingWilds::pandaBoard)
      .Field("wildSymbolID", &BMLFlyingWilds::wildSymbolID);
}

int BMLFlyingWilds::LongestStrip(const Reelset& reelset) {
  int m = 0;
  for (int k = 0; k < reelset.ReelsCount(); ++k) m = std::max(m, reelset.GetReelHeight(k));
  return m;
}

// The border holds whole rows only, so while closing it already reads 0 once borderValue drops
// below 1.
bool BMLFlyingWilds::CheckBorderSize() const {
  const Reelset* reelset = r.Get();
  return reelset && reelset->border != 0;
}

// ---- the reel events -----------------------------------------------------------------------

void BMLFlyingWilds::OnSpinStart(Reelset* reelset, int reelID) {
  if (!Enabled() || !reelset) return;
  r = reelset;
  // ApplyBorder adds to this stored gap, not to the live one, so the widening does not pile up
  // from frame to frame.
  defaultGap = reelset->reelGap;
  // Each reel's start refreshes the handle and the gap, but only the last reel's goes on, so one
  // flight starts per spin.
  if (reelID != reelset->ReelsCount() - 1) return;
  const int m = LongestStrip(*reelset);
  // With a longest strip of 30, every reel is given 1030 symbols, which keeps it turning while the
  // outcome is awaited.
  for (int k = 0; k < reelset->ReelsCount(); ++k) reelset->Spin(k, static_cast<float>(m + kExtraSpin), false, true);
  flyingWilds = true;
  if (DefaultSpinReelset* button = SpinButton()) {
    const platform::Handle<BMLFlyingWilds> self(this);
    // The instance number in the key keeps the blocks of several reelsets apart, and the handle
    // makes a destroyed one answer false.
    button->RegisterStateUpdater(
        kBlockName + std::to_string(InstanceId()), [self] { return self.Get() && self.Get()->CheckFlyingWilds(); }, true);
  }
  // The counter is shared, so each reelset's reset has to come before any of them adds wilds, or
  // the spin's total loses some.
  wildID = 0;
  outcomeSet = false;
  added_ = false;
  growPlayed_ = false;
  std::fill(started_.begin(), started_.end(), 0);
  reportPending_ = true;
  StartTask(Flight(), "Flight");
}

void BMLFlyingWilds::OnOutcomeSet(Reelset* reelset) {
  if (!Enabled() || !reelset) return;
  outcomeSet = true;
  // The reels keep turning while the wilds fly in; they still land on the server's cells.
  const int m = LongestStrip(*reelset);
  for (int k = 0; k < reelset->ReelsCount(); ++k) reelset->Spin(k, static_cast<float>(m), false, true);
}

void BMLFlyingWilds::OnSpinEnd(Reelset* reelset) {
  // Enabled is not asked here: the flight disables the handler when it finishes, and its offsets
  // must still be removed.
  if (!removedOffsets) RemoveOffsets();
  if (reportPending_) {
    // The flag is shared too, so the first reelset to end writes the one line for the whole spin.
    reportPending_ = false;
    HVEngine::Gameplay::PlayReport::Line("flying wilds: " + std::to_string(wildID) + " flew in (server " +
                                         std::to_string(BMLWheelFeature::wildsBonus) + ")");
  }
  ReelsetEventHandler::OnSpinEnd(reelset);
}

// ---- the flight ----------------------------------------------------------------------------

void BMLFlyingWilds::ApplyBorder(Reelset& reelset) {
  // The cast drops the fraction: as borderValue climbs by 0.05 to 2, the border steps from 0 to 1
  // to 2.
  reelset.border = static_cast<int>(borderValue);
  const int rows = std::max(1, reelset.GetVisibleSymbols(0));
  // Fits the visible rows plus a border above and below into the old height. With 4 rows and a
  // border of 2, y is 1 / (4 / 4 + 1) = 0.5, the reelset moves up by 0.25 and the gap grows by
  // 0.5. A border of 0 gives y = 1 and puts all three back.
  const float y = 1.0f / (2.0f * static_cast<float>(reelset.border) / static_cast<float>(rows) + 1.0f);
  platform::Transform& t = reelset.GetTransform();
  t.SetLocalScale({1, y, 1});
  t.SetLocalPosition({0, (1 - y) * 0.5f, 0});
  reelset.reelGap = defaultGap + (1 - y);
}

platform::Task BMLFlyingWilds::Flight() {
  co_await platform::Seconds(kStartDelay);
  Reelset* reelset = r.Get();
  if (!reelset) co_return;
  totalWilds = 0;
  // The guard starts out as slowed and there is no wait before the division below, so the two stay
  // matched.
  SpeedGuard speed{platform::Handle<Reelset>(reelset), true};
  reelset->spinSpeed /= kSlowdown;
  PlayOnce(reelsShrink);
  while (true) {
    // Fetched again each frame, since the reelset may be destroyed during the wait.
    reelset = r.Get();
    if (!reelset) co_return;
    const float speedNow = reelset->spinSpeed > 0 ? reelset->spinSpeed : 1.0f;
    // The left side is the steps left to spin, the right side the steps needed to close a full
    // border: 2 / 0.05 = 40. Above that the border opens or stays full; from there on it closes.
    if (reelset->GetRemainingSpin(0) / speedNow > maxOffset / borderSpeed) {
      borderValue = std::min(maxOffset, borderValue + borderSpeed);
      // The border still has the value applied in an earlier frame, so the wilds are added only
      // after the reelset has been laid out at full border. If the outcome is late, the border
      // waits here at its maximum.
      if (static_cast<float>(reelset->border) == maxOffset && !added_ && outcomeSet) {
        removedOffsets = false;
        AddWilds();
        added_ = true;
        flyingWilds = false;
        if (DefaultSpinReelset* button = SpinButton()) button->Activate(false);
      }
    } else {
      if (!growPlayed_) {
        growPlayed_ = true;
        PlayOnce(reelsGrow);
      }
      borderValue = std::max(0.0f, borderValue - borderSpeed);
    }
    ApplyBorder(*reelset);
    // The first opening step already gives 0.05, so this passes only when the border has closed
    // again, or at once when too little spin was left to open it.
    if (std::abs(borderValue) < 0.01f) {
      speed.Restore();
      flyingWilds = false;
      if (DefaultSpinReelset* button = SpinButton()) button->Activate(false);
      // OnSpinStart and OnOutcomeSet do nothing while disabled, so later spins stay plain until
      // the handler is enabled again.
      SetEnabled(false);
      co_return;
    }
    co_await platform::NextFrame();
  }
}

bool BMLFlyingWilds::IsWild(const Reelset& reelset, int reel, int index) const {
  const HVEngine::Reelsets::OverlayManager* manager = reelset.overlays.Get();
  const HVEngine::Reelsets::OverlayData* source = manager ? manager->GetOverlayData(reelset.GetOverlay(reel, index)) : nullptr;
  return source && source->SymbolID() == wildSymbolID;
}

void BMLFlyingWilds::AddWilds() {
  Reelset* reelset = r.Get();
  if (!reelset) return;
  // Cells with an ID of 0 or less count as wilds here; RemoveOffsets later sets the flying symbol
  // back to 0.
  for (int k = 0; k < reelset->ReelsCount(); ++k)
    for (int i = 0; i < reelset->GetReelHeight(k); ++i)
      if (reelset->GetDirectSymbolID(k, i) <= 0) reelset->SetDirectReelItem(k, i, wildSymbolID, false, true);
  // Must follow the symbol change, because the loop below finds the wilds through their overlays.
  reelset->PopulateWithOverlays(false);
  // Lays the strips end to end: heights 30, 32 and 28 give bases 0, 30 and 62 and 90 cells in all.
  cellBase_.assign(static_cast<std::size_t>(std::max(0, reelset->ReelsCount())), 0);
  int cells = 0;
  for (int k = 0; k < reelset->ReelsCount(); ++k) {
    cellBase_[static_cast<std::size_t>(k)] = cells;
    cells += std::max(0, reelset->GetReelHeight(k));
  }
  overlayOf_.assign(static_cast<std::size_t>(cells), -1);
  started_.assign(static_cast<std::size_t>(cells), 0);
  const float reels = static_cast<float>(std::max(1, reelset->ReelsCount()));
  const float rows = static_cast<float>(std::max(1, reelset->maxVisibleSymbols));
  const platform::Handle<BMLFlyingWilds> self(this);
  for (int k = 0; k < reelset->ReelsCount(); ++k)
    for (int n = 0; n < reelset->GetOverlayCount(k); ++n) {
      if (!IsWild(*reelset, k, n)) continue;
      reelset->SetOverlayScale(k, n, {1, 1});
      const int row = reelset->GetOverlayLocation(k, n);
      if (row < 0) continue;
      const float a = platform::Random::Range(0.5f, 2.0f);
      const float s1 = platform::Random::Range(0, 2) == 0 ? 1.0f : -1.0f;
      const float b = platform::Random::Range(0.5f, 2.0f);
      const float s2 = platform::Random::Range(0, 2) == 0 ? 1.0f : -1.0f;
      platform::GameObject* offset = platform::GameObject::Create("offset_" + std::to_string(k) + "_" + std::to_string(n));
      offset->SetParent(&GetGameObject(), false);
      // The distance shrinks with the number of reels and rows: with 5 reels, a = 1.5 and a
      // negative sign give x = -0.3.
      offset->GetTransform().SetLocalPosition({a / reels * s1, b / rows * s2, 0});
      offset->GetTransform().SetLocalScale({1, 1, 1});
      offset->GetTransform().SetLocalEulerAngles({0, 0, 0});
      if (const int slot = CellSlot(k, row); slot >= 0) overlayOf_[static_cast<std::size_t>(slot)] = n;
      // The callback can outlive this component, so it holds a handle and answers false, meaning
      // finished, once the component is gone.
      reelset->SetPositionOffset(k, row, offset, false, true, [self](int reel, int at, platform::GameObject* o) {
        BMLFlyingWilds* s = self.Get();
        return s && s->UpdateOffset(reel, at, o);
      });
      ++totalWilds;
    }
}

// A row past its own strip must not fall into the next reel's cells. With bases 0 and 30, reel 1
// row 5 is slot 35, but reel 0 row 30 gives -1.
int BMLFlyingWilds::CellSlot(int reel, int wrappedRow) const {
  if (reel < 0 || static_cast<std::size_t>(reel) >= cellBase_.size() || wrappedRow < 0) return -1;
  const std::size_t slot = static_cast<std::size_t>(cellBase_[static_cast<std::size_t>(reel)] + wrappedRow);
  const std::size_t end = static_cast<std::size_t>(reel) + 1 < cellBase_.size()
                              ? static_cast<std::size_t>(cellBase_[static_cast<std::size_t>(reel) + 1])
                              : started_.size();
  return slot < end ? static_cast<int>(slot) : -1;
}

bool BMLFlyingWilds::UpdateOffset(int reel, int row, platform::GameObject* object) {
  Reelset* reelset = r.Get();
  if (!reelset || !object) return false;
  platform::Transform& t = object->GetTransform();
  platform::Vec3 p = t.LocalPosition();
  p.x = TowardZero(p.x, 0.05f, moveFactor);
  p.y = TowardZero(p.y, 0.05f, moveFactor);
  p.z = std::min(0.0f, p.z + 0.01f);
  t.SetLocalPosition(p);
  const int height = std::max(1, reelset->GetReelHeight(reel));
  // Rows mostly come in range: the division only for the others.
  const int wrapped = row >= 0 && row < height ? row : ((row % height) + height) % height;
  const int slot = CellSlot(reel, wrapped);
  bool first = true;
  if (slot >= 0) {
    // Marks the cell at its first step. Scale alone could not tell, since it is 1 both before the
    // flight and after the shrinking is done.
    char& started = started_[static_cast<std::size_t>(slot)];
    first = !started;
    started = 1;
  }
  // The overlay the wild was added for, while it still stands on the cell; else the reel's overlays in turn.
  const int hint = slot >= 0 ? overlayOf_[static_cast<std::size_t>(slot)] : -1;
  const bool hinted = hint >= 0 && reelset->GetOverlayLocation(reel, hint) == wrapped;
  // With a valid hint the loop visits that one overlay; otherwise it searches all overlays of the
  // reel for the cell.
  const int count = hinted ? hint + 1 : reelset->GetOverlayCount(reel);
  for (int n = hinted ? hint : 0; n < count; ++n) {
    if (!hinted && reelset->GetOverlayLocation(reel, n) != wrapped) continue;
    platform::Vec2 s = reelset->GetOverlayScale(reel, n);
    // Outside the flight's cells (strips changed since): the wild's first step is its scale of 1.
    if (slot >= 0 ? !first : s.x != 1) {
      if (s.x != 1) {
        // From 5 the first step is 0.4, giving 4.6; once the scale is below 2 the step stays at
        // 0.1, and the limit ends it at exactly 1, which the tests here rely on.
        s.x = std::max(1.0f, s.x - std::max(0.1f, (s.x - 1) * scaleFactor));
        s.y = std::max(1.0f, s.y - std::max(0.1f, (s.y - 1) * scaleFactor));
      }
    } else {
      // The wild's first step: it starts large and the board counts it.
      s = {initialScale, initialScale};
      ++wildID;
      if (wildcardFly && wildID % 3 == 0) PlayOnce(wildcardFly);
      // Counts wilds yet to start, not yet to land, so the board reaches 0 and fades while the
      // last ones are still in the air.
      totalWilds = std::max(0, totalWilds - 1);
      if (BMLPandaBoard* board = pandaBoard.Get()) {
        board->Show(totalWilds);
        if (totalWilds == 0) board->FadeOut();
      }
    }
    reelset->SetOverlayScale(reel, n, s);
    // The flight goes on while the scale is above 1, even if the offset has already reached its
    // cell; the last line covers the opposite case.
    if (s.x != 1 || s.y != 1) return true;
  }
  return p.x != 0 || p.y != 0;
}

// The overlays are walked first, while they still show the flying symbol; changing the strips and
// repopulating before that would leave no way to find the offset objects.
void BMLFlyingWilds::RemoveOffsets() {
  if (Reelset* reelset = r.Get()) {
    for (int k = 0; k < reelset->ReelsCount(); ++k)
      for (int n = 0; n < reelset->GetOverlayCount(k); ++n) {
        if (!IsWild(*reelset, k, n)) continue;
        const int row = reelset->GetOverlayLocation(k, n);
        if (row >= 0)
          if (platform::GameObject* o = reelset->GetPositionOffset(k, row)) {
            // Detached before it is destroyed, so the reelset is not left using an object that is
            // going away.
            reelset->SetPositionOffset(k, row, nullptr, false, true, nullptr);
            HVEngine::HVComponent::SafeDestroy(o);
          }
        reelset->SetOverlayScale(k, n, {1, 1});
      }
    for (int k = 0; k < reelset->ReelsCount(); ++k)
      for (int i = 0; i < reelset->GetReelHeight(k); ++i)
        if (reelset->GetDirectSymbolID(k, i) == wildSymbolID) reelset->SetDirectReelItem(k, i, 0, false, true);
    reelset->PopulateWithOverlays(false);
  }
  removedOffsets = true;
  std::fill(started_.begin(), started_.end(), 0);
  std::fill(overlayOf_.begin(), overlayOf_.end(), -1);
}

void BMLFlyingWilds::StopFlyingWilds() {
  // With no flight, or with every wild already started, a press changes nothing and the spin end
  // clears up.
  if (totalWilds <= 0) return;
  RemoveOffsets();
  if (BMLPandaBoard* board = pandaBoard.Get()) board->FadeOut();
  totalWilds = 0;
  if (DefaultSpinReelset* button = SpinButton()) {
    const platform::Handle<BMLFlyingWilds> self(this);
    button->RegisterStateUpdater(
        kBorderBlock + std::to_string(InstanceId()), [self] { return self.Get() && self.Get()->CheckBorderSize(); },
        true);
  }
}

// ---- the board ---------------------------------------------------------------------------------

void BMLPandaBoard::ResetStatics() { initialWilds = 0; }

void BMLPandaBoard::Show(int count) {
  if (platform::GameObject* label = GetGameObject().FindChild("Label"))
    if (auto* l = label->GetComponent<platform::Label>()) l->SetText(std::to_string(count));
}

// Expects initialWilds to be set beforehand, and makes both children opaque again after Hide.
void BMLPandaBoard::Initialize() {
  Show(initialWilds);
  SetColour(GetGameObject().FindChild("Label"), {0, 0, 0, 1});
  SetColour(GetGameObject().FindChild("Background"), {1, 1, 1, 1});
}

// Only the alpha goes to 0; the objects stay active and the label keeps its text.
void BMLPandaBoard::Hide() {
  SetColour(GetGameObject().FindChild("Label"), {0, 0, 0, 0});
  SetColour(GetGameObject().FindChild("Background"), {1, 1, 1, 0});
}

void BMLPandaBoard::FadeOut() {
  if (auto* a = GetGameObject().GetComponent<platform::Animation>()) a->Play();
}

}  // namespace HVGS::Bambrel
