// Run at build time: evaluates every profile at every sampled abscissa, exactly as a drawing would,
// and writes the results as a C++ table of hexadecimal floating literals, which keep every bit.
// It runs itself again with glibc's portable pow first, so that the table is the same bytes on every
// processor.
//   profile_table_generator OUTPUT.cpp

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "plant/portable_pow.h"
#include "plant/profile_samples.h"

namespace {

void Curves(std::FILE* out, const char* name, std::span<const plant::CurveSample> samples) {
  std::fprintf(out, "constexpr CurveSample %s[] = {\n", name);
  for (const plant::CurveSample& sample : samples) {
    std::fprintf(out, "    {%a, {", sample.E);
    for (double H : sample.H) std::fprintf(out, "%a, ", H);
    std::fprintf(out, "}, {");
    for (double HD : sample.HD) std::fprintf(out, "%a, ", HD);
    std::fprintf(out, "}},\n");
  }
  std::fprintf(out, "};\n\n");
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: profile_table_generator OUTPUT.cpp\n");
    return 2;
  }
  if (!plant::RunsPortablePow()) {
    // glibc chooses its pow as the process starts: only a new start can take the portable one.
    const std::string tunables = plant::TunablesForPortablePow();
    if (setenv("GLIBC_TUNABLES", tunables.c_str(), 1) == 0) execv("/proc/self/exe", argv);
    std::fprintf(stderr, "profile_table_generator: cannot start again with glibc's portable pow: %s\n",
                 std::strerror(errno));
    return 1;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  const plant::SampledProfiles samples = plant::SampleProfiles();
  std::fprintf(out, "// Written by profile_table_generator when the program is built. Do not edit.\n\n");
  std::fprintf(out, "#include \"plant/profile_samples.h\"\n\nnamespace plant {\nnamespace {\n\n");
  Curves(out, "kOutline", samples.outline);
  Curves(out, "kVein", samples.vein);
  std::fprintf(out, "constexpr BandSample kBand[] = {\n");
  for (const plant::BandSample& band : samples.band) std::fprintf(out, "    {%a, %a, %a},\n", band.E, band.upper, band.lower);
  std::fprintf(out, "};\n\nconstexpr double kBandOffsetValues[] = {\n");
  for (double offset : samples.bandOffsets) std::fprintf(out, "    %a,\n", offset);
  std::fprintf(out, "};\n\nconstexpr double kBandIndicator[] = {\n");
  for (std::size_t i = 0; i < samples.bandIndicator.size(); ++i) {
    std::fprintf(out, "%a,%s", samples.bandIndicator[i], i % 8 == 7 ? "\n" : " ");
  }
  std::fprintf(out, "};\n\n}  // namespace\n\n");
  std::fprintf(out,
               "const ProfileSamples& SharedProfileSamples() {\n"
               "  static constexpr ProfileSamples kSamples{kOutline, kBand, kBandOffsetValues, kVein, kBandIndicator};\n"
               "  return kSamples;\n}\n\n}  // namespace plant\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
