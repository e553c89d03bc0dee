#pragma once

#include <span>
#include <string>

namespace plant {

// Removes what drawings killed outright (SIGKILL, a power cut) left behind in `base`: private
// scratch directories of this user that no drawing holds locked, that have not changed for a few
// seconds, and that hold nothing but regular files named in `fileNames`, which go first. Anything
// else is left alone: other names, other owners, symbolic links, directories with any other entry.
// A failure ends the sweep of that directory and is not said: it is no failure of the drawing.
void RemoveStaleDirectories(const std::string& base, std::span<const char* const> fileNames) noexcept;

}  // namespace plant
