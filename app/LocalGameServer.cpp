#include "app/LocalGameServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace app {
namespace {

/// One line from fd, or empty once `limit` has passed.
std::string ReadLine(int fd, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string line;
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {};
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return {};
    char c = 0;
    if (read(fd, &c, 1) <= 0) return {};
    if (c == '\n') return line;
    line += c;
  }
}

}  // namespace

LocalGameServer::LocalGameServer(const std::string& python, const std::string& script, unsigned long long seed) {
  std::vector<std::string> args{python, script, "--port", "0", "--seed", std::to_string(seed)};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return;
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // The server goes with the runner, however the runner ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(out[1], STDOUT_FILENO);
    if (devnull >= 0) dup2(devnull, STDERR_FILENO);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  if (pid_ < 0) {
    close(out[0]);
    return;
  }
  const std::string line = ReadLine(out[0], std::chrono::seconds(20));
  close(out[0]);
  const std::size_t colon = line.rfind(':');
  if (line.starts_with("listening ") && colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
}

LocalGameServer::~LocalGameServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

std::string LocalGameServer::BaseURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

}  // namespace app
