/*
 * Decides what a lobby tile may do with its game and turns the answer into one overlay state,
 * writing the tile's locked flag on the way. Start resolves the tile's key to a scene name once;
 * FixedUpdate then weighs the level lock, the scene and the bundle in that order and calls Show or
 * Hide, which return early when the state is unchanged. While the bar is up, UpdateDownload
 * follows the bundle loader, and a tap on the button hands that loader a catalogue with one entry.
 */
#include "lobby/HVDownloadProgress.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/core/HVBundleLoader.h"
#include "engine/network/GameInfo.h"
#include "engine/network/HVNetworkPlayer.h"
#include "lobby/HVStartGame.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"

namespace HVGS::Lobby {
namespace {
using HVEngine::HVBundleLoader;

/// Downloading, and not stuck on a failed request (a failure retries).
bool Downloading(const std::string& key) {
  if (!HVBundleLoader::IsDownloading(key)) return false;
  const std::optional<std::string> error = HVBundleLoader::BundleError(key);
  // A missing and an empty error both mean no failure; other text makes UpdateDownload treat the
  // request as stopped and offer the button again.
  return !error || error->empty();
}
}  // namespace

void HVDownloadBundleButton::OnClick() {
  const HVEngine::BundleData* entry = HVEngine::Network::HVNetworkPlayer::gameBundles.get(gameName);
  if (!entry) return;
  platform::OrderedMap<HVEngine::BundleData> catalogue;
  catalogue[gameName] = *entry;
  HVBundleLoader::Update(catalogue, true);
  GetGameObject().SetActive(false);
}

void HVDownloadProgress::Start() {
  const HVGameLauncher* tile = startGame.Get();
  const auto& rows = HVEngine::Network::GameInfo::Data;
  const HVEngine::Network::GameData* row = tile && rows ? rows->get(tile->GameShortName) : nullptr;
  // Without a row the tile stays locked: there is no scene to load.
  gameName = row ? row->GameName : std::string();
  loadable = !gameName.empty() && platform::SceneManager::IsInBuild(gameName);
}

void HVDownloadProgress::FixedUpdate() {
  // Counts down from 5 to 0 over five steps and polls on the next; the first poll comes on the
  // very first step, when delay is still 0.
  if (delay > 0) {
    --delay;
    return;
  }
  delay = kPollSkip;
  HVGameLauncher* tile = startGame.Get();
  if (!tile) return;
  const std::string& key = tile->GameShortName;
  // The level lock is tested first, so a game below its level shows the card even when its bundle
  // is cached or its scene is in the app.
  if (HVStartGame::IsLocked(key)) {
    tile->locked = true;
    Show(kLockCard);
    // Runs on each locked poll, not just on entering the state, so a level name from a newer list
    // reaches the card.
    SetLevelName(HVStartGame::LevelName(key));
  } else if (!gameName.empty() && (HVBundleLoader::IsManaged(gameName) || loadable)) {
    tile->locked = false;
    // A game bundle not in the cache yet offers its download (a tap launches it all the same).
    if (!loadable && !HVBundleLoader::IsCached(gameName) && !HVBundleLoader::IsAvailable(gameName))
      Show(kProgressBar);
    else
      Hide();
  } else {
    tile->locked = true;
    Show(kNeither);
  }
  if (state == kProgressBar) UpdateDownload();
}

void HVDownloadProgress::Show(int type) {
  if (type == state) return;
  state = type;
  if (platform::GameObject* level = GetGameObject().FindChild("Level")) level->SetActive(type == kLockCard);
  if (platform::GameObject* bar = GetGameObject().FindChild("ProgressBar")) bar->SetActive(type == kProgressBar);
  // -1 lies below the 0 to 1 scale, so the next progress reading differs and is written to the
  // bar.
  progressValue = -1;
  barFull_ = false;
  if (type == kProgressBar) UpdateDownload();
}

void HVDownloadProgress::Hide() {
  if (state == kHidden) return;
  state = kHidden;
  const platform::Transform& self = GetGameObject().GetTransform();
  for (int i = 0; i < self.ChildCount(); ++i) self.GetChild(i)->GetGameObject().SetActive(false);
}

void HVDownloadProgress::SetLevelName(const std::optional<std::string>& name) {
  if (!name) return;
  // The first word picks the sprite: "Gold Star" gives "reserved-card-gold", while the label keeps
  // the full name. Without a space, find returns npos and substr takes the whole name.
  std::string word = name->substr(0, name->find(' '));
  std::transform(word.begin(), word.end(), word.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  platform::GameObject& root = GetGameObject();
  if (platform::GameObject* card = root.FindChild("Level/Card"))
    if (auto* sprite = card->GetComponent<platform::Sprite>()) sprite->SetSpriteName("reserved-card-" + word);
  if (platform::GameObject* label = root.FindChild("Level/Label"))
    if (auto* text = label->GetComponent<platform::Label>()) text->SetText(*name);
}

void HVDownloadProgress::UpdateDownload() {
  platform::GameObject& root = GetGameObject();
  platform::GameObject* barObject = root.FindChild("ProgressBar");
  auto* bar = barObject ? barObject->GetComponent<platform::Slider>() : nullptr;
  platform::GameObject* text = root.FindChild("ProgressBar/Text");
  platform::GameObject* button = root.FindChild("ProgressBar/Button");
  if (Downloading(gameName)) {
    barFull_ = false;
    if (text) text->SetActive(true);
    if (button) button->SetActive(false);
    const float progress = HVBundleLoader::LoadingProgress(gameName);
    if (progress != progressValue) {
      progressValue = progress;
      // With reversedProgressBar a progress of 0.25 sets the slider to 0.75.
      if (bar) bar->SetValue(reversedProgressBar ? 1 - progress : progress);
    }
    return;
  }
  // Not downloading: the bar full once, and the button back whenever it is hidden (a
  // download its tap started that failed).
  if (!barFull_) {
    barFull_ = true;
    progressValue = -1;
    if (bar) bar->SetValue(1);
  }
  if (button) {
    if (auto* fetch = button->GetComponent<HVDownloadBundleButton>()) fetch->gameName = gameName;
    if (!button->ActiveSelf()) button->SetActive(true);
  }
  if (text && text->ActiveSelf()) text->SetActive(false);
}

}  // namespace HVGS::Lobby
