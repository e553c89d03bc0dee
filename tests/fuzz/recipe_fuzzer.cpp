// libFuzzer target for a picture's recipe: clang++ -fsanitize=fuzzer,address,undefined.
#include "fuzz/recipe_property.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plant::testing::CheckRecipeProperties(data, size);
  return 0;
}
