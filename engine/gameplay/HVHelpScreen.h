#pragma once
// The game's scrolling help screen: a shared dialog template into which the
// game's own help content (the screens holder's helpScreenContent) is placed
// at creation. The content lists its pages, each with the scroll-bar position
// from which it counts as the one being read; the title above the pages
// follows the page being read. While shown it counts as a modal dialog.
//
// The content's parts, found below it: an HVHelpScreenContent, a scroll view
// (which the screen's drag-scroll moves), a scroll bar and the title label at
// "PageTitle/titleText". A part that is missing is logged once and skipped.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"

namespace HVEngine::Gameplay {

class HVHelpScreenContent : public HVComponent {
  HV_COMPONENT(HVHelpScreenContent, HVComponent)

 public:
  struct HelpScreenPage {
    /// The scroll bar's value from which the page counts as the current one.
    float scrollValue = 0;
    std::string title;
    template <class F>
    void Fields(F&& f) {
      f("scrollValue", scrollValue);
      f("title", title);
    }
  };
  static void Describe(platform::TypeBuilder<HVHelpScreenContent>& t) {
    t.Field("pages", &HVHelpScreenContent::pages);
  }
  std::vector<HelpScreenPage> pages;
};

class HVHelpScreen : public HVComponent {
  HV_COMPONENT(HVHelpScreen, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVHelpScreen>& t);

  platform::Handle<HVHelpScreenContent> pagesContent;
  platform::Handle<platform::Slider> scrollbar;
  platform::Handle<platform::Label> titleLabel;
  /// The screen's own drag-scroll, pointed at the content's scroll view.
  platform::Handle<platform::DragScrollView> dragScroll;
  /// The page whose title shows; -1 before the first.
  int currentPage = -1;

  /// Puts the game's help content in and finds its parts.
  void PopulatePages();
  /// Fades the screen out and releases it (the close button's tap).
  void Close();
  /// Pages of the game's content; 0 without content.
  int PageCount() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  void Missing(std::uint32_t bit, const std::string& what);
  std::uint32_t missingLogged = 0;
};

}  // namespace HVEngine::Gameplay
