#pragma once

#include <string>

#include "failure/failure.h"
#include "press/press.h"

namespace plant {

// Everything the page says, in the window's Russian and from the one table of failures (see
// failure/failure_words.h). How a press ended is put into words in this one place.
std::string PressOutcomeInRussian(const PressOutcome& outcome);

}  // namespace plant
