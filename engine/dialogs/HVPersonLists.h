#pragma once
// People in the player panel: one row (`HVPerson`: name, coins, total wins,
// level badge, avatar), the scrolling list of rows (`HVBasePersonsList<T>`:
// fixed top slots named by place, then rows in a scroll view with arrow
// scrolling), and the two rankings on it, top players and friends. Each
// list's people are static state of its class that the panel preloads and
// that outlives the panel; rows are rebuilt at every redraw. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/HVComponent.h"
#include "engine/core/HVSharedData.h"
#include "engine/network/HVNetworkPlayer.h"
#include "engine/network/PlayerRecords.h"
#include "platform/core/Log.h"
#include "platform/media/Texture.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextureWidget.h"

namespace HVEngine::Dialogs::PlayerPanel {

using Network::PersonInfo;

// ---- one row ---------------------------------------------------------------------

class HVPerson : public HVComponent {
  HV_COMPONENT(HVPerson, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVPerson>& t) {
    t.Field("listId", &HVPerson::listId)
        .Field("playerName", &HVPerson::playerName)
        .Field("playerCoins", &HVPerson::playerCoins)
        .Field("playerTotalWins", &HVPerson::playerTotalWins)
        .Field("bigAvatar", &HVPerson::bigAvatar)
        .Field("levelLabel", &HVPerson::levelLabel)
        .Field("levelSprite", &HVPerson::levelSprite);
  }

  platform::Handle<platform::Label> listId;  ///< place number
  platform::Handle<platform::Label> playerName, playerCoins, playerTotalWins;
  bool bigAvatar = false;  ///< the 200-pixel avatar instead of the 74-pixel one
  platform::Handle<platform::TextureWidget> avatar;
  platform::Handle<platform::Label> levelLabel;  ///< its parent is the badge
  platform::Handle<platform::Sprite> levelSprite;
  platform::Handle<platform::Texture> tex;  ///< shown until an avatar comes
  std::map<std::string, std::string> levelSpriteNames{{"Gold", "gold_level"},
                                                      {"Silver", "silver_level"},
                                                      {"Bronze", "bronze_level"},
                                                      {"Chrome", "chrome_level"},
                                                      {"Platinum", "platinum_level"}};

  /// Row avatar downloads in flight; at most five run.
  static inline std::int32_t activeRequests = 0;

  virtual const PersonInfo& Info() const { return info; }
  /// Shows the record: an empty text counts as absent and leaves its label
  /// alone; no level hides the badge.
  virtual void SetInfo(const PersonInfo& record);
  std::int32_t Id() const { return id; }
  void SetId(std::int32_t value);
  const std::string& PlayerId() const { return playerId; }

  /// Empties the labels and shows the default avatar.
  void ClearData();
  /// Downloads on the persistent host; the cache's texture when it has one.
  void SetAvatar(const std::string& fb_id);
  /// "Gold 12": the gold badge and 12; not two words: nothing changes.
  void SetLevel(const std::string& level);
  void SetTexture(platform::Texture* texture);

  HV_STATICS(HVPerson);

 protected:
  void Awake() override;

 private:
  PersonInfo info;
  std::int32_t id = 0;
  std::string playerId;
  static platform::Task LoadAvatar(platform::Handle<HVPerson> row, std::string key, std::string url);
};

// ---- the list -----------------------------------------------------------------------

namespace detail {
/// Shared by the lists of every row type.
class PersonsListCore : public HVComponent {
  HV_COMPONENT(PersonsListCore, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<PersonsListCore>& t) {
    t.Field("startY", &PersonsListCore::startY)
        .Field("offsetY", &PersonsListCore::offsetY)
        .Field("startX", &PersonsListCore::startX)
        .Field("offsetX", &PersonsListCore::offsetX)
        .Field("highlightCurrentPlayer", &PersonsListCore::highlightCurrentPlayer)
        .Field("normalItem", &PersonsListCore::normalItem)
        .Field("highlightedItem", &PersonsListCore::highlightedItem)
        .Field("scrollContent", &PersonsListCore::scrollContent)
        .Field("scrollBar", &PersonsListCore::scrollBar)
        .Field("scrollTime", &PersonsListCore::scrollTime)
        .Message("ScrollDownPressed", &PersonsListCore::ScrollDownPressed)
        .Message("ScrollDownReleased", &PersonsListCore::ScrollDownReleased)
        .Message("ScrollUpPressed", &PersonsListCore::ScrollUpPressed)
        .Message("ScrollUpReleased", &PersonsListCore::ScrollUpReleased)
        .Message("Close", &PersonsListCore::Close);
  }

  std::int32_t startY = -612;  ///< local height of the first scrolled row
  std::int32_t offsetY = 106;  ///< row pitch downwards
  std::int32_t startX = 0;     ///< first item's x inside a horizontal group
  std::int32_t offsetX = 0;    ///< item pitch to the right inside a group
  bool highlightCurrentPlayer = false;
  platform::Handle<platform::GameObject> normalItem;
  platform::Handle<platform::GameObject> highlightedItem;  ///< the player's own row; optional
  platform::Handle<platform::GameObject> scrollContent;    ///< rows are made under it
  platform::Handle<platform::ScrollBar> scrollBar;         ///< 0 at the top, 1 at the bottom
  bool scrollDownPressed = false, scrollUpPressed = false;
  float timer = 0;         ///< seconds since the last arrow step
  float scrollTime = 0.1f;  ///< seconds between steps of a held arrow

  void ScrollDownPressed() { scrollDownPressed = true, timer = 0; }
  void ScrollDownReleased() { scrollDownPressed = false; }
  void ScrollUpPressed() { scrollUpPressed = true, timer = 0; }
  void ScrollUpReleased() { scrollUpPressed = false; }
  virtual void ScrollDown();
  virtual void ScrollUp();
  /// Bound to a close control; the list stays as it is.
  void Close() {}

  /// People in the shown list.
  virtual std::size_t EntryCount() const = 0;
  /// The bar's step per arrow press: 1 / (entries - 5) from 6 entries on, else 0.
  virtual float ScrollStep() const;
  /// The scroll view that moves scrollContent; null without one.
  platform::ScrollView* ContentView() const;
  void ResetScroll() const;

 protected:
  void Update() override;
  /// A row from the template (the highlighted one when asked and set), named
  /// "Item" + id, placed by id, showing `info` at place offsetID + id.
  platform::GameObject* MakeRow(const PersonInfo& info, std::int32_t id, bool highlight, platform::GameObject* parent,
                                std::int32_t offsetID);
  /// Rows under scrollContent go; returns the fixed slots outside it that are left.
  std::vector<HVPerson*> ClearRowsAndFindSlots();
};

/// The scroll view that moves `content` (on it or above it); null without one.
platform::ScrollView* ViewOf(platform::GameObject* content);
/// One arrow step: down only while the bar is below 1, up only while above 0;
/// the view then updates its bars.
void StepBar(platform::ScrollBar* bar, platform::ScrollView* view, float step, bool down);
/// A held arrow's repeat: `timer` grows by the frame; true (and back to 0) once it reaches `scrollTime`.
bool ArrowDue(float& timer, float scrollTime);

/// The place a fixed slot stands for, from the digit at index 6 of its name
/// ("Player3" is place 3); 0 when the name has none (the slot is skipped).
int SlotPlace(const std::string& objectName);
}  // namespace detail

template <class T>
class HVBasePersonsList : public detail::PersonsListCore {
  HV_GENERIC_COMPONENT(HVBasePersonsList, 1, detail::PersonsListCore)

 public:
  /// The people to show; the base has none.
  virtual std::vector<T>* PersonList() { return nullptr; }
  /// Redraws the whole list: fixed slots by place, then scrolled rows.
  virtual void OnListUpdated();
  platform::GameObject* AddItem(const T& info, std::int32_t id, bool highlight, platform::GameObject* parent,
                                std::int32_t offsetID) {
    return MakeRow(info, id, highlight, parent, offsetID);
  }
  void ClearList() {
    if (std::vector<T>* list = PersonList()) list->clear();
  }
  std::size_t EntryCount() const override {
    auto* list = const_cast<HVBasePersonsList*>(this)->PersonList();
    return list ? list->size() : 0;
  }
};

template <class T>
void HVBasePersonsList<T>::OnListUpdated() {
  std::vector<T>* list = PersonList();
  const std::size_t count = list ? list->size() : 0;
  std::size_t filled = 0;
  for (HVPerson* slot : ClearRowsAndFindSlots()) {
    const int place = detail::SlotPlace(slot->GetGameObject().Name());
    if (place == 0) {
      platform::LogWarning("person list '" + GetGameObject().Name() + "': slot '" + slot->GetGameObject().Name() +
                           "' has no place digit at index 6");
      continue;
    }
    if (static_cast<std::size_t>(place) > count) {
      slot->ClearData();
      continue;
    }
    slot->SetId(place);
    slot->SetInfo((*list)[static_cast<std::size_t>(place) - 1]);
    ++filled;
  }
  if (filled >= count) return;
  ResetScroll();
  const std::string me = HVSharedData::currentPlayerID.Value().value_or("");
  for (std::size_t i = filled; i < count; ++i) {
    const T& entry = (*list)[i];
    const bool highlight = highlightCurrentPlayer && !me.empty() && entry.PlayerId() == me;
    AddItem(entry, static_cast<std::int32_t>(i - filled), highlight, nullptr, static_cast<std::int32_t>(filled + 1));
  }
  ResetScroll();
}

// ---- the data sets ----------------------------------------------------------------------

/// The static people of list class Page: fetched, counted, cleared.
template <class Page, class Row>
struct PersonListSet {
  static inline std::vector<Row> personList;
  /// A fetch answered since the last clear.
  static inline bool DataIsLoaded = false;
  static inline std::int32_t Count = 0;

  /// Fetches on the scene's network component; `onSuccess` runs only with an answer.
  static void UpdatePersonList(std::function<void()> onSuccess) {
    auto* net = dynamic_cast<Network::HVNetworkPlayer*>(Network::HVNetworkCore::Instance());
    if (net) net->UpdatePersonList<Page, Row>(std::move(onSuccess));
  }
};

class HVTopPlayersList : public HVBasePersonsList<PersonInfo>, public PersonListSet<HVTopPlayersList, PersonInfo> {
  HV_COMPONENT(HVTopPlayersList, HVBasePersonsList<PersonInfo>)

 public:
  static constexpr Network::PersonListCall personListCall = Network::PersonListCall::TopPlayers;
  using PersonListSet::Count;
  using PersonListSet::DataIsLoaded;
  using PersonListSet::personList;
  using PersonListSet::UpdatePersonList;

  std::vector<PersonInfo>* PersonList() override { return &personList; }
  static void PreloadData();
  static void ClearData();
  HV_STATICS(HVTopPlayersList);

 protected:
  void Start() override;
};

class HVFriendsList : public HVBasePersonsList<PersonInfo>, public PersonListSet<HVFriendsList, PersonInfo> {
  HV_COMPONENT(HVFriendsList, HVBasePersonsList<PersonInfo>)

 public:
  static constexpr Network::PersonListCall personListCall = Network::PersonListCall::Friends;
  using PersonListSet::Count;  ///< friends only, the player not counted
  using PersonListSet::DataIsLoaded;
  using PersonListSet::personList;
  using PersonListSet::UpdatePersonList;
  /// The player's own record has been ranked into `personList`.
  static inline bool containsPlayer = false;

  std::vector<PersonInfo>* PersonList() override { return &personList; }
  /// Ranks the player among the friends once per load, then redraws.
  void OnListUpdated() override;
  static void PreloadData();
  static void ClearData();
  /// Sorts by total wins, most first; an unreadable or absent text counts as 0.
  static void SortByTotalWins(std::vector<PersonInfo>& list);
  HV_STATICS(HVFriendsList);

 protected:
  void Start() override;
};

/// The weekly-race ranking: the rows of the last rankings answer, preloaded
/// before the rankings dialog opens and redrawn into the rows under this
/// list (the first row is the pattern of the others) when an answer lands.
class HVWeeklyRaceList : public HVBasePersonsList<Network::HVWeeklyRacePersonInfo>,
                         public PersonListSet<HVWeeklyRaceList, Network::HVWeeklyRacePersonInfo> {
  HV_COMPONENT(HVWeeklyRaceList, HVBasePersonsList<Network::HVWeeklyRacePersonInfo>)

 public:
  static constexpr Network::PersonListCall personListCall = Network::PersonListCall::WeeklyRace;
  using PersonListSet::Count;
  using PersonListSet::DataIsLoaded;
  using PersonListSet::personList;
  using PersonListSet::UpdatePersonList;
  /// A preload is under way; its answer redraws an open list.
  static inline bool DataIsLoading = false;
  /// Times the rows were redrawn while this list lived.
  int updates = 0;
  std::vector<Network::HVWeeklyRacePersonInfo>* PersonList() override { return &personList; }
  /// Fetches the ranking; an open list redraws when it lands.
  static void PreloadData();
  static void ClearData();
  /// Rows in list order with their places; then the friends filter again.
  void OnListUpdated() override;
  HV_STATICS(HVWeeklyRaceList);

 protected:
  void Start() override;
};

}  // namespace HVEngine::Dialogs::PlayerPanel

namespace HVEngine::Dialogs {
using PlayerPanel::HVFriendsList;
using PlayerPanel::HVPerson;
using PlayerPanel::HVTopPlayersList;
using PlayerPanel::HVWeeklyRaceList;
}  // namespace HVEngine::Dialogs
