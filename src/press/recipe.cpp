#include "press/recipe.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <system_error>

#include "failure/shown_text.h"
#include "numeric/float_text.h"
#include "press/answer.h"

namespace plant {
namespace {

// Keeps lines short to read, and a recipe's text never longer once read and written again.
constexpr std::size_t kClockRunsALine = 64;

// The shortest text that reads back as the value: the one way a recipe writes a number.
struct NumberText {
  char buffer[32];  // the longest, "-2.2250738585072014e-308", takes 24
  std::size_t size;
  std::string_view View() const { return {buffer, size}; }
};

template <class Number>
NumberText Written(Number value) {
  NumberText text;
  const char* end = ShortestText(text.buffer, text.buffer + sizeof text.buffer, value).ptr;
  text.size = static_cast<std::size_t>(end - text.buffer);
  return text;
}

std::string HeaderLine() { return std::string(kRecipeKeyword) + " " + std::to_string(kRecipeVersion); }

bool IsPrintable(char c) { return c >= ' ' && c <= '~'; }

// A word as a refusal quotes it: short, and shown safely.
std::string Quoted(std::string_view word) {
  constexpr std::size_t kMostShown = 40;
  std::string quoted = "\"";
  quoted += ShownSafely(word.substr(0, kMostShown));
  quoted += word.size() > kMostShown ? "...\"" : "\"";
  return quoted;
}

// A count as the writer writes it: decimal digits without a leading zero, at most `most`.
std::optional<std::uint64_t> ReadCount(std::string_view word, std::uint64_t most) {
  if (word.empty() || (word.size() > 1 && word.front() == '0')) return std::nullopt;
  for (const char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint64_t count = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), count);
  if (error != std::errc{} || end != word.data() + word.size() || count > most) return std::nullopt;
  return count;
}

// A crown count goes through the dialog's own validation, and must be read as exactly the count
// written: its digits as CrownCountText writes them, or its shortest form (1e+05), as the first
// version of the program wrote counts.
std::optional<double> ReadCrownCount(std::string_view word) {
  if (word.size() > 310) return std::nullopt;
  const ValidatedAnswer answer = ValidateAnswer(word);
  if (answer.verdict != AnswerVerdict::kDraw) return std::nullopt;
  if (CrownCountText(answer.IterationCount) != word && Written(answer.IterationCount).View() != word) return std::nullopt;
  return answer.IterationCount;
}

Checked<float> ReadClockReading(std::string_view word) {
  float seconds = 0;
  const char* const last = word.data() + word.size();
  const auto [end, error] = ReadNumber(word.data(), last, seconds);
  if (word.empty() || error != std::errc{} || end != last || !IsClockReading(seconds)) {
    return {std::nullopt, "the clock reading " + Quoted(word) + " is not seconds from 0 up to 86400"};
  }
  if (Written(seconds).View() != word) {
    return {std::nullopt, "the clock reading " + Quoted(word) + " is not in its shortest form"};
  }
  return {seconds, {}};
}

// The words of a line that has one space between words and none at its ends.
class Words {
 public:
  explicit Words(std::string_view line) : rest_(line) {}
  bool AtEnd() const { return rest_.empty(); }
  std::string_view Rest() const { return rest_; }
  std::string_view Next() {
    const std::size_t space = rest_.find(' ');
    const std::string_view word = rest_.substr(0, space);
    rest_ = space == std::string_view::npos ? std::string_view() : rest_.substr(space + 1);
    return word;
  }

 private:
  std::string_view rest_;
};

std::string ExtraWords(const Words& words) {
  return "the line goes on after its last item with " + Quoted(words.Rest());
}

std::string ReadCanvas(Words words, Recipe& recipe) {
  if (words.Next() != "canvas") return "the third line is not the canvas line, \"canvas WIDTHxHEIGHT scale SCALE\"";
  const std::string_view size = words.Next();
  const std::size_t cross = size.find('x');
  constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<long long>::max());
  const auto width = cross == std::string_view::npos ? std::nullopt : ReadCount(size.substr(0, cross), kMost);
  const auto height = cross == std::string_view::npos ? std::nullopt : ReadCount(size.substr(cross + 1), kMost);
  if (!width || !height) return "the canvas size " + Quoted(size) + " is not WIDTHxHEIGHT in pixels";
  if (words.Next() != "scale") return "the canvas size is not followed by \"scale\"";
  const std::string_view scaleWord = words.Next();
  const auto scale = ReadCount(scaleWord, kMost);
  if (!scale) return "the canvas scale " + Quoted(scaleWord) + " is not a whole number";
  if (!words.AtEnd()) return ExtraWords(words);
  const auto w = static_cast<long long>(*width), h = static_cast<long long>(*height);
  const auto s = static_cast<long long>(*scale);
  if (std::string problem = CanvasSizeProblem(w, h, s); !problem.empty()) {
    return "the canvas breaks a rule (" + problem + ")";
  }
  recipe.canvas = {static_cast<int>(w), static_cast<int>(h), static_cast<int>(s)};
  return {};
}

std::string ReadPress(Words words, Recipe& recipe) {
  if (recipe.presses.size() == kMostRecipePresses) return "the recipe has more than 100000 presses";
  PressRecord press;
  const std::string_view countWord = words.Next();
  const std::optional<double> count = ReadCrownCount(countWord);
  if (!count) {
    return "the crown count " + Quoted(countWord) + " is not a whole number of at least 1 in its shortest form";
  }
  press.IterationCount = *count;
  const std::string_view ending = words.Next();
  if (ending == "drawn") {
    press.ending = PressEnding::kDrawn;
  } else if (ending == "stopped") {
    press.ending = PressEnding::kStopped;
    const std::string_view checkpoint = words.Next();
    const auto number = ReadCount(checkpoint, std::numeric_limits<std::uint64_t>::max());
    if (!number || *number == 0) {
      return "the checkpoint " + Quoted(checkpoint) + " is not a whole number of at least 1";
    }
    press.stoppedAtCheckpoint = *number;
  } else if (ending == "failed") {
    press.ending = PressEnding::kFailed;
    const std::string_view access = words.Next();
    const auto number = ReadCount(access, std::numeric_limits<std::uint64_t>::max());
    if (!number) return "the scratch-file access " + Quoted(access) + " is not a whole number";
    press.failedAtAccess = *number;
  } else {
    return "the press ending " + Quoted(ending) + " is none of \"drawn\", \"stopped\" and \"failed\"";
  }
  if (!words.AtEnd()) return ExtraWords(words);
  recipe.presses.push_back(std::move(press));
  return {};
}

std::string ReadClock(Words words, Recipe& recipe, std::size_t& runsSoFar) {
  if (recipe.presses.empty()) return "a clock line comes before any press";
  if (words.AtEnd()) return "the clock line has no readings";
  std::vector<ClockRun>& runs = recipe.presses.back().clock;
  for (std::size_t onThisLine = 0; !words.AtEnd(); ++onThisLine) {
    if (onThisLine == kClockRunsALine) return "the clock line has more than 64 runs";
    if (runsSoFar == kMostRecipeClockRuns) return "the recipe has more than 4000000 clock runs";
    const std::string_view run = words.Next();
    const std::size_t star = run.find('*');
    if (star == std::string_view::npos) return "the clock run " + Quoted(run) + " is not SECONDS*COUNT";
    const Checked<float> seconds = ReadClockReading(run.substr(0, star));
    if (!seconds.value) return seconds.refusal;
    const std::string_view countWord = run.substr(star + 1);
    const auto count = ReadCount(countWord, kMostReadingsInAClockRun);
    if (!count || *count == 0) {
      return "the run length " + Quoted(countWord) + " is not a whole number from 1 to 2^53";
    }
    runs.push_back({*seconds.value, *count});
    ++runsSoFar;
  }
  return {};
}

// What is wrong with one line after the header, given the lines before it; empty if nothing.
std::string ReadLine(std::size_t lineNumber, std::string_view line, Recipe& recipe, std::size_t& runsSoFar) {
  if (line.size() > kMostRecipeLineBytes) return "the line is longer than 1 MiB";
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (!IsPrintable(line[i])) {
      const std::string column = std::to_string(i + 1);
      // The text was UTF-8 in the file, or Latin-1 made UTF-8 on reading: either way a whole
      // character is named by its code point, the same for both.
      if (const std::optional<Utf8Character> character = Utf8CharacterAt(line, i)) {
        char codePoint[16];
        std::snprintf(codePoint, sizeof codePoint, "U+%04X", static_cast<unsigned>(character->codePoint));
        return std::string("the character ") + codePoint + " at column " + column + " is not printable ASCII";
      }
      return "the byte " + Quoted(line.substr(i, 1)) + " at column " + column + " is not printable ASCII";
    }
  }
  if (lineNumber == 2) {
    if (!line.starts_with("program ")) return "the second line is not the program line, \"program NAME\"";
    const std::string_view name = line.substr(8);
    if (name.empty() || name.size() > kMostRecipeProgramChars) {
      return "the program name is empty or longer than 200 characters";
    }
    recipe.program = name;
    return {};
  }
  if (line.empty()) return "the line is empty";
  if (line.front() == ' ' || line.back() == ' ' || line.find("  ") != std::string_view::npos) {
    return "the line has a stray space";
  }
  if (lineNumber == 3) return ReadCanvas(Words(line), recipe);
  Words words(line);
  const std::string_view kind = words.Next();
  if (kind == "press") return ReadPress(words, recipe);
  if (kind == "clock") return ReadClock(words, recipe, runsSoFar);
  return "no recipe line begins with " + Quoted(kind);
}

Checked<Recipe> Refuse(std::string sentence) { return {std::nullopt, std::move(sentence)}; }

}  // namespace

Checked<std::string> WriteRecipe(const Recipe& recipe) {
  std::string text = HeaderLine() + "\nprogram " + recipe.program + "\ncanvas ";
  text += Written(recipe.canvas.width).View();
  text += 'x';
  text += Written(recipe.canvas.height).View();
  text += " scale ";
  text += Written(recipe.canvas.scale).View();
  text += '\n';
  for (const PressRecord& press : recipe.presses) {
    text += "press ";
    text += CrownCountText(press.IterationCount);
    switch (press.ending) {
      case PressEnding::kDrawn:
        text += " drawn";
        break;
      case PressEnding::kStopped:
        text += " stopped ";
        text += Written(press.stoppedAtCheckpoint).View();
        break;
      case PressEnding::kFailed:
        text += " failed ";
        text += Written(press.failedAtAccess).View();
        break;
    }
    text += '\n';
    for (std::size_t i = 0; i < press.clock.size(); ++i) {
      text += i % kClockRunsALine == 0 ? "clock " : " ";
      text += Written(press.clock[i].seconds).View();
      text += '*';
      text += Written(press.clock[i].count).View();
      if (i % kClockRunsALine == kClockRunsALine - 1 || i + 1 == press.clock.size()) text += '\n';
    }
  }
  // Reading it back holds the writer to every rule the reader has, the 64 MiB bound included.
  const Checked<Recipe> readBack = ReadRecipe(text);
  if (!readBack.value) return {std::nullopt, readBack.refusal};
  if (!(*readBack.value == recipe)) return {std::nullopt, "The recipe reads back changed."};
  return {std::move(text), {}};
}

Checked<Recipe> ReadRecipe(std::string_view text) {
  if (text.size() > kMostRecipeBytes) return Refuse("The recipe is larger than 64 MiB.");
  const std::string header = HeaderLine();
  const std::string_view firstLine = text.substr(0, text.find('\n'));
  if (firstLine == header + "\r") {
    return Refuse("The recipe's lines end in a carriage return and a line feed, where a recipe's end in a line feed.");
  }
  if (firstLine != header) {
    const std::string keyword = std::string(kRecipeKeyword) + " ";
    if (!firstLine.starts_with(keyword)) {
      return Refuse("The text is not a plant recipe: it does not begin with \"" + header + "\".");
    }
    return Refuse("The recipe is version " + Quoted(firstLine.substr(keyword.size())) +
                  ", and this program reads version " + std::to_string(kRecipeVersion) + " only.");
  }
  if (text.size() == header.size()) return Refuse("The recipe's first line has no line end, so it may be cut short.");
  Recipe recipe;
  std::size_t runsSoFar = 0;
  std::size_t lineNumber = 1;
  for (std::size_t at = header.size() + 1; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    const std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (std::string problem = ReadLine(++lineNumber, line, recipe, runsSoFar); !problem.empty()) {
      return Refuse("Recipe line " + std::to_string(lineNumber) + ": " + problem + ".");
    }
    if (end == std::string_view::npos) return Refuse("The recipe's last line has no line end, so it may be cut short.");
    at = end + 1;
  }
  if (lineNumber < 3) {
    return Refuse(lineNumber == 1 ? "The recipe ends before its program line."
                                  : "The recipe ends before its canvas line.");
  }
  return {std::move(recipe), {}};
}

}  // namespace plant
