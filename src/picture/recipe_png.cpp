#include "picture/recipe_png.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "picture/canvas_png.h"
#include "picture/gif_texts.h"
#include "picture/png_texts.h"

namespace plant {

PngMetadata PngMetadataOf(const PictureTexts& picture, double scale) {
  PngMetadata metadata;
  metadata.pixelsPerMetre = PixelsPerMetre(scale);
  for (const auto& [keyword, text] : picture.texts) metadata.texts.push_back({keyword, text});
  return metadata;
}

namespace {

// Whether the picture begins as a GIF. Standard input is looked at only where it can be read at an
// offset (a file), and so left where it was; a pipe is read as a PNG.
bool BeginsAsGif(const std::string& path) {
  char signature[6] = {};
  std::size_t got = 0;
  if (path == "-") {
    struct stat status {};
    const off_t at = lseek(STDIN_FILENO, 0, SEEK_CUR);
    if (fstat(STDIN_FILENO, &status) != 0 || !S_ISREG(status.st_mode) || at < 0) return false;
    const ssize_t read = pread(STDIN_FILENO, signature, sizeof signature, at);
    got = read > 0 ? static_cast<std::size_t>(read) : 0;
  } else if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    got = std::fread(signature, 1, sizeof signature, file);
    std::fclose(file);
  }
  return IsGifSignature(std::string_view(signature, got));
}

}  // namespace

Recipe RecipeOfPicture(const std::string& path, std::stop_token stop) {
  const PngTextLimits limits{.mostTextBytes = kMostPictureTextBytes};
  if (BeginsAsGif(path)) return RecipeAmongTexts(ReadGifTexts(path, limits, std::move(stop)), path);
  return RecipeAmongTexts(ReadPngTexts(path, limits, std::move(stop)), path);
}

}  // namespace plant
