#pragma once
// Second level of the network component chain: the calls about the player
// rather than a game. After every login and refresh it enters the weekly
// race, fetches the bundle catalogue, registers the games' bundles and loads
// the dialog and common-asset bundles (once per run, on the persistent host)
// and the offers the catalogue lists. It also holds the player-panel calls,
// the weekly-race calls, the bonus claims and the offer loading.
//
// Every call goes through TalkToServer without a failure callback; a call's
// own callbacks run as each operation says. An "ok" answer that lacks the
// block a call reads counts as a failure of that call.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/network/HVNetworkCore.h"
#include "engine/network/PlayerRecords.h"

namespace HVEngine::Network {

/// Which list call a person-list page fills; a page declares it as
/// `static constexpr PersonListCall personListCall`.
enum class PersonListCall { Friends, TopPlayers, GiftRecipients, WeeklyRace };

class HVNetworkPlayer : public HVNetworkCore {
  HV_COMPONENT(HVNetworkPlayer, HVNetworkCore)

 public:
  using Callback = std::function<void()>;

  // ---- catalogue keys (matched as substrings) ------------------------------------------
  static constexpr const char* bundledResourcesKey = "client.bundled_resources";
  static constexpr const char* commonAssetsKey = "client.common_assets";
  static constexpr const char* specialOffersKey = "client.purchase_specials";
  static constexpr const char* sidebarSpecialsKey = "client.sidebar_special";

  // ---- statics (one copy for the process) --------------------------------------------------
  /// Catalogue entries of the games, by the game's scene name.
  static inline platform::OrderedMap<BundleData> gameBundles;
  static inline MysteryBoxResponse::MysteryBoxInfo mysteryBoxBonus;
  static inline BonusPotResponse::BonusPotInfo bonusPot;
  /// Run after each mystery-box claim, also a failed one; kept afterwards.
  static inline Callback onMysteryBoxRetrieved;
  static inline Callback onBonusPotRetrieved;
  /// Invitable social-network friends by their id.
  static inline std::optional<platform::OrderedMap<FacebookFriendInfo>> FriendsNotInGame;
  static inline bool retrievedBundledResources = false;
  static inline bool retrievedCommonAssets = false;
  /// Special-offer keys shown at least once in this run.
  static inline std::map<std::string, bool> viewedSpecialOffers;

  // ---- instance --------------------------------------------------------------------------------
  /// Special-offer keys this component (so this scene) has shown.
  std::map<std::string, bool> notAllowedSO;

  HVNetworkPlayer() = default;
  /// A copy starts with nothing shown.
  HVNetworkPlayer(const HVNetworkPlayer& other) : HVNetworkCore(other) {}

  // ---- post-login loading -----------------------------------------------------------------------
  /// A catalogue sorted by kind, each in the answer's order.
  struct SortedCatalogue {
    platform::OrderedMap<BundleData> dialogs, common, offers, sidebar;
  };
  /// Sorts by the first key constant the key contains; a game key of the game
  /// table goes to gameBundles under the game's scene name; the rest is ignored.
  static SortedCatalogue SortCatalogue(const BundleResponseData& catalogue);
  /// Race entry, catalogue, game bundles, then the dialog, common-asset and
  /// offer loads started without waiting for them.
  platform::Task RetrieveUserData() override;
  /// "a/get_game_bundles.php"; onSuccess gets the catalogue (empty when absent).
  platform::Task GetBundleInfo(std::function<void(BundleResponseData)> onSuccess);
  /// Ends once the active scene is the lobby (checked every 0.5 s).
  platform::Task WaitForLobby();
  /// References the bundle (kept: the caller releases), waits 0.5 s, then
  /// until it is available; loads its content once, then onCompletion.
  static platform::Task DownloadBundle(std::string key, Callback onCompletion);
  /// Hands the first object tagged `tag` to result, looking every 1 s.
  platform::Task GetContainer(std::string tag, std::function<void(platform::GameObject*)> result);
  /// The dialog bundles, once per run, behind the busy cursor.
  static platform::Task LoadBundledResources(platform::OrderedMap<BundleData> bundles);
  /// The common-asset bundles, once per run; scene loads wait meanwhile.
  static platform::Task LoadCommonAssets(platform::OrderedMap<BundleData> bundles);

  // ---- player services ----------------------------------------------------------------------------
  platform::Task GetFriendList(std::vector<PersonInfo>* personList, Callback onSuccess);
  platform::Task GetTopPlayersList(std::vector<PersonInfo>* personList, Callback onSuccess);
  platform::Task GetGiftList(std::vector<PersonInfo>* personList, Callback onSuccess);
  platform::Task GetInvitableFriendList(Callback onSuccess);
  /// giftMessage: recipients' player ids joined by ","; onSuccess runs whatever the outcome.
  platform::Task SendGiftCoins(std::string giftMessage, Callback onSuccess);
  /// Replaces the inbox store; onSuccess runs whatever the outcome.
  platform::Task GetInboxContent(Callback onSuccess);
  /// deleteMessage: one message ID or several joined by ","; the answer is what remains.
  platform::Task DeleteInboxContent(std::string deleteMessage, Callback onSuccess);
  /// Fills the caller's cached record. Shared: the page that asked may close
  /// before the answer, and the task must not write into freed memory.
  platform::Task GetPlayerInfo(std::string playerID, std::shared_ptr<PlayerInfoResponse> response, Callback onSuccess);
  platform::Task GetPlayerInfo(std::string playerID, std::function<void(PlayerInfoData)> onSuccess);
  /// Replaces *dictionary (shared, as above); onSuccess runs whatever the outcome.
  platform::Task GetLevelInfo(std::shared_ptr<LevelMap> dictionary, Callback onSuccess);
  platform::Task NewsletterOptIn();
  /// Starts the list call of page type T on this component (Q: its row type);
  /// a type that declares no list call does nothing.
  template <class T, class Q>
  void UpdatePersonList(Callback onSuccess);

  // ---- weekly race --------------------------------------------------------------------------------
  void EnterRace();
  platform::Task EnterWeeklyRace();
  platform::Task GetWeeklyRaceRankings(std::vector<HVWeeklyRacePersonInfo>* personList, Callback onSuccess);
  void RefreshWeeklyRace(Callback onSuccess);
  platform::Task RefreshWeeklyRaceStats(Callback onSuccess);
  /// End, start and rank back to 0: no race.
  static void ResetWeeklyRace();

  // ---- bonus claims -----------------------------------------------------------------------------------
  platform::Task ClaimPlayerBonus();
  platform::Task ClaimDailyBonus();
  platform::Task ClaimIncrementalBonus(std::function<void(std::int32_t)> onSuccess);
  platform::Task ClaimMiniGameBonus(std::string miniGameName, std::function<void(std::int32_t)> onSuccess);
  platform::Task ClaimGenericBonus(std::string campaign, std::string bundle,
                                   std::function<void(GenericBonusResponseData)> onSuccess, Callback onFail);
  platform::Task RetrieveBonusPot();
  platform::Task RetrieveMysteryBox();
  static std::string GetBonusPotURL() { return "a/claim_penny_pot_bonus.php"; }
  static std::string GetMysteryBoxURL() { return "/a/claim_mystery_box_bonus.php"; }

  // ---- offers -------------------------------------------------------------------------------------------
  platform::Task LoadGameOffers(std::optional<BundleMap> allbundles) override;
  platform::Task InstantiateGameOffer(std::string key, BundleData data);
  bool GameOfferExists(std::int64_t expire_time, const std::string& url);
  platform::Task LoadSpecialOffers(platform::OrderedMap<BundleData> specialOffers);
  platform::Task InstantiateSpecialOffer(std::int64_t expire_time, std::string key, bool forceShow,
                                         Callback onActivation);
  platform::Task InstantiateHotDeal(std::int64_t expire_time, std::string key);
  bool HotdealExists(std::int64_t expire_time, const std::string& key);
  platform::Task LoadSidebarBundles(platform::OrderedMap<BundleData> bundles);
  platform::Task InstantiateSidebarBundle(std::string key, BundleData data);
  bool SidebarBundleExists(const std::string& bundleID);

  /// Screen width in units where the height is 768.
  static float ScreenWidthUnits();

  /// Forgets every static of this level; run by Engine::Reset().
  HV_STATICS(HVNetworkPlayer);
};

template <class T, class Q>
void HVNetworkPlayer::UpdatePersonList(Callback onSuccess) {
  if constexpr (requires { T::personListCall; }) {
    constexpr PersonListCall call = T::personListCall;
    if constexpr (call == PersonListCall::Friends)
      StartTask(GetFriendList(&T::personList, std::move(onSuccess)));
    else if constexpr (call == PersonListCall::TopPlayers)
      StartTask(GetTopPlayersList(&T::personList, std::move(onSuccess)));
    else if constexpr (call == PersonListCall::GiftRecipients)
      StartTask(GetGiftList(&T::personList, std::move(onSuccess)));
    else if constexpr (call == PersonListCall::WeeklyRace)
      StartTask(GetWeeklyRaceRankings(&T::personList, std::move(onSuccess)));
  }
}

}  // namespace HVEngine::Network
