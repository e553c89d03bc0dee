#include "press/recipe.h"
#include "press/recipe_words.h"

#include <charconv>
#include <limits>
#include <system_error>

#include "failure/shown_text.h"
#include "numeric/float_text.h"
#include "press/answer.h"
#include "press/press_record.h"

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

// What is wrong, with the word of the recipe it quotes (kept no longer than a refusal shows it) or
// the number it names. The line is filled in by the reader.
RecipeProblem Problem(RecipeFault fault, std::string_view word = {}, long long number = 0) {
  return {.fault = fault, .number = number, .word = std::string(word.substr(0, RecipeProblem::kMostQuotedBytes + 1))};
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

// A scale as the writer writes it: its shortest text, so "2", never "2.0" or "02". Read before its
// range is checked, so that a scale out of range is said as such.
std::optional<double> ReadScale(std::string_view word) {
  double scale = 0;
  const char* const last = word.data() + word.size();
  const auto [end, error] = ReadNumber(word.data(), last, scale);
  if (word.empty() || error != std::errc{} || end != last || Written(scale).View() != word) return std::nullopt;
  return scale;
}

RecipeChecked<float> ReadClockReading(std::string_view word) {
  float seconds = 0;
  const char* const last = word.data() + word.size();
  const auto [end, error] = ReadNumber(word.data(), last, seconds);
  if (word.empty() || error != std::errc{} || end != last || !IsClockReading(seconds)) {
    return {std::nullopt, Problem(RecipeFault::kClockReading, word)};
  }
  if (Written(seconds).View() != word) {
    return {std::nullopt, Problem(RecipeFault::kClockNotShortest, word)};
  }
  return {seconds, {}};
}

RecipeProblem ExtraWords(const Words& words) { return Problem(RecipeFault::kExtraWords, words.Rest()); }

// Which rule of the canvas a size and scale break, as CanvasSizeProblem checks them.
RecipeProblem CanvasRuleBroken(long long width, long long height, double scale) {
  if (CanvasSizeProblem(width, height, scale).empty()) return {};
  if (width < 1 || height < 1) return Problem(RecipeFault::kCanvasEmpty);
  if (!IsScale(scale)) return Problem(RecipeFault::kCanvasScaleRange, {}, kMostScale);
  if (!HasDevicePixels(width, height, scale)) return Problem(RecipeFault::kCanvasNoPixels);
  if (DeviceSide(static_cast<double>(width), scale) > kMostPixelsASide ||
      DeviceSide(static_cast<double>(height), scale) > kMostPixelsASide) {
    return Problem(RecipeFault::kCanvasTooLarge, {}, kMostPixelsASide);
  }
  return Problem(RecipeFault::kCanvasTooWide, {}, kMostPixelsASide);  // below scale 1, too many logical pixels
}

RecipeProblem ReadCanvas(Words words, Recipe& recipe) {
  if (words.Next() != "canvas") return Problem(RecipeFault::kNoCanvasLine);
  const std::string_view size = words.Next();
  const std::size_t cross = size.find('x');
  constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<long long>::max());
  const auto width = cross == std::string_view::npos ? std::nullopt : ReadCount(size.substr(0, cross), kMost);
  const auto height = cross == std::string_view::npos ? std::nullopt : ReadCount(size.substr(cross + 1), kMost);
  if (!width || !height) return Problem(RecipeFault::kCanvasSize, size);
  if (words.Next() != "scale") return Problem(RecipeFault::kNoScale);
  const std::string_view scaleWord = words.Next();
  const std::optional<double> scale = ReadScale(scaleWord);
  if (!scale) return Problem(RecipeFault::kCanvasScale, scaleWord);
  if (!words.AtEnd()) return ExtraWords(words);
  const auto w = static_cast<long long>(*width), h = static_cast<long long>(*height);
  if (RecipeProblem broken = CanvasRuleBroken(w, h, *scale); broken.fault != RecipeFault::kNone) return broken;
  recipe.canvas = {static_cast<int>(w), static_cast<int>(h), *scale};
  return {};
}

RecipeProblem ReadPress(Words words, Recipe& recipe, double& crownsSoFar) {
  if (recipe.presses.size() == kMostRecipePresses) return Problem(RecipeFault::kTooManyPresses, {}, kMostRecipePresses);
  PressRecord press;
  const std::string_view countWord = words.Next();
  const std::optional<double> count = ReadCrownCount(countWord);
  if (!count) return Problem(RecipeFault::kCrownCount, countWord);
  press.IterationCount = *count;
  const std::string_view ending = words.Next();
  if (ending == "drawn") {
    press.ending = PressEnding::kDrawn;
  } else if (ending == "stopped") {
    press.ending = PressEnding::kStopped;
    const std::string_view checkpoint = words.Next();
    const auto number = ReadCount(checkpoint, std::numeric_limits<std::uint64_t>::max());
    if (!number || *number == 0) return Problem(RecipeFault::kCheckpoint, checkpoint);
    press.stoppedAtCheckpoint = *number;
  } else if (ending == "failed") {
    press.ending = PressEnding::kFailed;
    const std::string_view access = words.Next();
    const auto number = ReadCount(access, std::numeric_limits<std::uint64_t>::max());
    if (!number) return Problem(RecipeFault::kAccess, access);
    press.failedAtAccess = *number;
  } else {
    return Problem(RecipeFault::kPressEnding, ending);
  }
  if (!words.AtEnd()) return ExtraWords(words);
  // Whole counts up to the bound, so the sum is exact; refused before any of it is drawn.
  crownsSoFar += CrownsReached(press);
  if (crownsSoFar > kMostRecipeCrowns) {
    return Problem(RecipeFault::kTooManyCrowns, {}, static_cast<long long>(kMostRecipeCrowns));
  }
  recipe.presses.push_back(std::move(press));
  return {};
}

RecipeProblem ReadClock(Words words, Recipe& recipe, std::size_t& runsSoFar) {
  if (recipe.presses.empty()) return Problem(RecipeFault::kClockBeforePress);
  if (words.AtEnd()) return Problem(RecipeFault::kNoReadings);
  std::vector<ClockRun>& runs = recipe.presses.back().clock;
  for (std::size_t onThisLine = 0; !words.AtEnd(); ++onThisLine) {
    if (onThisLine == kClockRunsALine) return Problem(RecipeFault::kTooManyRunsALine, {}, kClockRunsALine);
    if (runsSoFar == kMostRecipeClockRuns) return Problem(RecipeFault::kTooManyRuns, {}, kMostRecipeClockRuns);
    const std::string_view run = words.Next();
    const std::size_t star = run.find('*');
    if (star == std::string_view::npos) return Problem(RecipeFault::kNotClockRun, run);
    const RecipeChecked<float> seconds = ReadClockReading(run.substr(0, star));
    if (!seconds.value) return seconds.problem;
    const std::string_view countWord = run.substr(star + 1);
    const auto count = ReadCount(countWord, kMostReadingsInAClockRun);
    if (!count || *count == 0) return Problem(RecipeFault::kRunLength, countWord);
    runs.push_back({*seconds.value, *count});
    ++runsSoFar;
  }
  return {};
}

// What is wrong with a line's characters: each must be printable ASCII.
RecipeProblem UnprintableIn(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (IsPrintable(line[i])) continue;
    // The text was UTF-8 in the file, or Latin-1 made UTF-8 on reading: either way a whole
    // character is named by its code point, the same for both.
    const std::optional<Utf8Character> character = Utf8CharacterAt(line, i);
    RecipeProblem problem = character ? Problem(RecipeFault::kCharacterNotAscii, {}, character->codePoint)
                                      : Problem(RecipeFault::kByteNotAscii, line.substr(i, 1));
    problem.column = static_cast<long long>(i + 1);
    return problem;
  }
  return {};
}

// What is wrong with one line after the header, given the lines before it; kNone if nothing.
// What has been counted so far, for the bounds on the whole recipe.
struct RecipeTally {
  std::size_t runs = 0;
  double crowns = 0;
};

RecipeProblem ReadLine(std::size_t lineNumber, std::string_view line, Recipe& recipe, RecipeTally& tally) {
  if (line.size() > kMostRecipeLineBytes) return Problem(RecipeFault::kLineTooLong, {}, kMostRecipeLineBytes >> 20);
  if (RecipeProblem problem = UnprintableIn(line); problem.fault != RecipeFault::kNone) return problem;
  if (lineNumber == 2) {
    if (!line.starts_with("program ")) return Problem(RecipeFault::kNoProgramLine);
    const std::string_view name = line.substr(8);
    if (name.empty() || name.size() > kMostRecipeProgramChars) {
      return Problem(RecipeFault::kProgramName, {}, kMostRecipeProgramChars);
    }
    recipe.program = name;
    return {};
  }
  if (line.empty()) return Problem(RecipeFault::kEmptyLine);
  if (line.front() == ' ' || line.back() == ' ' || line.find("  ") != std::string_view::npos) {
    return Problem(RecipeFault::kStraySpace);
  }
  if (lineNumber == 3) return ReadCanvas(Words(line), recipe);
  Words words(line);
  const std::string_view kind = words.Next();
  if (kind == "press") return ReadPress(words, recipe, tally.crowns);
  if (kind == "clock") return ReadClock(words, recipe, tally.runs);
  return Problem(RecipeFault::kUnknownLine, kind);
}

template <class T>
RecipeChecked<T> Refuse(RecipeProblem problem, std::size_t line = 0) {
  problem.line = line;
  return {std::nullopt, std::move(problem)};
}

}  // namespace

RecipeChecked<std::string> WriteRecipe(const Recipe& recipe) {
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
  const RecipeChecked<Recipe> readBack = ReadRecipe(text);
  if (!readBack.value) return {std::nullopt, readBack.problem};
  if (!(*readBack.value == recipe)) return Refuse<std::string>(Problem(RecipeFault::kReadsBackChanged));
  return {std::move(text), {}};
}

RecipeChecked<Recipe> ReadRecipe(std::string_view text) {
  const auto refuse = [](RecipeFault fault, std::string_view word = {}, long long number = 0) {
    return Refuse<Recipe>(Problem(fault, word, number));
  };
  if (text.size() > kMostRecipeBytes) return refuse(RecipeFault::kTooLarge, {}, kMostRecipeBytes >> 20);
  const std::string header = HeaderLine();
  const std::string_view firstLine = text.substr(0, text.find('\n'));
  if (firstLine == header + "\r") return refuse(RecipeFault::kLinesEndInCrLf);
  if (firstLine != header) {
    const std::string keyword = std::string(kRecipeKeyword) + " ";
    if (!firstLine.starts_with(keyword)) return refuse(RecipeFault::kNotARecipe, {}, kRecipeVersion);
    return refuse(RecipeFault::kOtherVersion, firstLine.substr(keyword.size()), kRecipeVersion);
  }
  if (text.size() == header.size()) return refuse(RecipeFault::kFirstLineCut);
  Recipe recipe;
  RecipeTally tally;
  std::size_t lineNumber = 1;
  for (std::size_t at = header.size() + 1; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    const std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (RecipeProblem problem = ReadLine(++lineNumber, line, recipe, tally); problem.fault != RecipeFault::kNone) {
      return Refuse<Recipe>(std::move(problem), lineNumber);
    }
    if (end == std::string_view::npos) return refuse(RecipeFault::kLastLineCut);
    at = end + 1;
  }
  if (lineNumber < 3) return refuse(lineNumber == 1 ? RecipeFault::kEndsBeforeProgram : RecipeFault::kEndsBeforeCanvas);
  return {std::move(recipe), {}};
}

}  // namespace plant
