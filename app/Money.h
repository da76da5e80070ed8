#pragma once
// How the runner writes amounts: coins through the project's own coin
// formatting (thousands separators), with cents only when there are any, and
// percentages with one decimal. Amounts the client would refuse (not finite,
// past every bound) never reach here from an answer; they are still written
// as a bounded text rather than as hundreds of digits.
#include <string>

namespace slotclient {

/// "50,362", "12.50", "-20"; "not a number" or "infinite" for those.
std::string Coins(double coins);
/// part as a percentage of whole with one decimal ("93.4%"); "-" without a whole.
std::string Percent(double part, double whole);

}  // namespace slotclient
