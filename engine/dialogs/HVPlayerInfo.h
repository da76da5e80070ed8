#pragma once
// The profile page of the player panel: the player's own card, join date,
// level and the next one with a bar between them, favourite game, top win,
// total wins, number of friends, and a second view with the benefits of each
// level category. Its static state caches the server's player-info and
// level-benefits answers and the player's own person record, which the panel
// uses for the avatar prefetch and the friends ranking. Main thread only.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/HVComponent.h"
#include "engine/dialogs/HVPersonLists.h"
#include "engine/network/PlayerRecords.h"
#include "engine/ui/UICompoundButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"

namespace HVEngine::Dialogs::PlayerPanel {

class HVPlayerInfo : public HVComponent {
  HV_COMPONENT(HVPlayerInfo, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVPlayerInfo>& t) {
    t.Field("player", &HVPlayerInfo::player)
        .Field("friendsNoLabel", &HVPlayerInfo::friendsNoLabel)
        .Field("joinedLabel", &HVPlayerInfo::joinedLabel)
        .Field("statusLabel", &HVPlayerInfo::statusLabel)
        .Field("statusSprite", &HVPlayerInfo::statusSprite)
        .Field("currentLevelLabel", &HVPlayerInfo::currentLevelLabel)
        .Field("currentLevelSprite", &HVPlayerInfo::currentLevelSprite)
        .Field("nextLevelLabel", &HVPlayerInfo::nextLevelLabel)
        .Field("nextLevelSprite", &HVPlayerInfo::nextLevelSprite)
        .Field("levelSlider", &HVPlayerInfo::levelSlider)
        .Field("favoriteGame", &HVPlayerInfo::favoriteGame)
        .Field("topWin", &HVPlayerInfo::topWin)
        .Field("allWins", &HVPlayerInfo::allWins)
        .Field("levelHighlight", &HVPlayerInfo::levelHighlight)
        .Field("levelHighLightStep", &HVPlayerInfo::levelHighLightStep)
        .Field("benefitsButton", &HVPlayerInfo::benefitsButton)
        .Field("profileDialog", &HVPlayerInfo::profileDialog)
        .Field("benefitsDialog", &HVPlayerInfo::benefitsDialog)
        .Field("benefitsParent", &HVPlayerInfo::benefitsParent)
        .Field("levelColors", &HVPlayerInfo::levelColors);
  }

  // ---- the data set (process lifetime) ----------------------------------------------
  /// Shared with the request that fills it: a clear starts a new one, so an
  /// answer still on its way fills the old one and not the cleared set.
  static inline std::shared_ptr<Network::PlayerInfoResponse> result = std::make_shared<Network::PlayerInfoResponse>();
  static inline std::shared_ptr<Network::LevelMap> levelBenefits = std::make_shared<Network::LevelMap>();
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
  /// The category of a level label: its first word ("Gold 12" -> "Gold").
  static std::string GetLevel(const std::string& raw);
  /// The short date of a server time (microseconds), in UTC: "MM/dd/yyyy".
  static std::string JoinDate(std::int64_t serverTime);
  /// "0.15" -> "15%"; an unreadable text gives nothing.
  static std::optional<std::string> GiftBonusText(const std::string& fraction);

  // ---- the page ---------------------------------------------------------------------
  platform::Handle<HVPerson> player;
  platform::Handle<platform::Label> friendsNoLabel, joinedLabel;
  platform::Handle<platform::Label> statusLabel, currentLevelLabel, nextLevelLabel;
  platform::Handle<platform::Sprite> statusSprite, currentLevelSprite, nextLevelSprite;
  platform::Handle<platform::Slider> levelSlider;
  platform::Handle<platform::Label> favoriteGame, topWin, allWins;
  platform::Handle<platform::GameObject> levelHighlight;  ///< marker on the benefits view
  float levelHighLightStep = 126;                         ///< distance between categories
  std::map<std::string, float> levelHighlightPos{
      {"Gold", 3.0f}, {"Silver", 2.0f}, {"Bronze", 1.0f}, {"Chrome", 0.0f}, {"Platinum", 4.0f}};
  platform::Handle<UI::UICompoundButton> benefitsButton;  ///< inactive until the benefits are drawn
  platform::Handle<platform::GameObject> profileDialog, benefitsDialog;
  platform::Handle<platform::GameObject> benefitsParent;  ///< one child per level key, named by it
  std::map<std::string, platform::Color> levelColors;     ///< of statusLabel, by category
  std::string currentLevelCategory, nextLevelCategory;

  /// Draws the profile view from the cached player info.
  void SetPlayerData();
  /// Draws the benefits view and puts the marker on the player's category.
  void SetBenefitsData();
  /// The friends label: the player's friends, the player not counted.
  void SetFriendsNumber();

  HV_STATICS(HVPlayerInfo);

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  static inline bool playerDataRead = false;
  static inline bool haveResult = false;
};

}  // namespace HVEngine::Dialogs::PlayerPanel
