#pragma once

#include <string>

#include "failure/failure.h"
#include "press/recipe.h"
#include "press/press.h"

namespace plant {

// Everything the page says, in the window's Russian and from the one table of failures (see
// failure/failure_words.h). How a press ended is put into words in this one place.
std::string PressOutcomeInRussian(const PressOutcome& outcome);

// Why a press drawn at a pace of `seconds` is shown at once, without its growth: its frames would
// take more than `mostMegabytes` of the page's memory, or there was no memory for them at all.
std::string GrowthWithheldInRussian(double seconds, bool tooManyFrames, long long mostMegabytes);

// Why a link is not drawn: the replay's sentence, then what is wrong with the link.
std::string LinkRefusedInRussian(const RecipeProblem& problem);

// Why the page zoomed in only magnifies the picture as it is, with no more detail: it cannot be
// drawn again (its recipe is lost), or its view could not be had.
std::string ZoomMagnifiesOnlyInRussian(const Failure& why);

}  // namespace plant
