#pragma once
// The profile page's data: the server's player-info and level-benefits
// answers and the player's own person record built from them. They live for
// the run; the panel frame fetches them ahead of the page.
#include <optional>
#include <string>

#include "engine/core/HVComponent.h"
#include "engine/network/PlayerRecords.h"

namespace HVEngine::Dialogs::PlayerPanel {

class HVPlayerInfo : public HVComponent {
  HV_COMPONENT(HVPlayerInfo, HVComponent)

 public:
  static inline Network::PlayerInfoResponse result;
  static inline Network::LevelMap levelBenefits;
  /// The player's own record; none until both answers came.
  static inline std::optional<Network::PersonInfo> PlayerInfo;
  /// Both answers came, the player info first.
  static inline bool DataIsLoaded = false;

  /// Player info, then level benefits, on the scene's network component.
  static void PreloadData();
  static void ClearData();
  /// The balance seen last, into the cached answer; nothing is redrawn.
  static void UpdateCoins(double sum);
  /// The player's record from the cached player info.
  static Network::PersonInfo BuildRecord();

  HV_STATICS(HVPlayerInfo);

 private:
  static inline bool playerDataRead = false;
  static inline bool haveResult = false;
};

}  // namespace HVEngine::Dialogs::PlayerPanel
