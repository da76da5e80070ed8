#pragma once
// The comma-separated parts of a text, walked in place without allocating
// (a list of them would allocate on every spin's stops and strip ids):
//   for (std::string_view part : platform::CommaParts(stops)) ...
// "a,,b" has three parts, the middle one empty; "" has one empty part.
#include <cstddef>
#include <iterator>
#include <string_view>

namespace platform {

class CommaParts {
 public:
  explicit CommaParts(std::string_view text) : text_(text) {}

  class iterator {
   public:
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    explicit iterator(std::string_view text) : rest_(text), done_(false) { Take(); }
    std::string_view operator*() const { return part_; }
    iterator& operator++() {
      if (last_)
        done_ = true;
      else
        Take();
      return *this;
    }
    bool operator==(const iterator& o) const { return done_ == o.done_ && (done_ || rest_.data() == o.rest_.data()); }

   private:
    void Take() {
      const std::size_t comma = rest_.find(',');
      part_ = rest_.substr(0, comma);
      last_ = comma == std::string_view::npos;
      rest_ = last_ ? std::string_view() : rest_.substr(comma + 1);
    }
    std::string_view rest_, part_;
    bool last_ = true, done_ = true;
  };

  iterator begin() const { return iterator(text_); }
  iterator end() const { return iterator(); }
  /// Number of parts: one more than the commas.
  std::size_t size() const {
    std::size_t n = 1;
    for (char c : text_) n += c == ',';
    return n;
  }
  /// The part at `index`; empty past the last.
  std::string_view operator[](std::size_t index) const {
    for (std::string_view part : *this)
      if (index-- == 0) return part;
    return {};
  }

 private:
  std::string_view text_;
};

}  // namespace platform
