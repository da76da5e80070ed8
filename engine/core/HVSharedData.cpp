/*
 * Returns the session statics to their starting values and finds the lobby's scene index on
 * demand. The values repeat the initializers in the class, so a field added or changed there needs
 * the same change in ResetStatics.
 */
#include "engine/core/HVSharedData.h"

#include "platform/scene/SceneManager.h"

namespace HVEngine {

void HVSharedData::ResetStatics() {
  currentPlayerID.ResetValue(std::nullopt);
  currentPlayerName.ResetValue(std::string());
  fullPlayerName.ResetValue(std::string());
  currentLevel.ResetValue(std::string());
  nextLevel.ResetValue(std::string());
  currentPoints.ResetValue(0);
  pointsNeeded.ResetValue(0);
  currentLevelID = 0;
  nextLevelID = 0;
  totalSpins = 0;
  totalGameSpins = 0;
  notificationFlags.ResetValue(std::string());
  refreshPlayerInfo.ResetValue(false);

  connectedToFB = false;
  loggedInToFB = false;
  connectedToApple = false;
  newsletterActive = false;
  newsletterBonus.reset();
  fbConnectBonus.reset();

  playerBalance.ResetValue(0.0);
  playerWin.ResetValue(0.0);
  playerMaxBet.ResetValue(0.0f);
  instantBalance = true;
  pendingBet = 0;
  pendingWin = 0;
  pendingWinSS = 0;
  lastTotalBet.ResetValue(0.0);

  freeGames = 0;
  spinID.reset();
  lastSpinType.reset();
  lastSpinLines = 0;
  lastActivePaylines = 0;
  winMultiplier = 1;
  reelsPending.ResetValue(false);
  pendingReels.reset();
  currentReels.reset();
  autoPlay = false;
  canGamble.ResetValue(false);
  nextGamble.reset();
  finishPreviousSpinGamble.reset();
  // An empty std::function throws when called, so callers must test both providers until they are
  // bound again.
  GetAllReelsets = nullptr;
  GetAllActiveReelsets = nullptr;

  // New records are allocated, so code still holding an old pointer cannot alter the fresh state.
  // The daily bonus alone starts as null.
  playerBonusData.ResetValue(std::make_shared<PlayerBonusData>());
  dailyBonusData.ResetValue(nullptr);
  miniBonusData.ResetValue(std::make_shared<MiniGameBonusData>());
  jackpotZoneData.ResetValue(std::make_shared<JackpotZoneData>());
  dailyWheelData.ResetValue(std::make_shared<DailyWheelData>());

  WeeklyRaceStart.ResetValue(0);
  WeeklyRaceEnd.ResetValue(0);
  WeeklyRaceRank.ResetValue(std::numeric_limits<std::int32_t>::max());

  LobbyScene = "Lobby";
  // Forces the next LobbySceneID call to look the index up again for the restored name.
  _mLobbySceneID = -1;
  // Copies LobbyScene, so it must come after that name is reset.
  TargetScene = LobbyScene;
  TargetGameShortName.reset();
  CurrentClientState = "lobby";
  validGameOffers.clear();
  thumbnailCache.clear();
}

int HVSharedData::LobbySceneID() {
  // -1 means not looked up yet; should the lookup itself give -1, the next call tries again.
  if (_mLobbySceneID == -1) _mLobbySceneID = platform::SceneManager::BuildIndex(LobbyScene);
  return _mLobbySceneID;
}

}  // namespace HVEngine
