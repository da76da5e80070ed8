#pragma once
// Previous and next buttons that flip between sibling pages (the pages of a
// help or tutorial screen): each page carries an HVScreenContainer, the pages
// are ordered by object name, and a button is inactive where its step would
// leave the pages. Main thread only.
#include <vector>

#include "engine/core/HVComponent.h"

namespace HVEngine::UI {

/// Marks a page.
class HVScreenContainer : public platform::Component {
  HV_COMPONENT(HVScreenContainer, platform::Component)
};

class HVScreenToggle : public HVComponent {
  HV_COMPONENT(HVScreenToggle, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVScreenToggle>& t) {
    t.Field("direction", &HVScreenToggle::direction).Message("OnClick", &HVScreenToggle::OnClick);
  }

  int direction = 1;  ///< the page step: -1 previous, +1 next
  std::vector<platform::Handle<HVScreenContainer>> screens;

  /// The first page whose own active flag is on; -1 when none is.
  int GetScreenID() const;
  /// The toolkit button on this object is inactive where the step leaves the pages.
  void UpdateState();
  /// Pages in name order.
  static bool CompareScreens(const HVScreenContainer* a, const HVScreenContainer* b);
  /// Shows the page one step away and hides the others; a step that leaves
  /// the pages (switched by other code) changes nothing. Every toggle then
  /// updates its state.
  void OnClick();

 protected:
  void Start() override;
};

}  // namespace HVEngine::UI
