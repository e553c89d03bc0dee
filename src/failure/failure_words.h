#pragma once

#include <string>

#include "failure/failure.h"

namespace plant {

// A failure in words, from one table: in English for the renderer, in Russian for the window and
// the page. Paths and details are shown safely (see ShownSafely). A system error the Russian table
// does not know keeps the system's own words.
std::string InEnglish(const Failure& failure);
std::string InRussian(const Failure& failure);

// What is wrong with a recipe, in the same words a failure carrying it says.
std::string InEnglish(const RecipeProblem& problem);
std::string InRussian(const RecipeProblem& problem);

// Whether the Russian table has its own words for this error number.
bool HasRussianWords(int error);

}  // namespace plant
