#pragma once
// The double-up gamble screen every gamble shares: a modal dialog over the
// game on which the player stakes the whole current win (HVSharedData::
// playerWin) turn by turn, keeps it, or loses it. The choice buttons
// (HVGambleSelection, HVGambleSelectionBTD, a game's own) drive the turns;
// the game server decides each outcome; keep-win settles the win with the
// server (HVGambleKeepWin). Its statics carry the server's gamble state
// across scenes: the network writes them from the session start, every spin
// and every gamble answer.
//
// The screen's children, by name: "GameContentContainer", "Card" (with the
// card-turn animation), "Card/gambleCard", "Card/Result" (a card view in the
// generic layout), "Result" (non-generic layout without "Card"),
// "GambleValue", "RedBlackValue", "SuitValue", "Hotspots" (the choice
// buttons), "History" ("Item0", "Item1", ... sprites) and the keep-win
// object named by keepWinButton. Each is optional. Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "engine/gameplay/gambles/HVGambleSelection.h"
#include "platform/data/Json.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Label.h"

namespace HVEngine::Gameplay::Gambles {

class HVGambleKeepWin;

class HVGamble : public HVComponent {
  HV_COMPONENT(HVGamble, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVGamble>& t);

  // ---- statics shared by every gamble screen ---------------------------------------
  /// Shown in the level bar while the screen is open.
  static inline std::string gambleHint = "CHOOSE A COLOUR OR SUIT TO TRY AND INCREASE YOUR WIN";
  /// From the gamble button's tap until the screen is destroyed; blocks the spin button.
  static inline bool gambling = false;
  /// Drawn suits keyed "0" (newest), "1", ...; none before a gamble was seen.
  static inline std::optional<platform::OrderedMap<std::string>> gambleHistory;
  /// The server's card of the current gamble (rank then suit, "TD"); the dealer's card.
  static inline std::optional<std::string> gambleCard;
  /// The server allows no further turn.
  static inline bool gambleFinished = false;
  /// Turns won since the gamble button was tapped.
  static inline int winsInARow = 0;
  /// Run once when a screen is released, then cleared; dropped unrun when a
  /// screen goes without Release (a scene switch).
  static inline std::function<void()> onRelease;

  HV_STATICS(HVGamble);

  /// Stores a history from the server with its keys renumbered "0", "1", ...:
  /// decimal keys in their numeric order first, any other keys after them in
  /// the order sent, so gaps and stray keys never hide the places after them.
  static void SetHistory(std::optional<platform::OrderedMap<std::string>> history);

  // ---- set in the scene ---------------------------------------------------------------
  /// While false and the screen is open, the shown balance keeps its value.
  bool updateBalance = false;
  /// Values are written without thousands separators.
  bool noCommas = true;
  /// Labels carry their text prefixes.
  bool includeText = false;
  platform::AudioClipPtr gambleWonSound, gambleLostSound, gambleSelectSound, gambleStartSound;
  std::string redBlackPrefix = "Red/black wins:";
  std::string suitPrefix = "Suit wins:";
  /// Name of the child that holds the keep-win button.
  std::string keepWinButton = "KeepWin";
  /// Unset: the children "GambleValue", "RedBlackValue", "SuitValue".
  platform::Handle<platform::Label> gambleAmountLabel, colorWinLabel, suitWinLabel;
  platform::Handle<platform::GameObject> gambleWonDialog, gambleLostDialog;
  /// Turns that may be won in a row; 0: no limit on the client.
  int maxGambles = 0;
  /// Game content and card back from the screens holder; the result is a drawn card.
  bool genericGamble = true;

  // ---- run time -------------------------------------------------------------------------
  /// A choice was made in the current turn; further choices are ignored.
  bool alreadySelected = false;
  /// Non-generic layout: the screen has a child "Card".
  bool hasCard = false;
  /// A won or lost banner is showing.
  bool hasResultDialog = false;

  // ---- virtual slots, in slot order --------------------------------------------------
  /// Refreshes the amount labels from playerWin (the argument is not used).
  virtual void UpdateValues(double value);
  /// Shows a drawn card of the suit `newResult` starts with (generic), or the
  /// sprite `newResult` (non-generic), and turns the card.
  virtual void ShowResult(std::string newResult);
  virtual void ResetResult();
  /// Seconds from the end of a won turn to the next turn.
  virtual float ResetDelay();
  /// Seconds from the choice to the shown outcome.
  virtual float ResultDelay();
  /// A new turn, or keep-win once maxGambles turns were won in a row.
  virtual void ResetData();
  virtual platform::Task OnWin();
  virtual platform::Task OnRedraw();
  virtual platform::Task OnLose();
  virtual void SetHotspotsState(bool state);
  virtual platform::Task Reset();
  virtual platform::Task Dismiss();
  virtual void FillHistory();

  /// Shifts the history one place and puts the drawn suit first; keeps the places shown.
  void AddHistory(HVGambleSelection::SelectionType item);

  // ---- the turn's end -------------------------------------------------------------------
  /// The keep-win object named by keepWinButton, or null.
  platform::GameObject* KeepWinObject() const;
  /// Presses keep-win as the player would; a screen without a keep-win
  /// button settles the win by itself, so the gamble never stays open.
  void KeepWin();
  /// A turn that cannot be resolved (a failed request, a draw that is no
  /// card): logged, and the screen closes with the win unchanged.
  void FailTurn(const std::string& why);
  /// Keep-win runs once per screen: false once the settlement has begun.
  bool BeginFinishing();
  bool Finishing() const { return finishing; }
  /// The screen has been shown (its transition completed).
  bool Opened() const { return opened; }
  /// Ends the gamble with the win (the server settles it), then releases the screen.
  platform::Task FinishAndRelease();
  /// After a won turn or a redraw: keep-win is usable again; a gamble the
  /// server finished is kept by itself 1 s later, any other goes on to the next turn.
  void EndWonTurn();

  void TransitionCompleted() override;
  void Release() override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// The label set in the scene, else the child of that name.
  platform::Label* ValueLabel(const platform::Handle<platform::Label>& set, std::string_view child) const;
  /// playerWin x `times`, formatted for the labels.
  std::string FormatValue(double times, std::string_view prefix) const;
  /// A won or lost banner: shown for 2 s.
  platform::Task ShowBanner(platform::Handle<platform::GameObject> banner);
  platform::Task KeepWinLater();

  /// TransitionCompleted paused the game's music; Release resumes it.
  bool musicPaused = false;
  /// TransitionCompleted ran: the screen is shown.
  bool opened = false;

 private:
  bool finishing = false;
  bool released = false;
};

/// The keep-win button inside the gamble screen. A tap settles the win with
/// the server and closes the screen.
class HVGambleKeepWin : public HVComponent {
  HV_COMPONENT(HVGambleKeepWin, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVGambleKeepWin>& t) {
    t.Message("OnClick", &HVGambleKeepWin::OnClick);
  }
  void OnClick();
  /// Choices and this button off, then the settlement; once per screen.
  platform::Task FinishGamble();
  virtual platform::Task FinishAndRelease();
};

/// A game's own content of the generic gamble screen; plays its background
/// track while the screen is open.
class HVGambleContent : public HVComponent {
  HV_COMPONENT(HVGambleContent, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVGambleContent>& t) {
    t.Field("backgroundTrack", &HVGambleContent::backgroundTrack);
  }
  platform::AudioClipPtr backgroundTrack;

 protected:
  void Start() override;
};

}  // namespace HVEngine::Gameplay::Gambles
