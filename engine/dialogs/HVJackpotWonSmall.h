#pragma once
// The six-second toast announcing another player's jackpot in the game the
// player is in ("Jackpot Notify" messages), with the winner's name, amount and
// social-network picture. It is neither modal nor a dialog: it holds no other
// pop-up back. Messages it passes over stay unacknowledged and are tested
// again in every pass.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/HVComponent.h"
#include "engine/network/httpResponse.h"
#include "platform/media/RenderTexture.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextureWidget.h"

namespace HVEngine::Dialogs {

class HVJackpotWonSmall : public HVComponent {
  HV_COMPONENT(HVJackpotWonSmall, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVJackpotWonSmall>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/JackpotWonSmall"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "JackpotWonSmall"});
    t.Attribute(HVRegisterBaseAttribute{true});
    t.Field("jackpotContainer", &HVJackpotWonSmall::jackpotContainer);
    t.Field("amount", &HVJackpotWonSmall::amount);
    t.Field("playerName", &HVJackpotWonSmall::playerName);
    t.Field("playerPhoto", &HVJackpotWonSmall::playerPhoto);
  }

  /// The message text of "Jackpot Notify".
  struct JackpotEvent {
    std::optional<std::string> name;
    std::optional<std::string> game_name;
    std::optional<std::string> player_id;
    std::optional<std::string> player_name;
    std::optional<std::string> fb_id;
    std::optional<std::string> won_time;
    std::uint64_t coins = 0;
    template <class F>
    void Fields(F&& f) {
      f("name", name);
      f("game_name", game_name);
      f("player_id", player_id);
      f("player_name", player_name);
      f("fb_id", fb_id);
      f("won_time", won_time);
      f("coins", coins);
    }
  };

  static inline std::optional<Network::MessageData> jackpotMsg;  ///< the message shown
  static inline std::optional<JackpotEvent> evtData;
  static constexpr float kLifetime = 6;
  /// Path and query after the picture address and the user id.
  static constexpr const char* kPictureQuery = "/picture?type=square&width=74&height=74";
  HV_STATICS(HVJackpotWonSmall);

  platform::GameObject* jackpotContainer = nullptr;  ///< one child per jackpot name
  platform::Label* amount = nullptr;
  platform::Label* playerName = nullptr;
  /// The winner's picture once downloaded; the template's own until then, or for good on failure.
  platform::Handle<platform::TextureWidget> playerPhoto;

  HVJackpotWonSmall() = default;
  /// A copy (of a template) takes the editor-set fields, not a download or its picture.
  HVJackpotWonSmall(const HVJackpotWonSmall& other)
      : HVComponent(other),
        jackpotContainer(other.jackpotContainer),
        amount(other.amount),
        playerName(other.playerName),
        playerPhoto(other.playerPhoto) {}

  /// Handler 2 of the message chain: false unless the subject is "Jackpot
  /// Notify"; shows the toast for another player's jackpot named in the
  /// active game (or a "Platinum" one).
  static bool HandleMessage(const Network::MessageData& msg);
  /// The picture address of a social-network user: the setting, the id, kPictureQuery.
  static std::string PictureURL(const std::string& fbID);

  /// The picture download under way; none before, after, or without one.
  const platform::HttpRequest* PhotoRequest() const { return photoRequest_.get(); }
  /// The downloaded picture; null until one came.
  const platform::Texture2D* Photo() const { return photo_.get(); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  /// One GET, no cache, no retry; it ends with the toast, which then shows nothing of it.
  void DownloadPhoto(const std::string& fbID);

  std::shared_ptr<platform::HttpRequest> photoRequest_;
  std::unique_ptr<platform::Texture2D> photo_;
};

}  // namespace HVEngine::Dialogs
