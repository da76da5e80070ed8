/*
 * Turns the server's free-spin values into landed prisms, closes their screen, and drives the
 * separate multiplier display. The screen's Start stores each value on its reel as a material
 * index. The start button then enables the reels, whose own Start times the turning, lands the
 * prism and reports through ReelStopped. The third report runs Close, which checks the painted
 * faces against the server's values, fades the screen out and presses the spin button. The reels
 * must stay disabled until the click, as enabling them begins their countdown.
 */
#include "games/lanternfall/LNTFFeature.h"

#include "engine/core/HVAttributes.h"
#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/PlayReport.h"
#include "engine/reelsets/Reelset.h"
#include "games/lanternfall/LNTFGameplay.h"
#include "games/lanternfall/LNTFNetwork.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Number.h"
#include "platform/media/MeshRenderer.h"

namespace HVGS::Lanternfall {

using HVEngine::HVSharedData;
using HVEngine::Gameplay::PlayReport;

namespace {
// A missing music source or clip is passed over in silence, so callers need no check of their own.
void PlayOnce(const platform::AudioClipPtr& clip) {
  if (HVEngine::HVMusicSource* m = HVEngine::HVMusicSource::instance.Get(); m && clip) m->PlayOneShot(clip, 1);
}
}  // namespace

// ---- the prism screen ------------------------------------------------------------------------

void LNTFFeature::Describe(platform::TypeBuilder<LNTFFeature>& t) {
  t.Attribute(HVEngine::HVModalComponentAttribute{true});
  t.Field("spinsReel1", &LNTFFeature::spinsReel1)
      .Field("spinsReel2", &LNTFFeature::spinsReel2)
      .Field("spinsReel3", &LNTFFeature::spinsReel3)
      .Field("spinsWonPopup", &LNTFFeature::spinsWonPopup)
      .Field("spinsAmmount", &LNTFFeature::spinsAmmount);
}

std::array<LNTFSpinFeatureReel*, 3> LNTFFeature::Reels() const {
  return {spinsReel1.Get(), spinsReel2.Get(), spinsReel3.Get()};
}

// Values must reach the reels before they land, as RandomizeReel reads bonus at that moment. A
// reel not set in the scene is skipped and leaves no mark in the report line.
void LNTFFeature::Start() {
  HVComponent::Start();
  const std::vector<std::string>& each = LNTFNetwork::freeSpinsEach;
  const std::array<LNTFSpinFeatureReel*, 3> reels = Reels();
  std::string values;
  for (std::size_t k = 0; k < reels.size(); ++k) {
    if (!reels[k]) continue;
    std::int64_t value = 0;
    // A prism without its value keeps its faces (a short list would index past its end).
    if (k >= each.size() || !platform::ParseInt64(each[k], value) || value < 1 || value > 1000) {
      platform::LogWarning("Lanternfall: prism " + std::to_string(k + 1) + " has no value in \"freespins_each\" (" +
                           std::to_string(each.size()) + " entries); it keeps its faces");
      // RandomizeReel takes -1 as "no value" and paints nothing; the "?" marks this prism in the
      // report.
      reels[k]->bonus = -1;
      values += " ?";
      continue;
    }
    // Materials count from 0 and values from 1: the entry "8" is stored as index 7, and Close adds
    // the 1 back when it compares.
    reels[k]->bonus = static_cast<int>(value) - 1;
    values += " " + each[k];
  }
  if (platform::GameObject* popup = spinsWonPopup.Get()) popup->SetActive(false);
  HVEngine::Gameplay::PickScreens::Register(this);
  report_.lines.push_back("prisms" + values + ": press start");
}

// Undoes the registration made in Start, while this object still exists.
void LNTFFeature::OnDestroy() {
  HVEngine::Gameplay::PickScreens::Unregister(this);
  HVComponent::OnDestroy();
}

// PickOpen rests on this result: once OnClick has deactivated the button's object, null comes back
// and the pick counts as closed.
platform::GameObject* LNTFFeature::StartButton() const {
  auto* begin = GetGameObject().GetComponentInChildren<LNTFBeginFeatureSpin>();
  if (!begin || !begin->GetGameObject().ActiveInHierarchy()) return nullptr;
  return &begin->GetGameObject();
}

// Testing for exactly 3 starts Close once, even if a further report came. Nothing resets the
// count, so one screen serves one round.
void LNTFFeature::ReelStopped() {
  if (++stoppedReels == 3) StartTask(Close(kCloseDelay), "Close");
}

// The popup and the report come first, then the wait, so the player can read the total before
// anything changes. The reels and labels are made ready before the fade takes the screen away.
platform::Task LNTFFeature::Close(float seconds) {
  if (platform::GameObject* popup = spinsWonPopup.Get()) popup->SetActive(true);
  if (platform::Label* label = spinsAmmount.Get()) label->SetText(std::to_string(HVSharedData::freeGames));
  // What the prisms show in front beside the server's values.
  std::string shown, server, failures;
  const std::vector<std::string>& each = LNTFNetwork::freeSpinsEach;
  const std::array<LNTFSpinFeatureReel*, 3> reels = Reels();
  for (std::size_t k = 0; k < reels.size(); ++k) {
    const LNTFReelRandomizer* r = reels[k] ? reels[k]->Randomizer() : nullptr;
    // Reads back the material really on the front face instead of trusting bonus. If face 2
    // carries material 4, the value is "5" and is compared as text with the server's entry; a face
    // that can't be read gives "?" and counts as a difference.
    const int material = r && reels[k]->frontFace >= 0 ? r->FaceMaterialIndex(reels[k]->frontFace) : -1;
    const std::string value = material >= 0 ? std::to_string(material + 1) : "?";
    const std::string want = k < each.size() ? each[k] : "none";
    shown += (k ? " " : "") + value;
    server += (k ? "," : "") + want;
    if (value != want)
      failures += " prism " + std::to_string(k + 1) + " shows " + value + ", the server's is " + want + ";";
  }
  report_.lines.push_back("prisms " + shown + ": " + std::to_string(HVSharedData::freeGames) + " free games (server " +
                          server + ")");
  if (!failures.empty()) report_.failures.push_back("the prisms differ from the server's values:" + failures);
  co_await platform::Seconds(seconds);
  // GetAllReelsets is a hook that may be unset; an empty list then skips the step below.
  const std::vector<HVEngine::Reelsets::Reelset*> all =
      HVSharedData::GetAllReelsets ? HVSharedData::GetAllReelsets() : std::vector<HVEngine::Reelsets::Reelset*>{};
  if (!all.empty() && all.front()) all.front()->ApplyReelIDs();
  // Turns the label content back on after StartFeature switched it off.
  if (auto* gameplay = GetInstance<LNTFGameplay>(false)) {
    gameplay->SetLabelContent(true);
    gameplay->SetObjectsState(true);
  }
  // The callback runs later, when the screen may already be gone, so it keeps a handle and looks
  // the screen up again instead of capturing this.
  const platform::Handle<LNTFFeature> self(this);
  auto* fade = HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition>([self] {
    if (LNTFFeature* screen = self.Get()) screen->Release();
  });
  // Pressed once the fade is over: a spin is refused while a transition runs.
  fade->onTransitionCompleted = [] {
    if (auto* button = GetInstance<LNTFSpinReelset>(false)) {
      // What held the button while the screen was open has gone: it is looked at again first.
      button->Activate(false);
      button->Spin();
    }
  };
}

// ---- a prism's faces ------------------------------------------------------------------------

void LNTFReelRandomizer::Describe(platform::TypeBuilder<LNTFReelRandomizer>& t) {
  t.Field("symbolMaterials", &LNTFReelRandomizer::symbolMaterials)
      .Field("reelLandSound", &LNTFReelRandomizer::reelLandSound);
}

void LNTFReelRandomizer::Awake() { Materials(); }

// FaceMaterialIndex knows a material by its address, so the same objects must be kept between
// painting and reading back. After a rebuild, faces painted earlier are no longer recognised until
// painted again.
const std::vector<std::shared_ptr<platform::Material>>& LNTFReelRandomizer::Materials() {
  // Built once from the scene's list (again when the list was changed since).
  if (materials_.size() != symbolMaterials.size()) {
    materials_.clear();
    for (const FaceMaterial& m : symbolMaterials)
      materials_.push_back(std::make_shared<platform::Material>(m.shader, m.name));
  }
  return materials_;
}

// With no value to show, a prism of six faces starts with a random material on each of them.
void LNTFReelRandomizer::Start() { Randomize(0, -1); }

// Indexes out of range are ignored, and Randomize relies on this when it passes -1 to leave a face
// alone. The list is read directly, so Materials must have run before.
void LNTFReelRandomizer::Paint(int face, int material) {
  platform::Transform& t = GetGameObject().GetTransform();
  if (face < 0 || face >= t.ChildCount() || material < 0 || static_cast<std::size_t>(material) >= materials_.size())
    return;
  if (auto* renderer = t.GetChild(face)->GetGameObject().GetComponent<platform::MeshRenderer>())
    renderer->SetSharedMaterial(materials_[static_cast<std::size_t>(material)]);
}

// With ten materials, random faces draw from indexes 0 to 8; index 9 appears only when it is the
// bonus itself. A bonus of 10 or more has no material, so the call returns before painting
// anything.
void LNTFReelRandomizer::Randomize(int face, int bonus) {
  const int count = static_cast<int>(Materials().size());
  // The last material is never drawn for a face of no value.
  const auto random = [count] { return platform::Random::Range(0, count - 1); };
  if (bonus >= count) {
    platform::LogWarning("Lanternfall: a prism value past its " + std::to_string(count) +
                         " materials; the prism keeps its faces");
    return;
  }
  // At first activation the landed face is a random one too.
  Paint(face, bonus >= 0 ? bonus : (count > 1 ? random() : -1));
  // With fewer than two materials there is none to draw from.
  if (count < 2) return;
  const int children = GetGameObject().GetTransform().ChildCount();
  // Walks round the prism from the face after the landed one, which keeps its value. With six
  // children and face 4, the faces painted are 5, 0, 1, 2 and 3.
  for (int i = 1; i < children; ++i) Paint((face + i) % kFaces, random());
}

// Compares addresses, not names: a face still carrying a material that Paint did not set gives -1.
int LNTFReelRandomizer::FaceMaterialIndex(int face) const {
  const platform::Transform& t = GetGameObject().GetTransform();
  if (face < 0 || face >= t.ChildCount()) return -1;
  const auto* renderer = t.GetChild(face)->GetGameObject().GetComponent<platform::MeshRenderer>();
  const platform::Material* shown = renderer ? renderer->SharedMaterial() : nullptr;
  for (std::size_t j = 0; shown && j < materials_.size(); ++j)
    if (materials_[j].get() == shown) return static_cast<int>(j);
  return -1;
}

void LNTFReelRandomizer::PlayLandSound() { PlayOnce(reelLandSound); }

// ---- a prism reel ------------------------------------------------------------------------

void LNTFSpinFeatureReel::Describe(platform::TypeBuilder<LNTFSpinFeatureReel>& t) {
  t.Field("target", &LNTFSpinFeatureReel::target)
      .Field("limit1", &LNTFSpinFeatureReel::limit1)
      .Field("limit2", &LNTFSpinFeatureReel::limit2)
      .Field("stopSound", &LNTFSpinFeatureReel::stopSound);
}

// Runs once the start button has enabled this component, so the turning time counts from the
// click.
void LNTFSpinFeatureReel::Start() {
  HVComponent::Start();
  StartTask(PlayTargetAnimation(), "PlayTargetAnimation");
}

// The randomizer sits on the reel's first child, and that child's own children are the faces.
LNTFReelRandomizer* LNTFSpinFeatureReel::Randomizer() const {
  const platform::Transform& t = GetGameObject().GetTransform();
  return t.ChildCount() > 0 ? t.GetChild(0)->GetGameObject().GetComponent<LNTFReelRandomizer>() : nullptr;
}

platform::Task LNTFSpinFeatureReel::PlayTargetAnimation() {
  co_await platform::Seconds(platform::Random::Range(limit1, limit2));
  // The turning clip is stopped before the landing, as it could otherwise overwrite the angle
  // RandomizeReel sets.
  if (auto* spinning = GetGameObject().GetComponent<platform::Animation>()) spinning->Stop();
  RandomizeReel();
  StartTask(PharaohReelStopped(), "PharaohReelStopped");
}

void LNTFSpinFeatureReel::RandomizeReel() {
  if (platform::Animation* landing = target.Get()) landing->Play();
  // For a = 2 the prism turns 120 degrees and face 6 - 2 = 4 is in front. For a = 0 the remainder
  // brings 6 back to face 0.
  const int a = platform::Random::Range(0, LNTFReelRandomizer::kFaces);
  GetGameObject().GetTransform().SetLocalEulerAngles({static_cast<float>(a * 60), 0, 0});
  // The face turned to the viewer by a turn of a sixths.
  frontFace = (LNTFReelRandomizer::kFaces - a) % LNTFReelRandomizer::kFaces;
  // Set before the early return below, so that Close can read the front face of a prism without a
  // value too.
  landed = true;
  if (bonus < 0) return;  // no value: the prism keeps its faces (logged when the screen opened)
  if (LNTFReelRandomizer* r = Randomizer())
    r->Randomize(frontFace, bonus);
  else
    platform::LogWarning("Lanternfall: a prism reel without its faces' randomizer");
}

// With the default limits a prism lands 2 to 4 s after the click and reports 3 s later, so the
// popup comes 5 to 7 s after the click.
platform::Task LNTFSpinFeatureReel::PharaohReelStopped() {
  co_await platform::Seconds(kReportDelay);
  PlayOnce(stopSound);
  if (auto* screen = GetInstance<LNTFFeature>(false)) screen->ReelStopped();
}

// ---- the start button ------------------------------------------------------------------------

void LNTFBeginFeatureSpin::Describe(platform::TypeBuilder<LNTFBeginFeatureSpin>& t) {
  t.Field("reel1", &LNTFBeginFeatureSpin::reel1)
      .Field("reel2", &LNTFBeginFeatureSpin::reel2)
      .Field("reel3", &LNTFBeginFeatureSpin::reel3)
      .Field("startSound", &LNTFBeginFeatureSpin::startSound)
      .Message("OnClick", &LNTFBeginFeatureSpin::OnClick);
}

void LNTFBeginFeatureSpin::OnClick() {
  // The turning clip starts before the reel is enabled, since enabling leads to the task that
  // stops it.
  for (const auto& h : {reel1, reel2, reel3})
    if (LNTFSpinFeatureReel* reel = h.Get()) {
      if (auto* spinning = reel->GetGameObject().GetComponent<platform::Animation>()) spinning->Play();
      reel->SetEnabled(true);
    }
  PlayOnce(startSound);
  GetGameObject().SetActive(false);
}

// ---- the multiplier display --------------------------------------------------------------------

void LNTFMultiplier::Describe(platform::TypeBuilder<LNTFMultiplier>& t) {
  t.Field("multiplierHolders", &LNTFMultiplier::multiplierHolders)
      .Field("multiplierHolder", &LNTFMultiplier::multiplierHolder);
}

// Runs from Start or from PrepareShow, whichever comes first. The flag keeps a later Start from
// hiding a holder that a show has already turned on.
void LNTFMultiplier::Link() {
  if (linked_) return;
  linked_ = true;
  for (const auto& h : multiplierHolders)
    if (platform::GameObject* go = h.Get()) go->SetActive(false);
  if (platform::GameObject* holder = multiplierHolder.Get()) anim = holder->GetComponent<platform::Animator>();
}

void LNTFMultiplier::Start() {
  MultiplierDisplay::Start();
  Link();
}

platform::Task LNTFMultiplier::ShowMultiplier(int n) {
  for (const auto& h : multiplierHolders)
    if (platform::GameObject* go = h.Get()) go->SetActive(false);
  co_await platform::NextFrame();
  // Cleared only after the frame's wait: until then AnimationPlaying must answer true, as the
  // animator may still report the end of the previous show.
  pending = false;
  // A value outside the list ends here with the holders hidden, and Shown then gives 0.
  const int i = IndexOf(n);
  if (i < 0) co_return;
  if (static_cast<std::size_t>(i) < multiplierHolders.size())
    if (platform::GameObject* go = multiplierHolders[static_cast<std::size_t>(i)].Get()) go->SetActive(true);
  if (platform::Animator* a = anim.Get()) {
    // EndAnimation may have left the speed at 2, so each show sets it back and plays its state
    // from the beginning.
    a->SetSpeed(1);
    a->Play(kShowState, -1, 0);
  }
}

bool LNTFMultiplier::AnimationPlaying() const {
  if (pending) return true;
  const platform::Animator* a = anim.Get();
  // Without an animator, or a show state of no length, nothing would ever end the wait.
  if (!a || a->CurrentState().empty() || a->StateLength(a->CurrentState()) <= 0) return false;
  // Normalized time runs from 0 to 1 over one pass: 0.5 is halfway and still playing, 1 is done.
  return a->NormalizedTime() < 1;
}

// Hurries the show instead of cutting it: a remaining second takes half a second, and
// AnimationPlaying then turns false by itself.
void LNTFMultiplier::EndAnimation() {
  if (platform::Animator* a = anim.Get()) a->SetSpeed(2);
}

// Holders and values pair up by index, so the search stops at the shorter list. ActiveSelf ignores
// the parents, so a holder counts even while its parent is inactive.
int LNTFMultiplier::Shown() const {
  for (std::size_t i = 0; i < multiplierHolders.size() && i < posibleMultipliers.size(); ++i)
    if (const platform::GameObject* go = multiplierHolders[i].Get(); go && go->ActiveSelf())
      return posibleMultipliers[i];
  return 0;
}

}  // namespace HVGS::Lanternfall
