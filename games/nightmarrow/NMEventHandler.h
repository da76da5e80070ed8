#pragma once
// Nightmarrow's reel events: the server's symbol substitutions of a free
// spin. Once the outcome is known the substituted symbols are written into
// the landing window so that the win determination sees them, then the
// strips are put back, so the reels land on the server's unsubstituted
// stops; 0.2 s after landing the conversion sound plays and the cells change
// under a book overlay, 0.5 s later the symbols' own overlays join, and only
// then is the win registered. A big win makes the forest's cat look at the
// reels. Main thread only.
#include <string_view>
#include <vector>

#include "engine/gameplay/BaseEventHandler.h"
#include "engine/gameplay/PlayReport.h"
#include "games/nightmarrow/NMGameplay.h"
#include "platform/media/AudioClip.h"

namespace HVGS::Nightmarrow {

using NMEventHandlerBase = HVEngine::Gameplay::BaseEventHandler<NMGameplay, NMScreens, NMNetwork>;

class NMEventHandler : public NMEventHandlerBase {
  HV_COMPONENT(NMEventHandler, NMEventHandlerBase)

 public:
  static void Describe(platform::TypeBuilder<NMEventHandler>& t) {
    t.Field("hasSubs", &NMEventHandler::hasSubs)
        .Field("bookOverlayID", &NMEventHandler::bookOverlayID)
        .Field("convertSound", &NMEventHandler::convertSound);
  }
  /// Seconds after landing before the substitutions show, and before the
  /// symbols' own overlays join them.
  static constexpr float kConvertDelay = 0.2f, kLinkedOverlayDelay = 0.5f;

  /// One substituted cell of the current spin, as it shows once placed.
  struct PlacedSub {
    int reel = 0;
    int row = 0;
    int symbol = 0;  ///< id in the reelset's symbol table
  };

  // Set in the scene.
  /// Off: the handler is its base.
  bool hasSubs = false;
  /// The overlay template laid over each substituted cell.
  int bookOverlayID = 0;
  platform::AudioClipPtr convertSound;

  /// From an outcome with a usable substitution until the substitutions have shown.
  bool convertSymbols = false;
  /// The cells the current spin substitutes (known at the outcome, shown after landing).
  std::vector<PlacedSub> placed;

  void OnSpinStart(Reelset* reelset, int reelID) override;
  void OnOutcomeSet(Reelset* reelset) override;
  void SpinCompleted(Reelset* reelset) override;

 private:
  platform::Task ConvertSymbols(platform::Handle<Reelset> reelset);
  platform::Task PlaceSubs(platform::Handle<Reelset> reelset);
  /// The scene's network when it is Nightmarrow's.
  static NMNetwork* Network();
  /// The symbol id a substitution writes, or -1 (logged: the cell when it lies
  /// outside the reelset, else `invalid` then the name).
  static int Usable(Reelset& reelset, const NMNetwork::SubTriple& sub, std::string_view invalid);
  /// Tells a watching player which cells now show which symbols.
  static void Report(const Reelset& reelset, const std::vector<PlacedSub>& shown);
};

}  // namespace HVGS::Nightmarrow
