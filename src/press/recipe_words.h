#pragma once

#include <string_view>

namespace plant {

// The words of a recipe's line, which has one space between words and none at its ends.
class Words {
 public:
  explicit Words(std::string_view line) : rest_(line) {}
  bool AtEnd() const { return rest_.empty(); }
  std::string_view Rest() const { return rest_; }
  std::string_view Next() {
    const std::size_t space = rest_.find(' ');
    const std::string_view word = rest_.substr(0, space);
    rest_ = space == std::string_view::npos ? std::string_view() : rest_.substr(space + 1);
    return word;
  }

 private:
  std::string_view rest_;
};

}  // namespace plant
