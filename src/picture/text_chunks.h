#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "press/picture_text.h"
#include "press/recipe.h"

namespace plant {

// A picture's texts, each a PNG text chunk or a GIF extension: the keyword is 1 to 79 printable
// Latin-1 characters (no leading, trailing or doubled spaces); the text is UTF-8, not empty,
// without NUL bytes.

// tEXt and zTXt hold Latin-1 with line feeds only, anything else needs UTF-8 in iTXt. Plain ASCII
// is the same in both, so it takes the chunk every reader knows.
bool IsPlainAscii(std::string_view text);

// A tEXt or zTXt chunk's Latin-1 as UTF-8, which callers get from every kind of text chunk.
std::string Latin1ToUtf8(std::string_view latin1);

// What a picture's texts may take in all: room for a recipe at its largest and the other texts a
// picture may carry.
inline constexpr std::size_t kMostPictureTextBytes = kMostRecipeBytes + (std::size_t{1} << 20);

// The recipe among a picture's texts (every one, in file order). The programs write one; two that
// differ leave no way to tell which one the pixels follow. Throws Failed (Action::kReplayPicture,
// `name`) when there is none, two that differ, or one that does not read.
Recipe RecipeAmongTexts(std::span<const PictureText> texts, const std::string& name);

}  // namespace plant
