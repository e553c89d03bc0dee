// The window's program on the command line, beside the renderer: the same rules, the same words,
// all said before it looks for a display.

#include <gtest/gtest.h>

#include <string>

#include "support/process.h"

namespace {

using plant::testing::CommandRun;
using plant::testing::RunCommand;

// The window and the renderer hold a clock to the same rule, and refuse it in the same words.
TEST(WindowCommandLine, BothProgramsRefuseTheSameClocks) {
  for (const char* clock : {"nan", "-1", "86400", "86399.999", "inf", "noon"}) {
    for (const std::string program : {PLANT_RENDER, PLANT}) {
      const std::string extra = program == PLANT ? "" : " --digest";
      const CommandRun run = RunCommand("QT_QPA_PLATFORM=offscreen " + program + " --clock " + clock + extra);
      EXPECT_EQ(run.status, 2) << program << " --clock " << clock << "\n" << run.out;
      EXPECT_NE(run.out.find("--clock takes seconds since midnight, at least 0 and below 86400 in single precision "
                             "(86399.992 at most)"),
                std::string::npos)
          << program << "\n" << run.out;
    }
  }
}

// The window's program says bad usage with status 2 before it looks for a display, in the words
// the renderer uses; its help names the program, however it was started.
TEST(WindowCommandLine, TheWindowSaysBadUsageWithoutADisplay) {
  const struct {
    const char* arguments;
    const char* says;
  } cases[] = {{"--bogus", "plant: there is no option \"--bogus\""},
               {"-x", "plant: there is no option \"-x\""},
               {"--clock", "plant: --clock needs its SECONDS"},
               {"extra", "plant: takes no argument \"extra\""},
               {"--clock 1 --clock 2", "plant: --clock is given more than once: give it once"}};
  for (const auto& c : cases) {
    const CommandRun run = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + std::string(PLANT) + " " + c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments << "\n" << run.out;
    EXPECT_EQ(run.out.rfind(c.says, 0), 0u) << c.arguments << "\n" << run.out;
  }
  const CommandRun help = RunCommand("env -u DISPLAY " + std::string(PLANT) + " --help");
  EXPECT_EQ(help.out.rfind("Usage: plant [options]\n", 0), 0u) << help.out;
}

// Asked for a platform plugin that is not installed, the window's program names it, rather than
// blaming a display.
TEST(WindowCommandLine, TheWindowNamesAPlatformPluginThatIsNotInstalled) {
  const CommandRun run = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=no-such-plugin " + std::string(PLANT));
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_EQ(run.out.rfind("plant: cannot open its window: Qt's platform plugin \"no-such-plugin\" is not installed; "
                          "QT_QPA_PLATFORM can name one that is: ",
                          0),
            0u)
      << run.out;
  EXPECT_NE(run.out.find("xcb"), std::string::npos) << run.out;
}

// Help and version that standard output cannot take are a failure, said on standard error.
TEST(WindowCommandLine, BothProgramsSayWhenTheirTextCannotBeWritten) {
  for (const std::string program : {PLANT_RENDER, PLANT}) {
    for (const char* option : {"--help", "--version"}) {
      const CommandRun run = RunCommand("{ env -u DISPLAY -u WAYLAND_DISPLAY " + program + " " + option + " >/dev/full; }");
      EXPECT_EQ(run.status, 1) << program << " " << option << "\n" << run.out;
      EXPECT_NE(run.out.find("cannot write to standard output: No space left on device"), std::string::npos)
          << program << " " << option << "\n" << run.out;
    }
  }
}

}  // namespace
