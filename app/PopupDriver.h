#pragma once
// The runner's eye on the pop-ups a player meets: the first-run screens, the
// notices, the level-up, the jackpot dialogs and toasts, the gift screen, the
// award pop-ups and the prompts. It prints each as it shows and as it closes,
// answers the ones a player answers (taps the level-up and the jackpot dialog
// after a look, declines the prompts), and checks the pop-up gate from
// outside: a gated pop-up never stands over spinning reels, another modal
// pop-up or a queued award, and two modal pop-ups never show at once. After a
// level-up's hand-over the shown balance must be the server's; at the end every
// message or event the client showed must be acknowledged on the server.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "engine/core/HVComponent.h"
#include "platform/core/Core.h"
#include "platform/data/Json.h"

namespace slotclient {

class PopupDriver : public Driver {
 public:
  /// The server's view of the player's balance and of its state, or none
  /// without the local server (the checks that need them are skipped then).
  using BalanceQuery = std::function<std::optional<double>()>;
  using ControlQuery = std::function<std::optional<platform::Json>(const std::string& name)>;
  PopupDriver(BalanceQuery serverBalance, ControlQuery control);

  void Step() override;
  /// While the first-run screens of a login are still to come or up: the
  /// player launches no game before they are done.
  bool FirstRunBusy() const;
  /// Prints the ledger by kind and the pop-ups in order; runs the end checks.
  void Finish(double clientBalance);
  /// Finish, against the balance the client shows.
  void Report() override;
  /// This driver says `c` as it shows and closes (one of the pop-ups it watches).
  bool Watches(const HVEngine::HVComponent* c) const;

  /// Game seconds a player looks at a dialog before tapping it.
  static constexpr double kLookSeconds = 3;
  /// Game seconds the first-run screens may take after the login.
  static constexpr double kFirstRunSeconds = 60;

 private:
  struct Kind {
    const char* name;
    std::function<HVEngine::HVComponent*()> find;
    /// Text of the shown pop-up; none while it is not shown yet.
    std::function<std::optional<std::string>(HVEngine::HVComponent&)> shown;
    /// What the player does once it has been shown for kLookSeconds; may be empty.
    std::function<void(HVEngine::HVComponent&)> answer;
    bool gated = false;
    bool modal = false;
    /// What the player's answer is said as; none: "taps <name>".
    const char* answerSaid = nullptr;
  };
  struct Watched {
    platform::Handle<HVEngine::HVComponent> current;
    std::string shownText;  ///< last text printed (the notice shows several)
    bool shown = false;
    bool answered = false;
    double shownAt = 0;
  };

  void Print(const std::string& text);
  void Fail(std::string why);
  void CheckGate(const Kind& kind, std::size_t index);
  void CheckHandOver();
  bool FirstRunPending() const;

  BalanceQuery serverBalance_;
  ControlQuery control_;
  std::vector<Kind> kinds_;
  std::vector<Watched> watched_;
  std::vector<std::string> order_;
  /// Created times of the messages and events the client showed.
  std::vector<std::int64_t> shownMessages_, shownEvents_;
  platform::Handle<HVEngine::HVComponent> handOver_;
  bool handOverChecked_ = false;
  std::optional<double> loggedInAt_;
  bool firstRunLate_ = false;
  bool firstRunDone_ = false;  ///< the first-run screens were seen through once
};

}  // namespace slotclient
