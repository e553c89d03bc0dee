#include "failure/shown_text.h"

namespace plant {

std::optional<Utf8Character> Utf8CharacterAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || at + length > text.size()) return std::nullopt;
  char32_t codePoint = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if (!IsUtf8ContinuationByte(text[at + k])) return std::nullopt;
    codePoint = codePoint << 6 | (byte(at + k) & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};  // below these a sequence is overlong
  if (codePoint < kLeast[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return std::nullopt;
  }
  return Utf8Character{codePoint, length};
}

namespace {

// The characters that reorder the text around them (Unicode's Bidi_Control): a name carrying one
// could show its words in another order than they are, as "gnp.exe" for "exe.png".
bool IsBidiControl(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string ShownSafely(std::string_view text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::optional<Utf8Character> character = lead < 0x80 ? std::nullopt : Utf8CharacterAt(text, i);
    if (lead >= 0x20 && lead < 0x7F) {
      shown += text[i++];
    } else if (character && character->codePoint >= 0xA0 && !IsBidiControl(character->codePoint)) {  // below 0xA0: C1
      shown.append(text, i, character->length);
      i += character->length;
    } else {
      constexpr char kHex[] = "0123456789ABCDEF";
      shown += {'\\', 'x', kHex[lead >> 4], kHex[lead & 15]};
      ++i;
    }
  }
  return shown;
}

}  // namespace plant
