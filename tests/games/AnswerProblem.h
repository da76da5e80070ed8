#pragma once
// What the transport's check finds in a game's answer ("res" as the server
// writes it), with the default bounds: the way a game's own amounts are held
// to reason.
#include <optional>
#include <string>
#include <string_view>

#include "engine/network/AnswerChecks.h"
#include "engine/network/httpResponse.h"
#include "platform/data/Json.h"

namespace gametests {

/// Null when the answer's amounts are within reason, else why not; "does not parse" for a text that is no answer.
template <class Record>
std::optional<std::string> AnswerProblemOf(std::string_view res) {
  HVEngine::Network::httpResponse<Record> answer;
  if (!platform::ParseJson(std::string(R"({"meta":{"status":"ok"},"data":{"res":)") + std::string(res) + "}}", answer))
    return "does not parse";
  return HVEngine::Network::AnswerProblem(answer, HVEngine::Network::AmountBounds{});
}

}  // namespace gametests
