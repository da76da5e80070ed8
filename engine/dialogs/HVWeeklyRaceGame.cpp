/*
 * Runs the in-game race badge from two shared values, the race end and the player's place. Start
 * shows the badge and then listens to both values, while a task begun in OnEnable keeps asking the
 * network for fresh ones. The flag canShow tells hidden from shown, so that neither animation is
 * played twice in a row.
 */
#include "engine/dialogs/HVWeeklyRaceGame.h"

#include <string>

#include "engine/core/HVSharedData.h"
#include "engine/network/HVNetwork.h"
#include "engine/network/PlayerServicesPort.h"

namespace HVEngine::Dialogs {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::playerServices.ShowWeeklyRaceGame = [] { HVComponent::GetInstance<HVWeeklyRaceGame>(true, true); };
  return true;
}();
}  // namespace

void HVWeeklyRaceGame::Start() {
  HVComponent::Start();
  Show();
  HVSharedData::WeeklyRaceEnd.RegisterListener(this, [this](const std::int64_t& end) { UpdateDisplay(end); });
  // Both listeners end in UpdateDisplay, so a 0 from either value releases the badge.
  HVSharedData::WeeklyRaceRank.RegisterListener(this, [this](const std::int32_t& rank) { UpdateDisplay(rank); });
  if (HVSharedData::WeeklyRaceEnd.Value() != 0)
    UpdateRankLabel();
  else
    Release();
}

void HVWeeklyRaceGame::OnEnable() {
  HVComponent::OnEnable();
  StartTask(RefreshRank(), "RefreshRank");
}

void HVWeeklyRaceGame::UpdateDisplay(std::int64_t value) {
  if (value != 0)
    UpdateRankLabel();
  else
    Release();
}

void HVWeeklyRaceGame::UpdateRankLabel() {
  const std::int32_t rank = HVSharedData::WeeklyRaceRank.Value();
  // lastRank starts at the largest 32-bit value, so the first real place differs from it and is
  // drawn. A place of 0 is remembered but leaves the label's text alone.
  if (rank == lastRank) return;
  lastRank = rank;
  if (rank > 0 && !HVComponentExtensions::isNull(rankLabel)) rankLabel->SetText(std::to_string(rank));
}

void HVWeeklyRaceGame::Play(const char* clip) {
  platform::Animation* animation = HVComponentExtensions::isNull(panelAnimation)
                                       ? GetGameObject().GetComponent<platform::Animation>()
                                       : panelAnimation;
  if (animation) animation->Play(clip);
}

void HVWeeklyRaceGame::Show() {
  if (HVSharedData::WeeklyRaceEnd.Value() == 0 || !canShow) return;
  canShow = false;
  Play("WR_ShowGameSurface");
}

void HVWeeklyRaceGame::Hide() {
  // Already hidden: later spins must not replay the hide animation.
  if (canShow) return;
  canShow = true;
  Play("WR_HideGameSurface");
}

platform::Task HVWeeklyRaceGame::RefreshRank() {
  while (true) {
    // Without a player network this round is skipped, and the loop tries again after the wait.
    if (auto* net = dynamic_cast<Network::HVNetworkPlayer*>(Network::HVNetworkCore::Instance()))
      net->RefreshWeeklyRace(nullptr);
    co_await platform::Seconds(kRefreshSeconds);
  }
}

}  // namespace HVEngine::Dialogs
