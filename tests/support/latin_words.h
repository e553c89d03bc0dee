#pragma once

#include <regex>
#include <string>

namespace plant::testing {

// The Latin words a Russian message says, once what it may quote as it is has been taken out: the
// quoted words of a file or command line, option names, the programs' and formats' names, code
// points and key names. Empty when the message is Russian throughout.
inline std::string LatinWordsIn(const std::string& russian) {
  static const std::regex kQuotedOrNamed(
      R"("[^"]*"|--?[A-Za-z][A-Za-z0-9-]*|\bplant-render\b|\bplant\b|\bPNG\b|\bASCII\b|\bEsc\b|U\+[0-9A-F]{4,6})");
  static const std::regex kLatinWord("[A-Za-z]+");
  const std::string unquoted = std::regex_replace(russian, kQuotedOrNamed, " ");
  std::string latin;
  for (std::sregex_iterator word(unquoted.begin(), unquoted.end(), kLatinWord), end; word != end; ++word) {
    latin += word->str() + " ";
  }
  return latin;
}

}  // namespace plant::testing
