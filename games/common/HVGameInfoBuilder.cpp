#include "games/common/HVGameInfoBuilder.h"

#include "engine/core/HVSharedData.h"
#include "engine/gameplay/BaseGameNetwork.h"
#include "engine/gameplay/FeatureGameNetwork.h"
#include "engine/network/GameInfo.h"

namespace HVGS {

using HVEngine::Network::GameData;
using HVEngine::Network::GameInfo;

void HVGameInfoBuilder::Awake() {
  HVEngine::HVComponent::Awake();
  Build();
}

std::optional<std::string> HVGameInfoBuilder::TestSlotURLSS(std::optional<std::string_view> type) {
  if (type && *type == "feature_choose") return std::nullopt;  // the test game has no feature choice
  return GameInfo::ServerPath("testslot", type);
}

void HVGameInfoBuilder::Build() {
  if (GameInfo::Data) return;
  platform::OrderedMap<GameData> rows;
  rows["lobby"] = GameData{HVEngine::HVSharedData::LobbyScene, {}, {}, {}};
  rows["testslot"] =
      GameData{"TestSlot", &HVEngine::Gameplay::BaseGameNetwork::StartGameSessionSS, &HVGameInfoBuilder::TestSlotURLSS,
               &HVEngine::Gameplay::FeatureGameNetwork::GetPaytableSS};
  GameInfo::Data = std::move(rows);
}

}  // namespace HVGS
