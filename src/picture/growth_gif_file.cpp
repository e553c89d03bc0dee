/*
 * Runs a growth replay into a GifAnimation. Each frame that DrawGrowth yields is added as it
 * arrives. The animation is finished, and for WriteGrowth the file committed, only when the replay
 * returns no failure.
 */
#include "picture/growth_gif_file.h"

#include <vector>

#include "picture/gif_animation.h"

namespace plant {

std::optional<Failure> DrawGrowthInto(OutputFile& file, const Recipe& recipe, const std::string& name,
                                      const PictureTexts& texts, const GrowthOptions& options,
                                      const PressSettings& settings, std::optional<std::uint64_t> measured) {
  GifAnimation gif(file, options.loop, texts.texts);
  std::optional<Failure> failure =
      DrawGrowth(recipe, name, options, settings, [&](const GrowthFrame& frame) { gif.Add(frame); }, measured);
  // On failure Finish is skipped, so the GifAnimation destructor closes the encoder unfinished and
  // the file stays uncommitted.
  if (failure) return failure;
  gif.Finish();
  return std::nullopt;
}

std::optional<Failure> WriteGrowth(OutputFile& file, const Recipe& recipe, const std::string& name, const PictureTexts& texts,
                                   const GrowthOptions& options, const PressSettings& settings,
                                   std::optional<std::uint64_t> measured) {
  std::optional<Failure> failure = DrawGrowthInto(file, recipe, name, texts, options, settings, measured);
  if (!failure) file.Commit();
  return failure;
}

}  // namespace plant
