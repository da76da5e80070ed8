/*
 * Keeps the session's award list and the queue of awards won, and runs the popup that shows one of
 * them. QueueAward marks an award won, appends its id and calls verifyAwards. A popup takes the id
 * at the head of the queue in Awake, fills in its picture, name and coins, and releases itself
 * after its lifetime. The id leaves the queue only in OnDestroy, which then calls verifyAwards
 * again, so awards follow one another.
 */
#include "engine/gameplay/HVAward.h"

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/core/HVStrings.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "platform/core/Log.h"
#include "platform/ui/Sprite.h"

#include <algorithm>
#include <cctype>

namespace HVEngine::Gameplay {
namespace {
std::string_view Trimmed(std::string_view s) {
  const char* blanks = " \t\r\n\f\v";
  const std::size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}
}  // namespace

void HVAward::BuildAwardsListSS(const AwardsDataSS* data) {
  awardsWon = 0;
  if (!data) {
    // No data leaves no list at all, and QueueAward then ignores every id.
    awards.reset();
    return;
  }
  AwardsData list;
  for (const auto& [key, info] : *data) {
    const std::string id = info.game_name.value_or(std::string());
    // The key is trimmed while the stored names keep the server's text. Names that differ only in
    // outer blanks share one entry, and the last one read wins.
    AwardInfo& a = list[Trimmed(id)];
    a = AwardInfo{id, id, info.won ? 1 : 0, info.coins, info.won_time};
  }
  // Counted after merging, so "A" and " A " both marked won add 1, not 2.
  for (const auto& [key, a] : list) awardsWon += a.Won;
  awards = std::move(list);
}

void HVAward::QueueAward(std::string_view id) {
  if (!awards) return;
  auto it = awards->find(id);
  // An unknown id or one already won changes nothing, so an award is counted and queued once.
  if (it == awards->end() || it->second.Won == 1) return;
  it->second.Won = 1;
  it->second.Won_Time = HVSharedMethods::DateTimeToServerTime(HVSharedMethods::UTCNow());
  ++awardsWon;
  awardQueue.emplace_back(id);
  // Shown now when nothing else is: an award may arrive with any answer, not only a spin's.
  if (verifyAwards) verifyAwards();
}

void HVAward::unqueueAward(std::string_view id) {
  if (!awards) return;
  auto it = awards->find(id);
  if (it == awards->end()) return;
  // With the mark cleared, QueueAward accepts this id again.
  it->second.Won = 0;
  std::erase(awardQueue, std::string(id));
}

// The queue shrinks when a popup is destroyed, so this waits until the last one has gone, not just
// until it has opened.
platform::Task HVAward::WaitForQueue() {
  while (!awardQueue.empty()) co_await platform::NextFrame();
}

// ---- the popup ----------------------------------------------------------------------------

void HVAward::Awake() {
  HVComponent::Awake();
  const std::string id = FirstInQueue();
  shownID = id;
  platform::GameObject* parent = awardContainer.Get();
  if (!parent) parent = GetGameObject().FindChild("Award");
  if (!awardListPrefab.Get())
    if (auto* screens = GetInstance<HVBaseScreens>(true)) awardListPrefab = screens->awardScreenContent;
  // With a list prefab the award's picture is its child named after the id; without one, a sprite
  // and a name label are filled from the string table.
  if (platform::GameObject* list = awardListPrefab.Get()) {
    if (platform::GameObject* item = list->FindChild(id); item && !id.empty())
      InstantiatePrefab(item, parent ? parent : &GetGameObject());
    else
      platform::LogError("Missing award item: " + id);
  } else {
    if (auto* sprite = parent ? parent->GetComponent<platform::Sprite>() : nullptr)
      if (auto image = HVStrings::itemValueFromKey(id, "imagefile")) sprite->spriteName = *image;
    if (platform::Label* name = awardNameLabel.Get()) {
      std::string text = HVStrings::stringFromKey(id).value_or(std::string());
      // Goes through unsigned char because toupper is undefined for negative char values, which
      // bytes above 127 can give.
      std::transform(text.begin(), text.end(), text.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
      name->SetText(std::move(text));
    }
  }
  auto found = awards ? awards->find(id) : AwardsData::iterator{};
  if (awards && found != awards->end()) {
    platform::Label* bonus = awardBonusLabel.Get();
    if (!bonus)
      if (platform::GameObject* child = GetGameObject().FindChild("CoinBonus"))
        bonus = child->GetComponent<platform::Label>();
    if (bonus)
      bonus->SetText(FormatExtensions::FormatNumber(found->second.Coins, true) +
                     (singleLine ? " BONUS COINS!" : " BONUS\nCOINS WON!"));
  } else {
    platform::LogError(id + " doesn't exist in awards list");
  }
}

void HVAward::OnEnable() {
  HVComponent::OnEnable();
  StartTask(DismissLater(), "DismissLater");
}

platform::Task HVAward::DismissLater() {
  // Replaces the template with an instance of its own, which OnDestroy can release while leaving
  // templates alone.
  if (HVComponent* prefab = bling.Get(); prefab && prefab->GetGameObject().IsTemplate()) bling = GetInstance(prefab);
  // A lifetime of 0 or less keeps the popup open until something else closes it.
  if (lifetime <= 0) co_return;
  co_await platform::Seconds(lifetime);
  if (terminateWithTransition)
    Transitions::TransitionExtensions::ReleaseWithTransition<Transitions::HVFadeTransition>(this, 0);
  else
    Release();
}

void HVAward::Start() {
  // Without a transition nothing would report completion, so the sound is started from here.
  if (!usingTransition) TransitionCompleted();
}

void HVAward::TransitionCompleted() {
  if (!soundEffect) return;
  if (HVMusicSource* music = HVMusicSource::instance.Get())
    music->PlaySound(soundEffect, loopSound, soundAsEffect, &GetGameObject(), 1);
}

void HVAward::OnDestroy() {
  if (HVComponent* open = bling.Get(); open && !open->GetGameObject().IsTemplate()) open->Release();
  // A template is destroyed too, but it never showed an award.
  if (!GetGameObject().IsTemplate() && !awardQueue.empty()) awardQueue.erase(awardQueue.begin());
  HVComponent::OnDestroy();
  // Comes last, when the shown id is off the queue and the next award can take its place.
  if (verifyAwards) verifyAwards();
}

void HVAward::ResetStatics() {
  awards.reset();
  awardsWon = 0;
  awardsPending = false;
  verifyAwards = nullptr;
  awardQueue.clear();
}

}  // namespace HVEngine::Gameplay
