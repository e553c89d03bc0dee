// Writes every crafted picture into a directory, as NAME.png, for the test that sets the page's
// verdict on each beside plant-render's.

#include <cstdio>
#include <string>

#include "support/crafted_pictures.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  for (const plant::testing::CraftedPicture& picture : plant::testing::CraftedPictures()) {
    const std::string path = std::string(argv[1]) + "/" + picture.name + ".png";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(picture.png.data(), 1, picture.png.size(), file) != picture.png.size() ||
        std::fclose(file) != 0) {
      std::perror(path.c_str());
      return 1;
    }
  }
  return 0;
}
