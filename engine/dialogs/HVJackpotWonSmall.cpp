#include "engine/dialogs/HVJackpotWonSmall.h"

#include "engine/core/FormatExtensions.h"
#include "engine/dialogs/HVPlayerMessage.h"
#include "engine/network/GameInfo.h"
#include "platform/core/Log.h"

namespace HVEngine::Dialogs {

bool HVJackpotWonSmall::HandleMessage(const Network::MessageData& msg) {
  if (msg.Subject != "Jackpot Notify") return false;
  if (jackpotMsg) return true;
  const std::optional<std::string> game = Network::GameInfo::GetGameShortName(ActiveSceneName());
  const std::string text = msg.Message.value_or(std::string());
  if (!game || text.find(*game) == std::string::npos) return true;
  JackpotEvent data;
  std::string error;
  if (!platform::ParseJson(text, data, &error)) {
    // Acknowledged, or it would be offered and logged again every frame.
    platform::LogWarning("Jackpot Notify message unreadable: " + platform::Quoted(error));
    HVPlayerMessage::MarkAsViewed(msg);
    return true;
  }
  const bool mine = data.player_id && data.player_id == currentPlayerID.Value();
  if (mine || (data.game_name != game && data.name != "Platinum")) return true;
  evtData = data;
  jackpotMsg = msg;
  GetInstance<HVJackpotWonSmall>(true, true);
  return true;
}

void HVJackpotWonSmall::Start() {
  if (jackpotMsg) {
    HVPlayerMessage::MarkAsViewed(*jackpotMsg);
    const JackpotEvent data = evtData.value_or(JackpotEvent{});
    if (amount) amount->SetText(FormatExtensions::FormatNumber(data.coins));
    if (playerName) playerName->SetText(data.player_name.value_or(std::string()));
    if (jackpotContainer && data.name)
      if (platform::GameObject* child = jackpotContainer->FindChild(*data.name)) child->SetActive(true);
  }
  DelayedRelease(6);
}

void HVJackpotWonSmall::OnDestroy() {
  jackpotMsg.reset();
  HVComponent::OnDestroy();
}

void HVJackpotWonSmall::ResetStatics() {
  jackpotMsg.reset();
  evtData.reset();
}

}  // namespace HVEngine::Dialogs
