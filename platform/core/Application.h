#pragma once
// The app package as the program sees it: its version text and the folder of
// the assets shipped inside it, set once by the runner (or a test) before the
// first scene starts; and the operating system's side of the app: the URL
// handler (web, store and mail links) and quitting. Headless both are
// recorded, and a host may install handlers of its own; Engine::Reset clears
// the records and keeps the handlers.
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Application {
 public:
  /// The app's version text; "1.0" until set.
  static const std::string& Version();
  static void SetVersion(std::string version);
  /// The folder of the shipped assets ("Bundles" below it holds the shipped
  /// bundle files); empty until set.
  static const std::string& StreamingAssetsPath();
  static void SetStreamingAssetsPath(std::string folder);

  // ---- the operating system ------------------------------------------------
  /// Hands `url` to the system's URL handler: recorded, then the installed handler.
  static void OpenURL(const std::string& url);
  /// Every URL opened since the last reset, in order.
  static const std::vector<std::string>& OpenedURLs();
  /// Asks the system to end the app: recorded, then the installed handler.
  static void Quit();
  /// Quit was asked for since the last reset.
  static bool QuitRequested();
  /// Called after each URL is recorded; none by default.
  static void SetURLHandler(std::function<void(const std::string&)> handler);
  static void SetQuitHandler(std::function<void()> handler);
};

}  // namespace platform
