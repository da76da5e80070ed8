/*
 * Starts a program by fork and exec and collects its exit status, so no zombie is left behind.
 * Start keeps the pid and the read end of the output pipe, ReadLine polls that pipe byte by byte,
 * and Wait and Stop both finish in Forget, which clears the two together.
 */
#include "platform/core/ChildProcess.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

/// fork + exec with the child bound to this process's life; its pid or -1.
pid_t Spawn(const std::vector<std::string>& args, int stdoutFd) {
  if (args.empty()) return -1;
  // Built before the fork: the child may only make async-signal-safe calls.
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The parent may have ended before prctl took effect, and then no death signal would come; a
  // changed parent pid reveals that.
  if (getppid() != parent) _exit(1);
  const int devnull = open("/dev/null", O_WRONLY);
  dup2(stdoutFd >= 0 ? stdoutFd : devnull, STDOUT_FILENO);
  if (devnull >= 0) dup2(devnull, STDERR_FILENO);
  execvp(argv[0], argv.data());
  // Reached only when exec fails; _exit leaves the buffers and exit handlers inherited from the
  // parent alone.
  _exit(127);
}

int Reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool ChildProcess::Start(const std::vector<std::string>& args) {
  Stop();
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return false;
  pid_ = Spawn(args, out[1]);
  // While the parent held a write end, reading would never meet the end of the output.
  close(out[1]);
  if (pid_ < 0) {
    close(out[0]);
    return false;
  }
  stdout_ = out[0];
  return true;
}

std::string ChildProcess::ReadLine(std::chrono::milliseconds limit) {
  if (stdout_ < 0) return {};
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string line;
  while (true) {
    // Recomputed for each byte, so the limit covers the whole line and not each wait.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {};
    pollfd p{stdout_, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return {};
    char c = 0;
    if (read(stdout_, &c, 1) <= 0) return {};
    if (c == '\n') return line;
    line += c;
  }
}

int ChildProcess::Wait() {
  if (pid_ <= 0) return -1;
  return Forget(Reap(pid_));
}

void ChildProcess::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // A child stuck in its own shutdown must not hang the parent's exit.
  const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) usleep(10'000);
  if (done == pid_) {
    Forget(-1);
    return;
  }
  if (done == 0) kill(pid_, SIGKILL);
  Wait();
}

int ChildProcess::Forget(int status) {
  pid_ = -1;
  if (stdout_ >= 0) close(stdout_);
  stdout_ = -1;
  return status;
}

int RunQuietly(const std::vector<std::string>& args) {
  const pid_t pid = Spawn(args, -1);
  return pid < 0 ? -1 : Reap(pid);
}

}  // namespace platform
