#pragma once
// Puts a "," decimal locale in place for the test's life, when the system has one.
#include <clocale>
#include <locale>
#include <string>

namespace HVEngine::Network::testing {

class CommaLocale {
 public:
  CommaLocale() {
    const char* old = std::setlocale(LC_ALL, nullptr);
    saved_ = old ? old : "C";
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr || std::setlocale(LC_ALL, "de_DE.utf8") != nullptr;
    if (active_) previous_ = std::locale::global(std::locale(""));
  }
  ~CommaLocale() {
    if (active_) std::locale::global(previous_);
    std::setlocale(LC_ALL, saved_.c_str());
  }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;
  bool Active() const { return active_; }

 private:
  std::string saved_;
  std::locale previous_;
  bool active_ = false;
};

}  // namespace HVEngine::Network::testing
