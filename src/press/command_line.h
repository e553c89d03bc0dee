#pragma once

// How both programs read their command lines, with CLI11: the same flags, the same policy and the
// same words for what is wrong with one.

#include <optional>
#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace plant {

// A run that ends on its command line: help and version with status 0 on standard output, bad
// usage with status 2 on standard error.
struct CommandLineExit {
  int status;
  std::string text;
};

inline constexpr int kBadUsageStatus = 2;

// Whether a word of the command line is an option rather than a value: "--" and anything after
// it, or "-" and a letter. "-" alone (standard input or output) and "-3" (an answer) are values.
bool IsOptionWord(std::string_view word);

// Bad usage as both programs say it: "PROGRAM: MESSAGE", then where to read more.
CommandLineExit BadUsage(std::string_view program, std::string_view message);

// What every reading of a command line starts from: -h/--help, -V/--version (which says
// `versionText`), and every option allowed any number of times by CLI11, so that a repeated one is
// refused in the programs' own words. Called before the program's own options are added.
void UseSharedOptions(CLI::App& app, const std::string& versionText);

// Reads the command line into the app's options; nothing if the run goes on, else the exit: help,
// version, an unknown option or argument, an option given twice, or one without its value (at the
// end, or followed by what is an option, which is never taken for its value).
std::optional<CommandLineExit> ReadCommandLine(CLI::App& app, int argc, const char* const argv[]);

}  // namespace plant
