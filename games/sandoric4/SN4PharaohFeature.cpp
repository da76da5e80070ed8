/*
 * Plays the prism screen, where the reels seem to land by chance but show values the server has
 * already fixed. Start turns those values into picture numbers, the start button enables the
 * reels, and each one lands after a random time or when the stop button is pressed. Landings are
 * counted by ReelStopped; at the full count the screen compares what is shown with the server's
 * values, fades out and presses spin for the first free game.
 */
#include "games/sandoric4/SN4PharaohFeature.h"

#include <algorithm>

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/reelsets/Reelset.h"
#include "games/sandoric4/SN4Gameplay.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/media/Animation.h"
#include "platform/media/MeshRenderer.h"

namespace HVGS::Sandoric4 {

using HVEngine::HVMusicSource;

namespace {

void PlayOnce(const platform::AudioClipPtr& clip) {
  if (HVMusicSource* m = HVMusicSource::instance.Get(); m && clip) m->PlayOneShot(clip, 1);
}

void PlayAnimation(const platform::Handle<platform::GameObject>& h) {
  if (platform::GameObject* go = h.Get())
    if (auto* a = go->GetComponent<platform::Animation>()) a->Play();
}

// The position here is the picture's number on the spins prism, so the order must match that
// prism's materials. It is read both ways: 14 spins give face 2, and face 2 reads back as 14.
constexpr int kSpinsFaces[] = {10, 12, 14, 16, 18};

}  // namespace

// ---- the screen -------------------------------------------------------------------------

void SN4PharaohFeature::ResetStatics() {
  spins = 0;
  multiplier = 1;
  reel3wild = reel4wild = reel5wild = false;
  serverWilds.clear();
}

void SN4PharaohFeature::Describe(platform::TypeBuilder<SN4PharaohFeature>& t) {
  t.Attribute(HVEngine::HV2DAttribute{false});
  t.Attribute(HVEngine::HVModalComponentAttribute{true});
  t.Field("spinsReel", &SN4PharaohFeature::spinsReel)
      .Field("multiReel", &SN4PharaohFeature::multiReel)
      .Field("wild1Reel", &SN4PharaohFeature::wild1Reel)
      .Field("wild2Reel", &SN4PharaohFeature::wild2Reel)
      .Message("ReelStopped", &SN4PharaohFeature::ReelStopped);
}

// A count that is on no face, such as 11, gives none. The reel then keeps the bonus it had, and
// Report records the difference.
std::optional<int> SN4PharaohFeature::SpinsFace(int count) {
  for (int i = 0; i < 5; ++i)
    if (kSpinsFaces[i] == count) return i;
  return std::nullopt;
}

// The bonus values must be in place before the start button enables the reels, because a reel
// reads its bonus when it lands.
void SN4PharaohFeature::Start() {
  HVComponent::Start();
  HVEngine::Gameplay::PickScreens::Register(this);
  // Picture 0 stands for x1, so a multiplier of 3 becomes picture 2; Report adds the 1 back.
  if (SN4SpinFeatureReel* r = multiReel.Get()) r->bonus = std::max(0, multiplier - 1);
  if (SN4SpinFeatureReel* r = spinsReel.Get())
    if (const std::optional<int> face = SpinsFace(spins)) r->bonus = *face;
  // This prism shows no wild, reel 3 or reel 4 as pictures 0, 1 and 2. It cannot show both reels,
  // so 4 wins when both are set.
  if (SN4SpinFeatureReel* r = wild1Reel.Get()) r->bonus = reel4wild ? 2 : reel3wild ? 1 : 0;
  if (SN4SpinFeatureReel* r = wild2Reel.Get()) r->bonus = reel5wild ? 1 : 0;
  if (spins > 0)
    freeGames = spins;
  else
    // The server's count stands: a prism cannot take the free games away.
    platform::LogWarning("Sandoric4: the feature has no positive \"freespins\"; the free games stay " +
                         std::to_string(freeGames));
}

void SN4PharaohFeature::OnDestroy() {
  HVEngine::Gameplay::PickScreens::Unregister(this);
  HVComponent::OnDestroy();
}

// Gives the first start button that can be pressed right now: not yet used, its collider on and
// able to receive input. Once the screen is closing there is none.
platform::GameObject* SN4PharaohFeature::StartButton() const {
  if (closing_) return nullptr;
  for (auto* begin : GetGameObject().GetComponentsInChildren<SN4BeginPharaohSpin>()) {
    auto* collider = begin->GetGameObject().GetComponent<platform::Collider>();
    if (!begin->pressed && collider && collider->Enabled() && platform::Input::CanReceive(begin->GetGameObject()))
      return &begin->GetGameObject();
  }
  return nullptr;
}

// Testing for the exact count means later reports cannot start a second close. Report runs before
// the close, while the faces can still be read.
void SN4PharaohFeature::ReelStopped() {
  ++stoppedReels;
  if (stoppedReels != kReels) return;
  Report();
  StartTask(Close(kCloseDelay), "Close");
}

// Reads the pictures back from the prisms instead of trusting the bonus values, so a wrong
// material list or a clamped face shows up here. A prism that is missing or has not landed reads
// as -1.
void SN4PharaohFeature::Report() {
  const auto front = [](const platform::Handle<SN4SpinFeatureReel>& h) {
    const SN4SpinFeatureReel* r = h.Get();
    return r ? r->FrontMaterial() : -1;
  };
  const int s = front(spinsReel), m = front(multiReel), w1 = front(wild1Reel), w2 = front(wild2Reel);
  const int shownSpins = s >= 0 && s < 5 ? kSpinsFaces[s] : -1;
  const int shownMulti = m >= 0 ? m + 1 : -1;
  std::string shownWilds;
  if (w1 == 1) shownWilds += "3";
  if (w1 == 2) shownWilds += "4";
  if (w2 == 1) shownWilds += (shownWilds.empty() ? "" : " ") + std::string("5");
  std::string serverText;
  for (const char* r : {"3", "4", "5"})
    if (serverWilds.find(*r) != std::string::npos) serverText += (serverText.empty() ? "" : ",") + std::string(r);
  report_.lines.push_back("prisms: " + std::to_string(shownSpins) + " spins x" + std::to_string(shownMulti) +
                          (shownWilds.empty() ? ", no wild reels" : ", reels " + shownWilds + " wild") + " (server " +
                          std::to_string(spins) + ", " + std::to_string(multiplier) + ", " +
                          (serverText.empty() ? std::string("none") : serverText) + ")");
  // The first prism holds one reel at most, so a server text with both 3 and 4 is reported as a
  // mismatch whatever it shows. With "4,5" the match needs pictures 2 and 1.
  const bool wildsMatch = (w1 == 2) == reel4wild && (w1 == 1) == (reel3wild && !reel4wild) && (w2 == 1) == reel5wild &&
                          !(reel3wild && reel4wild);
  // The lowest picture is x1, so a server multiplier of 0 is compared as 1.
  if (shownSpins != spins || shownMulti != std::max(1, multiplier) || !wildsMatch)
    report_.failures.push_back("the prisms show " + std::to_string(shownSpins) + " spins x" +
                               std::to_string(shownMulti) + " with reels '" + shownWilds + "' wild, the server's are " +
                               std::to_string(spins) + " x" + std::to_string(multiplier) + " with '" + serverText + "'");
}

// The flag is set before the wait, so StartButton offers nothing from this moment on.
platform::Task SN4PharaohFeature::Close(float delay) {
  closing_ = true;
  co_await platform::Seconds(delay);
  winMultiplier = static_cast<float>(multiplier);
  const std::vector<HVEngine::Reelsets::Reelset*> all =
      GetAllReelsets ? GetAllReelsets() : std::vector<HVEngine::Reelsets::Reelset*>{};
  if (!all.empty() && all.front()) all.front()->ApplyReelIDs();
  auto* game = GetInstance<SN4Gameplay>(false);
  if (game) {
    game->SetLabelContent(true);
    game->SetObjectsState(true);
  }
  auto* fade = HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition>(
      static_cast<HVEngine::HVComponent*>(this));
  // The handle covers a screen that has gone before the fade completes. Release has to come before
  // Spin, because SN4SpinReelset::BeforeSpin holds back every request while this screen exists.
  fade->onTransitionCompleted = [self = platform::Handle<SN4PharaohFeature>(this)] {
    if (SN4PharaohFeature* s = self.Get()) s->Release();
    if (auto* button = GetInstance<HVEngine::Gameplay::DefaultSpinReelset>(false)) {
      button->Activate(false);
      button->Spin();
    }
  };
}

// ---- a prism's faces ------------------------------------------------------------------------

void SN4ReelsRandomizer::Describe(platform::TypeBuilder<SN4ReelsRandomizer>& t) {
  t.Field("symbolMaterials", &SN4ReelsRandomizer::symbolMaterials)
      .Field("reelLandSound", &SN4ReelsRandomizer::reelLandSound)
      .Message("PlayLandSound", &SN4ReelsRandomizer::PlayLandSound);
}

// Builds one material object per name, in list order. FaceMaterial later finds a picture by
// comparing these pointers, so faces must be given these very objects and not copies.
void SN4ReelsRandomizer::Awake() {
  materials_.clear();
  for (const std::string& name : symbolMaterials) materials_.push_back(std::make_shared<platform::Material>("Standard", name));
}

// The picture before any spin is the first of two, or else the last. An empty list yields -1 here,
// which does no harm because Randomize returns before using it.
void SN4ReelsRandomizer::Start() {
  Randomize(0, materials_.size() == 2 ? 0 : static_cast<int>(materials_.size()) - 1);
}

// A face's number is its place among the child objects, so reordering the children changes which
// picture comes to the front. Numbers out of range change nothing.
void SN4ReelsRandomizer::SetFace(int face, int material) {
  platform::Transform& t = GetTransform();
  if (face < 0 || face >= t.ChildCount() || material < 0 || material >= static_cast<int>(materials_.size())) return;
  platform::GameObject& go = t.GetChild(face)->GetGameObject();
  auto* renderer = go.GetComponent<platform::MeshRenderer>();
  if (!renderer) renderer = go.AddComponent<platform::MeshRenderer>();
  renderer->material = materials_[static_cast<std::size_t>(material)];
}

// Gives -1 for a face with no renderer, or with a material that did not come from this prism's
// list.
int SN4ReelsRandomizer::FaceMaterial(int face) const {
  const platform::Transform& t = GetTransform();
  if (face < 0 || face >= t.ChildCount()) return -1;
  const auto* renderer = t.GetChild(face)->GetGameObject().GetComponent<platform::MeshRenderer>();
  if (!renderer) return -1;
  for (std::size_t i = 0; i < materials_.size(); ++i)
    if (materials_[i] == renderer->material) return static_cast<int>(i);
  return -1;
}

// Puts the wanted picture on face id and fills the other faces around it.
void SN4ReelsRandomizer::Randomize(int id, int bonus) {
  const int count = static_cast<int>(materials_.size());
  if (count == 0) {
    platform::LogWarning("Sandoric4: prism '" + GetGameObject().Name() + "' has no face materials");
    return;
  }
  // With 5 materials, a bonus of 7 is drawn as 4. The reel still lands, and Report sees the
  // difference.
  if (bonus < 0 || bonus >= count) {
    platform::LogWarning("Sandoric4: face " + std::to_string(bonus) + " is past the " + std::to_string(count) +
                         " materials of prism '" + GetGameObject().Name() + "'; clamped");
    bonus = std::clamp(bonus, 0, count - 1);
  }
  // The double modulo also brings negative numbers into range: with six faces, -1 becomes 5.
  id = ((id % kFaces) + kFaces) % kFaces;
  SetFace(id, bonus);
  for (int i = 1; i < kFaces; ++i) {
    const int face = (id + i) % kFaces;
    if (count == 2) {
      // Two pictures alternate around the prism: with bonus 1 the next face gets 0, the one after
      // it 1, and so on.
      SetFace(face, (bonus + i) % 2);
    } else if (count == 1) {
      // No decoy to draw: every face shows the one picture.
      SetFace(face, 0);
    } else {
      SetFace(face, platform::Random::Range(0, count - 1));
    }
  }
  if (count == 1) platform::LogWarning("Sandoric4: prism '" + GetGameObject().Name() + "' has one material; no decoys");
}

void SN4ReelsRandomizer::PlayLandSound() { PlayOnce(reelLandSound); }

// ---- one prism reel ----------------------------------------------------------------------------

void SN4SpinFeatureReel::Describe(platform::TypeBuilder<SN4SpinFeatureReel>& t) {
  t.Field("target", &SN4SpinFeatureReel::target)
      .Field("limit1", &SN4SpinFeatureReel::limit1)
      .Field("limit2", &SN4SpinFeatureReel::limit2)
      .Field("stopButton", &SN4SpinFeatureReel::stopButton)
      .Message("EnableTargetObject", &SN4SpinFeatureReel::EnableTargetObject);
}

// The prism must be the first child of the reel; with no child or no randomizer on it, the callers
// go without.
SN4ReelsRandomizer* SN4SpinFeatureReel::Prism() const {
  const platform::Transform& t = GetTransform();
  return t.ChildCount() > 0 ? t.GetChild(0)->GetGameObject().GetComponent<SN4ReelsRandomizer>() : nullptr;
}

// Runs its work once only, as a second enabling would register the reel twice and start its timers
// again. The start button enables its reels in one go, so they are all counted in runningReels
// before the first delay ends.
void SN4SpinFeatureReel::OnEnable() {
  HVComponent::OnEnable();
  if (enabledOnce_) return;
  enabledOnce_ = true;
  if (SN4StopPharaohSpin* stop = stopButton.Get()) {
    ++stop->runningReels;
    stop->reels.emplace_back(this);
  }
  StartTask(CountRunning(), "CountRunning");
  StartTask(PlayTargetAnimation(), "PlayTargetAnimation");
}

// The count is of reels still inside their opening delay, not of reels turning. The last one to
// leave it brings up the stop button.
platform::Task SN4SpinFeatureReel::CountRunning() {
  co_await platform::Seconds(kStopButtonDelay);
  if (SN4StopPharaohSpin* stop = stopButton.Get())
    if (--stop->runningReels == 0) stop->Activate();
}

platform::Task SN4SpinFeatureReel::PlayTargetAnimation() {
  // Taking the smaller and larger limit lets the scene give the two in either order.
  co_await platform::Seconds(platform::Random::Range(std::min(limit1, limit2), std::max(limit1, limit2)));
  if (auto* a = GetGameObject().GetComponent<platform::Animation>()) a->Stop();
  RandomizeReel();
  // The report waits in a task of its own so that StopReel can cancel it by name and report at
  // once.
  StartTask(PharaohReelStopped(), "PharaohReelStopped");
}

platform::Task SN4SpinFeatureReel::PharaohReelStopped() {
  co_await platform::Seconds(kReportDelay);
  if (auto* screen = GetInstance<SN4PharaohFeature>(false)) screen->ReelStopped();
}

void SN4SpinFeatureReel::RandomizeReel() {
  if (platform::GameObject* go = target.Get())
    if (auto* a = go->GetComponent<platform::Animation>()) a->Play();
  // Only the resting angle is random. The picture is put on whichever face that angle turns to the
  // front: a turn of 2 is 120 degrees and brings face 4 forward, a turn of 0 leaves face 0.
  // FrontMaterial uses the same sum, so the two must change together.
  const int a = platform::Random::Range(0, SN4ReelsRandomizer::kFaces);
  landedTurn = a;
  GetTransform().SetLocalEulerAngles({60.0f * static_cast<float>(a), 0, 0});
  if (SN4ReelsRandomizer* prism = Prism()) prism->Randomize((SN4ReelsRandomizer::kFaces - a) % SN4ReelsRandomizer::kFaces, bonus);
}

// Cuts short whatever stage the reel is in. A turning reel lands now and its timer is stopped, so
// it cannot land a second time.
void SN4SpinFeatureReel::StopReel() {
  auto* spin = GetGameObject().GetComponent<platform::Animation>();
  if (spin && spin->IsPlaying()) {
    StopTask("PlayTargetAnimation");
    spin->Stop();
    RandomizeReel();
  } else if (landedTurn < 0) {
    // Not spinning and not landed (no spin clip): it lands now.
    StopTask("PlayTargetAnimation");
    RandomizeReel();
  } else {
    // Already landed: the waiting report is cancelled, since the call at the end of this method
    // makes it.
    StopTask("PharaohReelStopped");
  }
  // Moves the target's clip forward to its closing part, never back. If the tail were 1 s of a 3 s
  // clip, a clip at 0.5 s would jump to 2 s and one at 2.5 s would play on.
  if (platform::GameObject* go = target.Get())
    if (auto* a = go->GetComponent<platform::Animation>())
      if (platform::AnimationState* s = a->Clip() ? a->State(a->Clip()->name) : nullptr)
        if (s->Time() < s->Length() - kTargetTail) s->SetTime(std::max(0.0f, s->Length() - kTargetTail));
  if (auto* screen = GetInstance<SN4PharaohFeature>(false)) screen->ReelStopped();
}

void SN4SpinFeatureReel::EnableTargetObject() {
  if (platform::GameObject* go = target.Get()) go->SetActive(true);
}

// A reel that has not landed gives -1, because landedTurn is negative until RandomizeReel sets it.
int SN4SpinFeatureReel::FrontMaterial() const {
  const SN4ReelsRandomizer* prism = Prism();
  if (!prism || landedTurn < 0) return -1;
  return prism->FaceMaterial((SN4ReelsRandomizer::kFaces - landedTurn) % SN4ReelsRandomizer::kFaces);
}

// ---- the buttons ------------------------------------------------------------------------------

void SN4BeginPharaohSpin::Describe(platform::TypeBuilder<SN4BeginPharaohSpin>& t) {
  t.Field("leftHandle", &SN4BeginPharaohSpin::leftHandle)
      .Field("rightHandle", &SN4BeginPharaohSpin::rightHandle)
      .Field("spins", &SN4BeginPharaohSpin::spins)
      .Field("multiplier", &SN4BeginPharaohSpin::multiplier)
      .Field("wilds1", &SN4BeginPharaohSpin::wilds1)
      .Field("wilds2", &SN4BeginPharaohSpin::wilds2)
      .Field("startSound", &SN4BeginPharaohSpin::startSound)
      .Message("OnClick", &SN4BeginPharaohSpin::OnClick);
}

// Enabling a reel component is what starts it, through its OnEnable, so the reels have to be
// disabled in the scene until this press.
void SN4BeginPharaohSpin::OnClick() {
  if (pressed) return;
  pressed = true;
  // The clips started on the reels here are the ones StopReel checks to see whether a reel is
  // still turning.
  for (const auto* h : {&leftHandle, &rightHandle, &spins, &multiplier, &wilds1, &wilds2}) PlayAnimation(*h);
  for (const auto* h : {&spins, &multiplier, &wilds1, &wilds2})
    if (platform::GameObject* go = h->Get())
      if (auto* reel = go->GetComponent<SN4SpinFeatureReel>()) reel->SetEnabled(true);
  PlayOnce(startSound);
  // With its collider off the button takes no more input, and StartButton passes over it.
  if (auto* collider = GetGameObject().GetComponent<platform::Collider>()) collider->SetEnabled(false);
}

void SN4StopPharaohSpin::Describe(platform::TypeBuilder<SN4StopPharaohSpin>& t) {
  t.Field("spinButton", &SN4StopPharaohSpin::spinButton).Message("OnClick", &SN4StopPharaohSpin::OnClick);
}

void SN4StopPharaohSpin::Activate() {
  GetGameObject().SetActive(true);
  StartTask(HideStartLater(), "HideStartLater");
}

// Both buttons are up for one frame before the start button goes.
platform::Task SN4StopPharaohSpin::HideStartLater() {
  co_await platform::NextFrame();
  if (SN4BeginPharaohSpin* start = spinButton.Get()) start->GetGameObject().SetActive(false);
}

// Reels stop in the order they registered. The report that completes the count starts the screen's
// close from inside this loop.
void SN4StopPharaohSpin::OnClick() {
  if (pressed) return;
  pressed = true;
  if (auto* collider = GetGameObject().GetComponent<platform::Collider>()) collider->SetEnabled(false);
  // A reel may go with its screen: each is looked up again.
  const std::vector<platform::Handle<SN4SpinFeatureReel>> list = reels;
  for (const auto& h : list)
    if (SN4SpinFeatureReel* reel = h.Get()) reel->StopReel();
}

}  // namespace HVGS::Sandoric4
