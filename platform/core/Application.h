#pragma once
// The app package as the program sees it: its version text and the folder of
// the assets shipped inside it. Set once by the runner (or a test) before the
// first scene starts; nothing else writes them.
#include <string>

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
};

}  // namespace platform
