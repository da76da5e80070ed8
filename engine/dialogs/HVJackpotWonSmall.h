#pragma once
// The six-second toast announcing another player's jackpot in the game the
// player is in ("Jackpot Notify" messages).
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/HVComponent.h"
#include "engine/network/httpResponse.h"
#include "platform/ui/Label.h"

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
  HV_STATICS(HVJackpotWonSmall);

  platform::GameObject* jackpotContainer = nullptr;  ///< one child per jackpot name
  platform::Label* amount = nullptr;
  platform::Label* playerName = nullptr;

  /// False unless the subject is "Jackpot Notify"; shows the toast for another
  /// player's jackpot named in the active game (or a "Platinum" one).
  static bool HandleMessage(const Network::MessageData& msg);

 protected:
  void Start() override;
  void OnDestroy() override;
};

}  // namespace HVEngine::Dialogs
