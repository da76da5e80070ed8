#include "engine/gameplay/HVWinEffect.h"

#include <vector>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVMusicSource.h"
#include "engine/dialogs/HVBeAFanDialog.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/HVPlayerWin.h"
#include "engine/reelsets/HVComponentExtensions.h"
#include "engine/reelsets/Reelset.h"
#include "engine/reelsets/ReelsetEventHandler.h"
#include "platform/core/Random.h"

namespace HVEngine::Gameplay {

namespace {
/// Reelset parents narrower than half this draw the overlay at half size.
constexpr float kFullWidth = 940;
constexpr int kFiveOfAKindFanOdds = 10;

Reelsets::ReelsetEventHandler* HandlerOf(Reelsets::Reelset& r) {
  for (const auto& h : r.handlers)
    if (Reelsets::ReelsetEventHandler* handler = h.Get()) return handler;
  return r.GetGameObject().GetComponent<Reelsets::ReelsetEventHandler>();
}

/// The scenes' own overlay templates; an entry goes dead with its scene.
std::vector<platform::Handle<HVWinEffect>>& SceneOverlays() {
  static std::vector<platform::Handle<HVWinEffect>> overlays;
  return overlays;
}

/// Which of the four kinds an overlay is; -1 for an overlay of none of them.
int KindOf(const HVWinEffect& w) {
  if (dynamic_cast<const HVBigWin*>(&w)) return 0;
  if (dynamic_cast<const HVFantasticWin*>(&w)) return 1;
  if (dynamic_cast<const HVAmazingWin*>(&w)) return 2;
  if (dynamic_cast<const HVFiveOfAKind*>(&w)) return 3;
  return -1;
}

/// The open overlay of that kind (a game's own included), else a new one from
/// the scene's template of the kind, else from the kind's shared template.
template <class Kind>
HVWinEffect* GetOrCreate() {
  if (Kind* open = HVComponent::GetInstance<Kind>(false)) return open;
  for (const platform::Handle<HVWinEffect>& h : SceneOverlays())
    if (auto* own = dynamic_cast<Kind*>(h.Get())) return HVComponent::GetInstance<HVWinEffect>(own);
  return HVComponent::GetInstance<Kind>(true);
}
}  // namespace

void HVWinEffect::PlaceSceneOverlay(HVWinEffect* prefab) {
  if (!prefab) return;
  // One template per kind: a later placement of the kind replaces the earlier.
  std::erase_if(SceneOverlays(), [prefab](const platform::Handle<HVWinEffect>& h) {
    const HVWinEffect* e = h.Get();
    return !e || KindOf(*e) == KindOf(*prefab);
  });
  SceneOverlays().emplace_back(prefab);
}

void HVWinEffect::GenerateWinEffect(Reelsets::Reelset* r, double winValue) {
  if (!HVComponentExtensions::isValid(r)) return;
  HVWinEffect* effect = nullptr;
  Reelsets::ReelsetEventHandler* handler = HandlerOf(*r);
  if (handler && handler->fiveOfAKind) {
    effect = GetOrCreate<HVFiveOfAKind>();
    handler->fiveOfAKind = false;
    if (effect) effect->beAFanOdds = kFiveOfAKindFanOdds;
  } else {
    switch (platform::Random::Range(0, 3)) {
      case 0:
        effect = GetOrCreate<HVAmazingWin>();
        break;
      case 1:
        effect = GetOrCreate<HVFantasticWin>();
        break;
      default:
        effect = GetOrCreate<HVBigWin>();
        break;
    }
  }
  // Null while the template still loads from its bundle: no overlay for this win.
  if (!effect) return;
  effect->AdjustPosition(r, 0.5f, 0.5f, 0);
  effect->currentWin = winValue;
}

void HVWinEffect::AdjustPosition(Reelsets::Reelset* r, float pos_x, float pos_y, float pos_z) {
  if (fixedPosition || !HVComponentExtensions::isValid(r)) return;
  platform::Transform& t = GetGameObject().GetTransform();
  t.SetLocalPosition(Reelsets::HVComponentExtensions::MoveToReelsetPosition(*this, *r, {pos_x, pos_y, pos_z}));
  const platform::GameObject* parent = r->GetGameObject().Parent();
  const float width = parent ? parent->GetTransform().LocalScale().x : kFullWidth;
  const float scale = width / kFullWidth < 0.5f ? 0.5f : 1.0f;
  t.SetLocalScale({scale, scale, scale});
}

void HVWinEffect::Start() {
  // Closed before its first frame (a press came first): nothing to show or hold.
  if (released_) return;
  if (soundEffect)
    if (HVMusicSource* music = HVMusicSource::instance.Get()) {
      if (pauseBackground) music->Pause();
      music->PlaySound(soundEffect, loopSound, true, &GetGameObject(), 1);
    }
  if (platform::Label* l = winLabel.Get()) l->SetText(FormatExtensions::FormatNumber(currentWin, true));
  StartTask(Dismiss(), "Dismiss");
  if (HVPlayerWin* meter = GetInstance<HVPlayerWin>(true)) meter->ShowBigWinFX();
  StartTask(BlockSpin(), "BlockSpin");
}

platform::Task HVWinEffect::BlockSpin() {
  block_ = true;
  const platform::Handle<HVWinEffect> self(this);
  if (auto* button = GetInstance<DefaultSpinReelset>(false))
    button->RegisterStateUpdater(
        "HVWinEffect", [self] { return self.Get() && self.Get()->BlockingSpin(); }, true);
  co_await platform::Seconds(blockTime);
  if (Dialogs::HVShareWinDialog* prefab = shareWinDialog.Get()) shareWinDialog = GetInstance(prefab);
}

platform::Task HVWinEffect::Dismiss() {
  co_await platform::Seconds(lifetime);
  block_ = false;
  if (auto* button = GetInstance<DefaultSpinReelset>(false)) button->Activate(false);
  Release();
}

void HVWinEffect::Release() {
  if (released_) return;
  released_ = true;
  block_ = false;
  if (soundEffect && pauseBackground)
    if (HVMusicSource* music = HVMusicSource::instance.Get()) music->Resume();
  HVComponent::Release();
  if (platform::Random::Range(0, beAFanOdds > 0 ? beAFanOdds : 1) == 0) GetInstance<Dialogs::HVBeAFanDialog>(true);
}

void HVWinEffect::OnDestroy() {
  HVComponent::OnDestroy();
  if (HVPlayerWin* meter = GetInstance<HVPlayerWin>(false)) meter->HideBigWinFX();
  // The button's hold must not outlive the overlay, however it went.
  block_ = false;
  if (auto* button = GetInstance<DefaultSpinReelset>(false)) button->Activate(false);
}

}  // namespace HVEngine::Gameplay
