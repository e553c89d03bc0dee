#pragma once

// Text from outside, shown in a message without letting a terminal take any of it as a command.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace plant {

// A byte that continues a UTF-8 character, never one that starts it.
inline bool IsUtf8ContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A whole, well-formed UTF-8 character beyond ASCII: its code point and how many bytes it takes.
struct Utf8Character {
  char32_t codePoint;
  std::size_t length;
};

// The character whose bytes begin at `at`; nothing if they make none (ASCII, a stray continuation
// byte, a cut or overlong sequence, a surrogate, beyond U+10FFFF).
std::optional<Utf8Character> Utf8CharacterAt(std::string_view text, std::size_t at);

// Text from outside (an answer, a word of a recipe) as a message may show it on a terminal: every
// byte a terminal would take as a control (C0, DEL, the C1 characters), of a character that changes
// the direction of the text around it (U+200E, U+202E and the other bidirectional controls) or that
// is no part of a whole UTF-8 character is shown by its value, \xNN; other characters stay as they are.
std::string ShownSafely(std::string_view text);

}  // namespace plant
