#pragma once
// An absolute server address with an optional address to connect to instead
// of looking the host up (the certificate is still checked against the host).
#include <optional>
#include <string>

namespace HVEngine::Network {

struct URLPair {
  std::string url;                ///< absolute address
  std::optional<std::string> ip;  ///< none in every list the client builds itself

  /// url, a blank and ip; url alone without ip.
  std::string ToString() const { return ip ? url + " " + *ip : url; }
  bool operator==(const URLPair&) const = default;
};

}  // namespace HVEngine::Network
