#pragma once

#include <string>
#include <string_view>

#include "press/recipe.h"

namespace plant {

// What a kept picture shows, in the Russian of the window and the page, for its PNG's Description:
// how many presses drew it and how many crowns each grew (the first few: a window used for days
// has many), and its size. `drawnWhere` says where, e.g. "в окне".
std::string PictureDescription(const Recipe& recipe, std::string_view drawnWhere);

}  // namespace plant
