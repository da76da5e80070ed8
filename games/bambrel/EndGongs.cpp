/*
 * Runs the end screen as a countdown over four gongs. Start gives each gong its reelset index and
 * outcome and plays its clips; the clips' face events then reach BMLGong, which picks the stopping
 * face and reports back once. A gong missing from the scene reports through a short task instead,
 * so the countdown still reaches zero. The last report pays the counters' sum, checks it and the
 * winners against the server's figures, and starts the delayed fade that releases the screen.
 */
#include "games/bambrel/EndGongs.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/PlayReport.h"
#include "games/bambrel/Gameplay.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/media/Animation.h"
#include "platform/media/AudioSource.h"

namespace HVGS::Bambrel {

using HVEngine::FormatExtensions;
using HVEngine::Gameplay::PlayReport;

namespace {
// Joins with single spaces for the report: {0, 2} gives "0 2", and an empty list gives "none".
std::string Indices(const std::vector<int>& list) {
  std::string out;
  for (const int i : list) out += (out.empty() ? "" : " ") + std::to_string(i);
  return out.empty() ? "none" : out;
}
}  // namespace

void BMLFeatureGongs::ResetStatics() { reels_counted.clear(); }

void BMLFeatureGongs::Describe(platform::TypeBuilder<BMLFeatureGongs>& t) {
  t.Attribute(HVEngine::HVModalComponentAttribute{true});
  t.Attribute(HVEngine::HV3DAttribute{true});
  t.Field("stopSound", &BMLFeatureGongs::stopSound);
}

// "0,2" gives "0" and "2". An empty text gives one empty string, not an empty list; callers
// compare the parts with index texts, so it matches no reelset.
std::vector<std::string> BMLFeatureGongs::CountedIndices() {
  std::vector<std::string> out;
  std::string_view text = reels_counted;
  while (true) {
    const std::size_t comma = text.find(',');
    out.emplace_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return out;
    text.remove_prefix(comma + 1);
  }
}

void BMLFeatureGongs::Start() {
  HVComponent::Start();
  // Set before the loop because every gong, turning or missing, takes one off this count when it
  // completes.
  gongsSpinning = kGongs;
  const std::vector<std::string> counted = CountedIndices();
  for (int p = 0; p < kGongs; ++p) {
    platform::GameObject* gong = GetGameObject().FindChild("Gong" + std::to_string(p + 1));
    platform::GameObject* face =
        gong && gong->GetTransform().ChildCount() > 0 ? &gong->GetTransform().GetChild(0)->GetGameObject() : nullptr;
    BMLGong* g = face ? face->GetComponent<BMLGong>() : nullptr;
    // Compared as text, so an entry must be the bare number: "2" matches gong 3, while " 2"
    // matches none.
    const bool won = std::find(counted.begin(), counted.end(), std::to_string(p)) != counted.end();
    if (!g) {
      // A gong the scene lacks cannot turn: it counts as stopped on its face.
      platform::LogWarning("Bambrel: the end gongs have no turning Gong" + std::to_string(p + 1));
      StartTask(CompleteLater(p, won));
      continue;
    }
    // Index and outcome must be in place before the clips play, since their face events read both.
    g->index = p;
    g->shouldWin = won;
    if (auto* a = gong->GetComponent<platform::Animation>()) a->Play();
    if (auto* a = face->GetComponent<platform::Animation>()) a->Play();
  }
  if (auto* source = GetGameObject().GetComponent<platform::AudioSource>())
    if (HVEngine::HVMusicSource* m = HVEngine::HVMusicSource::instance.Get(); m && source->Clip())
      m->PlayOneShot(source->Clip(), 1);
}

void BMLFeatureGongs::GongCompleted(int index, bool won) {
  if (HVEngine::HVMusicSource* m = HVEngine::HVMusicSource::instance.Get(); m && stopSound)
    m->PlaySound(stopSound, false, true, nullptr, 1);
  (won ? won_ : lost_).push_back(index);
  // Relies on one report per gong: a second report from the same gong would bring the count to
  // zero while another still turns.
  --gongsSpinning;
  if (gongsSpinning != 0) return;
  AwardWins();
  StartTask(RemoveGongs(), "RemoveGongs");
}

void BMLFeatureGongs::AwardWins() {
  const double sum = Gameplay::CounterSum(true);
  const double server = Gameplay::ServerSum(true);
  // Gongs stop in any order, so both lists are sorted for the report and for the comparison with
  // the server's list.
  std::sort(won_.begin(), won_.end());
  std::sort(lost_.begin(), lost_.end());
  PlayReport::Line("gongs: won " + Indices(won_) + ", lost " + Indices(lost_) + ": paid " +
                   FormatExtensions::FormatNumber(sum) + " (server " + FormatExtensions::FormatNumber(server) + ")");
  std::vector<int> counted;
  // Keeps just the entries that name reelsets 0 to 3. Duplicates stay, so "1,1" becomes {1, 1} and
  // is reported as different from a single win of 1.
  for (const std::string& s : CountedIndices())
    for (int i = 0; i < kGongs; ++i)
      if (s == std::to_string(i)) counted.push_back(i);
  std::sort(counted.begin(), counted.end());
  if (counted != won_)
    PlayReport::Failure("the gongs win " + Indices(won_) + ", the server counts " + Indices(counted));
  // A mismatch is only reported; the counters' sum is paid either way. Totals of 10.00 and 10.004
  // pass, 10.00 and 10.01 do not.
  if (std::abs(sum - server) > kCoinSlack)
    PlayReport::Failure("the gongs pay " + FormatExtensions::FormatNumber(sum) + ", the server paid " +
                        FormatExtensions::FormatNumber(server));
  if (sum != 0) playerWin.SetValue(playerWin.Value() + sum);
}

// The one-frame wait keeps the countdown, and with it the payout, out of Start even when all four
// gongs are missing.
platform::Task BMLFeatureGongs::CompleteLater(int index, bool won) {
  co_await platform::NextFrame();
  GongCompleted(index, won);
}

platform::Task BMLFeatureGongs::RemoveGongs() {
  co_await platform::Seconds(kRemoveDelay);
  auto* fade = HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition>(
      static_cast<HVEngine::HVComponent*>(this));
  // The fade may finish after this screen has gone, so it holds a handle; the feature is
  // deactivated in either case.
  fade->onTransitionCompleted = [self = platform::Handle<BMLFeatureGongs>(this)] {
    if (BMLFeatureGongs* s = self.Get()) s->Release();
    if (auto* game = GetInstance<Gameplay>(false)) game->DeactivateFeature();
  };
}

// ---- a gong ----------------------------------------------------------------------------------

void BMLGong::Describe(platform::TypeBuilder<BMLGong>& t) {
  t.Message("ShowWin", &BMLGong::ShowWin).Message("ShowLose", &BMLGong::ShowLose);
}

void BMLGong::Face(bool winFace) {
  // A stopped gong is counted once, whatever its clips still fire.
  if (stopped_) return;
  ++events_;
  // From 6, the first six events leave 5 down to 0, and the seventh gives -1, the first value that
  // allows a stop.
  --minSpins;
  bool stop = minSpins < 0 && shouldWin == winFace && platform::Random::Range(0, 2) == 0;
  if (!stop && events_ >= kMaxFaceEvents) {
    // Its clips may never bring its own face: it stops there all the same.
    platform::LogWarning("Bambrel: gong " + std::to_string(index + 1) + " stopped on its face after " +
                         std::to_string(events_) + " face events");
    stop = true;
    // The reported face must be the gong's own outcome, not the face that happened to fire the
    // last event.
    winFace = shouldWin;
  }
  if (!stop) return;
  // Set before the clip is stopped and the screen told, so an event raised by either is ignored.
  stopped_ = true;
  if (auto* a = GetGameObject().GetComponent<platform::Animation>()) a->Stop();
  if (auto* gongs = HVEngine::HVComponent::GetInstance<BMLFeatureGongs>(false)) gongs->GongCompleted(index, winFace);
}

}  // namespace HVGS::Bambrel
