#pragma once

#include <optional>
#include <string_view>

namespace plant {

// The Russian words of a system error number the window and the page may meet; nothing for one
// they are not expected to meet, which keeps the system's own words.
std::optional<std::string_view> SystemErrorInRussian(int error);

}  // namespace plant
