#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace plant {

// What the program was doing, and to what kind of thing, when it failed. Each has its words in
// English and in Russian (failure_words.cpp).
enum class Action : std::uint8_t {
  kMakeScratchDirectory,    // path: where the private directory was to be made
  kOpenScratchDirectory,    // path: the directory
  kLockScratchDirectory,    // path: the directory
  kUseScratchDirectory,     // path: a directory the user named
  kRemoveScratchDirectory,  // path: the directory
  kWriteTipFile,            // file: the tip file's name; path: its directory
  kReadTipFile,
  kDeleteTipFile,
  kWriteOutput,             // path: a picture or trace being written
  kReadPicture,             // path: a PNG being read
  kReplayPicture,           // path: a picture whose recipe is drawn again
  kKeepRecipe,              // the recipe a saved picture was to carry
  kStartDrawing,            // a thread for the drawing
  kStartSignalWaiter,       // the thread that waits for signals
  kWriteStandardOutput,
  kReadStandardInput,       // a picture read from standard input
  kReplayStandardInput,     // a picture on standard input whose recipe is drawn again
  kDraw,                    // the drawing as a whole (memory, a fault of the program); stays last
};

// Why it failed: the system's error number, or a reason of this program's own.
enum class Reason : std::uint8_t {
  kSystem,                // error: the errno
  kFileGone,              // a tip file this drawing made is no longer there
  kReplacedByLink,
  kNothingWrittenYet,     // a tip file read before the crown wrote it
  kNeverWritten,          // a tip file to delete that was never made
  kRecordCutShort,
  kRecordMissing,         // number: the record
  kRecordPastEnd,         // number: the record
  kRecordNotCoordinate,   // number: the record
  kReplayedFailureHere,   // a replayed drawing fails where the recorded one did
  kNotRegularFile,
  kEmpty,
  kNotPng,
  kEndsEarly,
  kTooManyPixelsASide,    // number: the most a side
  kTooManyPixels,         // detail: "W x H"; number: the most in all
  kFileTooLarge,          // detail: the file's size in MB; number: the most MB the page reads
  kTooMuchText,           // number: the most bytes of text
  kTooManyChunks,         // number: the most chunks
  kDamaged,               // detail: what the decoder found
  kChunkChecksumFails,    // detail: the chunk's type
  kChunkTooLong,          // detail: the chunk's type
  kHeaderNotFirst,        // the header chunk missing from the start, or coming again
  kHeaderWrongLength,     // number: its length
  kTextWithoutKeyword,    // detail: the text chunk's type
  kTextUnknownCompression,  // detail: the text chunk's type
  kTextCutShort,          // detail: the text chunk's type
  kTextDoesNotInflate,    // detail: the text chunk's type
  kNoRecipe,
  kDamagedRecipe,         // recipe: what is wrong with it (or detail, in English)
  kNotDrawnAsRecorded,    // number: the press, from 1
  kBreaksRecipeRules,     // recipe: the rule a recipe to be written breaks (or detail)
  kUnrepeatableEnding,    // number: the press, from 1, that ended in a way no replay repeats
  kOutOfMemory,
  kTooManyFrames,         // number: the most frames of an animation
  kUnknownBlock,          // number: the first byte of a GIF block of no known kind
  kLzwCodeSize,           // number: a GIF frame's LZW code size, past 8 bits
  kNoRoomForThread,       // a thread refused for want of memory or past the limit on threads
  kProgramFault,          // detail: the fault, in the program's own English; stays last
};

// What is wrong with a recipe, read from a picture or about to be written into one. The words of
// each are in failure_words.cpp; those with a line are said as on that line.
enum class RecipeFault : std::uint8_t {
  kNone,
  // The recipe as a whole.
  kTooLarge,            // number: the most MiB
  kLinesEndInCrLf,
  kNotARecipe,          // number: the version its first line should name
  kOtherVersion,        // word: the version it names; number: the one this program reads
  kFirstLineCut,
  kLastLineCut,
  kEndsBeforeProgram,
  kEndsBeforeCanvas,
  kReadsBackChanged,
  kTwoThatDiffer,       // a picture carries two recipes that differ
  kOutgrewBounds,       // a recipe grown past what the reader takes
  // One line (line, from 1).
  kLineTooLong,         // number: the most MiB
  kCharacterNotAscii,   // number: the code point; column
  kByteNotAscii,        // word: the byte; column
  kNoProgramLine,
  kProgramName,         // number: the most characters
  kEmptyLine,
  kStraySpace,
  kNoCanvasLine,
  kCanvasSize,          // word
  kNoScale,
  kCanvasScale,         // word
  kCanvasEmpty,
  kCanvasScaleRange,    // number: the most scale
  kCanvasNoPixels,      // a side under one device pixel at its scale
  kCanvasTooLarge,      // number: the most pixels a side; secondNumber: the most in all
  kCanvasTooWide,       // number: the most logical pixels a side
  kTooManyPresses,      // number: the most presses
  kTooManyCrowns,       // number: the most crowns its presses reach
  kCrownCount,          // word
  kCheckpoint,          // word
  kAccess,              // word
  kPressEnding,         // word
  kExtraWords,          // word: the rest of the line
  kClockBeforePress,
  kNoReadings,
  kTooManyRunsALine,    // number: the most runs a line
  kTooManyRuns,         // number: the most runs in all
  kNotClockRun,         // word
  kClockReading,        // word
  kClockNotShortest,    // word
  kRunLength,           // word
  kUnknownLine,         // word: its first word
  // A link to a picture (the recipe in a web address), as a whole.
  kLinkTooLong,         // number: the most MiB
  kNotALink,
  kLinkOtherVersion,    // word: the version it names; number: the one this program reads
  kLinkCharacterNotAscii,  // number: the code point
  kLinkByteNotAscii,    // word: the byte
  kLinkBlankOrControl,  // word: the character
  kLinkCutShort,
  kLinkEndsBeforeField,  // word: the first field missing
  kLinkNoField,         // word: the field's name
  kLinkRepeatedField,   // word: the field's name
  kLinkUnknownField,    // word: the field's name
  kLinkFieldOutOfOrder,  // word: the field's name
  kLinkFieldWithoutValue,  // word: the field
  kLinkRecipeTooLarge,  // number: the most MiB of the recipe it makes
  kLinkTooManyPresses,  // number: the most presses
  kLinkPressCount,      // word: the count it says; number: the presses it holds
  kLinkTooManyCrowns,   // number: the most crowns its presses reach
  kLinkTooManyRuns,     // number: the most clock runs in all
  // One press of a link (line: the press, from 1).
  kLinkPressEnding,     // word
  kLinkFirstRun,        // word
  kLinkStepFirst,       // word
  kLinkLaterRun,        // word
  kLinkClockStep,       // word; stays last
};

// Where in a link a fault of a recipe's own is, for a recipe read from a link: its canvas (the
// fields area and scale), or one of its presses (line: the press, from 1).
enum class LinkPart : std::uint8_t { kNone, kCanvas, kPress };

struct RecipeProblem {
  RecipeFault fault = RecipeFault::kNone;
  std::size_t line = 0;    // from 1; 0 for the recipe as a whole; in a link, its press
  long long column = 0;    // from 1, where the fault names one
  long long number = 0;    // the limit, version or code point the fault names
  long long secondNumber = 0;
  LinkPart linkPart = LinkPart::kNone;  // in a link, where a fault of a recipe's own is
  std::string word;        // the recipe's own text it quotes, cut to kMostQuotedBytes + 1 bytes

  static constexpr std::size_t kMostQuotedBytes = 40;
  friend bool operator==(const RecipeProblem&, const RecipeProblem&) = default;
};

// A failure with its structure: what was being done, to what, and why. Paths and details are kept
// as they came; the wordings show them safely.
struct Failure {
  Action action = Action::kDraw;
  Reason reason = Reason::kSystem;
  int error = 0;         // the errno, when reason is kSystem
  std::string path;      // the file or directory acted on, where the action names one
  std::string file;      // a tip file's name
  long long number = 0;  // the record, press or limit the reason names
  std::string detail;    // words from a decoder or reader, in English
  RecipeProblem recipe;  // what is wrong with a recipe, for kDamagedRecipe and kBreaksRecipeRules

  friend bool operator==(const Failure&, const Failure&) = default;
};

// The failure as an exception; what() says it in English.
class Failed : public std::exception {
 public:
  explicit Failed(Failure failure);
  const Failure& failure() const noexcept { return failure_; }
  const char* what() const noexcept override { return english_.c_str(); }

 private:
  Failure failure_;
  std::string english_;
};

// The failures most places raise: an action on a path that the system refused with `error`, or
// that failed for one of the program's own reasons.
inline Failure SystemFailure(Action action, std::string path, int error) {
  Failure failure;
  failure.action = action;
  failure.error = error;
  failure.path = std::move(path);
  return failure;
}
inline Failure OwnFailure(Action action, std::string path, Reason reason, long long number = 0, std::string detail = {}) {
  Failure failure;
  failure.action = action;
  failure.reason = reason;
  failure.path = std::move(path);
  failure.number = number;
  failure.detail = std::move(detail);
  return failure;
}

inline Failure RecipeFailure(Action action, std::string path, Reason reason, RecipeProblem problem) {
  Failure failure = OwnFailure(action, std::move(path), reason);
  failure.recipe = std::move(problem);
  return failure;
}

}  // namespace plant
