// slotclient: the headless runner. Loads the shipped data, runs frames on real
// or virtual time and reports what happened; exits non-zero with the failure.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "app/Heartbeat.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"

namespace {
struct Options {
  std::string data = HV_DEFAULT_DATA_DIR;
  std::string scene;
  double seconds = 3;
  bool fast = false;
  std::uint64_t seed = 1;
};

void Usage() {
  std::puts(
      "usage: slotclient [--data DIR] [--scene NAME] [--seconds S] [--fast] [--seed N]\n"
      "  --fast    run on virtual time: frames as fast as they compute\n");
}

bool Parse(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = "missing value for " + std::string(a);
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      Usage();
      std::exit(0);
    } else if (a == "--fast") {
      o.fast = true;
    } else if (a == "--data") {
      if (!value(o.data)) return false;
    } else if (a == "--scene") {
      if (!value(o.scene)) return false;
    } else if (a == "--seconds" || a == "--seed") {
      if (!value(v)) return false;
      char* end = nullptr;
      const double d = std::strtod(v.c_str(), &end);
      if (end == v.c_str() || *end != '\0' || d < 0) {
        error = "bad number for " + std::string(a) + ": " + v;
        return false;
      }
      if (a == "--seconds")
        o.seconds = d;
      else
        o.seed = static_cast<std::uint64_t>(d);
    } else {
      error = "unknown option " + std::string(a);
      return false;
    }
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  using namespace platform;
  Options opt;
  std::string error;
  if (!Parse(argc, argv, opt, error)) {
    std::fprintf(stderr, "slotclient: %s\n", error.c_str());
    Usage();
    return 2;
  }
  int errors = 0;
  SetLogSink([&errors](const LogEntry& e) {
    if (e.level == LogLevel::Error) ++errors;
    const char* prefix = e.level == LogLevel::Error ? "error: " : e.level == LogLevel::Warning ? "warning: " : "";
    std::printf("%s%s\n", prefix, e.text.c_str());
    std::fflush(stdout);
  });

  if (opt.fast)
    Engine::Reset(std::make_unique<VirtualClock>(std::chrono::system_clock::now()));
  else
    Engine::Reset(std::make_unique<RealClock>());
  Random::Seed(opt.seed);
  Resources::SetRoot(opt.data);
  if (!SceneManager::LoadBuildSettings(opt.data)) {
    std::fprintf(stderr, "slotclient: cannot read the build settings in %s\n", opt.data.c_str());
    return 1;
  }
  if (SceneManager::SceneCountInBuild() == 0) {
    std::fprintf(stderr, "slotclient: the build lists no scene\n");
    return 1;
  }
  const std::string first = opt.scene.empty() ? SceneManager::SceneName(0) : opt.scene;
  std::string loadedName;
  SceneManager::AddSceneLoadedListener([&](Scene& s, LoadSceneMode) {
    loadedName = s.name;
    Log("scene \"" + s.name + "\" loaded (build index " + std::to_string(s.buildIndex) + ", " +
        std::to_string(s.roots.size()) + " root objects)");
  });
  if (!SceneManager::LoadScene(first)) {
    std::fprintf(stderr, "slotclient: cannot load the scene\n");
    return 1;
  }

  const double dt = 1.0 / 60.0;
  std::int64_t frames = 0;
  const auto wallStart = std::chrono::steady_clock::now();
  auto next = wallStart;
  while (Time::UnscaledTime() < opt.seconds - 1e-9 || frames == 0) {
    if (opt.fast) {
      Engine::Tick(dt);
    } else {
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
      static auto last = wallStart;
      const auto now = std::chrono::steady_clock::now();
      Engine::Tick(std::chrono::duration<double>(now - last).count());
      last = now;
    }
    ++frames;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  if (loadedName.empty()) {
    std::fprintf(stderr, "slotclient: no scene was loaded\n");
    return 1;
  }
  std::printf("ran %lld frames, %.2f s of game time in %.2f s (%s time), %d objects, %d tasks\n",
              static_cast<long long>(frames), Time::GameTime(), wall, opt.fast ? "virtual" : "real",
              Engine::ObjectCount(), Engine::RunningTaskCount());
  Engine::Reset();
  if (errors > 0) {
    std::fprintf(stderr, "slotclient: %d errors were logged\n", errors);
    return 1;
  }
  return 0;
}
