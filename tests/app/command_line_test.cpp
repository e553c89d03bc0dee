// The window's program on the command line, beside the renderer: the same rules, the same words,
// all said before it looks for a display.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/process.h"
#include "support/temporary_directory.h"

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
               {"--clock 1 --clock 2", "plant: --clock is given more than once: give it once"},
               {"--pace 0", "plant: --pace takes seconds from 0.1 to 600, not \"0\""},
               {"--pace soon", "plant: --pace takes seconds from 0.1 to 600, not \"soon\""}};
  for (const auto& c : cases) {
    const CommandRun run = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + std::string(PLANT) + " " + c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments << "\n" << run.out;
    EXPECT_EQ(run.out.rfind(c.says, 0), 0u) << c.arguments << "\n" << run.out;
  }
  const CommandRun help = RunCommand("env -u DISPLAY " + std::string(PLANT) + " --help");
  EXPECT_NE(help.out.find("\nUsage: plant [OPTIONS]\n"), std::string::npos) << help.out;
}

std::string Contents(const std::string& path) {
  std::ostringstream contents;
  contents << std::ifstream(path, std::ios::binary).rdbuf();
  return contents.str();
}

// Bad command lines, and the flags both programs take, run against both programs: each says what
// is wrong in the same words ("{}" stands for the program's name), with the same status, and
// writes nothing. A value that is really an option is a missing value; an output is never the
// picture a replay reads, by its name or another.
TEST(WindowCommandLine, BothProgramsReadTheirCommandLinesByOnePolicy) {
  plant::testing::TemporaryDirectory temporary;
  const std::string in = "cd " + temporary.path() + " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ";
  ASSERT_EQ(RunCommand(in + PLANT_RENDER + " -a 1 --clock 1 --size 16x12 -o p.png").status, 0);
  ASSERT_EQ(RunCommand(in + "ln -s p.png link.png").status, 0);
  const std::string picture = Contents(temporary.File("p.png"));
  const struct {
    const char* arguments;
    int renderStatus;
    const char* renderSays;
    int windowStatus;
    const char* windowSays;
  } cases[] = {
      {"-V", 0, "{} 1.", 0, "{} 1."},
      {"--version", 0, "{} 1.", 0, "{} 1."},
      {"-h", 0, "", 0, ""},
      {"-v", 2, "{}: there is no option \"-v\"", 2, "{}: there is no option \"-v\""},
      {"--clock --digest", 2, "{}: --clock needs its SECONDS", 2, "{}: --clock needs its SECONDS"},
      {"-o --digest", 2, "{}: -o needs its FILE", 2, "{}: there is no option \"-o\""},
      {"--trace --digest", 2, "{}: --trace needs its FILE", 2, "{}: there is no option \"--trace\""},
      {"--answer --digest", 2, "{}: --answer needs its TEXT", 2, "{}: there is no option \"--answer\""},
      {"--answer -o x.png", 2, "{}: --answer needs its TEXT", 2, "{}: there is no option \"--answer\""},
      {"--digest --answer", 2, "{}: --answer needs its TEXT", 2, "{}: there is no option \"--digest\""},
      {"--replay p.png --trace p.png", 2, "{}: --trace names the picture --replay reads, \"p.png\"", 2,
       "{}: there is no option \"--replay\""},
      {"--replay p.png -o link.png", 2, "{}: --output names the picture --replay reads, \"p.png\"", 2,
       "{}: there is no option \"--replay\""},
      {"--replay ./p.png -o p.png", 2, "{}: --output names the picture --replay reads, \"./p.png\"", 2,
       "{}: there is no option \"--replay\""},
  };
  for (const auto& c : cases) {
    for (const std::string program : {"plant-render", "plant"}) {
      const bool render = program == "plant-render";
      const CommandRun run = RunCommand(in + (render ? PLANT_RENDER : PLANT) + " " + c.arguments);
      std::string says = render ? c.renderSays : c.windowSays;
      if (const std::size_t at = says.find("{}"); at != std::string::npos) says.replace(at, 2, program);
      EXPECT_EQ(run.status, render ? c.renderStatus : c.windowStatus) << program << " " << c.arguments << "\n" << run.out;
      EXPECT_EQ(run.out.rfind(says, 0), 0u) << program << " " << c.arguments << "\n" << run.out;
      if (run.status == 2) EXPECT_NE(run.out.find("\nTry '" + program + " --help'.\n"), std::string::npos) << run.out;
      if (std::string(c.arguments) == "-h") EXPECT_NE(run.out.find("\nUsage: " + program + " [OPTIONS]\n"), std::string::npos);
    }
  }
  EXPECT_EQ(Contents(temporary.File("p.png")), picture);
  for (const std::string& entry : temporary.Entries()) EXPECT_TRUE(entry == "p.png" || entry == "link.png") << entry;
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
