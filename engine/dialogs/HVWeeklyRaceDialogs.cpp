#include "engine/dialogs/HVWeeklyRaceDialogs.h"

#include "engine/core/FormatExtensions.h"
#include "engine/network/PlayerNetworkPort.h"

namespace HVEngine::Dialogs {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  auto& port = Network::playerNetwork;
  port.SetWeeklyRaceRankings = [](std::optional<Network::WeeklyRaceResponse> info) {
    HVWeeklyRaceRankings::SetInfo(std::move(info));
  };
  port.ShowWeeklyRaceWon = [](std::int32_t rank, double prize) {
    HVWeeklyRaceWon::rank = rank;
    HVWeeklyRaceWon::prize = prize;
    HVComponent::GetInstance<HVWeeklyRaceWon>(true, true);
  };
  port.ShowWeeklyRaceStart = [] { HVComponent::GetInstance<HVWeeklyRaceStart>(true, true); };
  return true;
}();
}  // namespace

void HVWeeklyRaceRankings::ResetStatics() { info_.reset(); }

void HVWeeklyRaceWon::ResetStatics() {
  rank = 0;
  prize = 0;
}

void HVWeeklyRaceRankings::SetInfo(std::optional<Network::WeeklyRaceResponse> value) {
  info_ = std::move(value);
  HVWeeklyRaceRankings* dialog = GetInstance<HVWeeklyRaceRankings>(false, true);
  if (!dialog) return;
  if (info_)
    dialog->Redraw();
  else
    dialog->Release();
}

void HVWeeklyRaceRankings::Start() {
  HVComponent::Start();
  if (info_) Redraw();
}

void HVWeeklyRaceWon::Start() {
  HVComponent::Start();
  if (!HVComponentExtensions::isNull(rankLabel)) rankLabel->SetText(std::to_string(rank));
  if (!HVComponentExtensions::isNull(prizeLabel)) prizeLabel->SetText(FormatExtensions::FormatNumber(prize));
}

}  // namespace HVEngine::Dialogs
