#pragma once

namespace plant {

// What inflating a whole zlib stream came to, under a limit on its output: zlib's natively, the
// page's own inflater in the page. Both must take and refuse the same streams.
enum class InflateOutcome { kInflated, kDamaged, kTooLarge };

}  // namespace plant
