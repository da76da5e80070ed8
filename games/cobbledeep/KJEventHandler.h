#pragma once
// Cobbledeep's reel events. In a free spin the server's substitutions are in
// place when the wins are determined, but the reels land showing each
// substituted cell in its converted look (symbol id + 11); once the spin has
// ended the converted cells animate with the certificate sound and 1.5 s
// later turn into the substituted symbols; only then is the win registered
// (always the server's). A substitute whose converted look is not one of
// symbols 13 to 23 shows as itself. In normal play, scatters stacked three
// high on the second and third reels extend the reels still spinning.
// Main thread only.
#include "engine/gameplay/BaseEventHandler.h"
#include "games/cobbledeep/KJGameplay.h"

namespace HVGS::Cobbledeep {

using KJEventHandlerBase = HVEngine::Gameplay::BaseEventHandler<KJGameplay, KJScreens, KJNetwork>;

class KJEventHandler : public KJEventHandlerBase {
  HV_COMPONENT_NAMED(KJEventHandler, "HVGS.Cobbledeep.KJEventHandler", KJEventHandlerBase)

 public:
  static void Describe(platform::TypeBuilder<KJEventHandler>& t) {
    t.Field("certificateEffect", &KJEventHandler::certificateEffect);
  }
  /// Converted looks: a substitute of id s lands as s + 11.
  static constexpr int kLookOffset = 11;
  static constexpr int kFirstLook = 13, kLastLook = 23;
  static constexpr float kConvertDelay = 0.2f;
  static constexpr float kTurnSeconds = 1.5f;
  /// The scatter value of a reel that counts as stacked.
  static constexpr int kStacked = 3;

  platform::AudioClipPtr certificateEffect;
  bool convertSymbols = false;
  bool hasSubs = false;

  /// The look a substitute of `symbolID` lands with; itself (logged) when
  /// that look is not one of symbols 13 to 23.
  static int ConvertedLook(int symbolID);

  void OnSpinStart(Reelset* reelset, int reelID) override;
  void OnOutcomeSet(Reelset* reelset) override;
  void SpinCompleted(Reelset* reelset) override;
  void HandleScatters(Reelset* reelset, int reelID, int scattersFound, int reelsSpinning) override;
  /// Scatter value of a reel's visible rows: its scatter cells.
  static int ReelScatters(Reelset& reelset, int reelID);

 protected:
  /// The landed reel's scatters are stacked three high.
  bool EnoughScattersOnReel(Reelset* reelset, int reelID) override;
  /// Scatter sound min(sounds, found) when the landed reel is stacked and
  /// every landed reel before it too: found is 3 x the reel's index.
  void PlayScatterSound(Reelset* reelset, int reelID) override;

 private:
  KJNetwork* Network() const;
  platform::Task Convert(platform::Handle<Reelset> reelset);
  platform::Task TurnLooks(platform::Handle<Reelset> reelset);
};

}  // namespace HVGS::Cobbledeep
