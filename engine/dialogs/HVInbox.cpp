/*
 * Keeps the static inbox store and builds the panel page from it. A network answer replaces the
 * messages, OnInboxRead turns them into rows, and claiming a row releases it, lowers the count,
 * closes the gap and asks the server to delete the message. The shared count drives the badges,
 * the scroll step and the switch between the empty and list views, so changes to the rows and to
 * the count must stay in step.
 */
#include "engine/dialogs/HVInbox.h"

#include <cstdio>

#include "engine/core/HVSingleton.h"
#include "engine/dialogs/HVPersonLists.h"
#include "engine/network/HVNetwork.h"
#include "engine/network/HVNetworkPlayer.h"
#include "engine/network/PlayerNetworkPort.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Label.h"

namespace HVEngine::Dialogs::PlayerPanel {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  // Replaces the whole store and publishes its size, but leaves dataIsLoaded alone; that flag is
  // set by the preload's callback.
  Network::playerNetwork.ReplaceInbox = [](const Network::InboxMap& answer) {
    HVInbox::messages = answer;
    HVInbox::count.SetValue(static_cast<std::int32_t>(answer.size()));
  };
  return true;
}();

Network::HVNetworkPlayer* PlayerNetwork() {
  // Gives null when there is no network instance or it is of another type, so callers have to
  // check.
  return dynamic_cast<Network::HVNetworkPlayer*>(Network::HVNetworkCore::Instance());
}

std::string PlainNumber(float coins) {
  char text[64];
  // Two decimals without grouping: 1500 becomes "1500.00". The largest float has 39 digits before
  // the point, so 64 characters are enough.
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(coins));
  return text;
}

void Delete(const std::string& ids) {
  if (auto* net = PlayerNetwork()) net->StartTask(net->DeleteInboxContent(ids, nullptr));
}
}  // namespace

// ---- the store ------------------------------------------------------------------------

void HVInbox::SetDataIsLoaded(bool loaded) {
  dataIsLoaded = loaded;
  count.SetValue(loaded ? static_cast<std::int32_t>(messages.size()) : 0);
}

platform::Task HVInbox::ReadInboxContent(std::function<void()> onSuccess) {
  auto* net = PlayerNetwork();
  // Without a player network the task ends here and onSuccess is not called, so a preload leaves
  // dataIsLoaded unchanged.
  if (!net) co_return;
  platform::Task read = net->GetInboxContent(std::move(onSuccess));
  co_await std::move(read);
}

void HVInbox::PreloadData() {
  if (auto* net = PlayerNetwork()) net->StartTask(ReadInboxContent([] { SetDataIsLoaded(true); }));
}

void HVInbox::ClearData() {
  messages.clear();
  SetDataIsLoaded(false);
}

// ---- the page ---------------------------------------------------------------------------

void HVInbox::Start() {
  HVComponent::Start();
  if (DataIsLoaded()) {
    OnInboxRead();
    return;
  }
  platform::Handle<HVInbox> self(this);
  StartTask(ReadInboxContent([self] {
              if (HVInbox* page = self.Get()) page->OnInboxRead();
            }),
            "ReadInboxContent");
}

void HVInbox::SetCount(std::int32_t value) {
  count.SetValue(value);
  if (value < 0) return;
  for (const auto& h : inboxCount) {
    platform::GameObject* badge = h.Get();
    if (!badge) continue;
    // The badge is switched on before its label is written and off again at 0, so a hidden badge
    // already carries the text 0.
    badge->SetActive(true);
    if (auto* label = badge->GetComponentInChildren<platform::Label>(true)) label->SetText(std::to_string(value));
    if (value == 0) badge->SetActive(false);
  }
}

void HVInbox::ShowInboxCount() { SetCount(count.Value()); }

void HVInbox::SwitchPages() {
  // Flips each page instead of selecting one. The two views must start in opposite states, and a
  // call belongs only where the inbox changes between empty and filled.
  for (const auto& h : inboxPages)
    if (platform::GameObject* o = h.Get()) o->SetActive(!o->ActiveSelf());
}

void HVInbox::CollectAllActive() {
  if (platform::GameObject* b = collectAllButton.Get()) b->SetActive(true);
}

void HVInbox::CollectAllInactive() {
  if (platform::GameObject* b = collectAllButton.Get()) b->SetActive(false);
}

platform::ScrollView* HVInbox::ContentView() const { return detail::ViewOf(scrollContent.Get()); }

void HVInbox::OnInboxRead() {
  // The old rows are collected before any new ones are made, so the releases below cannot hit a
  // new row.
  std::vector<HVInboxItem*> old;
  if (platform::GameObject* content = scrollContent.Get())
    for (HVInboxItem* row : content->GetComponentsInChildren<HVInboxItem>(false)) old.push_back(row);
  SetCount(static_cast<std::int32_t>(messages.size()));
  for (HVInboxItem* row : old) row->Release();
  coinsMessages.OnAdd = nullptr;  // the old rows' list goes without hiding anything twice
  // This also resets onAddExecuted, so the first new coin row fires OnAdd again and shows the
  // collect-all button.
  coinsMessages = {};
  allMessages.clear();
  if (messages.empty()) return;
  SwitchPages();
  platform::Handle<HVInbox> self(this);
  coinsMessages.OnAdd = [self] {
    if (HVInbox* p = self.Get()) p->CollectAllActive();
  };
  coinsMessages.OnRemoveAll = [self] {
    if (HVInbox* p = self.Get()) p->CollectAllInactive();
  };
  // Counts the rows made, not the messages read, and runs on through all three passes. If the
  // first of two race notices is unreadable, the second gets id 0 and the list has no gap.
  std::int32_t i = 0;
  for (const auto& [key, m] : messages) {
    if (m.Subject != "Weekly Race") continue;
    RaceInfo info;
    std::string error;
    if (!platform::ParseJson(m.Message, info, &error)) {
      platform::LogWarning("inbox: race notice " + m.ID + " unreadable: " + error);
      continue;
    }
    if (AddItem(i, info)) ++i;
  }
  for (const auto& [key, m] : messages)
    if (m.Subject == "New Unlocks" && AddItem(i, m.Message, m.ID)) ++i;
  for (const auto& [key, m] : messages) {
    if (m.Subject == "Player Coins Gift") {
      // The row's person formats the coins itself: it gets them as a plain decimal text.
      if (AddItem(i, m.From_Name, PlainNumber(m.Coins), m.ID, m.From_FB_ID))
        ++i;
    } else if (m.Subject == "Notify Player") {
      if (AddItem(i, m.Message)) ++i;
    }
  }
  if (platform::ScrollView* view = ContentView()) view->ResetPosition();
}

platform::GameObject* HVInbox::MakeRow(platform::GameObject* templ, std::int32_t id) {
  platform::GameObject* content = scrollContent.Get();
  if (!templ || !content) return nullptr;
  platform::GameObject* row = HVComponent::InstantiatePrefab(templ, content);
  row->SetName("Item" + std::to_string(id));
  platform::Vec3 p = row->GetTransform().LocalPosition();
  // With startY 100 and offsetY 80, row 2 sits at 100 - 160 = -60.
  p.y = startY - offsetY * static_cast<float>(id);
  row->GetTransform().SetLocalPosition(p);
  return row;
}

platform::GameObject* HVInbox::AddItem(std::int32_t id, const std::string& name, const std::string& coins,
                                       const std::string& msgId, const std::string& fb_id) {
  platform::GameObject* row = MakeRow(coinsItem.Get(), id);
  if (!row) return nullptr;
  if (auto* person = row->GetComponent<HVPerson>()) {
    PersonInfo sender;
    sender.SetName(name);
    sender.SetCoins(coins);
    sender.SetFBbId(fb_id);
    person->SetInfo(sender);
  }
  if (auto* item = row->GetComponent<HVInboxItem>()) {
    item->MsgId = msgId;
    item->page = this;
    // The first coin row added shows the collect-all button through OnAdd, so the callbacks must
    // be set before rows are built.
    coinsMessages.Add(item);
    allMessages.emplace_back(item);
  }
  return row;
}

platform::GameObject* HVInbox::AddItem(std::int32_t id, const std::string& gameName, const std::string& msgId) {
  const auto it = gameUnlocks.find(gameName);
  if (it == gameUnlocks.end() || !it->second.Get()) {
    platform::LogWarning("inbox: no unlock row for game '" + gameName + "'");
    return nullptr;
  }
  platform::GameObject* row = MakeRow(it->second.Get(), id);
  if (!row) return nullptr;
  if (auto* item = row->GetComponent<HVInboxItem>()) {
    item->SetGameTitle(gameName);
    item->MsgId = msgId;
    item->page = this;
    allMessages.emplace_back(item);
  }
  return row;
}

platform::GameObject* HVInbox::AddItem(std::int32_t id, const std::string& notification) {
  platform::GameObject* row = MakeRow(notificationItem.Get(), id);
  if (!row) return nullptr;
  if (auto* item = row->GetComponent<HVInboxItem>()) {
    item->Notification = notification;
    item->page = this;
    item->ShowNotification();
    allMessages.emplace_back(item);
  }
  return row;
}

platform::GameObject* HVInbox::AddItem(std::int32_t id, const RaceInfo& info) {
  platform::GameObject* row = MakeRow(weeklyRaceItem.Get(), id);
  if (!row) return nullptr;
  if (auto* item = row->GetComponent<HVInboxItem>()) {
    item->page = this;
    item->ShowRaceInfo(info);
    allMessages.emplace_back(item);
  }
  return row;
}

void HVInbox::RefreshList() {
  // Handles of vanished rows go first; the loop below dereferences each one unchecked and uses its
  // index as the row's place.
  std::erase_if(allMessages, [](const platform::Handle<HVInboxItem>& h) { return !h.Get(); });
  for (std::size_t k = 0; k < allMessages.size(); ++k) {
    platform::Transform& t = allMessages[k].Get()->GetGameObject().GetTransform();
    platform::Vec3 p = t.LocalPosition();
    p.y = startY - offsetY * static_cast<float>(k);
    t.SetLocalPosition(p);
  }
  if (platform::ScrollView* view = ContentView()) view->ResetPosition();
}

void HVInbox::RemoveItem(HVInboxItem* item, const std::string& msgId) {
  // A row goes once: a second tap, or a tap before collect-all, would count
  // it and delete its message twice.
  if (!item || item->claimed) return;
  const platform::Handle<HVInboxItem> h(item);
  const auto it = std::find(allMessages.begin(), allMessages.end(), h);
  // A row this page does not list changes neither the count nor the server's messages.
  if (it == allMessages.end()) return;
  item->claimed = true;
  // Returns false for rows without coins, which is fine here; removing the last coin row hides the
  // collect-all button.
  coinsMessages.Remove(h);
  allMessages.erase(it);
  item->Release();
  SetCount(Count() - 1);
  RefreshList();
  if (Count() == 0) SwitchPages();
  // Race notices and plain notices are given no message id, so for them an empty id means there is
  // nothing to delete on the server.
  if (!msgId.empty()) Delete(msgId);
}

void HVInbox::CollectAllCoins() {
  std::string ids;
  if (coinsMessages.Size() > 0) {
    for (const auto& h : coinsMessages.Items()) {
      HVInboxItem* row = h.Get();
      if (!row || row->claimed) continue;
      row->claimed = true;
      // Joins the ids with commas for a single request: rows "a" and "b" give "a,b".
      ids += (ids.empty() ? "" : ",") + row->MsgId;
      // Only allMessages shrinks inside the loop. coinsMessages is being iterated, so it is
      // cleared afterwards, which also hides the button.
      std::erase(allMessages, h);
      row->Release();
      SetCount(Count() - 1);
    }
    coinsMessages.Clear();
  }
  RefreshList();
  if (Count() == 0) SwitchPages();
  if (!ids.empty()) Delete(ids);
  ShowCollectEffect(nullptr);
}

void HVInbox::ShowCollectEffect(platform::GameObject* row) {
  platform::GameObject* templ = collectFX.Get();
  if (!templ) return;
  platform::GameObject* effect = HVComponent::InstantiatePrefab(templ, platform::GameObject::FindWithTag("RuntimeUIDialogs"));
  effect->SetLayer(kEffectLayer);
  platform::Transform& t = effect->GetTransform();
  if (row) {
    // The row decides the height; the local x is then overwritten, so the effects of all rows
    // appear in one column.
    t.SetPosition(row->GetTransform().Position());
    platform::Vec3 p = t.LocalPosition();
    p.x = 775;
    t.SetLocalPosition(p);
  } else {
    t.SetLocalPosition({550, -50, 0});
  }
  // On the persistent host: an effect whose panel closed within the 3 s still goes.
  HVSingleton::DoCoroutine(DestroyLater(effect));
}

platform::Task HVInbox::DestroyLater(platform::Handle<platform::GameObject> effect) {
  co_await platform::Seconds(kEffectSeconds);
  // The handle is empty if the effect was destroyed during the wait.
  if (platform::GameObject* e = effect.Get()) HVComponent::SafeDestroy(e);
}

float HVInbox::ScrollStep() const {
  const std::int32_t c = count.Value();
  // A count of 6 gives a step of 1, and 10 gives 1 / 5 = 0.2. Up to 5 the step is 0, which also
  // keeps the divisor above zero.
  return c >= 6 ? 1.0f / static_cast<float>(c - 5) : 0.0f;
}

void HVInbox::ScrollDown() { detail::StepBar(scrollBar.Get(), ContentView(), ScrollStep(), true); }

void HVInbox::ScrollUp() { detail::StepBar(scrollBar.Get(), ContentView(), ScrollStep(), false); }

void HVInbox::Update() {
  // ArrowDue is reached only while an arrow is held, and each press sets the timer back to 0.
  if ((!scrollDownPressed && !scrollUpPressed) || !detail::ArrowDue(timer, scrollTime)) return;
  if (scrollDownPressed) ScrollDown();
  if (scrollUpPressed) ScrollUp();
}

void HVInbox::ResetStatics() {
  // Set directly and not through SetDataIsLoaded(false), which would leave 0; -1 marks an inbox
  // that has not been loaded yet.
  count.SetValue(-1);
  messages.clear();
  dataIsLoaded = false;
}

}  // namespace HVEngine::Dialogs::PlayerPanel
