#include "render/progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "press/press.h"

namespace plant {
namespace {

using namespace std::chrono_literals;

// Feeds `checkpoints` to a display, each `step` after the one before, and returns what it wrote.
std::string Written(Progress::Style style, int columns, double crowns, const std::vector<std::uint64_t>& checkpoints,
                    Progress::Clock::duration step) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  Progress::Clock::time_point now{};
  {
    Progress progress(style, out, columns, [&] { return now; });
    progress.BeginPress(crowns, "");
    for (const std::uint64_t passed : checkpoints) {
      now += step;
      progress.AtCheckpoint(passed);
    }
  }
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

std::vector<std::uint64_t> Through(std::uint64_t last) {
  std::vector<std::uint64_t> passed;
  for (std::uint64_t n = 1; n <= last; ++n) passed.push_back(n);
  return passed;
}

TEST(Progress, SaysWhatIsDrawnAndWhatIsLeftHoweverLargeTheCount) {
  const std::uint64_t threeCrownsIn = kPlantBodyCheckpoints + 3 * kCheckpointsPerCrown + 1;
  const struct {
    const char* name;
    Progress::Style style;
    int columns;
    double crowns;
    std::uint64_t lastCheckpoint;
    std::string says, saysNot;
  } cases[] = {
      {"leaves", Progress::Style::kPlainLines, 80, 5, 5, "plant-render: leaves, pass 3 of 3, 0:05\n", "\033"},
      {"crowns", Progress::Style::kPlainLines, 80, 5, threeCrownsIn, "crowns 3 of 5 (60%), 0:25, about 0:12 to go\n", "\r"},
      {"a count beyond reading", Progress::Style::kPlainLines, 80, 1e22, threeCrownsIn,
       "crowns 3 of 1.00e+22 (0%), 0:25, about more than 9999 days to go", ":-"},
      {"in place", Progress::Style::kLineInPlace, 200, 5, threeCrownsIn, "\r\033[Kplant-render: crowns 3 of 5 (60%)", "\n"},
      {"cut to the terminal", Progress::Style::kLineInPlace, 30, 5, threeCrownsIn, "\r\033[Kplant-render: crowns 3 of ",
       "(60%)"},
      {"silent", Progress::Style::kSilent, 80, 5, threeCrownsIn, "", "plant-render"},
  };
  for (const auto& c : cases) {
    const std::string text = Written(c.style, c.columns, c.crowns, Through(c.lastCheckpoint), 1s);
    EXPECT_NE(text.find(c.says), std::string::npos) << c.name << ":\n" << text;
    EXPECT_EQ(text.find(c.saysNot), std::string::npos) << c.name << ":\n" << text;
  }
}

// Lines go no faster than a person reads them: into a file one a second, each stage's first at
// once; on a terminal ten a second, and the last line taken away at the end.
TEST(Progress, ShowsNoMoreThanAPersonReads) {
  const std::vector<std::uint64_t> crowns = Through(kPlantBodyCheckpoints + 100 * kCheckpointsPerCrown);
  const std::string lines = Written(Progress::Style::kPlainLines, 80, 100, crowns, 10ms);
  std::size_t count = 0;
  for (const char c : lines) count += c == '\n';
  EXPECT_EQ(count, 3u + 1u + 5u) << lines;  // three leaf passes, the first crown line, one a second for 5 s more
  const std::string inPlace = Written(Progress::Style::kLineInPlace, 80, 100, crowns, 10ms);
  EXPECT_EQ(inPlace.substr(inPlace.size() - 4), "\r\033[K");
}

}  // namespace
}  // namespace plant
