#pragma once
// The player panel's four person-list pages. Each keeps its rows in a static
// list that its list call rebuilds; Refresh starts that call.
#include <cstdint>
#include <vector>

#include "engine/core/HVComponent.h"
#include "engine/network/HVNetworkPlayer.h"
#include "engine/network/PlayerRecords.h"

namespace HVEngine::Dialogs {

/// Shared by the pages: Refresh runs the page's list call on the scene's network component.
template <class Page, class Row>
class HVPersonListPage : public HVComponent {
 public:
  /// Times the list was rebuilt while this page lived.
  int updates = 0;
  /// The close hook of the lists; the list itself stays as it is.
  void Close() {}

  /// The page's set as the panel frame keeps it: loaded once a fetch answered.
  static inline bool DataIsLoaded = false;
  /// Entries of the last loaded set.
  static inline std::int32_t Count = 0;
  /// Fetches the set on the scene's network component; an answer marks it loaded.
  static void PreloadData() {
    auto* net = dynamic_cast<Network::HVNetworkPlayer*>(Network::HVNetworkCore::Instance());
    if (!net) return;
    net->UpdatePersonList<Page, Row>([] {
      DataIsLoaded = true;
      Count = static_cast<std::int32_t>(Page::personList.size());
      if constexpr (requires { Page::containsPlayer; }) Page::containsPlayer = false;
    });
  }
  static void ClearData() {
    Page::personList.clear();
    DataIsLoaded = false;
    Count = 0;
    if constexpr (requires { Page::containsPlayer; }) Page::containsPlayer = false;
  }

  void Refresh() {
    auto* net = dynamic_cast<Network::HVNetworkPlayer*>(Network::HVNetworkCore::Instance());
    if (!net) return;
    platform::Handle<HVPersonListPage> self(this);
    net->UpdatePersonList<Page, Row>([self] {
      if (HVPersonListPage* page = self.Get()) ++page->updates;
    });
  }
};

class HVFriendsList : public HVPersonListPage<HVFriendsList, Network::PersonInfo> {
  HV_COMPONENT(HVFriendsList, HVComponent)
 public:
  static constexpr Network::PersonListCall personListCall = Network::PersonListCall::Friends;
  static inline std::vector<Network::PersonInfo> personList;
  /// The player's own record has been ranked into `personList`.
  static inline bool containsPlayer = false;
  HV_STATICS(HVFriendsList);
};

class HVTopPlayersList : public HVPersonListPage<HVTopPlayersList, Network::PersonInfo> {
  HV_COMPONENT(HVTopPlayersList, HVComponent)
 public:
  static constexpr Network::PersonListCall personListCall = Network::PersonListCall::TopPlayers;
  static inline std::vector<Network::PersonInfo> personList;
  HV_STATICS(HVTopPlayersList);
};

class HVPlayerGifts : public HVPersonListPage<HVPlayerGifts, Network::PersonInfo> {
  HV_COMPONENT(HVPlayerGifts, HVComponent)
 public:
  static constexpr Network::PersonListCall personListCall = Network::PersonListCall::GiftRecipients;
  static inline std::vector<Network::PersonInfo> personList;
  HV_STATICS(HVPlayerGifts);
};

class HVWeeklyRaceList : public HVPersonListPage<HVWeeklyRaceList, Network::HVWeeklyRacePersonInfo> {
  HV_COMPONENT(HVWeeklyRaceList, HVComponent)
 public:
  static constexpr Network::PersonListCall personListCall = Network::PersonListCall::WeeklyRace;
  static inline std::vector<Network::HVWeeklyRacePersonInfo> personList;
  HV_STATICS(HVWeeklyRaceList);
};

}  // namespace HVEngine::Dialogs
