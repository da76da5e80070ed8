#pragma once
// The gong game's reel events and its gong bonus. In a free spin the gong
// ("BONUSGONG") may land on a reelset's middle reel: the server has decided a
// bonus for it (plain credits, a turn of the grid's rings, a swap of the first
// and last reel, or a mirror of the grid). Once the spin's win has counted,
// the bonus is prepared and played; meanwhile the spin button and the
// reelset wait, and only when the bonus is over are its credits added and the
// spin processed again. The grid bonuses move each cell on its own path over
// 2 s (the mirrors are a clip of the reelset's root) before the model takes
// the new grid. With a win counter, the reelset keeps its wins apart.
// Main thread only.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/HVSharedValue.h"
#include "engine/gameplay/BaseEventHandler.h"
#include "engine/reelsets/SymbolController.h"
#include "engine/ui/HVCounter.h"
#include "games/orbellane/GameNetwork.h"
#include "games/orbellane/Gameplay.h"
#include "platform/core/Math.h"
#include "platform/ui/Label.h"

namespace HVGS::OrbellaneSS {

using EventHandlerBase = HVEngine::Gameplay::BaseEventHandler<Gameplay, Screens, GameNetwork>;

class EventHandler : public EventHandlerBase {
  HV_COMPONENT_NAMED(EventHandler, "HVGS.OrbellaneSS.EventHandler", EventHandlerBase)

 public:
  static void Describe(platform::TypeBuilder<EventHandler>& t) {
    t.Field("winCounter", &EventHandler::winCounter).Field("winCounterTime", &EventHandler::winCounterTime);
  }
  /// The gong symbol's name, its reel, and the motion container's name.
  static constexpr std::string_view kGong = "BONUSGONG";
  static constexpr int kGongReel = 2;
  static constexpr std::string_view kMotions = "GongMotions";
  /// Seconds from the preparation to the bonus, of a credits bonus's show, of a motion.
  static constexpr float kAwardDelay = 1.25f;
  static constexpr float kMoveSeconds = 2.0f;
  /// The longest a flip clip may keep the bonus open without its end event.
  static constexpr float kFlipLimit = 2.0f;
  /// Seconds past a move's 2 s after which it is ended without its cell (0,0).
  static constexpr float kMoveSlack = 0.5f;
  static constexpr int kArcNodes = 20;
  /// The bonus kinds by icon index.
  static constexpr std::array<std::string_view, 6> kBonusNames{"flip_horizontal", "flip_vertical", "shift_right",
                                                              "shift_left",      "first_to_last", "credits"};

  /// A cell of a ring: its reel and visible row.
  struct ring_item {
    int reelID = 0;
    int symbolID = 0;
    bool operator==(const ring_item&) const = default;
  };
  using Neighbour = void (EventHandler::*)(int, int, int&, int&) const;
  using BuildPath = void (EventHandler::*)(std::vector<platform::Vec3>&, platform::Vec3, platform::Vec3, float, float);

  EventHandler() = default;
  /// A copy makes its own total when it is enabled.
  EventHandler(const EventHandler& other)
      : EventHandlerBase(other), winCounter(other.winCounter), winCounterTime(other.winCounterTime) {
    winStorage = nullptr;
  }

  // Set in the scene.
  platform::Handle<HVEngine::UI::HVCounter> winCounter;
  float winCounterTime = 2;

  // State.
  int id = -1;  ///< the selected bonus icon; -1 none
  bool done = false;
  platform::Handle<Reelset> r;
  bool awardGongs = false;
  bool gongPending = false;
  bool bonusRetrieved = false;
  std::optional<GameNetwork::GongResponseData> gongData;
  std::vector<std::vector<ring_item>> rings;

  // ---- reel events ------------------------------------------------------------------
  void OnSpinStart(Reelset* reelset, int reelID) override;
  void OnSpinEnd(Reelset* reelset) override;
  void SpinCompleted(Reelset* reelset) override;
  void RegisterWin(Reelset* reelset, double wins, bool updatePending) override;

  // ---- the bonus ----------------------------------------------------------------------
  void UpdateWinCounter(double value);
  void PrepareBonus();
  void WaitForAnimation();
  void AwardGongBonus(Reelset* reelset);
  void AwardDone();
  int RetrieveBonus(const GameNetwork::GongResponseData* response, Reelset* reelset);
  void SelectGongBonus();
  bool GongLanded() const;
  bool ProcessGongs(Reelset* reelset);
  bool CheckGongs() const { return gongPending; }
  void ShowCreditsLabel(double value);
  /// The win count the bonus waits for is done: the reelset's counter, else the win meter's.
  bool CounterCompleted() const;
  /// Waits for the count, then prepares and plays the bonus.
  static platform::Task AnimateAfterCounter(platform::Handle<EventHandler> self);

  // ---- the grid motions ------------------------------------------------------------
  void BuildRings();
  void GetNeighbour(int reelID, int symbolID, int offset, int& nReelID, int& nSymbolID) const;
  void GetNeighbourCW(int reelID, int symbolID, int& nReelID, int& nSymbolID) const;
  void GetNeighbourCCW(int reelID, int symbolID, int& nReelID, int& nSymbolID) const;
  /// The 20 nodes of an arc from `startPos` half a turn round `center`, swinging out up to a quarter radius.
  static void Build(std::vector<platform::Vec3>& path, platform::Vec3 startPos, platform::Vec3 center, float radius,
                    float startAngle, float increment);
  void BuildPathCW(std::vector<platform::Vec3>& path, platform::Vec3 s, platform::Vec3 m, float radius, float angle);
  void BuildPathCCW(std::vector<platform::Vec3>& path, platform::Vec3 s, platform::Vec3 m, float radius, float angle);
  /// The centre of a cell in the reelset's drawing space (0 .. 1 both ways, y up).
  platform::Vec3 CellCentre(int reelID, int row, float w, float h) const;
  void MoveTo(int startReelID, int startSymbolID, int endReelID, int endSymbolID, float w, float h, BuildPath build,
              void (EventHandler::*onComplete)());
  void Rotate(Neighbour getNeighbour, BuildPath build, void (EventHandler::*onComplete)());
  void RotateCWCompleted() { RotateContent(&EventHandler::GetNeighbourCW); }
  void RotateCCWCompleted() { RotateContent(&EventHandler::GetNeighbourCCW); }
  void RotateContent(Neighbour getNeighbour);
  void SwapReels();
  void MoveSymbols(int i, float startx, float endx, float w, float h);
  void SwapCompleted();
  void FlipCompleted();
  /// The container of the motion objects, made when missing.
  platform::GameObject* Motions();
  /// The grid is five reels of three visible rows, the only one the motions know.
  bool GridFits() const;

 protected:
  void OnDestroy() override;
  void OnEnable() override;
  void Start() override;

 private:
  void StartMotion(platform::GameObject& object, int reelID, int row, std::span<const platform::Vec3> nodes,
                   void (EventHandler::*onComplete)());
  void PrepareGrid();
  void RegisterCreditsOnce(double credits);
  static platform::Task DelayedCreditsWin(platform::Handle<EventHandler> self);
  static platform::Task OnAnimEnd(platform::Handle<EventHandler> self);
  static platform::Task MotionLimit(platform::Handle<EventHandler> self, int motion, float seconds);
  std::string BlockerName() const;
  OrbellaneSS::Gameplay* Controller();
  /// The reelset's own total while the handler lives.
  std::unique_ptr<HVEngine::HVSharedDouble> storage_;
  /// This spin's credits are in the win (by the bonus, or at the spin's end when none plays).
  bool creditsRegistered_ = false;
  /// Bumped by every motion start and end, so a stale limit task ends nothing.
  int motion_ = 0;
  /// The model change of the move under way, for a move whose cell (0,0) never arrives.
  void (EventHandler::*moveCompletion_)() = nullptr;
  /// This handler's grid bonus holds the bet as pending.
  bool holdsBet_ = false;
  /// The pending bet before the first of the grid bonuses playing at once raised it,
  /// and how many hold it: the pending bet is shared, so the last to end puts it back.
  static inline std::optional<double> betBefore_;
  static inline int betHolders_ = 0;
  HV_STATICS(EventHandler);
};

/// The gong symbol's 3D instance: its bonus icon, credits label and blocker.
class GBController : public HVEngine::Reelsets::SymbolController {
  HV_COMPONENT_NAMED(GBController, "HVGS.OrbellaneSS.GBController", HVEngine::Reelsets::SymbolController)

 public:
  static void Describe(platform::TypeBuilder<GBController>& t) {
    t.Field("bonuses", &GBController::bonuses)
        .Field("gongSymbol", &GBController::gongSymbol)
        .Field("creditsLabel", &GBController::creditsLabel);
  }
  std::vector<platform::Handle<platform::GameObject>> bonuses;
  platform::Handle<platform::GameObject> gongSymbol;
  platform::Handle<platform::Label> creditsLabel;
  platform::Handle<EventHandler> handler;
  /// 0 not blocking; 1 blocking until the bonus is prepared; 2 prepared.
  int preventSpin = 0;

  bool CanReset() const override { return false; }
  void Animate() override;
  void ShowCredits(int credits);
  void ShowBonus();
  void ResetSymbol();
  bool CheckPreventSpin() const { return preventSpin == 1; }
  bool CounterCompleted() const;

 protected:
  void Start() override;

 private:
  EventHandler* FindHandler();
  std::string BlockerName() const;
};

/// The reelset's root object (the grandparent of the reelset's object): its
/// flip clips' events call these, in this order.
class ReelsetRoot : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(ReelsetRoot, "HVGS.OrbellaneSS.ReelsetRoot", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<ReelsetRoot>& t) {
    t.Message("BeginAnimation", &ReelsetRoot::BeginAnimation)
        .Message("FlipHorizontal", &ReelsetRoot::FlipHorizontal)
        .Message("FlipVertical", &ReelsetRoot::FlipVertical)
        .Message("EndAnimation", &ReelsetRoot::EndAnimation);
  }
  void BeginAnimation();
  void FlipHorizontal();
  void FlipVertical();
  void EndAnimation();
  /// The reelset under the root's first child; null when none.
  HVEngine::Reelsets::Reelset* TheReelset();
};

}  // namespace HVGS::OrbellaneSS
