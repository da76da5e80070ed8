#pragma once
// The runner's unit of work: one job a player does (log in, open a game, spin,
// buy...), stepped once per frame after the engine's tick. A driver waits on
// the client's own state, says one line per thing that happened (`Say`), and
// records why its job failed; a failure ends the run at once. The run itself
// (DriverRun) steps its drivers in the order they were added, lets them wind
// down when the run is over, then has each report, in the same order.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Money.h"

namespace slotclient {

/// One line of the player's story on standard output.
void Say(const std::string& line);

class Driver {
 public:
  virtual ~Driver() = default;

  /// One frame's look at the client; called after every tick.
  virtual void Step() {}
  /// True once this driver's job is over and the run was held open for it:
  /// the run then ends before its time is up.
  virtual bool EndsRun() const { return false; }
  /// True while this driver's job still needs the run past another's end
  /// (a gamble playing out after the last spin).
  virtual bool HoldsRun() const { return false; }
  /// The run is over: starts winding down (the way back to the lobby...);
  /// true while more frames are needed. Called once per frame until false.
  virtual bool Finishing() { return false; }
  /// The lines said once the run is over (a summary, a check), and the
  /// failures those checks find.
  virtual void Report() {}

  /// Each failed part with its reason; empty when all held.
  const std::vector<std::string>& Failures() const { return failures_; }
  bool Failed() const { return !failures_.empty(); }
  /// The first failure; empty while none.
  std::string FirstFailure() const { return failures_.empty() ? std::string() : failures_.front(); }

 protected:
  /// Records a failure; the run ends at once.
  void Fail(std::string why) { failures_.push_back(std::move(why)); }

 private:
  std::vector<std::string> failures_;
};

/// The run's drivers, in order.
class DriverRun {
 public:
  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto driver = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *driver;
    drivers_.push_back(std::move(driver));
    return ref;
  }

  void Step();
  /// A driver failed, or one that holds the run open is done and none still holds it.
  bool Over() const;
  /// Winds every driver down; true while one still needs frames.
  bool Finishing();
  /// Each driver's report, then every failure of every driver, in order.
  std::vector<std::string> Report();

 private:
  std::vector<std::unique_ptr<Driver>> drivers_;
};

}  // namespace slotclient
