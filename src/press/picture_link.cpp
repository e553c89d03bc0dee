#include "press/picture_link.h"

#include <charconv>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

#include "failure/shown_text.h"
#include "numeric/bit_cast.h"
#include "numeric/float_text.h"
#include "press/answer.h"

namespace plant {
namespace {

// What a paste brings around a link.
constexpr std::string_view kBlanks = " \t\n\r\v\f";

// The fields, in the one order they come in. The count of presses comes last, so that a link cut
// anywhere, even right after a digit of its last press, says so instead of drawing less.
constexpr std::string_view kFieldNames[] = {"plant", "area", "scale", "presses", "n"};
constexpr std::size_t kAreaField = 1, kScaleField = 2, kPressesField = 3, kPressCountField = 4;

// What may end a link only when it was cut: a separator with nothing after it.
constexpr std::string_view kSeparators = "&=~:,*+-";

// As the recipe writes them: its clock lines are built here in the same way.
constexpr std::size_t kClockRunsALine = 64;

template <class Number>
void AppendNumber(std::string& text, Number value) {
  char buffer[32];  // the longest, "-2.2250738585072014e-308", takes 24
  text.append(buffer, ShortestText(buffer, buffer + sizeof buffer, value).ptr);
}

RecipeProblem LinkProblem(RecipeFault fault, std::string_view word = {}, long long number = 0) {
  return {.fault = fault, .number = number, .word = std::string(word.substr(0, RecipeProblem::kMostQuotedBytes + 1))};
}

RecipeProblem PressProblem(std::size_t press, RecipeFault fault, std::string_view word) {
  RecipeProblem problem = LinkProblem(fault, word);
  problem.line = press;
  problem.linkPart = LinkPart::kPress;
  return problem;
}

bool Faulty(const RecipeProblem& problem) { return problem.fault != RecipeFault::kNone; }

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The fragment: after the first '#', or the whole text when it has none.
std::string_view FragmentOf(std::string_view link) {
  const std::size_t hash = link.find('#');
  return hash == std::string_view::npos ? link : link.substr(hash + 1);
}

// A link holds printable ASCII without blanks, as an address's fragment does once a browser has
// written it out.
RecipeProblem UnfitCharacterIn(std::string_view fragment) {
  for (std::size_t i = 0; i < fragment.size(); ++i) {
    const char c = fragment[i];
    if (c > ' ' && c <= '~') continue;
    if (static_cast<unsigned char>(c) < 0x80) return LinkProblem(RecipeFault::kLinkBlankOrControl, fragment.substr(i, 1));
    const std::optional<Utf8Character> character = Utf8CharacterAt(fragment, i);
    return character ? LinkProblem(RecipeFault::kLinkCharacterNotAscii, {}, character->codePoint)
                     : LinkProblem(RecipeFault::kLinkByteNotAscii, fragment.substr(i, 1));
  }
  return {};
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A step between two readings' bit patterns: decimal, from 1, without leading zeros.
std::optional<std::uint32_t> ReadStep(std::string_view digits) {
  if (!AllDigits(digits) || digits.front() == '0') return std::nullopt;
  std::uint32_t step = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), step);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return step;
}

// The recipe's own text the link reads as, built line by line, with the press each line came from
// so that the reader's verdict can be said of the link.
class RecipeText {
 public:
  explicit RecipeText(std::string_view program) {
    AddLine("plant recipe " + std::to_string(kRecipeVersion), 0);
    AddLine("program " + std::string(program), 0);
  }

  // Whether the text would outgrow what the recipe's reader takes with this line.
  bool Outgrows(std::string_view line) const { return text_.size() + line.size() + 1 > kMostRecipeBytes; }

  void AddLine(std::string_view line, std::size_t press) {
    text_ += line;
    text_ += '\n';
    pressOfLine_.push_back(press);
  }

  // The recipe these lines make, or the reader's verdict as the link's.
  RecipeChecked<Recipe> Read() const {
    RecipeChecked<Recipe> read = ReadRecipe(text_);
    if (!read.value) read.problem = OfTheLink(std::move(read.problem));
    return read;
  }

  // What is wrong with the lines so far, if anything; else `found`, the fault of the part of the
  // link that follows them. So a link's faults are said in the order a recipe's are.
  RecipeProblem FirstFault(RecipeProblem found) const {
    RecipeChecked<Recipe> read = Read();
    return read.value ? std::move(found) : std::move(read.problem);
  }

 private:
  RecipeProblem OfTheLink(RecipeProblem problem) const {
    switch (problem.fault) {
      case RecipeFault::kTooLarge:
        return LinkProblem(RecipeFault::kLinkRecipeTooLarge, {}, problem.number);
      case RecipeFault::kTooManyPresses:
        return LinkProblem(RecipeFault::kLinkTooManyPresses, {}, problem.number);
      case RecipeFault::kTooManyCrowns:
        return LinkProblem(RecipeFault::kLinkTooManyCrowns, {}, problem.number);
      case RecipeFault::kTooManyRuns:
        return LinkProblem(RecipeFault::kLinkTooManyRuns, {}, problem.number);
      default:
        break;
    }
    if (problem.line == 3) {
      problem.line = 0;
      problem.linkPart = LinkPart::kCanvas;
    } else if (problem.line > 3 && problem.line < pressOfLine_.size()) {
      problem.line = pressOfLine_[problem.line];
      problem.linkPart = LinkPart::kPress;
    }
    return problem;
  }

  std::string text_;
  std::vector<std::size_t> pressOfLine_{0};  // by line, from 1; 0 for a line of no press
};

// The press's line and its clock lines, each checked by the recipe's reader once added; or what is
// wrong with the press where the link's own form is broken.
RecipeProblem AddPress(std::string_view press, std::size_t number, RecipeText& out) {
  const std::size_t colon = press.find(':');
  const std::string_view head = press.substr(0, colon);
  const std::size_t endingAt = head.find_first_of("dsf");
  const std::string_view count = head.substr(0, endingAt);
  // Digits only: the recipe also reads a count's shortest form (1e+05), which a link never holds.
  if (!AllDigits(count)) return PressProblem(number, RecipeFault::kCrownCount, count);
  const std::string_view ending = endingAt == std::string_view::npos ? std::string_view() : head.substr(endingAt);
  const std::string_view after = ending.substr(ending.empty() ? 0 : 1);
  std::string line = "press " + std::string(count);
  if (ending == "d") {
    line += " drawn";
  } else if (ending.starts_with('s')) {
    if (after.empty()) return PressProblem(number, RecipeFault::kCheckpoint, after);
    line += " stopped ";
    line += after;
  } else if (ending.starts_with('f')) {
    if (after.empty()) return PressProblem(number, RecipeFault::kAccess, after);
    line += " failed ";
    line += after;
  } else {
    return PressProblem(number, RecipeFault::kLinkPressEnding, ending);
  }
  out.AddLine(line, number);
  if (colon == std::string_view::npos) return {};

  std::string_view runs = press.substr(colon + 1);
  line.clear();
  // The runs read so far go to the reader before a fault after them is said.
  const auto fault = [&](RecipeFault fault, std::string_view word) {
    if (!line.empty()) out.AddLine(line, number);
    return PressProblem(number, fault, word);
  };
  std::uint32_t bits = 0;  // the reading of the run before
  for (std::size_t i = 0;; ++i) {
    const std::size_t comma = runs.find(',');
    const std::string_view run = runs.substr(0, comma);
    const std::size_t star = run.find('*');
    std::string written;
    if (i == 0) {
      if (run.starts_with('+')) return fault(RecipeFault::kLinkStepFirst, run.substr(0, star));
      if (star == std::string_view::npos) return fault(RecipeFault::kLinkFirstRun, run);
      float seconds = 0;
      const char* const last = run.data() + star;
      const auto [end, error] = ReadNumber(run.data(), last, seconds);
      written = run;  // as it is, for the recipe's reader to judge
      if (error != std::errc{} || end != last) {
        line = "clock " + written;  // no reading to step from: the reader says what is wrong with it
        return fault(RecipeFault::kLinkFirstRun, run);
      }
      bits = BitCast<std::uint32_t>(seconds);
    } else {
      if (!(run.starts_with('+') || run.starts_with('-')) || star == std::string_view::npos) {
        return fault(RecipeFault::kLinkLaterRun, run);
      }
      const std::optional<std::uint32_t> step = ReadStep(run.substr(1, star - 1));
      const bool up = run.front() == '+';
      if (!step || (up ? std::numeric_limits<std::uint32_t>::max() - bits < *step : bits < *step)) {
        return fault(RecipeFault::kLinkClockStep, run.substr(0, star));
      }
      bits = up ? bits + *step : bits - *step;
      AppendNumber(written, BitCast<float>(bits));
      written += run.substr(star);
    }
    line += i % kClockRunsALine == 0 ? "clock " : " ";
    line += written;
    if (out.Outgrows(line)) return LinkProblem(RecipeFault::kLinkRecipeTooLarge, {}, kMostRecipeBytes >> 20);
    if (comma == std::string_view::npos) break;
    if (i % kClockRunsALine == kClockRunsALine - 1) out.AddLine(line, number), line.clear();
    runs.remove_prefix(comma + 1);
  }
  out.AddLine(line, number);
  return {};
}

// The link's fields by their place in kFieldNames, each checked to come once and in order; or
// what is wrong with them.
struct LinkFields {
  std::string_view values[std::size(kFieldNames)];
  RecipeProblem problem;
};

LinkFields FieldsOf(std::string_view fragment) {
  LinkFields fields;
  const auto fault = [&fields](RecipeFault fault, std::string_view word = {}) {
    fields.problem = LinkProblem(fault, word);
    return fields;
  };
  bool seen[std::size(kFieldNames)] = {};
  std::size_t lastSeen = 0;
  for (std::string_view rest = fragment; !rest.empty();) {
    const std::size_t ampersand = rest.find('&');
    const std::string_view field = rest.substr(0, ampersand);
    const bool lastField = ampersand == std::string_view::npos;
    rest = lastField ? std::string_view() : rest.substr(ampersand + 1);
    const std::size_t equals = field.find('=');
    const std::string_view name = field.substr(0, equals);
    std::size_t known = 0;
    while (known < std::size(kFieldNames) && kFieldNames[known] != name) ++known;
    if (equals == std::string_view::npos) {
      bool begun = false;  // the start of a field's name, cut there
      for (const std::string_view full : kFieldNames) begun = begun || full.starts_with(field);
      if (lastField && begun) return fault(RecipeFault::kLinkCutShort);
      return known < std::size(kFieldNames) ? fault(RecipeFault::kLinkFieldWithoutValue, field)
                                             : fault(RecipeFault::kLinkUnknownField, name);
    }
    if (known == std::size(kFieldNames)) return fault(RecipeFault::kLinkUnknownField, name);
    if (seen[known]) return fault(RecipeFault::kLinkRepeatedField, name);
    if (known < lastSeen) return fault(RecipeFault::kLinkFieldOutOfOrder, name);
    seen[known] = true;
    lastSeen = known;
    fields.values[known] = field.substr(equals + 1);
  }
  for (std::size_t field = 0; field < std::size(kFieldNames); ++field) {
    if (seen[field]) continue;
    return fault(field > lastSeen ? RecipeFault::kLinkEndsBeforeField : RecipeFault::kLinkNoField, kFieldNames[field]);
  }
  return fields;
}

template <class T>
RecipeChecked<T> Refuse(RecipeProblem problem) {
  return {std::nullopt, std::move(problem)};
}

}  // namespace

RecipeChecked<std::string> LinkOf(const Recipe& recipe, std::string_view address) {
  std::string link(address.substr(0, address.find('#')));
  link += "#plant=" + std::to_string(kLinkVersion) + "&area=";
  AppendNumber(link, recipe.canvas.width);
  link += 'x';
  AppendNumber(link, recipe.canvas.height);
  link += "&scale=";
  AppendNumber(link, recipe.canvas.scale);
  link += "&presses=";
  for (std::size_t n = 0; n < recipe.presses.size(); ++n) {
    const PressRecord& press = recipe.presses[n];
    if (n > 0) link += '~';
    link += CrownCountText(press.IterationCount);
    switch (press.ending) {
      case PressEnding::kDrawn:
        link += 'd';
        break;
      case PressEnding::kStopped:
        link += 's';
        AppendNumber(link, press.stoppedAtCheckpoint);
        break;
      case PressEnding::kFailed:
        link += 'f';
        AppendNumber(link, press.failedAtAccess);
        break;
    }
    for (std::size_t i = 0; i < press.clock.size(); ++i) {
      const std::uint32_t bits = BitCast<std::uint32_t>(press.clock[i].seconds);
      if (i == 0) {
        link += ':';
        AppendNumber(link, press.clock[i].seconds);
      } else {
        const std::int64_t step = std::int64_t{bits} - BitCast<std::uint32_t>(press.clock[i - 1].seconds);
        link += step < 0 ? ",-" : ",+";
        AppendNumber(link, step < 0 ? -step : step);
      }
      link += '*';
      AppendNumber(link, press.clock[i].count);
    }
  }
  link += "&n=";
  AppendNumber(link, recipe.presses.size());
  // Reading it back holds the writer to every rule the reader has: a recipe no link reads as is
  // given no link.
  const RecipeChecked<Recipe> readBack = RecipeOfLink(link, recipe.program);
  if (!readBack.value) return Refuse<std::string>(readBack.problem);
  if (!(*readBack.value == recipe)) return Refuse<std::string>(LinkProblem(RecipeFault::kReadsBackChanged));
  return {std::move(link), {}};
}

RecipeChecked<Recipe> RecipeOfLink(std::string_view text, std::string_view program) {
  const std::string_view link = Trimmed(text);
  if (link.size() > kMostRecipeBytes) return Refuse<Recipe>(LinkProblem(RecipeFault::kLinkTooLong, {}, kMostRecipeBytes >> 20));
  const std::string_view fragment = FragmentOf(link);
  if (!fragment.starts_with("plant=")) return Refuse<Recipe>(LinkProblem(RecipeFault::kNotALink));
  if (RecipeProblem problem = UnfitCharacterIn(fragment); Faulty(problem)) return Refuse<Recipe>(std::move(problem));
  if (kSeparators.find(fragment.back()) != std::string_view::npos) {
    return Refuse<Recipe>(LinkProblem(RecipeFault::kLinkCutShort));
  }
  // A later version may have other fields: its number is read before them.
  const std::string_view version = fragment.substr(6, fragment.find('&') - 6);
  if (version != std::to_string(kLinkVersion)) {
    return Refuse<Recipe>(LinkProblem(RecipeFault::kLinkOtherVersion, version, kLinkVersion));
  }
  LinkFields fields = FieldsOf(fragment);
  if (Faulty(fields.problem)) return Refuse<Recipe>(std::move(fields.problem));

  RecipeText out(program);
  const std::string_view area = fields.values[kAreaField], scale = fields.values[kScaleField];
  const auto canvasFault = [](RecipeFault fault) {
    RecipeProblem problem = LinkProblem(fault);
    problem.linkPart = LinkPart::kCanvas;
    return Refuse<Recipe>(std::move(problem));
  };
  // An empty value would leave the recipe's line a stray space, said of no field.
  if (area.empty()) return canvasFault(RecipeFault::kCanvasSize);
  if (scale.empty()) return canvasFault(RecipeFault::kCanvasScale);
  out.AddLine("canvas " + std::string(area) + " scale " + std::string(scale), 0);

  std::string_view presses = fields.values[kPressesField];
  std::size_t number = 1;
  for (; !presses.empty(); ++number) {
    if (number > kMostRecipePresses) {
      return Refuse<Recipe>(out.FirstFault(LinkProblem(RecipeFault::kLinkTooManyPresses, {}, kMostRecipePresses)));
    }
    const std::size_t tilde = presses.find('~');
    if (RecipeProblem problem = AddPress(presses.substr(0, tilde), number, out); Faulty(problem)) {
      return Refuse<Recipe>(out.FirstFault(std::move(problem)));
    }
    presses = tilde == std::string_view::npos ? std::string_view() : presses.substr(tilde + 1);
  }
  const std::string_view count = fields.values[kPressCountField];
  const std::size_t held = number - 1;
  if (count != std::to_string(held)) {
    return Refuse<Recipe>(LinkProblem(RecipeFault::kLinkPressCount, count, static_cast<long long>(held)));
  }
  return out.Read();
}

bool LooksLikeLink(std::string_view text) {
  const std::string_view link = Trimmed(text);
  return link.starts_with('#') || link.starts_with("plant=") || link.find("#plant=") != std::string_view::npos ||
         link.find("://") != std::string_view::npos;
}

}  // namespace plant
