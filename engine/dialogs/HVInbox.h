#pragma once
// The player panel's inbox page and the inbox store. The store and the
// unread count are static: the transport replaces the store with each inbox
// answer, the panel preloads it, and badges in the lobby and on the panel
// show the count. The page lists race notices first, then unlocked games,
// then gifts and notices in store order; gifts are claimed one by one or all
// at once, each deletion paying on the server once. Main thread only.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/HVComponent.h"
#include "engine/core/HVSharedValue.h"
#include "engine/dialogs/HVInboxItem.h"
#include "engine/network/PlayerRecords.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/ScrollView.h"

namespace HVEngine::Dialogs::PlayerPanel {

class HVInbox : public HVComponent {
  HV_COMPONENT(HVInbox, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVInbox>& t) {
    t.Field("startY", &HVInbox::startY)
        .Field("offsetY", &HVInbox::offsetY)
        .Field("scrollContent", &HVInbox::scrollContent)
        .Field("coinsItem", &HVInbox::coinsItem)
        .Field("notificationItem", &HVInbox::notificationItem)
        .Field("weeklyRaceItem", &HVInbox::weeklyRaceItem)
        .Field("gameUnlocks", &HVInbox::gameUnlocks)
        .Field("inboxCount", &HVInbox::inboxCount)
        .Field("collectAllButton", &HVInbox::collectAllButton)
        .Field("collectFX", &HVInbox::collectFX)
        .Field("inboxPages", &HVInbox::inboxPages)
        .Field("scrollBar", &HVInbox::scrollBar)
        .Field("scrollTime", &HVInbox::scrollTime)
        .Message("CollectAllCoins", &HVInbox::CollectAllCoins)
        .Message("ScrollDownPressed", &HVInbox::ScrollDownPressed)
        .Message("ScrollDownReleased", &HVInbox::ScrollDownReleased)
        .Message("ScrollUpPressed", &HVInbox::ScrollUpPressed)
        .Message("ScrollUpReleased", &HVInbox::ScrollUpReleased);
  }

  using RaceInfo = InboxRaceInfo;

  /// A list that says when it gets its first item and when it becomes empty.
  template <class T>
  class MList {
   public:
    std::function<void()> OnAdd, OnRemoveAll;
    void Add(T item) {
      items.push_back(std::move(item));
      if (onAddExecuted) return;
      onAddExecuted = true;
      if (OnAdd) OnAdd();
    }
    void Clear() {
      items.clear();
      onAddExecuted = false;
      if (OnRemoveAll) OnRemoveAll();
    }
    /// False when the item is not in the list.
    bool Remove(const T& item) {
      const auto it = std::find(items.begin(), items.end(), item);
      if (it == items.end()) return false;
      items.erase(it);
      if (items.empty()) {
        onAddExecuted = false;
        if (OnRemoveAll) OnRemoveAll();
      }
      return true;
    }
    bool Contains(const T& item) const { return std::find(items.begin(), items.end(), item) != items.end(); }
    const std::vector<T>& Items() const { return items; }
    std::size_t Size() const { return items.size(); }

   private:
    std::vector<T> items;
    bool onAddExecuted = false;
  };

  // ---- the store (process lifetime) -----------------------------------------------
  /// Unread messages; -1 until the first load, 0 while not loaded.
  static inline HVSharedInt count{-1};
  /// Message id to message, in the order of the last inbox answer.
  static inline Network::InboxMap messages;

  /// Loaded once a read has ended, with or without an answer.
  static bool DataIsLoaded() { return dataIsLoaded; }
  /// false zeroes the count; true sets it to the stored messages.
  static void SetDataIsLoaded(bool loaded);
  static void PreloadData();
  static void ClearData();
  /// Reads the inbox and waits for the answer; `onSuccess` runs either way.
  static platform::Task ReadInboxContent(std::function<void()> onSuccess);

  // ---- the page -----------------------------------------------------------------------
  float startY = 0;   ///< local height of the first row
  float offsetY = 0;  ///< row pitch downwards
  platform::Handle<platform::GameObject> scrollContent;
  platform::Handle<platform::GameObject> coinsItem, notificationItem, weeklyRaceItem;
  /// Game key to the unlock row of that game.
  platform::OrderedMap<platform::Handle<platform::GameObject>> gameUnlocks;
  /// Count badges on the panel, each with a label among its children.
  std::vector<platform::Handle<platform::GameObject>> inboxCount;
  platform::Handle<platform::GameObject> collectAllButton;  ///< shown while a coin row exists
  platform::Handle<platform::GameObject> collectFX;         ///< coin effect template
  std::vector<platform::Handle<platform::GameObject>> inboxPages;  ///< empty view and list view
  platform::Handle<platform::ScrollBar> scrollBar;
  bool scrollDownPressed = false, scrollUpPressed = false;
  float timer = 0;
  float scrollTime = 0.1f;  ///< seconds between steps of a held arrow
  MList<platform::Handle<HVInboxItem>> coinsMessages;
  std::vector<platform::Handle<HVInboxItem>> allMessages;

  /// Seconds a coin effect stays.
  static constexpr double kEffectSeconds = 3.0;
  /// Layer of the coin effect.
  static constexpr int kEffectLayer = 18;

  std::int32_t Count() const { return count.Value(); }
  /// Stores the count and shows it on the badges (hidden at 0; a negative count leaves them).
  void SetCount(std::int32_t value);
  void ShowInboxCount();
  /// Builds the rows from the store.
  void OnInboxRead();
  void SwitchPages();
  void RefreshList();
  /// Removes a row once: later calls for the same row do nothing.
  void RemoveItem(HVInboxItem* item, const std::string& msgId);
  /// Claims every coin row with one deletion.
  void CollectAllCoins();
  void CollectAllActive();
  void CollectAllInactive();
  /// The coin effect over a claimed row (at the collect-all spot without one).
  void ShowCollectEffect(platform::GameObject* row);

  platform::GameObject* AddItem(std::int32_t id, const std::string& name, const std::string& coins,
                                const std::string& msgId, const std::string& fb_id);
  platform::GameObject* AddItem(std::int32_t id, const std::string& gameName, const std::string& msgId);
  platform::GameObject* AddItem(std::int32_t id, const std::string& notification);
  platform::GameObject* AddItem(std::int32_t id, const RaceInfo& info);

  void ScrollDownPressed() { scrollDownPressed = true, timer = 0; }
  void ScrollDownReleased() { scrollDownPressed = false; }
  void ScrollUpPressed() { scrollUpPressed = true, timer = 0; }
  void ScrollUpReleased() { scrollUpPressed = false; }
  /// From 6 unread on, 1 / (count - 5) per step.
  void ScrollDown();
  void ScrollUp();

  HV_STATICS(HVInbox);

 protected:
  void Start() override;
  void Update() override;

 private:
  static inline bool dataIsLoaded = false;
  platform::GameObject* MakeRow(platform::GameObject* templ, std::int32_t id);
  platform::ScrollView* ContentView() const;
  float ScrollStep() const;
  static platform::Task DestroyLater(platform::Handle<platform::GameObject> effect);
};

}  // namespace HVEngine::Dialogs::PlayerPanel

namespace HVEngine::Dialogs {
using PlayerPanel::HVInbox;
}
