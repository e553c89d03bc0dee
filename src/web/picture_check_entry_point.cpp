// For the tests: the verdict the page's reader gives a picture, to set beside plant-render's own
// for the same file.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>

#include "failure/failure_words.h"
#include "web/png_bytes_reader.h"

namespace {

std::string verdict;

}  // namespace

extern "C" {

// "" when the PNG's recipe is read; otherwise the refusal in English, as plant-render says it when
// the picture is named `name`.
EMSCRIPTEN_KEEPALIVE const char* plant_check_picture(const std::uint8_t* png, int length, const char* name) {
  try {
    plant::RecipeOfPngBytes({png, static_cast<std::size_t>(length)}, name);
    verdict.clear();
  } catch (const plant::Failed& failed) {
    verdict = plant::InEnglish(failed.failure());
  }
  return verdict.c_str();
}

}  // extern "C"
