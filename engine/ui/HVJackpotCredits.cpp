#include "engine/ui/HVJackpotCredits.h"

#include "engine/network/PlayerServicesPort.h"

namespace HVEngine::UI {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::playerServices.SetJackpot = [](const std::string& key, const Network::JackpotData& block) {
    HVJackpotCredits::jackpots[key] = block;
  };
  return true;
}();
}  // namespace
void HVJackpotCredits::ResetStatics() { jackpots = {}; }

}  // namespace HVEngine::UI
