#pragma once

#include <string>
#include <string_view>

#include "press/recipe.h"

namespace plant {

// A picture's recipe as a link: the page's address and a fragment that holds every press, so that
// the link is the picture and short enough for a message. The program line is not carried: a
// recipe read from a link names the program that read it.
//
//   https://example.org/plant/#plant=1&area=800x560&scale=1&presses=2d:43200.25*44926~5s17~1f3:43200.25*5,+1*18&n=3
//
// Fields in this order, each once: the link's version; the canvas, written as the recipe writes
// it; the presses, separated by '~'; their count, last, so that a link cut anywhere is refused
// rather than drawn shorter. A press is its crown count, then how it ended: d (drawn),
// s and its checkpoint (stopped), f and its access (failed); then, if it read the clock, ':' and
// its runs separated by ','. The first run is SECONDS*COUNT; each later one says how many float
// steps its reading lies from the run before it, +K*COUNT or -K*COUNT (K from 1, the difference of
// the readings' bit patterns), so a clock that ticks costs a few characters a run. Every number
// is written the one way the recipe writes it, so a recipe has exactly one link.
//
// A link is read into the recipe's own text and through ReadRecipe, so every rule and bound of a
// recipe holds for it; what is wrong is said of the link's fields and presses.

inline constexpr int kLinkVersion = 1;

// The link of the recipe, after `address` (up to any '#' it has; empty for the fragment alone,
// from its '#'); or, if it would not read back as this very recipe, what is wrong: such a link is
// never written.
RecipeChecked<std::string> LinkOf(const Recipe& recipe, std::string_view address);

// The recipe a link holds, its program named `program`; or what is wrong with the link. The text
// may be the whole link, or its fragment with or without its '#', with blanks around it.
RecipeChecked<Recipe> RecipeOfLink(std::string_view text, std::string_view program);

// Whether the text is meant as a link rather than a file's name: a fragment ('#...' or
// 'plant=...'), or an address with "#plant=" or "://" in it. Such a text is read as a link, and
// refused as one if it does not read.
bool LooksLikeLink(std::string_view text);

}  // namespace plant
