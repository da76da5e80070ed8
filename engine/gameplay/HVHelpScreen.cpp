/*
 * Fills a help dialog with the game's own pages and keeps its title in step with scrolling. Awake
 * clones the content and stores handles to its page list, scroll bar and title. FixedUpdate then
 * reads the bar and picks the page from its value. An absent part is logged and leaves the title
 * as it is.
 */
#include "engine/gameplay/HVHelpScreen.h"

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "platform/core/Log.h"

namespace HVEngine::Gameplay {

namespace {
// Separate bits, so one missingLogged mask remembers each warning on its own and a repeated
// PopulatePages does not log it again.
enum : std::uint32_t { kNoScreens = 1, kNoContent = 2, kNoPages = 4, kNoBar = 8, kNoTitle = 16 };
}  // namespace

void HVHelpScreen::Describe(platform::TypeBuilder<HVHelpScreen>& t) {
  t.Attribute(HVDialogAttribute{true});
  t.Attribute(HVPrefabAttribute{"GameDialogs/GenericHelpScreen"});
  t.Attribute(HVBundleAttribute{"client.common_assets", "GenericHelpScreen"});
  t.Message("Close", &HVHelpScreen::Close);
}

void HVHelpScreen::Missing(std::uint32_t bit, const std::string& what) {
  if (missingLogged & bit) return;
  missingLogged |= bit;
  platform::LogWarning("Help screen '" + GetGameObject().Name() + "': " + what);
}

void HVHelpScreen::Awake() {
  HVComponent::Awake();
  PopulatePages();
}

void HVHelpScreen::PopulatePages() {
  // The screens holder is looked up, never made: a help screen outside a game has none.
  const HVBaseScreens* screens = GetInstance<HVBaseScreens>(false);
  if (!screens) return Missing(kNoScreens, "no game screens holder; the template's own title stays");
  platform::GameObject* content = screens->helpScreenContent.Get();
  platform::GameObject* container = GetGameObject().FindChild("GameContentContainer");
  if (!content || !container) return Missing(kNoContent, "no game help content; the template's own title stays");
  platform::GameObject* clone = InstantiatePrefab(content, container);
  if (!clone) return;
  pagesContent = clone->GetComponentInChildren<HVHelpScreenContent>(true);
  if (!pagesContent.Get()) Missing(kNoPages, "the help content lists no pages");
  // Drags anywhere on the screen move the content, whose bar then drives the title. Content
  // that turns its pages by buttons has no scroll view, and no drag moves it.
  dragScroll = GetGameObject().GetComponent<platform::DragScrollView>();
  if (platform::DragScrollView* drag = dragScroll.Get())
    drag->scrollView = clone->GetComponentInChildren<platform::ScrollView>(true);
  // Bar and title are searched inside the clone, so the dialog template's own parts are not picked
  // up by mistake.
  scrollbar = clone->GetComponentInChildren<platform::Slider>(true);
  if (!scrollbar.Get()) Missing(kNoBar, "the help content has no scroll bar");
  platform::GameObject* title = clone->FindChild("PageTitle/titleText");
  titleLabel = title ? title->GetComponent<platform::Label>() : nullptr;
  if (!titleLabel.Get()) Missing(kNoTitle, "the help content has no title at PageTitle/titleText");
}

// The modal block follows the enabled state, and OnDisable lifts it again, so a hidden help screen
// does not go on blocking.
void HVHelpScreen::OnEnable() {
  HVComponent::OnEnable();
  SetBlockModal(true);
}

void HVHelpScreen::OnDisable() { SetBlockModal(false); }

int HVHelpScreen::PageCount() const {
  const HVHelpScreenContent* content = pagesContent.Get();
  return content ? static_cast<int>(content->pages.size()) : 0;
}

void HVHelpScreen::FixedUpdate() {
  const HVHelpScreenContent* content = pagesContent.Get();
  const platform::Slider* bar = scrollbar.Get();
  platform::Label* title = titleLabel.Get();
  if (!content || !bar || !title) return;
  const float value = bar->Value();
  // Searches from the last page back for one that starts at or before the bar's value, which needs
  // pages listed by ascending scrollValue. With starts 0, 0.3 and 0.7, a value of 0.5 passes over
  // 0.7 and settles on the second page. A value below the first start changes nothing.
  for (int i = static_cast<int>(content->pages.size()) - 1; i >= 0; --i) {
    const HVHelpScreenContent::HelpScreenPage& page = content->pages[static_cast<std::size_t>(i)];
    if (page.scrollValue > value) continue;
    // The title is written only when the page changes, not on each fixed frame.
    if (i != currentPage) {
      currentPage = i;
      title->SetText(page.title);
    }
    return;
  }
}

void HVHelpScreen::Close() { Transitions::TransitionExtensions::ReleaseWithTransition<Transitions::HVFadeTransition>(this, 0); }

}  // namespace HVEngine::Gameplay
