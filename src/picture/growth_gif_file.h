#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "failure/failure.h"
#include "picture/output_file.h"
#include "press/drawing.h"
#include "press/growth_frames.h"

namespace plant {

// Writes the growth of `recipe` (the picture `name`) into `file` as an animated GIF that carries
// `texts`, and puts it in place: the renderer's --animation and the window's save alike. Gives the
// failure of a replay that did not draw as recorded or was stopped; the file is then left
// uncommitted. Throws Failed when the file cannot be written.
std::optional<Failure> WriteGrowth(OutputFile& file, const Recipe& recipe, const std::string& name, const PictureTexts& texts,
                                   const GrowthOptions& options, const PressSettings& settings,
                                   std::optional<std::uint64_t> measured);

// The same, but leaves `file` written and uncommitted, for a caller that puts several outputs in
// place together.
std::optional<Failure> DrawGrowthInto(OutputFile& file, const Recipe& recipe, const std::string& name,
                                      const PictureTexts& texts, const GrowthOptions& options,
                                      const PressSettings& settings, std::optional<std::uint64_t> measured);

}  // namespace plant
