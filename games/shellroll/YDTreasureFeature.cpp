/*
 * Lets the player open three chests, adds their values up in freeGames and hands over to the first
 * free spin. A click gives a chest its place in the opening order; the end of its animation looks
 * up the value for that place, shows it and reports it to the screen. The chest opened third
 * starts Dismiss, which waits, settles the total against serverSpins, fades out and presses spin.
 * The chests and the screen share chestsOpen and freeGames, which Start sets to 0, so clicks are
 * refused until it has run.
 */
#include "games/shellroll/YDTreasureFeature.h"

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "games/shellroll/YDGameplay.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAnimation.h"

namespace HVGS::Shellroll {

using HVEngine::HVMusicSource;
using HVEngine::Gameplay::DefaultSpinReelset;

namespace {
/// The suffix of a chest's parent name ("Chest1" -> "1") that names its bonus objects.
constexpr std::size_t kSuffixAt = 5;

// The separator goes only between items: 5 and 10 with " + " give "5 + 10", and an empty list
// gives empty text.
std::string Join(const std::vector<int>& values, const char* separator) {
  std::string out;
  for (int v : values) out += (out.empty() ? "" : separator) + std::to_string(v);
  return out;
}
}  // namespace

void YDTreasureFeature::ResetStatics() {
  multiplier = 1;
  spins_each.reset();
  chestsOpen = 0;
  serverSpins = 0;
}

void YDTreasureFeature::Describe(platform::TypeBuilder<YDTreasureFeature>& t) {
  t.Attribute(HVEngine::HVModalComponentAttribute{true});
  t.Field("featureSounds", &YDTreasureFeature::featureSounds);
}

void YDTreasureFeature::Start() {
  HVComponent::Start();
  chestsOpen = 0;
  // The network stored the whole count here. It starts again from 0 because each chest adds its
  // own share; serverSpins keeps the server's figure for Dismiss.
  freeGames = 0;
  if (auto* button = GetInstance<YDSpinReelset>(false))
    if (platform::GameObject* die = button->dice.Get()) die->SetActive(false);
  if (!usingTransition) TransitionCompleted();
  platform::GameObject* text = GetGameObject().FindChild("Background/Bottom Text");
  chestsLabel = text ? text->GetComponent<platform::Label>() : nullptr;
  if (!chestsLabel.Get()) platform::LogWarning("Shellroll: the treasure screen has no \"Background/Bottom Text\" label");
  done = false;
  // Set after the counters are reset, since this flag lets OnClick and PickOpen go ahead.
  started_ = true;
  HVEngine::Gameplay::PickScreens::Register(this);
  report_.lines.push_back("treasure chests: open " + std::to_string(kChests) + " chests");
}

void YDTreasureFeature::OnDestroy() {
  // Pairs with the Register in Start, so the list of pick screens does not keep a pointer to a
  // destroyed screen.
  HVEngine::Gameplay::PickScreens::Unregister(this);
  HVComponent::OnDestroy();
}

// The text is worked out again from chestsOpen on each step, so a chest only has to raise the
// count. After two chests left is 1 and the singular text shows; after three the label is hidden.
void YDTreasureFeature::FixedUpdate() {
  platform::Label* label = chestsLabel.Get();
  if (!label) return;
  if (chestsOpen >= kChests) {
    label->GetGameObject().SetActive(false);
    return;
  }
  const int left = kChests - chestsOpen;
  label->SetText(left == 1 ? std::string("CHOOSE 1 CHEST TO WIN FREE GAMES")
                           : "CHOOSE " + std::to_string(left) + " CHESTS TO WIN FREE GAMES");
}

// Walks the comma list item by item. For "5,10,15" and index 1, the first pass finds the comma at
// 1 and moves from to 2; the second finds the comma at 4, cuts out "10" and returns 10.
std::optional<int> YDTreasureFeature::ChestValue(int index) {
  if (!spins_each) {
    platform::LogWarning("Shellroll: no chest values; chest " + std::to_string(index + 1) + " reveals nothing");
    return std::nullopt;
  }
  std::size_t from = 0;
  for (int i = 0; i <= index; ++i) {
    const std::size_t comma = spins_each->find(',', from);
    const std::string item = spins_each->substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    if (i == index) {
      std::int64_t n = 0;
      // The upper bound keeps the cast to int from overflowing. Zero is accepted as a value, which
      // differs from none: it is shown and reported as 0 free games.
      if (platform::ParseInt64(item, n) && n >= 0 && n <= 1000000) return static_cast<int>(n);
      platform::LogWarning("Shellroll: chest value " + platform::Quoted(item) + " is no count; it reveals nothing");
      return std::nullopt;
    }
    // The last item was passed before index was reached: "5,10" has nothing at index 2.
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  platform::LogWarning("Shellroll: the chest values " + platform::Quoted(*spins_each) + " hold no value for chest " +
                       std::to_string(index + 1) + "; it reveals nothing");
  return std::nullopt;
}

void YDTreasureFeature::PlaySound(int index) const {
  // The negative test must come before the cast, which would turn -1 into a huge index. A scene
  // with too few sounds just stays silent.
  if (index < 0 || static_cast<std::size_t>(index) >= featureSounds.size()) return;
  if (HVMusicSource* m = HVMusicSource::instance.Get(); m && featureSounds[static_cast<std::size_t>(index)])
    m->PlayOneShot(featureSounds[static_cast<std::size_t>(index)], 1);
}

std::vector<platform::GameObject*> YDTreasureFeature::ClosedItems() const {
  std::vector<platform::GameObject*> out;
  for (YDTreasureSelection* chest : GetGameObject().GetComponentsInChildren<YDTreasureSelection>()) {
    const auto* collider = chest->GetGameObject().GetComponent<platform::Collider>();
    // A chest leaves this list at its click, not at its reveal, because OnClick sets chestID and
    // turns the collider off at once.
    if (chest->chestID < 0 && collider && collider->Enabled()) out.push_back(&chest->GetGameObject());
  }
  return out;
}

void YDTreasureFeature::Revealed(std::optional<int> value) {
  // Only real values are kept, so the sum printed by Dismiss lists no empty chests.
  if (value) shown_.push_back(*value);
  report_.lines.push_back("chest " + std::to_string(shown_.size()) + ": " +
                          (value ? std::to_string(*value) + " free games" : std::string("nothing")));
}

void YDTreasureFeature::DismissLater() {
  if (done) return;
  // Set before the task starts, so a second call cannot start another dismiss and press spin
  // twice.
  done = true;
  StartTask(Dismiss(), "Dismiss");
}

platform::Task YDTreasureFeature::Dismiss() {
  co_await platform::Seconds(kDismissSeconds);
  PlaySound(SND_END);
  co_await platform::Seconds(kDismissSeconds);
  // The total is judged only after both waits, which leaves time for chests opened earlier whose
  // animations end after the third one's.
  if (freeGames <= 0) {
    // Nothing to play would end the feature the server keeps open.
    platform::LogWarning("Shellroll: the chests add up to " + std::to_string(freeGames) + "; the feature keeps the server's " +
                         std::to_string(serverSpins) + " free games");
    // With no readable chest values the sum is 0; if the server granted 10, the feature goes on
    // with 10.
    freeGames = serverSpins;
  }
  report_.lines.push_back("treasure chests " + Join(shown_, " + ") + " = " + std::to_string(freeGames) +
                          " free games (server " + std::to_string(serverSpins) + ")");
  // A sum above 0 that differs is only reported: 5 + 10 + 15 against a granted 25 leaves freeGames
  // at 30.
  if (freeGames != serverSpins)
    report_.failures.push_back("the chests show " + std::to_string(freeGames) + " free games, the server grants " +
                               std::to_string(serverSpins));
  if (auto* game = GetInstance<YDGameplay>(false)) {
    // Brings back the label content that YDGameplay::StartFeature switched off.
    game->SetLabelContent(true);
    game->SetObjectsState(true);
  }
  auto* fade = HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition>(this);
  fade->direction = HVEngine::Transitions::HVTransition::HVTransitionDirection::HV_TransitionOut;
  // The callback runs after this task has moved on, so it holds a handle instead of a bare pointer
  // and checks it. The spin is pressed even if the screen is already gone, as the free games still
  // have to be played.
  fade->onTransitionCompleted = [self = platform::Handle<YDTreasureFeature>(this)] {
    if (YDTreasureFeature* screen = self.Get()) screen->Release();
    if (auto* button = GetInstance<DefaultSpinReelset>(false)) {
      button->Activate(false);
      button->Spin();
    }
  };
}

// ---- one chest -----------------------------------------------------------------------------

void YDTreasureSelection::Describe(platform::TypeBuilder<YDTreasureSelection>& t) {
  t.Message("OnClick", &YDTreasureSelection::OnClick)
      .Message("OnSpriteAnimationCompleted", &YDTreasureSelection::OnSpriteAnimationCompleted);
}

void YDTreasureSelection::OnClick() {
  auto* screen = GetInstance<YDTreasureFeature>(false);
  // Before the screen's first frame its count is not set up yet.
  if (!screen || !screen->Started()) return;
  // The first test refuses a fourth chest while the third is still opening; the second refuses
  // another click on a chest already opened.
  if (YDTreasureFeature::chestsOpen >= YDTreasureFeature::kChests || chestID >= 0) return;
  // Taken before the count goes up, so the order starts at 0: the second chest gets chestID 1 and
  // leaves chestsOpen at 2.
  chestID = YDTreasureFeature::chestsOpen;
  if (auto* collider = GetGameObject().GetComponent<platform::Collider>()) collider->SetEnabled(false);
  if (auto* anim = GetGameObject().GetComponent<platform::SpriteAnimation>()) {
    anim->SetEnabled(true);
    anim->Play();
  } else {
    platform::LogWarning("Shellroll: chest '" + GetGameObject().Name() + "' has no sprite animation; it opens at once");
  }
  ++YDTreasureFeature::chestsOpen;
  screen->PlaySound(YDTreasureFeature::SND_OPEN_SQUEAK);
  // Without an animation no end message would come, so the reveal is called directly, after the
  // count and the squeak as in the animated case.
  if (!GetGameObject().GetComponent<platform::SpriteAnimation>()) OnSpriteAnimationCompleted();
}

void YDTreasureSelection::OnSpriteAnimationCompleted() {
  // An animation that ends on a chest nobody opened has no place in the order and so no value.
  if (chestID < 0) return;
  auto* screen = GetInstance<YDTreasureFeature>(false);
  if (!screen) return;
  const std::optional<int> value = YDTreasureFeature::ChestValue(chestID);
  const platform::Transform* parent = GetGameObject().GetTransform().Parent();
  const std::string parentName = parent ? parent->GetGameObject().Name() : std::string();
  // The bonus objects are found through the parent's name: "Chest2" leaves "2" and leads to
  // "Bonuses/Bonus2" and "Bonuses/Bonus2_free". A name of five characters or fewer leaves no
  // suffix.
  if (parentName.size() <= kSuffixAt) {
    platform::LogWarning("Shellroll: chest '" + GetGameObject().Name() + "' sits under " + platform::Quoted(parentName) +
                         ", which names no bonus; its reveal is not shown");
  } else if (value) {
    const std::string bonus = "Bonuses/Bonus" + parentName.substr(kSuffixAt);
    platform::GameObject* shown = screen->GetGameObject().FindChild(bonus);
    platform::GameObject* free = screen->GetGameObject().FindChild(bonus + "_free");
    if (shown) shown->SetActive(true);
    if (free) free->SetActive(true);
    // The sprite's name is built from the value, so 10 needs a sprite called "bonus10".
    if (auto* sprite = shown ? shown->GetComponent<platform::Sprite>() : nullptr)
      sprite->spriteName = "bonus" + std::to_string(*value);
    if (!shown || !free) platform::LogWarning("Shellroll: the treasure screen lacks " + platform::Quoted(bonus));
  }
  // Kept apart from the display branch above, so a chest whose bonus objects are missing still
  // adds its free games.
  if (value) freeGames = freeGames + *value;
  screen->Revealed(value);
  screen->PlaySound(YDTreasureFeature::SND_OPEN);
  // Goes by opening order, so the chest with chestID 2 starts the dismiss wherever it stands on
  // the screen.
  if (chestID == YDTreasureFeature::kChests - 1) screen->DismissLater();
  // Told once: a replayed animation reveals nothing more.
  chestID = YDTreasureFeature::kChests;
}

}  // namespace HVGS::Shellroll
