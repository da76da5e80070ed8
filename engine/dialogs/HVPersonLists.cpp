/*
 * Fills the player lists with rows and handles their avatars and scrolling. A list uses its static
 * personList when that is preloaded and otherwise requests it, then goes on in OnListUpdated.
 * MakeRow clones a template and hands the record to HVPerson::SetInfo, which writes the labels and
 * may start an avatar download; the rows' downloads share one static count that limits how many
 * run together. The friends list also adds the player's own record and sorts again before it is
 * shown.
 */
#include "engine/dialogs/HVPersonLists.h"

#include <algorithm>
#include <charconv>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVAvatarCache.h"
#include "engine/core/HVSingleton.h"
#include "engine/dialogs/HVAvatarDownload.h"
#include "engine/dialogs/HVPlayerInfo.h"
#include "platform/core/Engine.h"

namespace HVEngine::Dialogs::PlayerPanel {

namespace {
/// Lowers the row download count however the download ends.
struct RowInFlight {
  RowInFlight() { ++HVPerson::activeRequests; }
  ~RowInFlight() { --HVPerson::activeRequests; }
  // A copy would lower the count a second time for one download.
  RowInFlight(const RowInFlight&) = delete;
  RowInFlight& operator=(const RowInFlight&) = delete;
};

// Keeps empty parts: "Gold 14" gives two parts, a doubled blank between the words gives three, and
// an empty text gives one empty part.
std::vector<std::string> SplitAtSpaces(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(' ', from)) != std::string::npos; from = at + 1)
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

/// A decimal text as a number; 0 when absent or unreadable.
double Decimal(const std::string& text) {
  double v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // from_chars stops at the first character it cannot use, so the end check makes "12x" count as 0
  // and not as 12.
  return ec == std::errc() && ptr == end ? v : 0;
}
}  // namespace

// ---- HVPerson -------------------------------------------------------------------------

void HVPerson::Awake() {
  HVComponent::Awake();
  // Looks the picture up by itself, because avatar is only set on the next line.
  ClearData();
  avatar = GetGameObject().GetComponentInChildren<platform::TextureWidget>(true);
}

// An empty field leaves its label as it was, so a row reused for another person needs ClearData
// first to blank the name, coins and wins.
void HVPerson::SetInfo(const PersonInfo& record) {
  info = record;
  if (!record.Coins().empty())
    if (platform::Label* l = playerCoins.Get()) l->SetText(FormatExtensions::FormatNumber(record.Coins()));
  if (!record.Total_Wins().empty())
    if (platform::Label* l = playerTotalWins.Get()) l->SetText(FormatExtensions::FormatNumber(record.Total_Wins()));
  if (!record.Name().empty())
    if (platform::Label* l = playerName.Get()) l->SetText(record.Name());
  if (!record.FBbId().empty() && avatar.Get()) SetAvatar(record.FBbId());
  if (platform::Label* label = levelLabel.Get(); label && levelSprite.Get()) {
    // The badge is the label's parent object, so hiding it takes the number away together with
    // whatever else sits under that parent.
    platform::GameObject* badge = label->GetGameObject().GetTransform().Parent()
                                      ? &label->GetGameObject().GetTransform().Parent()->GetGameObject()
                                      : nullptr;
    if (!record.Level().empty()) {
      if (badge) badge->SetActive(true);  // a slot reused after a row without a level
      SetLevel(record.Level());
    } else if (badge) {
      badge->SetActive(false);
    }
  }
  playerId = record.PlayerId();
}

void HVPerson::SetId(std::int32_t value) {
  id = value;
  if (platform::Label* l = listId.Get()) l->SetText(std::to_string(value));
}

void HVPerson::ClearData() {
  for (const auto* h : {&playerName, &playerCoins, &playerTotalWins})
    if (platform::Label* l = h->Get()) l->SetText("");
  // Puts tex back in place of an avatar shown earlier.
  if (auto* picture = GetGameObject().GetComponentInChildren<platform::TextureWidget>(true))
    picture->SetMainTexture(tex.Get());
}

void HVPerson::SetLevel(const std::string& level) {
  const std::vector<std::string> parts = SplitAtSpaces(level);
  // Only a text of exactly two parts is used: "Gold 14" picks the sprite listed for "Gold" and
  // shows 14. With an unlisted category the sprite stays but the number still changes.
  if (parts.size() != 2) return;
  if (auto it = levelSpriteNames.find(parts[0]); it != levelSpriteNames.end())
    if (platform::Sprite* s = levelSprite.Get()) s->SetSpriteName(it->second);
  if (platform::Label* l = levelLabel.Get()) l->SetText(parts[1]);
}

void HVPerson::SetTexture(platform::Texture* texture) {
  if (platform::TextureWidget* picture = avatar.Get()) picture->SetMainTexture(texture);
}

void HVPerson::SetAvatar(const std::string& fb_id) {
  if (fb_id.empty()) return;
  // The two sizes have separate cache keys, so a small picture is never taken for a big one: id 42
  // is kept as "42" or "42_big".
  const std::string key = bigAvatar ? fb_id + "_big" : fb_id;
  if (platform::Texture* cached = HVAvatarCache::GetAvatar(key)) {
    SetTexture(cached);
    return;
  }
  // Started through the singleton with only a handle to the row, so the task does not rely on the
  // row staying alive.
  HVSingleton::DoCoroutine(LoadAvatar(this, key, HVAvatarDownload::PictureUrl(fb_id, bigAvatar ? 200 : 74)));
}

platform::Task HVPerson::LoadAvatar(platform::Handle<HVPerson> row, std::string key, std::string url) {
  // A row waits while five downloads are counted; one that passes at four becomes the fifth.
  co_await platform::Until([] { return activeRequests <= 4; });
  // Lives in the coroutine's frame, so it must come after the wait: a row still waiting would
  // otherwise count as a download.
  RowInFlight guard;
  platform::Task fetch = HVAvatarDownload::Fetch(key, url, [row](platform::Texture* texture) {
    // The row may be gone by the time the picture arrives; then there is nothing to set.
    if (HVPerson* p = row.Get(); p && !HVComponentExtensions::isNull(p)) p->SetTexture(texture);
  });
  co_await std::move(fetch);
}

void HVPerson::ResetStatics() { activeRequests = 0; }

// ---- the list core -------------------------------------------------------------------------

namespace detail {

// Reads the slot number from the seventh character of the name, a single digit from 1 to 9. The
// result 0 means no slot: the name is shorter, or has another character there.
int SlotPlace(const std::string& objectName) {
  if (objectName.size() < 7) return 0;
  const char c = objectName[6];
  return c >= '1' && c <= '9' ? c - '0' : 0;
}

// The view may sit on the content itself or on an object above it; the content's own one wins.
platform::ScrollView* ViewOf(platform::GameObject* content) {
  if (!content) return nullptr;
  if (auto* view = content->GetComponent<platform::ScrollView>()) return view;
  return content->GetComponentInParent<platform::ScrollView>();
}

void StepBar(platform::ScrollBar* bar, platform::ScrollView* view, float step, bool down) {
  // The bar runs from 0 at the top to 1 at the bottom; at the end it is heading for, the step is
  // skipped.
  if (!bar || (down ? bar->Value() >= 1 : bar->Value() <= 0)) return;
  bar->SetValue(bar->Value() + (down ? step : -step));
  if (view) view->UpdateScrollbars();
}

// Adds up frame time and fires once scrollTime is reached. The remainder is dropped: with a
// scrollTime of 0.1 and frames of 0.04 s it fires on the third frame, at 0.12, and starts again
// from 0.
bool ArrowDue(float& timer, float scrollTime) {
  timer += static_cast<float>(platform::Time::DeltaTime());
  if (timer < scrollTime) return false;
  timer = 0;
  return true;
}

platform::ScrollView* PersonsListCore::ContentView() const { return ViewOf(scrollContent.Get()); }

void PersonsListCore::ResetScroll() const {
  if (platform::ScrollView* view = ContentView()) view->ResetPosition();
}

float PersonsListCore::ScrollStep() const {
  const std::size_t count = EntryCount();
  // One step moves by one entry with five in view: ten entries give 1/5 = 0.2, so five steps cover
  // the bar. Five or fewer give 0, which also keeps the divisor above zero.
  return count >= 6 ? 1.0f / static_cast<float>(count - 5) : 0.0f;
}

void PersonsListCore::ScrollDown() { StepBar(scrollBar.Get(), ContentView(), ScrollStep(), true); }

void PersonsListCore::ScrollUp() { StepBar(scrollBar.Get(), ContentView(), ScrollStep(), false); }

void PersonsListCore::Update() {
  // The timer only advances while an arrow is held, since ArrowDue is not reached otherwise.
  if ((!scrollDownPressed && !scrollUpPressed) || !ArrowDue(timer, scrollTime)) return;
  if (scrollDownPressed) ScrollDown();
  if (scrollUpPressed) ScrollUp();
}

platform::GameObject* PersonsListCore::MakeRow(const PersonInfo& info, std::int32_t id, bool highlight,
                                               platform::GameObject* parent, std::int32_t offsetID) {
  platform::GameObject* under = parent ? parent : scrollContent.Get();
  // A highlighted row falls back to the normal template when no highlighted one is set.
  platform::GameObject* templ = highlight && highlightedItem.Get() ? highlightedItem.Get() : normalItem.Get();
  if (!templ || !under) {
    platform::LogWarning("person list '" + GetGameObject().Name() + "': no row template or content");
    return nullptr;
  }
  platform::GameObject* row = HVComponent::InstantiatePrefab(templ, under);
  row->SetName("Item" + std::to_string(id));
  platform::Transform& t = row->GetTransform();
  platform::Vec3 p = t.LocalPosition();
  // With a parent given, rows run sideways from startX; without one they run down the scroll
  // content. With startY 0 and offsetY 80, row 3 sits at y = -240.
  if (parent)
    p.x = static_cast<float>(startX + offsetX * id);
  else
    p.y = static_cast<float>(startY - offsetY * id);
  t.SetLocalPosition(p);
  if (auto* person = row->GetComponent<HVPerson>()) {
    // offsetID shifts only the number shown; the row's name and position use the plain id.
    person->SetId(offsetID + id);
    person->SetInfo(info);
  }
  return row;
}

std::vector<HVPerson*> PersonsListCore::ClearRowsAndFindSlots() {
  if (platform::GameObject* content = scrollContent.Get())
    for (HVPerson* row : content->GetComponentsInChildren<HVPerson>(true)) {
      // Deactivated before the release so that the search below, which leaves out inactive
      // objects, does not return these rows as slots even if they still exist.
      row->GetGameObject().SetActive(false);
      row->Release();
    }
  return GetGameObject().GetComponentsInChildren<HVPerson>(false);
}

}  // namespace detail

// ---- top players ------------------------------------------------------------------------------

void HVTopPlayersList::PreloadData() {
  // Needs no list object: the records stay in the static personList, and a list opened later finds
  // DataIsLoaded set and shows them at once.
  UpdatePersonList([] {
    DataIsLoaded = true;
    Count = static_cast<std::int32_t>(personList.size());
  });
}

void HVTopPlayersList::ClearData() {
  personList.clear();
  DataIsLoaded = false;
  Count = 0;
}

void HVTopPlayersList::Start() {
  HVBasePersonsList::Start();
  if (DataIsLoaded) {
    OnListUpdated();
    return;
  }
  platform::Handle<HVTopPlayersList> self(this);
  // The list may be closed before the answer comes, so the callback reaches it through a handle.
  UpdatePersonList([self] {
    if (HVTopPlayersList* list = self.Get()) list->OnListUpdated();
  });
}

void HVTopPlayersList::ResetStatics() { ClearData(); }

// ---- friends ------------------------------------------------------------------------------------

void HVFriendsList::PreloadData() {
  UpdatePersonList([] {
    DataIsLoaded = true;
    Count = static_cast<std::int32_t>(personList.size());
    // Freshly loaded records do not have the player added yet, so OnListUpdated must do it again.
    containsPlayer = false;
  });
}

void HVFriendsList::ClearData() {
  personList.clear();
  DataIsLoaded = false;
  Count = 0;
  containsPlayer = false;
}

void HVFriendsList::SortByTotalWins(std::vector<PersonInfo>& list) {
  // Compares numbers and not texts, so "1000" ranks above "900". Equal totals keep their order,
  // and an unreadable total counts as 0.
  std::stable_sort(list.begin(), list.end(), [](const PersonInfo& a, const PersonInfo& b) {
    return Decimal(a.Total_Wins()) > Decimal(b.Total_Wins());
  });
}

void HVFriendsList::OnListUpdated() {
  // personList is static and outlives the list object; without this flag each reopening would add
  // the player once more.
  if (!containsPlayer) {
    // The profile page's card holds the player's record; without the page
    // (its tab not opened yet) the record the panel preloaded is the same one.
    const PersonInfo* me = nullptr;
    if (auto* profile = HVComponent::GetInstance<HVPlayerInfo>(false, true))
      if (HVPerson* card = profile->player.Get(); card && !card->Info().PlayerId().empty()) me = &card->Info();
    if (!me && HVPlayerInfo::PlayerInfo) me = &*HVPlayerInfo::PlayerInfo;
    // With no record from either source the flag stays false, and the next update tries again.
    if (me) {
      personList.push_back(*me);
      SortByTotalWins(personList);
      containsPlayer = true;
    }
  }
  HVBasePersonsList::OnListUpdated();
}

void HVFriendsList::Start() {
  HVBasePersonsList::Start();
  if (DataIsLoaded) {
    OnListUpdated();
    return;
  }
  platform::Handle<HVFriendsList> self(this);
  UpdatePersonList([self] {
    // Cleared before OnListUpdated, which adds the player only while it is false, and cleared even
    // when the list is gone, since the static records are new.
    containsPlayer = false;
    if (HVFriendsList* list = self.Get()) list->OnListUpdated();
  });
}

void HVFriendsList::ResetStatics() { ClearData(); }

// ---- weekly race ----------------------------------------------------------------------------------

void HVWeeklyRaceList::ResetStatics() { ClearData(); }

}  // namespace HVEngine::Dialogs::PlayerPanel
