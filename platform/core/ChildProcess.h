#pragma once
// A program run beside this process (the local game server, test servers):
// its standard output is read line by line; it is sent SIGTERM and awaited
// when the object goes, and it goes with this process however that ends.
#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform {

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess() { Stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  /// Runs args[0] (looked up in PATH) with the rest; its standard error goes
  /// to /dev/null. False when it cannot be started.
  bool Start(const std::vector<std::string>& args);
  bool Started() const { return pid_ > 0; }
  /// The next line of its standard output; empty after `limit` or at its end.
  std::string ReadLine(std::chrono::milliseconds limit);
  /// Waits for the program to end by itself: its exit status, or -1.
  int Wait();
  /// SIGTERM, then waits; SIGKILL after `kStopGrace`. Nothing when it was not started or has ended.
  void Stop();
  static constexpr std::chrono::milliseconds kStopGrace{5000};

 private:
  /// Drops the reaped child and its pipe; gives back `status`.
  int Forget(int status);
  pid_t pid_ = -1;
  int stdout_ = -1;
};

/// Runs a program to its end with no output: its exit status, or -1.
int RunQuietly(const std::vector<std::string>& args);

}  // namespace platform
