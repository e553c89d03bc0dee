#include "press/command_line.h"

#include <CLI/CLI.hpp>

#include "failure/shown_text.h"
#include "press/option_rules.h"

namespace plant {
namespace {

// An option of the app that takes a value, written without it: the last word, or followed by an
// option ("-o --digest" would otherwise write a file named "--digest"). Said as it was written.
std::optional<std::string> OptionWithoutValue(const CLI::App& app, int argc, const char* const argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--") break;  // the rest are arguments
    if (!IsOptionWord(word) || word.find('=') != std::string::npos) continue;
    const CLI::Option* option = app.get_option_no_throw(word);
    if (option == nullptr || option->get_items_expected_max() == 0) continue;  // unknown, or a flag
    if (i + 1 == argc || IsOptionWord(argv[i + 1])) {
      const std::string valueName = option->get_option_text().empty() ? "value" : option->get_option_text();
      return MissingValueWords(word, valueName);
    }
    ++i;  // its value
  }
  return std::nullopt;
}

}  // namespace

bool IsOptionWord(std::string_view word) {
  if (word.size() < 2 || word[0] != '-') return false;
  const char second = word[1];
  return second == '-' || (second >= 'a' && second <= 'z') || (second >= 'A' && second <= 'Z');
}

CommandLineExit BadUsage(std::string_view program, std::string_view message) {
  const std::string name(program);
  return {kBadUsageStatus, name + ": " + std::string(message) + "\nTry '" + name + " --help'.\n"};
}

void UseSharedOptions(CLI::App& app, const std::string& versionText) {
  app.set_help_flag("-h,--help", "Print this help message and exit");
  app.set_version_flag("-V,--version", versionText);
  app.get_formatter()->column_width(26);
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

std::optional<CommandLineExit> ReadCommandLine(CLI::App& app, int argc, const char* const argv[]) {
  const std::string program = app.get_name();
  if (std::optional<std::string> missing = OptionWithoutValue(app, argc, argv)) return BadUsage(program, *missing);
  // "--" ends the options, as everywhere: what follows it is an argument, however it begins, and
  // neither program takes one. Nothing after it is no argument at all.
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) != "--") continue;
    if (i + 1 < argc) return BadUsage(program, ArgumentAfterOptionsWords(argv[i + 1]));
    argc = i;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return CommandLineExit{0, app.help()};
  } catch (const CLI::CallForVersion& version) {
    return CommandLineExit{0, version.what() + std::string("\n")};
  } catch (const CLI::ParseError& error) {
    const bool extra = dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr && !app.remaining().empty();
    return BadUsage(program, extra ? UnknownOptionWords(app.remaining().front()) : std::string(error.what()));
  }
  for (const CLI::Option* option : app.get_options()) {
    if (option->count() > 1) return BadUsage(program, RepeatedOptionWords(option->get_name()));
  }
  return std::nullopt;
}

}  // namespace plant
