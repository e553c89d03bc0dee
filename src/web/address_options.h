#pragma once

#include <emscripten/val.h>

namespace plant {

// What the page's address sets, read as the programs read the same options: ?clock= (seconds
// since midnight, as --clock) into the reply's `clock`, and ?pace= (seconds a press is shown
// growing over, as the window's --pace) into its `pace`; null where unset. A value that is not
// one is said in the reply's `words`, and the page goes on without it.
void ReadAddressOptions(const emscripten::val& request, emscripten::val& reply);

}  // namespace plant
