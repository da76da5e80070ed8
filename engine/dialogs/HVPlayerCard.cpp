/*
 * Shows a player's name, level badge, avatar and progress bar from two sources. A managed card
 * listens to the shared values from Awake on, and its login task applies the id, points and level
 * once the player is authenticated. Any card can also be filled from a record through
 * SetPlayerData. Both routes normally change only `targetValue` for the bar, and FixedUpdate then
 * walks the slider and the fill sprite towards it; without a next level, UpdateProgressValue sets
 * them full at once. Child objects are looked up by name, and a missing one is skipped.
 */
#include "engine/dialogs/HVPlayerCard.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVAvatarCache.h"
#include "engine/core/HVSharedData.h"
#include "engine/dialogs/HVAvatarDownload.h"
#include "engine/network/HVNetworkCore.h"
#include "platform/core/Log.h"
#include "platform/media/Material.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextureWidget.h"

namespace HVEngine::Dialogs::PlayerPanel {

namespace {
std::string Lower(std::string s) {
  // The parameter is unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

/// Points within a level as a share of its span; a span of 0 or less (no
/// next level on the server's side) is a full bar.
float LevelShare(std::int64_t points, std::int64_t start, std::int64_t next) {
  // With 150 points in a level from 100 to 300, the span is 200 and the share is 50 / 200 = 0.25.
  // Points outside the level are clamped to an empty or full bar.
  const std::int64_t span = next - start;
  if (span <= 0) return 1.0f;
  return std::clamp(static_cast<float>(static_cast<double>(points - start) / static_cast<double>(span)), 0.0f, 1.0f);
}
}  // namespace

void HVPlayerCard::Awake() {
  // Only the managed card is found by lookups.
  if (managed) HVComponent::Awake();
  platform::GameObject& go = GetGameObject();
  if (platform::GameObject* bar = go.FindChild("Player Progress")) progressBar = bar->GetComponent<platform::Slider>();
  if (platform::GameObject* sprite = go.FindChild("LevelProgress"))
    progressSprite = sprite->GetComponent<platform::Sprite>();
  // The scale is read before SetPlayerImage changes it, as every later picture is sized from this
  // value.
  if (showDetails)
    if (auto* picture = go.GetComponentInChildren<platform::TextureWidget>(true))
      defaultScale = picture->GetGameObject().GetTransform().LocalScale();
  if (!managed) return;
  HVSharedData::currentPlayerID.RegisterListener(
      this, [this](const std::optional<std::string>& id) { SetPlayerID(id.value_or("")); });
  HVSharedData::refreshPlayerInfo.RegisterListener(this, [this](const bool&) {
    // Forgetting the id first lets SetPlayerID accept the same player again; otherwise its
    // equality check would return early.
    playerID.clear();
    SetPlayerID(HVSharedData::currentPlayerID.Value().value_or(""));
  });
  HVSharedData::currentPoints.RegisterListener(this, [this](const std::int64_t&) { UpdateProgressValue(); });
  HVSharedData::pointsNeeded.RegisterListener(this, [this](const std::int64_t&) { UpdateProgressValue(); });
  HVSharedData::currentLevel.RegisterListener(
      this, [this](const std::optional<std::string>& level) { UpdateLevelName(level.value_or("")); });
  HVSharedData::currentPlayerName.RegisterListener(
      this, [this](const std::optional<std::string>& name) { UpdatePlayerName(name.value_or("")); });
}

void HVPlayerCard::Start() {
  HVComponent::Start();
  if (managed) StartTask(FollowPlayer(this), "FollowPlayer");
  if (platform::GameObject* alerts = GetGameObject().FindChild("DuelAlerts")) alerts->SetActive(false);
}

platform::Task HVPlayerCard::FollowPlayer(platform::Handle<HVPlayerCard> card) {
  // SetPlayerID drops ids that come before login, so the current one is offered again after this
  // wait. The card may be destroyed meanwhile, hence the handle check on resuming.
  co_await platform::Until([] { return Network::HVNetworkCore::playerAuthed; });
  HVPlayerCard* c = card.Get();
  if (!c) co_return;
  c->SetPlayerID(HVSharedData::currentPlayerID.Value().value_or(""));
  c->UpdateProgressValue();
  c->UpdateLevelName(HVSharedData::currentLevel.Value().value_or(""));
}

void HVPlayerCard::SetPlayerID(const std::string& id) {
  if (id.empty() || id == playerID || !Network::HVNetworkCore::playerAuthed) return;
  playerID = id;
}

platform::Texture* HVPlayerCard::PlayerImage() const {
  if (!showDetails) return nullptr;
  auto* picture = GetGameObject().GetComponentInChildren<platform::TextureWidget>(true);
  return picture ? picture->MainTexture() : nullptr;
}

void HVPlayerCard::SetPlayerImage(platform::Texture* texture) {
  if (!showDetails) return;
  auto* picture = GetGameObject().GetComponentInChildren<platform::TextureWidget>(true);
  if (!picture) return;
  picture->SetMaterial(std::make_shared<platform::Material>("Unlit/Transparent", "default_thumb_material"));
  picture->SetMainTexture(texture);
  // A null or empty texture leaves the scale as it was, and the check keeps the divisions below
  // from dividing by zero.
  if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return;
  const float w = static_cast<float>(texture->Width());
  const float h = static_cast<float>(texture->Height());
  const float side = std::max(w, h);
  // A 200 x 100 texture keeps the full width and gets half the height. Working from
  // `defaultScale`, not the current scale, stops successive pictures from shrinking further.
  picture->GetGameObject().GetTransform().SetLocalScale({defaultScale.x * w / side, defaultScale.y * h / side, 0});
}

void HVPlayerCard::UpdateLevelName(const std::string& value) {
  if (value.empty()) return;
  const std::size_t blank = value.find(' ');
  // Without a blank, `find` gives npos and the whole text becomes the category; the badge picture
  // then changes while the number stays. "Gold 12" gives "gold_level", or "gold-wide_level" on a
  // big card.
  const std::string category = value.substr(0, blank);
  if (blank != std::string::npos)
    if (platform::GameObject* number = GetGameObject().FindChild("LevelNumber"))
      if (auto* label = number->GetComponent<platform::Label>()) label->SetText(value.substr(blank + 1));
  if (platform::GameObject* image = GetGameObject().FindChild("LevelImage"))
    if (auto* sprite = image->GetComponent<platform::Sprite>())
      sprite->SetSpriteName(Lower(category) + (big ? "-wide_level" : "_level"));
}

std::string HVPlayerCard::ShortName(const std::string& name) {
  const std::size_t first = name.find(' ');
  if (first == std::string::npos) return name;
  const std::size_t last = name.rfind(' ');
  std::string shown = name.substr(0, first) + " ";
  // A trailing blank has nothing after it, so "Ann " stays "Ann " and the index remains in range.
  if (last + 1 < name.size()) shown += name[last + 1];
  return shown;
}

void HVPlayerCard::UpdatePlayerName(const std::string& newName) {
  // The full name is kept even on a card without details; only the label gets the short form.
  playerName = newName;
  if (!showDetails) return;
  if (platform::GameObject* nameObject = GetGameObject().FindChild("Player Name"))
    if (auto* label = nameObject->GetComponent<platform::Label>()) label->SetText(ShortName(newName));
}

void HVPlayerCard::UpdateProgressValue() {
  if (!managed) return;
  if (HVSharedData::nextLevelID < 0) {
    if (platform::Slider* bar = progressBar.Get()) bar->SetValue(1);
    if (platform::Sprite* sprite = progressSprite.Get()) sprite->SetFillAmount(1);
    // The target must be full as well, or FixedUpdate would move the bar away from the end again.
    targetValue = 1;
    return;
  }
  const std::int64_t points = HVSharedData::currentPoints.Value();
  const std::int64_t needed = HVSharedData::pointsNeeded.Value();
  // Without a span there is nothing to divide by; a target past the end would
  // keep the bar wrapping, so it is held to the bar's range.
  if (needed > 0)
    targetValue = std::clamp(static_cast<float>(static_cast<double>(points) / static_cast<double>(needed)), 0.0f, 1.0f);
}

// From 0.9 to 0.2 the distance is -0.7, so 0.3 forwards, and the step is 0.03, giving 0.93. A
// remaining distance of at most kMinStep is taken whole, so the bar lands on the target instead of
// creeping up to it.
float HVPlayerCard::Step(float current, float target) {
  if (FormatExtensions::Equal(current, target)) return current;
  float d = target - current;
  if (d < 0) d += 1;  // forwards through the end, as after a level-up
  if (d > kMinStep) d = std::min(kMaxStep, std::max(kMinStep, d * 0.1f));
  float next = current + d;
  if (next > 1) next -= 1;
  return next;
}

void HVPlayerCard::FixedUpdate() {
  platform::Slider* bar = progressBar.Get();
  platform::Sprite* sprite = progressSprite.Get();
  if (!bar && !sprite) return;
  // The slider's value leads when both exist; the sprite is read only without one, and both then
  // get the same value.
  const float current = bar ? bar->Value() : sprite->FillAmount();
  if (FormatExtensions::Equal(current, targetValue)) return;
  const float next = Step(current, targetValue);
  if (bar) bar->SetValue(next);
  if (sprite) sprite->SetFillAmount(next);
}

void HVPlayerCard::SetPlayerData(const Network::PlayerInfoData* record) {
  if (!record) return;
  const std::string name = record->Name_Public.empty() ? "NULL" : record->Name_Public;
  if (managed) {
    HVSharedData::currentPlayerName.SetValue(name, false);
    HVSharedData::fullPlayerName.SetValue(record->First_Name + " " + record->Last_Name);
  } else {
    UpdatePlayerName(name);
  }
  UpdateLevelName(record->Level_Label);
  // Full is the default, kept when the record names no next level or, on a managed card, when the
  // shared next level id is negative.
  targetValue = 1;
  if ((!managed || HVSharedData::nextLevelID >= 0) && !record->Next_Label.empty())
    targetValue = LevelShare(record->User_Points, record->Starting_Points, record->Points_To_Advance);
  balance = record->Coins;
  if (!record->FB_ID.empty()) RetrieveThumbnail(record->FB_ID);
}

void HVPlayerCard::RetrieveThumbnail(const std::string& fb_id) {
  if (fb_id.empty()) return;
  if (platform::Texture* cached = HVAvatarCache::GetAvatar(fb_id)) {
    SetPlayerImage(cached);
    return;
  }
  // The download can outlast the card, so the callback holds a handle and drops the texture if the
  // card is gone.
  platform::Handle<HVPlayerCard> card(this);
  StartTask(HVAvatarDownload::Fetch(fb_id, HVAvatarDownload::PictureUrl(fb_id, 74),
                                    [card](platform::Texture* texture) {
                                      if (HVPlayerCard* c = card.Get()) c->SetPlayerImage(texture);
                                    }),
            "RetrieveThumbnail");
}

}  // namespace HVEngine::Dialogs::PlayerPanel
