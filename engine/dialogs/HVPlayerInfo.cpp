#include "engine/dialogs/HVPlayerInfo.h"

#include <cstdio>

#include "engine/core/HVSharedData.h"
#include "engine/network/HVNetworkPlayer.h"

namespace HVEngine::Dialogs::PlayerPanel {
namespace {
std::string TwoDecimals(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}
}  // namespace

Network::PersonInfo HVPlayerInfo::BuildRecord() {
  const Network::PlayerInfoData& pi = result.player_info;
  Network::PersonInfo record;
  record.SetName(pi.First_Name.empty() ? pi.Name_Public : pi.First_Name + " " + pi.Last_Name);
  record.SetPlayerId(HVSharedData::currentPlayerID.Value().value_or(""));
  record.SetCoins(TwoDecimals(pi.Coins));
  record.SetTotal_Wins(TwoDecimals(static_cast<double>(pi.Total_Wins)));
  record.SetFBbId(pi.FB_ID);
  record.SetLevel(pi.Level_Label);
  return record;
}

void HVPlayerInfo::PreloadData() {
  auto* net = dynamic_cast<Network::HVNetworkPlayer*>(Network::HVNetworkCore::Instance());
  if (!net) return;
  const std::string id = HVSharedData::currentPlayerID.Value().value_or("");
  net->StartTask(net->GetPlayerInfo(id, &result, [] {
    playerDataRead = true;
    haveResult = true;
  }));
  net->StartTask(net->GetLevelInfo(&levelBenefits, [] {
    if (!playerDataRead) return;  // the player info got no answer: the set stays not loaded
    PlayerInfo = BuildRecord();
    DataIsLoaded = true;
  }));
}

void HVPlayerInfo::ClearData() {
  levelBenefits = {};
  result = {};
  PlayerInfo.reset();
  DataIsLoaded = false;
  playerDataRead = false;
  haveResult = false;
}

void HVPlayerInfo::UpdateCoins(double sum) {
  if (haveResult) result.player_info.Coins = sum;
}

void HVPlayerInfo::ResetStatics() { ClearData(); }

}  // namespace HVEngine::Dialogs::PlayerPanel
