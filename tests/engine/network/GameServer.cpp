#include "tests/engine/network/GameServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Engine.h"
#include "platform/net/HttpClient.h"

namespace gametest {
namespace {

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

/// Runs argv with the child killed when this process ends; its pid, or -1.
pid_t Spawn(const std::vector<std::string>& args, int stdoutFd) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // Child: the server goes with the test process, crashed or not.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(1);
  const int devnull = open("/dev/null", O_WRONLY);
  dup2(stdoutFd >= 0 ? stdoutFd : devnull, STDOUT_FILENO);
  if (devnull >= 0) dup2(devnull, STDERR_FILENO);
  execv(argv[0], argv.data());
  _exit(127);
}

int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Trimmed(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}
}  // namespace

GameServer::GameServer(const Options& options) : tls_(options.tls) {
  const std::string server = HV_GAMESERVER;
  std::vector<std::string> args{HV_PYTHON, server, "--port", "0"};
  if (tls_) {
    char pattern[] = "/tmp/hv-gameserver-XXXXXX";
    if (!mkdtemp(pattern)) return;
    dir_ = pattern;
    const std::string maker = std::filesystem::path(server).parent_path() / "make_test_cert.py";
    const pid_t made = Spawn({HV_PYTHON, maker, dir_}, -1);
    if (made < 0 || Wait(made) != 0) return;
    cert_ = dir_ + "/cert.pem";
    args.insert(args.end(), {"--tls-cert", cert_, "--tls-key", dir_ + "/key.pem"});
  }
  args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return;
  pid_ = Spawn(args, out[1]);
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

GameServer::~GameServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    Wait(pid_);
  }
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(Trimmed(dir_), ec);
  }
}

std::string GameServer::BaseURL() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/";
}

std::optional<platform::Json> GameServer::Call(bool post, const std::string& name, const platform::Json* body) {
  if (!Running()) return std::nullopt;
  // A client of its own, pumped here, so control calls never mix with the engine's.
  platform::HttpClient client;
  if (tls_) client.SetCaFile(cert_);
  const std::string url = BaseURL() + "_control/" + name;
  std::shared_ptr<platform::HttpRequest> request;
  if (post) {
    // The control API reads a raw JSON body: one field whose encoded text is the body itself.
    platform::Form form;
    form.Add("json", platform::DumpJson(body ? *body : platform::Json::object()));
    request = client.Post(url + "?form=1", form);
  } else {
    request = client.Get(url);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!request->IsDone()) {
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    client.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (request->State() != platform::HttpState::Finished || request->Status() != 200) return std::nullopt;
  return platform::ParseJsonText(request->Body());
}

std::optional<platform::Json> GameServer::Control(const std::string& name, const platform::Json& body) {
  return Call(true, name, &body);
}

std::optional<platform::Json> GameServer::ControlGet(const std::string& name) { return Call(false, name, nullptr); }

std::vector<platform::Json> GameServer::Log() {
  std::vector<platform::Json> out;
  const auto answer = ControlGet("log");
  if (!answer || !answer->contains("entries")) return out;
  for (const auto& e : (*answer)["entries"]) out.push_back(e);
  return out;
}

std::vector<platform::Json> GameServer::Log(const std::string& path) {
  std::vector<platform::Json> out;
  for (auto& e : Log())
    if (e.value("path", std::string()) == path) out.push_back(std::move(e));
  return out;
}

bool RunFramesUntil(const std::function<bool()>& pred, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    platform::Engine::Tick(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return true;
}

}  // namespace gametest
