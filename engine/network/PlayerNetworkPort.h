#pragma once
// What the player network's calls reach in the player services: the inbox
// store, the weekly-race screens, and the offer components. Those sit above
// this module, so they fill these slots when the program starts; an empty
// slot does nothing (an offer template then counts as lacking its component).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/network/PlayerRecords.h"
#include "platform/core/Core.h"

namespace HVEngine::Network {

struct PlayerNetworkPort {
  // ---- inbox and race screens ---------------------------------------------------------
  /// HVInbox.messages emptied, then filled with these under their keys.
  std::function<void(const InboxMap& messages)> ReplaceInbox;
  /// HVWeeklyRaceRankings.Info = info (redraws, or closes the dialog on none).
  std::function<void(std::optional<WeeklyRaceResponse> info)> SetWeeklyRaceRankings;
  /// HVWeeklyRaceWon.rank and .prize set, then the dialog got or created.
  std::function<void(std::int32_t rank, double prize)> ShowWeeklyRaceWon;
  std::function<void()> ShowWeeklyRaceStart;

  // ---- offers ----------------------------------------------------------------------------
  // A template slot answers nullopt or false when the template lacks the
  // component of its kind; a create slot answers whether it made the object.

  /// The first live in-game offer with this url takes expire_time; false when none has it.
  std::function<bool(const std::string& url, std::int64_t expire_time)> GameOfferExists;
  /// minScreenWidth of the template's in-game offer.
  std::function<std::optional<std::int32_t>(platform::GameObject& templ)> InGameOfferMinScreenWidth;
  std::function<bool(platform::GameObject& templ, platform::GameObject& container, const std::string& key,
                     const BundleData& data)>
      CreateGameOffer;

  /// extraShowOdds (percent) of the template's special offer.
  std::function<std::optional<float>(platform::GameObject& templ)> SpecialOfferShowOdds;
  std::function<bool(platform::GameObject& templ, platform::GameObject& container, const std::string& key,
                     std::int64_t expire_time, std::function<void()> onActivation)>
      CreateSpecialOffer;

  /// The first live hot deal of this key takes a positive expire_time; false when none has the key.
  std::function<bool(std::int64_t expire_time, const std::string& key)> HotdealExists;
  std::function<bool(platform::GameObject& templ)> IsHotDeal;
  std::function<bool(platform::GameObject& templ, platform::GameObject& container, const std::string& key,
                     std::int64_t expire_time)>
      CreateHotDeal;

  struct SidebarInfo {
    std::string bundleID;      ///< the offer's identity
    std::string containerTag;  ///< empty: "BUNDLE_CONTAINER"
  };
  std::function<std::optional<SidebarInfo>(platform::GameObject& templ)> SidebarBundleInfo;
  /// A live sidebar tile has this bundleID.
  std::function<bool(const std::string& bundleID)> SidebarBundleExists;
  std::function<bool(platform::GameObject& templ, platform::GameObject& container, const std::string& key,
                     std::int64_t expire_time)>
      CreateSidebarBundle;
};

/// The one port of the process; filled at start-up by the player services.
inline PlayerNetworkPort playerNetwork;

}  // namespace HVEngine::Network
