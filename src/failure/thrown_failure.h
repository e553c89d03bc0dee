#pragma once

#include <exception>

#include "failure/failure.h"

namespace plant {

// The failure an exception that ended `action` stands for: a Failed says its own; no memory and
// every other exception (a fault of the program) are told as such, never swallowed unsaid.
Failure FailureOfThrown(std::exception_ptr thrown, Action action);

}  // namespace plant
