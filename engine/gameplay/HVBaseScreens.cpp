/*
 * Registers the holder's fields by name and, at start, decides whether the help screen opens by
 * itself. A stored preference for each scene remembers the visit. The opening runs in the callback
 * of a fade transition, from the holder's own template or, without one, from a class looked up by
 * name.
 */
#include "engine/gameplay/HVBaseScreens.h"

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/HVAward.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/gambles/HVGamble.h"

namespace HVEngine::Gameplay {

using Transitions::HVFadeTransition;
using Transitions::HVTransition;
void HVBaseScreens::Describe(platform::TypeBuilder<HVBaseScreens>& t) {
  t.Attribute(HVRegisterBaseAttribute{true});
  t.Field("featureDialog", &HVBaseScreens::featureDialog)
      .Field("featureWins", &HVBaseScreens::featureWins)
      .Field("gambleScreen", &HVBaseScreens::gambleScreen)
      .Field("awardScreen", &HVBaseScreens::awardScreen)
      .Field("paytable", &HVBaseScreens::paytable)
      .Field("helpScreen", &HVBaseScreens::helpScreen)
      .Field("awardScreenContent", &HVBaseScreens::awardScreenContent)
      .Field("allAwardsScreenContent", &HVBaseScreens::allAwardsScreenContent)
      .Field("helpScreenContent", &HVBaseScreens::helpScreenContent)
      .Field("gambleScreenCardBack", &HVBaseScreens::gambleScreenCardBack)
      .Field("gambleScreenContent", &HVBaseScreens::gambleScreenContent)
      .Field("tutorialScreenContent", &HVBaseScreens::tutorialScreenContent)
      .Field("helpPopups", &HVBaseScreens::helpPopups);
}

void HVBaseScreens::Start() {
  if (tutorialScreenContent.Get()) return;
  const std::string key = ActiveSceneName() + "_Help";
  if (HVPlayerPrefs::HasKey(key)) return;
  // Marked before anything opens, so the visit counts even if the callback finds neither a
  // template nor the class.
  HVPlayerPrefs::SetInt(key, 1);
  HVPlayerPrefs::Save();
  // The callback captures this copied handle and not the component, so it does not depend on the
  // holder still being there when it runs.
  const platform::Handle<HVComponent> prefab = helpScreen;
  // The help screen's class belongs to the help module; it is found by name.
  HVTransition::CreateTransition<HVFadeTransition>([prefab] {
    if (HVComponent* p = prefab.Get()) {
      // Looked up without creating first, so an open help screen is not doubled.
      if (!GetInstance(&p->GetType(), false)) NewInstance(p->GetType(), &p->GetGameObject());
    } else if (const platform::TypeInfo* type = platform::TypeInfo::Find("HVHelpScreen")) {
      GetInstance(type, true);
    }
  });
}

}  // namespace HVEngine::Gameplay
