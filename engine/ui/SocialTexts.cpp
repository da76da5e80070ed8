/*
 * Fills bonus labels once at the first frame and switches objects on or off by login state. The
 * state is polled each fixed step, and an object is touched only when its own active flag differs
 * from the wanted one. Reminder and content switches share Follow, which also lays out the host's
 * grid again; the button switch leaves grids alone.
 */
#include "engine/ui/SocialTexts.h"

#include <optional>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVSharedData.h"
#include "engine/network/HVNetworkCore.h"
#include "platform/ui/Grid.h"

namespace HVEngine::UI {
namespace {

/// `format` with each placeholder replaced by the amount; none when the amount is unknown.
std::optional<std::string> BonusText(const std::string& format, const std::optional<std::string>& amount) {
  // An unknown amount gives no text, so the label keeps what it already shows.
  if (!amount) return std::nullopt;
  const std::string coins = FormatExtensions::FormatNumber(std::string_view(*amount));
  std::string out = format;
  const std::string_view placeholder = HVFBBonusText::kPlaceholder;
  // The search resumes behind the inserted amount, so inserted text is never scanned again: in
  // "Get #bonus#!" with "5,000" the match is at 4 and the next search starts at 9.
  for (std::size_t at = out.find(placeholder); at != std::string::npos; at = out.find(placeholder, at + coins.size()))
    out.replace(at, placeholder.size(), coins);
  return out;
}

void ShowBonus(const platform::Handle<platform::Label>& label, const std::string& format,
               const std::optional<std::string>& amount) {
  platform::Label* l = label.Get();
  if (!l) return;
  if (auto text = BonusText(format, amount)) l->SetText(std::move(*text));
}

/// Sets `object`'s state; on a change, the grid on `host` lays out again.
void Follow(platform::GameObject* object, bool shown, platform::GameObject& host) {
  // Leaving early when nothing changes keeps the grid from being laid out on every fixed step.
  if (!object || object->ActiveSelf() == shown) return;
  object->SetActive(shown);
  if (auto* grid = host.GetComponent<platform::Grid>()) grid->Reposition();
}

}  // namespace

void HVFBBonusText::Start() { ShowBonus(label, formatString, HVSharedData::fbConnectBonus); }

void HVNewsletterBonusText::Start() { ShowBonus(label, formatString, HVSharedData::newsletterBonus); }

void HVFBConnectReminder::Start() {
  HVComponent::Start();
  if (!content) content = GetGameObject().FindChild("Content");
}

void HVFBConnectReminder::FixedUpdate() {
  Follow(content.Get(), !connectedToFB && Network::HVNetworkCore::playerAuthed, GetGameObject());
}

void ToggleFBConnect::FixedUpdate() {
  platform::GameObject* b = button.Get();
  // With `requiredState` false the button shows while the player is not logged in this way.
  const bool shown = HVSharedData::loggedInToFB == requiredState;
  if (b && b->ActiveSelf() != shown) b->SetActive(shown);
}

void ToggleFBContent::FixedUpdate() {
  Follow(content.Get(), HVSharedData::loggedInToFB == requiredState, GetGameObject());
}

}  // namespace HVEngine::UI
