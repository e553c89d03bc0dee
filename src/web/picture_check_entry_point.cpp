// For the tests: the verdict the page's reader gives a picture, or a link, to set beside
// plant-render's own for the same file or link.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>

#include "failure/failure_words.h"
#include "press/picture_link.h"
#include "web/png_bytes_reader.h"

namespace {

std::string verdict;

}  // namespace

extern "C" {

// "" when the PNG's recipe is read; otherwise the refusal in English, as plant-render says it when
// the picture is named `name`.
EMSCRIPTEN_KEEPALIVE const char* plant_check_picture(const std::uint8_t* png, int length, const char* name) {
  try {
    plant::RecipeOfPictureBytes({png, static_cast<std::size_t>(length)}, name);
    verdict.clear();
  } catch (const plant::Failed& failed) {
    verdict = plant::InEnglish(failed.failure());
  }
  return verdict.c_str();
}

// "" when the link reads; otherwise what is wrong with it in English, as plant-render says it.
EMSCRIPTEN_KEEPALIVE const char* plant_check_link(const char* link) {
  const plant::RecipeChecked<plant::Recipe> read = plant::RecipeOfLink(link, "plant-page");
  verdict = read.value ? std::string() : plant::InEnglish(read.problem);
  return verdict.c_str();
}

}  // extern "C"
