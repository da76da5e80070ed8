/*
 * Draws a static list of persons as rows of selectable cards and sends the ids of the ticked ones
 * to the server. Because the list outlives a page, PreloadData can fill it early; Start then draws
 * at once, and otherwise fetches first, both leading to OnListUpdated and ShowList. A card's click
 * passes a new total to SetSelected, which compares it with Count to drive the select-all toggle.
 * Search and send zero the selection before they rebuild the rows, because ShowList replaces
 * Count.
 */
#include "engine/dialogs/HVPlayerGifts.h"

#include <algorithm>
#include <cctype>

#include "engine/network/HVNetwork.h"
#include "engine/ui/UICompoundButton.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"

namespace HVEngine::Dialogs::PlayerPanel {

namespace {
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

// ---- a card -------------------------------------------------------------------------------

void HVGiftListItem::Start() {
  HVPerson::Start();
  manager = HVComponent::GetInstance<HVPlayerGifts>(false, true);
  for (auto* button : GetGameObject().GetComponentsInChildren<UI::UICompoundButton>(true)) button->ignoreHover = true;
}

void HVGiftListItem::Clicked() {
  selected = !selected;
  // The flip above comes first, so a card just ticked adds 1 and one just cleared takes 1 away.
  // The page's total moves by these steps and is not recounted from the cards.
  if (HVPlayerGifts* page = manager.Get()) page->SetSelected(page->Selected() + (selected ? 1 : -1));
  UpdateScrollBar();
}

void HVGiftListItem::Click() {
  // The face is picked by the state before the flip, which is the one on show; calling Clicked
  // first would send the message to the other face.
  if (platform::GameObject* face = (selected ? checkSelected : checkNotSelected).Get())
    face->SendMessage("OnClick", {}, true);
  Clicked();
}

void HVGiftListItem::UpdateScrollBar() {
  if (HVPlayerGifts* page = manager.Get())
    if (platform::ScrollView* view = page->ContentView()) view->UpdateScrollbars();
}

// ---- the page ----------------------------------------------------------------------------

void HVPlayerGifts::PreloadData() {
  UpdatePersonList([] { DataIsLoaded = true; });
}

void HVPlayerGifts::ClearData() {
  personList.clear();
  DataIsLoaded = false;
}

void HVPlayerGifts::Start() {
  HVBasePersonsList::Start();
  if (platform::GameObject* ticked = selectAllChecked.Get())
    if (platform::Transform* parent = ticked->GetTransform().Parent())
      for (auto* button : parent->GetGameObject().GetComponentsInChildren<UI::UICompoundButton>(true))
        button->ignoreHover = true;
  if (DataIsLoaded) {
    OnListUpdated();
    return;
  }
  // The answer may arrive after the page is gone, so the callback holds a handle and looks the
  // page up again instead of keeping a raw pointer.
  platform::Handle<HVPlayerGifts> self(this);
  UpdatePersonList([self] {
    if (HVPlayerGifts* page = self.Get()) page->OnListUpdated();
  });
}

void HVPlayerGifts::OnEnable() {
  HVBasePersonsList::OnEnable();
  // Until the first OnListUpdated there is nothing to draw, and Start takes care of it. An empty
  // list also sets started, so a later enable checks the list again.
  if (started) OnListUpdated();
}

void HVPlayerGifts::OnDisable() {
  HVBasePersonsList::OnDisable();
  // Leaves the no-gifts view in place for the next enable. OnListUpdated replaces it only when the
  // list has persons and returns early on an empty one, which keeps this view up.
  ShowNoGiftsDialog();
}

void HVPlayerGifts::OnListUpdated() {
  Count = static_cast<std::int32_t>(personList.size());
  started = true;
  if (Count == 0) return;
  if (platform::GameObject* o = noGifts.Get()) o->SetActive(false);
  if (platform::GameObject* o = chooseGifts.Get()) o->SetActive(true);
  ShowSendCoinsDialog();
}

void HVPlayerGifts::ShowSendCoinsDialog() {
  if (platform::GameObject* o = coinGifts.Get()) o->SetActive(true);
  if (platform::GameObject* o = chooseGifts.Get()) o->SetActive(false);
  const std::vector<PersonInfo> shown = personList;  // the cards may outlive a refetch
  ShowList(shown);
}

void HVPlayerGifts::ShowNoGiftsDialog() {
  if (platform::GameObject* o = noGifts.Get()) o->SetActive(true);
  if (platform::GameObject* o = coinGifts.Get()) o->SetActive(false);
}

// Needs the old total for its second test, so selected is stored last. With Count 4, going from 3
// to 4 asks for the toggle on, and going from 4 to 3 asks for it off; a step from 2 to 3 touches
// nothing. The test for value > 0 keeps an empty list from counting as fully selected.
void HVPlayerGifts::SetSelected(std::int32_t value) {
  if (value > 0 && value == Count) ToggleSelectAllOn();
  if (selected == Count && value < selected) ToggleSelectAllOff();
  selected = value;
}

void HVPlayerGifts::ToggleSelectAllOn() {
  // The unchecked face is active only while the toggle is off, so a call with the toggle already
  // on sends no second click.
  if (platform::GameObject* face = selectAllUnChecked.Get(); face && face->ActiveSelf())
    face->SendMessage("OnClick", {}, true);
}

void HVPlayerGifts::ToggleSelectAllOff() {
  if (platform::GameObject* face = selectAllChecked.Get(); face && face->ActiveSelf())
    face->SendMessage("OnClick", {}, true);
}

void HVPlayerGifts::ShowList(const std::vector<PersonInfo>& wl) {
  Count = static_cast<std::int32_t>(wl.size());
  itemList.clear();
  ResetScroll();
  for (const auto& row : rowList)
    if (platform::GameObject* r = row.Get()) {
      // Hidden right away, so the old row cannot show among the new ones even if its destruction
      // comes later.
      r->SetActive(false);
      HVComponent::SafeDestroy(r);
    }
  rowList.clear();
  ResetScroll();
  const std::size_t per = rowLen > 0 ? static_cast<std::size_t>(rowLen) : 3;
  // Whole rows come first, then one shorter row for the rest. Seven persons at three per row give
  // full = 2 with cards 0..2 and 3..5, then a last row 6..6. An empty list has no remainder, so
  // wl.size() - 1 is never taken from 0.
  const std::size_t full = wl.size() / per;
  for (std::size_t r = 0; r < full; ++r)
    if (platform::GameObject* row = AddRow(wl, per * r, per * r + per - 1)) rowList.emplace_back(row);
  if (wl.size() % per != 0)
    if (platform::GameObject* row = AddRow(wl, per * full, wl.size() - 1)) rowList.emplace_back(row);
  ResetScroll();
}

platform::GameObject* HVPlayerGifts::AddRow(const std::vector<PersonInfo>& wl, std::size_t begin, std::size_t end) {
  if (end < begin || end >= wl.size() || !scrollContent.Get()) return nullptr;
  // Must use the same fallback of 3 as ShowList, since both the row number and the column come
  // from it: begin 6 gives row 2, placed at startY - 2 * offsetY, and card 6 gets column 0.
  const std::size_t per = rowLen > 0 ? static_cast<std::size_t>(rowLen) : 3;
  const auto r = static_cast<std::int32_t>(begin / per);
  platform::GameObject* row = platform::GameObject::Create("Row" + std::to_string(r), scrollContent.Get());
  row->GetTransform().SetLocalPosition(
      {static_cast<float>(rowX), static_cast<float>(startY - offsetY * r), 0});
  row->GetTransform().SetLocalScale({1, 1, 1});
  platform::ScrollView* view = ContentView();
  for (std::size_t k = begin; k <= end; ++k) {
    platform::GameObject* card = AddItem(wl[k], static_cast<std::int32_t>(k % per), false, row, 0);
    if (!card) continue;
    // Dragging on a card scrolls the list.
    for (platform::Collider* c : card->GetComponentsInChildren<platform::Collider>(true))
      if (auto* drag = c->GetGameObject().AddComponent<platform::DragScrollView>()) drag->scrollView = view;
    if (auto* item = card->GetComponent<HVGiftListItem>()) {
      item->manager = this;
      itemList.emplace_back(item);
    }
  }
  return row;
}

void HVPlayerGifts::SelectAll() {
  // A click sends messages whose handlers might redraw the list, so the loop runs over a copy of
  // the handles, and each card is looked up again before use.
  const auto cards = itemList;
  for (const auto& h : cards)
    if (HVGiftListItem* card = h.Get(); card && !card->selected) card->Click();
}

void HVPlayerGifts::UnSelectAll() {
  const auto cards = itemList;
  for (const auto& h : cards)
    if (HVGiftListItem* card = h.Get()) card->Click();
}

void HVPlayerGifts::SearchItems() {
  platform::TextInput* input = search.Get();
  std::string term = input ? input->Value() : std::string();
  // For a text of blanks alone the search finds no other character and returns npos, so the erase
  // empties the term. Trailing blanks stay and must match too.
  term.erase(0, term.find_first_not_of(' '));
  if (term.empty()) {
    // Without a search in force the whole list is already on show, so the cards and their ticks
    // are left alone.
    if (!searchList) return;
    searchList.reset();
    ToggleSelectAllOff();
    SetSelected(0);
    const std::vector<PersonInfo> all = personList;
    ShowList(all);
    return;
  }
  const bool plain = std::all_of(term.begin(), term.end(), [](unsigned char c) { return std::isalnum(c) || std::isspace(c); });
  if (!plain) return;
  const std::string needle = Lower(term);
  std::vector<PersonInfo> found;
  for (const PersonInfo& p : personList)
    if (Lower(p.Name()).find(needle) != std::string::npos) found.push_back(p);
  searchList = std::move(found);
  // Done while Count still belongs to the old list. If every card was ticked, SetSelected(0) asks
  // for the toggle off as well, and the check for an active face drops that second request once
  // the first has hidden the face.
  ToggleSelectAllOff();
  SetSelected(0);
  const std::vector<PersonInfo> shown = *searchList;
  ShowList(shown);
}

void HVPlayerGifts::SendCoins() {
  std::string ids;
  for (const auto& h : itemList) {
    HVGiftListItem* card = h.Get();
    if (!card || !card->selected) continue;
    ids += card->PlayerId() + ",";
    const std::string id = card->PlayerId();
    std::erase_if(personList, [&](const PersonInfo& p) { return p.PlayerId() == id; });
  }
  if (ids.empty()) return;
  // Each id was added with a comma behind it, so "7,9," becomes "7,9".
  ids.pop_back();
  auto* net = dynamic_cast<Network::HVNetworkPlayer*>(Network::HVNetworkCore::Instance());
  if (!net) {
    platform::LogWarning("gift page: no network component to send the gifts");
    return;
  }
  net->StartTask(Send(this, ids), "SendGiftCoins");
}

platform::Task HVPlayerGifts::Send(platform::Handle<HVPlayerGifts> page, std::string ids) {
  auto* net = dynamic_cast<Network::HVNetworkPlayer*>(Network::HVNetworkCore::Instance());
  if (net) {
    platform::Task call = net->SendGiftCoins(ids, nullptr);
    co_await std::move(call);
  }
  // The page may have been destroyed during the wait, so it is looked up only now. The shared list
  // was already shortened in SendCoins, and leaving early here skips nothing but drawing.
  HVPlayerGifts* p = page.Get();
  if (!p) co_return;
  p->ToggleSelectAllOff();
  p->SetSelected(0);
  if (personList.empty()) {
    p->ShowNoGiftsDialog();
    co_return;
  }
  const std::vector<PersonInfo> all = personList;
  p->ShowList(all);
}

float HVPlayerGifts::ScrollStep() const {
  // Eight rows give 1 / 4 = 0.25. The bound of 5 also keeps the unsigned rows - 4 from reaching 0
  // or wrapping round.
  const std::size_t rows = rowList.size();
  return rows >= 5 ? 1.0f / static_cast<float>(rows - 4) : 0.0f;
}

void HVPlayerGifts::ResetStatics() { ClearData(); }

}  // namespace HVEngine::Dialogs::PlayerPanel
