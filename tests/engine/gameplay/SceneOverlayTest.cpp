// A game's own big-win overlay in the place of the shared one: while a
// scene's template lives, the kind it derives is made from it, the other kinds
// and every other scene keep the shared templates.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/dialogs/HVBeAFanDialog.h"
#include "engine/gameplay/HVWinEffect.h"
#include "tests/engine/gameplay/OfflineGame.h"

namespace fixturegame {
namespace {

using namespace HVEngine::Gameplay;

class OwnBigWin : public HVBigWin {
  HV_COMPONENT_NAMED(OwnBigWin, "SceneOverlayTest.OwnBigWin", HVBigWin)
};

class SceneOverlays : public OfflineGame {
 protected:
  /// The overlays of `draws` big wins by type name, each closed after it came.
  std::map<std::string, int> Draw(int draws) {
    std::map<std::string, int> kinds;
    for (int i = 0; i < draws; ++i) {
      HVWinEffect::GenerateWinEffect(reelset, 100);
      HVWinEffect* overlay = HVComponent::GetInstance<HVWinEffect>(false);
      if (!overlay) continue;
      ++kinds[std::string(overlay->GetType().Name())];
      overlay->Release();
      HVComponent::ReleaseInstance<Dialogs::HVBeAFanDialog>();
      Step();
    }
    return kinds;
  }
};

TEST_F(SceneOverlays, APlacedTemplateTakesItsKindsPlaceUntilItGoesAndTheOtherKindsStayShared) {
  using Kinds = std::map<std::string, int>;
  const auto names = [](const Kinds& k) {
    std::string s;
    for (const auto& [name, n] : k) s += name + " ";
    return s;
  };
  GameObject* prefab = GameObject::CreateTemplate("OwnBigWin");
  prefab->AddComponent<OwnBigWin>();
  HVWinEffect::PlaceSceneOverlay(nullptr);  // nothing placed
  EXPECT_EQ(names(Draw(60)), "HVAmazingWin HVBigWin HVFantasticWin ");

  HVWinEffect::PlaceSceneOverlay(prefab->GetComponent<OwnBigWin>());
  EXPECT_EQ(names(Draw(60)), "HVAmazingWin HVFantasticWin SceneOverlayTest.OwnBigWin ");
  EXPECT_FALSE(HVComponent::InstanceExists<OwnBigWin>()) << "the template itself never shows";

  // The template goes with its scene: the shared overlay is back.
  platform::Engine::Destroy(prefab);
  Step();
  EXPECT_EQ(names(Draw(60)), "HVAmazingWin HVBigWin HVFantasticWin ");
}

}  // namespace
}  // namespace fixturegame
