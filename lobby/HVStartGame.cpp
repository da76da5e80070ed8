/*
 * Applies the server's game list to the lobby tiles and launches a game on a tap. A list arrives
 * through the playerServices hook and replaces levelUnlocks, which the static queries and each
 * tile's PositionTask read; the task shows or hides the tile and passes its priority to
 * SetPriority. A tap goes through OnClick, which opens the chooser or calls StartGameSession.
 * Start has to run first, because the preference key, base name and layout handles come from it.
 */
#include "lobby/HVStartGame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/HVCheats.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/dialogs/HVGamePopup.h"
#include "engine/network/GameInfo.h"
#include "engine/network/HVNetwork.h"
#include "engine/network/PlayerServicesPort.h"

namespace HVGS::Lobby {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  HVEngine::Network::playerServices.SetLevelUnlocks = [](const HVEngine::Network::httpGameList& list) {
    HVStartGame::levelUnlocks = list;
  };
  return true;
}();

using HVEngine::HVComponentExtensions;
using HVEngine::HVPlayerPrefs;

const HVEngine::Network::GameListData* GameEntry(std::string_view gameShortName) {
  return HVStartGame::levelUnlocks ? HVStartGame::levelUnlocks->get(gameShortName) : nullptr;
}

const HVEngine::Network::GameData* GameRow(std::string_view gameShortName) {
  const auto& rows = HVEngine::Network::GameInfo::Data;
  return rows ? rows->get(gameShortName) : nullptr;
}

void ShowChild(platform::GameObject& tile, const char* name, bool shown) {
  if (platform::GameObject* child = tile.FindChild(name)) child->SetActive(shown);
}
}  // namespace

// A list without the game means disabled here, whereas IsLocked treats the same gap as not locked.
bool HVStartGame::IsEnabled(std::string_view gameShortName) {
  if (!levelUnlocks || HVEngine::HVCheats::cheating) return true;
  const auto* entry = GameEntry(gameShortName);
  return entry && entry->enabled;
}

bool HVStartGame::IsLocked(std::string_view gameShortName) {
  const auto* entry = GameEntry(gameShortName);
  return entry && !entry->available && !HVEngine::HVCheats::cheating;
}

std::optional<std::string> HVStartGame::LevelName(std::string_view gameShortName) {
  const auto* entry = GameEntry(gameShortName);
  return entry ? entry->min_level_name : std::nullopt;
}

void HVStartGame::ResetStatics() { levelUnlocks.reset(); }

// ---- the tile ---------------------------------------------------------------------------------------

void HVStartGame::Start() {
  HVGameLauncher::Start();
  // Taken before SetPriority adds a prefix; read later, the name would gather one on each change,
  // as in 005_007_Ruby.
  baseName = GetGameObject().Name();
  shortName = GameShortName;
  // The task suspends at EndOfFrame before touching the tile, so table and grid below are set by
  // the time it needs them.
  if (auto* net = HVEngine::Network::HVNetwork::Instance()) net->StartTask(PositionTask(this), "TilePosition");
  if (platform::GameObject* parent = GetGameObject().Parent()) {
    table = parent->GetComponent<platform::Table>();
    grid = parent->GetComponent<platform::Grid>();
  }
}

platform::Task HVStartGame::PositionTask(platform::Handle<HVStartGame> tile) {
  while (true) {
    co_await platform::EndOfFrame();
    // Looked up afresh after each wait, because the task runs on the network component and can
    // outlive the tile; no raw pointer is used across a co_await.
    HVStartGame* t = tile.Get();
    if (HVComponentExtensions::isNull(t)) co_return;
    if (!levelUnlocks) {
      co_await platform::NextFrame();
      continue;
    }
    t->ShowHide(IsEnabled(t->shortName));
    // A game missing from the list keeps the 999 that ShowHide gave it; with cheating on, it is
    // shown and keeps its earlier priority.
    if (const auto* entry = GameEntry(t->shortName)) t->SetPriority(entry->priority);
    co_await platform::Seconds(kPositionSeconds);
  }
}

void HVStartGame::ShowHide(bool show) {
  platform::GameObject& tile = GetGameObject();
  if (auto* collider = tile.GetComponent<platform::Collider>()) collider->SetEnabled(show);
  ShowChild(tile, "Available", show);
  ShowChild(tile, "Unavailable", !show);
  if (!show) SetPriority(kLastPriority);
}

float HVStartGame::Priority() const {
  const std::string key = PriorityKey();
  return HVPlayerPrefs::HasKey(key) ? HVPlayerPrefs::GetFloat(key) : 0;
}

void HVStartGame::SetPriority(float value) {
  // Names sort as text: beyond three digits 1000_ would come before 200_, and a
  // sign would put -005 after -010.
  if (std::isnan(value)) {
    platform::LogWarning("Tile '" + baseName + "': the server's priority is not a number; it sorts last");
    value = kLastPriority;
  }
  // NaN has to be gone by now, since clamp would let it through. 1200 becomes 999 and -5 becomes
  // 0.
  value = std::clamp(value, 0.0f, kLastPriority);
  // A preference from an earlier run can already equal the value while the name has no prefix yet;
  // priorityApplied is still false then, so the tile is renamed all the same.
  if (Priority() != value) {
    HVPlayerPrefs::SetFloat(PriorityKey(), value);
    priorityApplied = false;
  } else if (priorityApplied) {
    return;
  }
  char prefix[8];
  // 7.6 is stored as it is but shown as 008; after the clamp the text has three digits and fits
  // the buffer.
  std::snprintf(prefix, sizeof prefix, "%03d", static_cast<int>(std::lround(value)));
  GetGameObject().SetName(std::string(prefix) + "_" + baseName);
  if (platform::Table* t = table.Get())
    t->Reposition();
  else if (platform::Grid* g = grid.Get())
    g->Reposition();
  priorityApplied = true;
}

void HVStartGame::StartGameSession() {
  const HVEngine::Network::GameData* row = GameRow(GameShortName);
  if (!row) return;
  HVEngine::Network::HVNetworkGame::ResetSession();
  HVEngine::HVSharedMethods::LoadScene(row->GameName, shortName);
}

void HVStartGame::OnClick() {
  // The list is asked directly as well, since the overlay refreshes the locked flag only when it
  // polls.
  if (locked || HVEngine::HVSharedMethods::loadingScene || IsLocked(GameShortName)) return;
  // A key without a row of the game table can launch nothing.
  if (!GameRow(GameShortName) && !gamePopup) {
    platform::LogWarning("Tile '" + GetGameObject().Name() + "': no game \"" + GameShortName + "\" in the game table");
    return;
  }
  if (HVEngine::HVMusicSource* audio = HVEngine::HVMusicSource::instance.Get()) {
    audio->StopSound(-1);
    if (selectSound) audio->PlaySound(selectSound, false, true, nullptr, 1);
  }
  if (HVEngine::Dialogs::HVGamePopup* popup = gamePopup.Get()) {
    popup->Activate();
    return;
  }
  TargetGameShortName = GameShortName;
  StartGameSession();
}

}  // namespace HVGS::Lobby
