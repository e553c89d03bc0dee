/*
 * Turns an exception held in an exception_ptr into a Failure by rethrowing it and catching from
 * the most to the least specific type.
 */
#include "failure/thrown_failure.h"

#include <new>

namespace plant {

Failure FailureOfThrown(std::exception_ptr thrown, Action action) {
  try {
    // Rethrowing is the only way to learn what an exception_ptr holds. The catch order matters,
    // because std::exception would also catch bad_alloc.
    std::rethrow_exception(thrown);
  } catch (const Failed& failed) {
    return failed.failure();
  } catch (const std::bad_alloc&) {
    return OwnFailure(action, {}, Reason::kOutOfMemory);
  } catch (const std::exception& fault) {
    return OwnFailure(action, {}, Reason::kProgramFault, 0, fault.what());
  } catch (...) {
    return OwnFailure(action, {}, Reason::kProgramFault, 0, "an unknown exception");
  }
}

}  // namespace plant
