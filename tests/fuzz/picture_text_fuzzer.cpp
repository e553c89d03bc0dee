// libFuzzer target for reading a picture's texts, PNG or GIF: plant-render's reader with zlib
// against the page's with its own inflater, and GIFs against giflib too.
// clang++ -fsanitize=fuzzer,address,undefined.
#include "fuzz/picture_text_property.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plant::testing::CheckPictureTextsAgree(data, size);
  return 0;
}
