/*
 * Keeps the server's player-info and level-benefits answers in static state and draws the profile
 * and benefits views from them. PreloadData fills that state without a page, and Start either
 * draws from it or sends the same two requests itself. BuildRecord turns the player info into the
 * person record used both for the page's card and for the cached PlayerInfo. SetPlayerData also
 * works out the level category that SetBenefitsData needs to place its marker, so it belongs
 * first.
 */
#include "engine/dialogs/HVPlayerInfo.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/network/HVNetworkPlayer.h"
#include "platform/core/Log.h"

namespace HVEngine::Dialogs::PlayerPanel {
namespace {
std::string TwoDecimals(double v) {
  char text[64];
  // Fixed notation can need over 300 characters for a huge double; snprintf cuts the text at 63
  // and still ends it properly.
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Sprite names are lower case: "Gold" gives "gold_level".
std::string SpriteOf(const std::string& category) { return Lower(category) + "_level"; }

void SetText(const platform::Handle<platform::Label>& label, const std::string& text) {
  if (platform::Label* l = label.Get()) l->SetText(text);
}
void SetSprite(const platform::Handle<platform::Sprite>& sprite, const std::string& name) {
  if (platform::Sprite* s = sprite.Get()) s->SetSpriteName(name);
}
}  // namespace

Network::PersonInfo HVPlayerInfo::BuildRecord() {
  const Network::PlayerInfoData& pi = result->player_info;
  Network::PersonInfo record;
  // The public name stands in only when the first name is empty; a last name alone is not used.
  record.SetName(pi.First_Name.empty() ? pi.Name_Public : pi.First_Name + " " + pi.Last_Name);
  record.SetPlayerId(HVSharedData::currentPlayerID.Value().value_or(""));
  record.SetCoins(TwoDecimals(pi.Coins));
  record.SetTotal_Wins(TwoDecimals(static_cast<double>(pi.Total_Wins)));
  record.SetFBbId(pi.FB_ID);
  record.SetLevel(pi.Level_Label);
  return record;
}

// Without a blank, find returns npos and substr keeps the whole label, so "Platinum" stays
// "Platinum" and an empty label gives an empty category.
std::string HVPlayerInfo::GetLevel(const std::string& raw) { return raw.substr(0, raw.find(' ')); }

std::string HVPlayerInfo::JoinDate(std::int64_t serverTime) {
  // The headless device's culture is the invariant one: month/day/year.
  const auto day = std::chrono::floor<std::chrono::days>(HVSharedMethods::ServerTimeToDateTime(serverTime));
  const std::chrono::year_month_day ymd{day};
  char text[32];
  std::snprintf(text, sizeof text, "%02u/%02u/%04d", static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()));
  return text;
}

std::optional<std::string> HVPlayerInfo::GiftBonusText(const std::string& fraction) {
  double v = 0;
  const char* end = fraction.data() + fraction.size();
  const auto [ptr, ec] = std::from_chars(fraction.data(), end, v);
  // The whole text must be a number: "0.15x" stops before the end and is refused. from_chars also
  // accepts "inf" and "nan", which the isfinite test turns away. Fractions of a percent are cut,
  // not rounded, so "0.159" gives "15%".
  if (fraction.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
  // 0.15 x 100 is 14.999... in binary: a hair of slack keeps it 15.
  return std::to_string(static_cast<long long>(std::trunc(v * 100 + (v >= 0 ? 1e-9 : -1e-9)))) + "%";
}

void HVPlayerInfo::PreloadData() {
  auto* net = dynamic_cast<Network::HVNetworkPlayer*>(Network::HVNetworkCore::Instance());
  if (!net) return;
  const std::string id = HVSharedData::currentPlayerID.Value().value_or("");
  net->StartTask(net->GetPlayerInfo(id, result, [] {
    playerDataRead = true;
    // Also set by a page's own request, unlike playerDataRead, which only a preload sets. It tells
    // UpdateCoins that there is an answer to amend, while playerDataRead decides whether the set
    // may count as loaded.
    haveResult = true;
  }));
  net->StartTask(net->GetLevelInfo(levelBenefits, [] {
    if (!playerDataRead) return;  // the player info got no answer: the set stays not loaded
    PlayerInfo = BuildRecord();
    DataIsLoaded = true;
  }));
}

void HVPlayerInfo::ClearData() {
  levelBenefits = std::make_shared<Network::LevelMap>();
  result = std::make_shared<Network::PlayerInfoResponse>();
  PlayerInfo.reset();
  DataIsLoaded = false;
  playerDataRead = false;
  haveResult = false;
}

void HVPlayerInfo::UpdateCoins(double sum) {
  // With no answer yet the sum is dropped. PlayerInfo is a copy made earlier and keeps its old
  // coins; the next BuildRecord picks up the new ones.
  if (haveResult) result->player_info.Coins = sum;
}

void HVPlayerInfo::Start() {
  HVComponent::Start();
  // Has to come before the DataIsLoaded test: outside the lobby the cached set is thrown away, so
  // the page there asks the server again.
  if (HVSharedMethods::ActiveSceneName() != HVSharedData::LobbyScene) ClearData();
  if (DataIsLoaded) {
    // Sets currentLevelCategory, which the next call reads; in the other order the marker would
    // find an empty category and stay where it is.
    SetPlayerData();
    SetBenefitsData();
  } else if (auto* net = dynamic_cast<Network::HVNetworkPlayer*>(Network::HVNetworkCore::Instance())) {
    // On the page itself: the requests end with it.
    platform::Handle<HVPlayerInfo> self(this);
    const std::string id = HVSharedData::currentPlayerID.Value().value_or("");
    // These callbacks leave DataIsLoaded false, so the next page to start sends its own requests
    // unless a preload has completed the set.
    StartTask(net->GetPlayerInfo(id, result, [self] {
      haveResult = true;
      if (HVPlayerInfo* page = self.Get()) page->SetPlayerData();
    }));
    StartTask(net->GetLevelInfo(levelBenefits, [self] {
      if (HVPlayerInfo* page = self.Get()) page->SetBenefitsData();
    }));
  }
  SetFriendsNumber();
}

void HVPlayerInfo::OnEnable() {
  HVComponent::OnEnable();
  // The page opens on the profile view each time, even if it was left on the benefits view.
  if (platform::GameObject* o = profileDialog.Get()) o->SetActive(true);
  if (platform::GameObject* o = benefitsDialog.Get()) o->SetActive(false);
}

void HVPlayerInfo::SetFriendsNumber() {
  SetText(friendsNoLabel, "");
  SetText(friendsNoLabel, std::to_string(HVFriendsList::Count));
}

void HVPlayerInfo::SetPlayerData() {
  Network::PlayerInfoData& pi = result->player_info;
  if (HVPerson* card = player.Get()) card->SetInfo(BuildRecord());
  SetText(joinedLabel, JoinDate(pi.Joined_Time));
  // A player with no next level gets the current label for both, so the next-level label and
  // sprite are not blank. The change is written into the cached answer, and repeating it does no
  // harm.
  if (pi.Next_Label.empty() && !pi.Level_Label.empty()) pi.Next_Label = pi.Level_Label;
  currentLevelCategory = GetLevel(pi.Level_Label);
  nextLevelCategory = GetLevel(pi.Next_Label);
  SetText(statusLabel, Upper(currentLevelCategory));
  // A category the template has no colour for keeps the label's colour.
  if (auto it = levelColors.find(currentLevelCategory); it != levelColors.end())
    if (platform::Label* l = statusLabel.Get()) l->color = it->second;
  SetSprite(statusSprite, SpriteOf(currentLevelCategory));
  SetText(currentLevelLabel, Upper(pi.Level_Label));
  SetSprite(currentLevelSprite, SpriteOf(currentLevelCategory));
  SetText(nextLevelLabel, Upper(pi.Next_Label));
  SetSprite(nextLevelSprite, SpriteOf(nextLevelCategory));
  if (platform::Slider* slider = levelSlider.Get()) {
    // The server's top level ends where it starts: a span of 0 or less is a full bar.
    const std::int64_t span = pi.Points_To_Advance - pi.Starting_Points;
    // Both ends of the level are point totals, so the start is taken off each. From 100 to 300
    // with 150 points the bar stands at 50 / 200 = 0.25. The division is done in double because
    // whole numbers would give 0.
    slider->SetValue(span <= 0 ? 1.0f
                               : static_cast<float>(static_cast<double>(pi.User_Points - pi.Starting_Points) /
                                                    static_cast<double>(span)));
  }
  // The text "null" is treated as no favourite and leaves the label blank.
  SetText(favoriteGame, pi.Favorite_Game_Name == "null" ? std::string() : pi.Favorite_Game_Name);
  SetText(topWin, FormatExtensions::FormatNumber(static_cast<double>(pi.Top_Win)));
  SetText(allWins, FormatExtensions::FormatNumber(static_cast<double>(pi.Total_Wins)));
}

void HVPlayerInfo::SetBenefitsData() {
  platform::GameObject* parent = benefitsParent.Get();
  for (const auto& [key, info] : *levelBenefits) {
    // Rows are matched by name, so a level key without a child of that name is skipped. With no
    // parent every row is skipped, yet the marker and the button below are still handled.
    platform::GameObject* row = parent ? parent->FindChild(key) : nullptr;
    if (!row) continue;
    const auto label = [row](const char* child) -> platform::Label* {
      platform::GameObject* o = row->FindChild(child);
      return o ? o->GetComponentInChildren<platform::Label>(true) : nullptr;
    };
    if (platform::Label* l = label("progressPoints")) l->SetText("x" + info.Points_Per_Dollar_Spent);
    if (platform::Label* l = label("freeCoinsGift")) {
      // An unreadable bonus is logged and the label keeps the text it had.
      if (auto text = GiftBonusText(info.Coins_Gift_Bonus))
        l->SetText(*text);
      else
        platform::LogWarning("level benefits " + key + ": unreadable Coins_Gift_Bonus");
    }
    // Shown as it comes, since this value is not scaled like the gift bonus: "10" gives "+10%",
    // where the gift bonus needs "0.10" for "10%".
    if (platform::Label* l = label("bonusCollectionPrizes")) l->SetText("+" + info.Prizes_Bonus + "%");
  }
  if (!currentLevelCategory.empty())
    if (platform::GameObject* marker = levelHighlight.Get())
      if (auto it = levelHighlightPos.find(currentLevelCategory); it != levelHighlightPos.end()) {
        platform::Vec3 p = marker->GetTransform().LocalPosition();
        // The shift is added to where the marker stands, so this should run once per page. The
        // starting place is that of Chrome, with factor 0; Gold at the default step moves it 3 *
        // 126 = 378. A category not in the map leaves it there.
        p.x += it->second * levelHighLightStep;
        marker->GetTransform().SetLocalPosition(p);
      }
  // Last, so the benefits view can be opened only after its rows are filled in.
  if (UI::UICompoundButton* b = benefitsButton.Get()) b->SetIsInactive(false);
}

void HVPlayerInfo::ResetStatics() { ClearData(); }

}  // namespace HVEngine::Dialogs::PlayerPanel
