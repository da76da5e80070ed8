#include "engine/dialogs/HVWeeklyRaceGame.h"

#include <string>

#include "engine/core/HVSharedData.h"
#include "engine/network/HVNetwork.h"
#include "platform/media/Animation.h"

namespace HVEngine::Dialogs {

void HVWeeklyRaceGame::Start() {
  HVComponent::Start();
  HVSharedData::WeeklyRaceRank.RegisterListener(this, [this](const std::int32_t&) { Redraw(); });
  HVSharedData::WeeklyRaceEnd.RegisterListener(this, [this](const std::int64_t&) { Redraw(); });
  Redraw();
  StartTask(RefreshRank(), "RefreshRank");
}

void HVWeeklyRaceGame::Redraw() {
  const std::int32_t rank = HVSharedData::WeeklyRaceRank.Value();
  if (rank == 0 || HVSharedData::WeeklyRaceEnd.Value() == 0) {
    Release();
    return;
  }
  if (!HVComponentExtensions::isNull(rankLabel)) rankLabel->SetText(std::to_string(rank));
}

void HVWeeklyRaceGame::Hide() {
  if (auto* animation = GetGameObject().GetComponent<platform::Animation>()) animation->Play("WR_HideGameSurface");
}

platform::Task HVWeeklyRaceGame::RefreshRank() {
  while (true) {
    if (auto* net = dynamic_cast<Network::HVNetworkPlayer*>(Network::HVNetworkCore::Instance()))
      net->RefreshWeeklyRace(nullptr);
    co_await platform::Seconds(kRefreshSeconds);
  }
}

}  // namespace HVEngine::Dialogs
