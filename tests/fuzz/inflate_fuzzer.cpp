// libFuzzer target for the page's inflater against zlib, and for its deflater through both:
// clang++ -fsanitize=fuzzer,address,undefined.
#include "fuzz/inflate_property.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plant::testing::CheckInflateAgreesWithZlib(data, size);
  plant::testing::CheckDeflateRoundTrips(data, size);
  return 0;
}
