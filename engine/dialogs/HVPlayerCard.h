#pragma once
// The player's card of the heads-up display: the name as first name and
// initial, the level badge and a bar towards the next level that moves a
// tenth of the way per fixed step and wraps round when a level is passed.
// The managed card follows the logged-in player through the shared values
// and is the only card the registry finds; the show-player-card action hangs
// it under itself. Another card shows whatever player record it is given.
#include <string>

#include "engine/core/HVComponent.h"
#include "engine/network/PlayerRecords.h"
#include "platform/core/Math.h"
#include "platform/media/AudioClip.h"
#include "platform/media/Texture.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"

namespace HVEngine::Dialogs::PlayerPanel {

class HVPlayerCard : public HVComponent {
  HV_COMPONENT(HVPlayerCard, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVPlayerCard>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/PlayerCard"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "PlayerCard"});
    t.Field("managed", &HVPlayerCard::managed)
        .Field("big", &HVPlayerCard::big)
        .Field("showDetails", &HVPlayerCard::showDetails)
        .Field("notificationSound", &HVPlayerCard::notificationSound);
  }

  /// Bar steps: a tenth of the rest per fixed step, at least and at most these.
  static constexpr float kMinStep = 0.001f;
  static constexpr float kMaxStep = 0.1f;

  bool managed = false;      ///< follows the logged-in player
  bool big = false;          ///< the wide badge picture
  bool showDetails = false;  ///< has a name label and an avatar picture
  platform::AudioClipPtr notificationSound;  ///< not played by the card

  platform::Handle<platform::Slider> progressBar;    ///< child "Player Progress"
  platform::Handle<platform::Sprite> progressSprite;  ///< child "LevelProgress", drawn by fill amount
  platform::Vec3 defaultScale{1, 1, 1};              ///< the picture's full-size scale
  float targetValue = 0;                             ///< 0..1: where the bar is heading
  double balance = 0;                                ///< coins of the last record; not shown

  const std::string& PlayerID() const { return playerID; }
  /// Only a different, non-empty id while the player is logged in.
  void SetPlayerID(const std::string& id);
  /// The texture of the card's picture; null without details.
  platform::Texture* PlayerImage() const;
  /// The picture keeps the texture's aspect inside the full-size square (details only).
  void SetPlayerImage(platform::Texture* texture);
  const std::string& DisplayName() const { return playerName; }

  /// "Gold 12": the badge shows 12 on the gold picture; an empty text changes nothing.
  void UpdateLevelName(const std::string& value);
  void UpdatePlayerName(const std::string& newName);
  /// The bar's target from the shared points (the argument is not read); managed cards only.
  void UpdateProgressValue();
  /// Fills the card from a player record.
  void SetPlayerData(const Network::PlayerInfoData* record);
  /// Shows the 74-pixel avatar, from the cache or downloaded into it.
  void RetrieveThumbnail(const std::string& fb_id);

  /// "Ann Lee Smith" -> "Ann S"; a name without a blank stays.
  static std::string ShortName(const std::string& name);
  /// The bar's next value from `current` towards `target`, always forwards and wrapping at 1.
  static float Step(float current, float target);

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  std::string playerID;
  std::string playerName;
  static platform::Task FollowPlayer(platform::Handle<HVPlayerCard> card);
};

}  // namespace HVEngine::Dialogs::PlayerPanel

namespace HVEngine::Dialogs {
using PlayerPanel::HVPlayerCard;
}
