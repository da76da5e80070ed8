#pragma once
// The gift page of the player panel: the server's gift recipients as check-box
// cards in rows of three, a select-all toggle, a search by name and a send
// button that posts the chosen player ids in one request. Sent recipients
// leave the list at once; they return only if a later fetch lists them.
// Main thread only.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/dialogs/HVPersonLists.h"
#include "platform/ui/TextInput.h"

namespace HVEngine::Dialogs::PlayerPanel {

class HVPlayerGifts;

/// One recipient's card: a person row with a selection.
class HVGiftListItem : public HVPerson {
  HV_COMPONENT(HVGiftListItem, HVPerson)

 public:
  static void Describe(platform::TypeBuilder<HVGiftListItem>& t) {
    t.Field("checkNotSelected", &HVGiftListItem::checkNotSelected)
        .Field("checkSelected", &HVGiftListItem::checkSelected)
        .Message("Clicked", &HVGiftListItem::Clicked);
  }

  bool selected = false;
  platform::Handle<platform::GameObject> checkNotSelected, checkSelected;  ///< the check box's faces
  platform::Handle<HVPlayerGifts> manager;

  /// The check box was tapped (its faces switch by themselves): the selection flips.
  void Clicked();
  /// A tap from code: the visible face gets "OnClick", then Clicked.
  void Click();
  void UpdateScrollBar();

 protected:
  void Start() override;
};

class HVPlayerGifts : public HVBasePersonsList<PersonInfo>, public PersonListSet<HVPlayerGifts, PersonInfo> {
  HV_COMPONENT(HVPlayerGifts, HVBasePersonsList<PersonInfo>)

 public:
  static void Describe(platform::TypeBuilder<HVPlayerGifts>& t) {
    t.Field("noGifts", &HVPlayerGifts::noGifts)
        .Field("chooseGifts", &HVPlayerGifts::chooseGifts)
        .Field("coinGifts", &HVPlayerGifts::coinGifts)
        .Field("selectAllChecked", &HVPlayerGifts::selectAllChecked)
        .Field("selectAllUnChecked", &HVPlayerGifts::selectAllUnChecked)
        .Field("search", &HVPlayerGifts::search)
        .Field("rowX", &HVPlayerGifts::rowX)
        .Field("rowLen", &HVPlayerGifts::rowLen)
        .Message("SelectAll", &HVPlayerGifts::SelectAll)
        .Message("UnSelectAll", &HVPlayerGifts::UnSelectAll)
        .Message("SearchItems", &HVPlayerGifts::SearchItems)
        .Message("SendCoins", &HVPlayerGifts::SendCoins);
  }

  static constexpr Network::PersonListCall personListCall = Network::PersonListCall::GiftRecipients;
  using PersonListSet::DataIsLoaded;
  using PersonListSet::personList;
  using PersonListSet::UpdatePersonList;
  /// Persons in the list shown last.
  using PersonListSet::Count;

  platform::Handle<platform::GameObject> noGifts;      ///< nobody to gift
  platform::Handle<platform::GameObject> chooseGifts;  ///< shown and at once replaced by the send view
  platform::Handle<platform::GameObject> coinGifts;    ///< the send view with the list
  platform::Handle<platform::GameObject> selectAllChecked, selectAllUnChecked;  ///< one is active at a time
  platform::Handle<platform::TextInput> search;
  std::int32_t rowX = 0;    ///< local x of every row
  std::int32_t rowLen = 3;  ///< cards per row
  std::vector<platform::Handle<platform::GameObject>> rowList;  ///< top to bottom
  std::vector<platform::Handle<HVGiftListItem>> itemList;       ///< the cards in list order
  std::optional<std::vector<PersonInfo>> searchList;            ///< the search result, while searching
  bool started = false;                                         ///< drawn once

  std::vector<PersonInfo>* PersonList() override { return &personList; }
  /// Fetches the recipients; an answer marks the set loaded.
  static void PreloadData();
  static void ClearData();

  void OnListUpdated() override;
  std::int32_t Selected() const { return selected; }
  /// The select-all toggle ticks exactly while every shown card is selected.
  void SetSelected(std::int32_t value);
  void ToggleSelectAllOn();
  void ToggleSelectAllOff();
  void ShowSendCoinsDialog();
  void ShowNoGiftsDialog();
  /// Cards of `wl`, three per row, all unselected.
  void ShowList(const std::vector<PersonInfo>& wl);
  /// A row of the cards begin..end (inclusive); null when end < begin.
  platform::GameObject* AddRow(const std::vector<PersonInfo>& wl, std::size_t begin, std::size_t end);
  void SelectAll();
  /// Every card's selection flips.
  void UnSelectAll();
  /// Letters, digits and blanks filter by name; any other character is ignored.
  void SearchItems();
  /// Posts the selected player ids joined by ","; nothing when none is selected.
  void SendCoins();
  /// From 5 rows on, 1 / (rows - 4) per step.
  float ScrollStep() const override;

  HV_STATICS(HVPlayerGifts);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::int32_t selected = 0;
  static platform::Task Send(platform::Handle<HVPlayerGifts> page, std::string ids);
};

}  // namespace HVEngine::Dialogs::PlayerPanel

namespace HVEngine::Dialogs {
using PlayerPanel::HVPlayerGifts;
}
