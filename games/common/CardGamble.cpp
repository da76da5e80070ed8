/*
 * Swaps and reveals the gamble's result card. ResetResult replaces theCard with a new copy of the
 * template, and ShowResult works on that copy. A reset therefore has to come first: with no card,
 * showing a result does nothing.
 */
#include "games/common/CardGamble.h"

#include "platform/core/Log.h"
#include "platform/media/TweenEvent.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Tween.h"

namespace HVGS {

void CardGamble::Describe(platform::TypeBuilder<CardGamble>& t) { t.Field("cardPrefab", &CardGamble::cardPrefab); }

void CardGamble::ResetResult() {
  if (platform::GameObject* old = theCard.Get()) SafeDestroy(old);
  // Cleared here so that without a template the handle does not keep pointing at the old card.
  theCard.Reset();
  if (platform::GameObject* prefab = cardPrefab.Get())
    theCard = InstantiatePrefab(prefab, &GetGameObject());
  else
    platform::LogWarning(std::string(GameName()) + ": the gamble has no card template");
}

void CardGamble::ShowResult(std::string newResult) {
  platform::GameObject* card = theCard.Get();
  if (!card) return;
  if (auto* tweens = card->GetComponent<platform::TweenEvent>()) {
    tweens->SetEnabled(true);
    tweens->Play();
  }
  for (const char* part : {"Background", "Result"})
    if (platform::GameObject* child = card->FindChild(part))
      if (auto* fade = child->GetComponent<platform::TweenAlpha>()) {
        fade->SetEnabled(true);
        // Back to the start first, so the fade runs in full even if it has played before.
        fade->ResetToBeginning();
        fade->PlayForward();
      }
  if (platform::GameObject* result = card->FindChild("Result"))
    if (auto* sprite = result->GetComponent<platform::Sprite>()) {
      // The result text is used unchanged as the sprite's name.
      sprite->spriteName = newResult;
      sprite->MarkAsChanged();
    }
}

}  // namespace HVGS
