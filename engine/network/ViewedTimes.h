#pragma once
// Created times of messages or events that were dealt with and not yet
// acknowledged, in the order they were marked; the next post sends them.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace HVEngine::Network {

class ViewedTimes {
 public:
  /// Marks a created time; marking it again keeps its first place.
  void Mark(std::int64_t createdTime) {
    if (!Contains(createdTime)) times_.push_back(createdTime);
  }
  /// Forgets a created time; nothing when it is not marked.
  void Remove(std::int64_t createdTime) { std::erase(times_, createdTime); }
  bool Contains(std::int64_t createdTime) const {
    return std::find(times_.begin(), times_.end(), createdTime) != times_.end();
  }
  bool empty() const { return times_.empty(); }
  std::size_t size() const { return times_.size(); }
  void clear() { times_.clear(); }
  auto begin() const { return times_.begin(); }
  auto end() const { return times_.end(); }

  /// The times in decimal joined by ",", in marking order; empty when none.
  std::string Join() const {
    std::string out;
    for (std::size_t i = 0; i < times_.size(); ++i) {
      if (i) out += ',';
      out += std::to_string(times_[i]);
    }
    return out;
  }

 private:
  std::vector<std::int64_t> times_;
};

}  // namespace HVEngine::Network
