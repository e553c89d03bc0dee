/*
 * Turns a Failure or a RecipeProblem into a sentence in English or Russian. Three tables hold one
 * pattern pair per Action, Reason and RecipeFault, and compile-time checks keep each row at its
 * enumerator's index, so a lookup is a plain array index. Worded first builds the reason's text.
 * That is the errno's words, or the reason's pattern filled with the number and a detail. The
 * detail is the recipe problem's own wording when its fault is not kNone. Worded then fills the
 * action's pattern with the path, the file name and that reason. Text that came from outside
 * (paths, file names, decoder details, quoted recipe words) goes through ShownSafely before it is
 * placed, and Failed's constructor keeps the English wording as what().
 */
#include "failure/failure_words.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "failure/shown_text.h"
#include "failure/system_words.h"

namespace plant {
namespace {

// One action's pattern in both languages; the row's position in kActionWords must equal the
// action's enumerator value.
struct ActionWords {
  Action action;
  std::string_view english, russian;  // "{path}", "{file}" and "{reason}" are filled in
};

// Each pattern ends in "{reason}" or is that alone. The reason's text is always appended last, so
// reason wordings are written to read as the tail of these sentences.
constexpr ActionWords kActionWords[] = {
    {Action::kMakeScratchDirectory, "Cannot make a scratch directory in {path}: {reason}",
     "Не удалось создать рабочий каталог в {path}: {reason}"},
    {Action::kOpenScratchDirectory, "Cannot open the scratch directory {path}: {reason}",
     "Не удалось открыть рабочий каталог {path}: {reason}"},
    {Action::kLockScratchDirectory, "Cannot lock the scratch directory {path}: {reason}",
     "Не удалось заблокировать рабочий каталог {path}: {reason}"},
    {Action::kUseScratchDirectory, "Cannot use the scratch directory {path}: {reason}",
     "Не удалось использовать рабочий каталог {path}: {reason}"},
    {Action::kRemoveScratchDirectory, "Cannot remove the scratch directory {path}: {reason}",
     "Не удалось удалить рабочий каталог {path}: {reason}"},
    {Action::kWriteTipFile, "Cannot write {file} in {path}: {reason}", "Не удалось записать {file} в {path}: {reason}"},
    {Action::kReadTipFile, "Cannot read {file} in {path}: {reason}", "Не удалось прочитать {file} в {path}: {reason}"},
    {Action::kDeleteTipFile, "Cannot delete {file} in {path}: {reason}", "Не удалось удалить {file} в {path}: {reason}"},
    {Action::kWriteOutput, "Cannot write {path}: {reason}", "Не удалось записать {path}: {reason}"},
    {Action::kReadPicture, "Cannot read {path}: {reason}", "Не удалось прочитать {path}: {reason}"},
    {Action::kReplayPicture, "{path} {reason}", "Рисунок {path} {reason}"},
    {Action::kKeepRecipe, "The picture's recipe cannot be kept: {reason}", "Рецепт рисунка не сохранить: {reason}"},
    {Action::kStartDrawing, "Cannot start the drawing: {reason}", "Не удалось начать рисунок: {reason}"},
    {Action::kStartSignalWaiter, "cannot start the thread that waits for signals: {reason}",
     "не удалось запустить поток, ожидающий сигналов: {reason}"},
    {Action::kWriteStandardOutput, "cannot write to standard output: {reason}",
     "не удалось записать в стандартный вывод: {reason}"},
    {Action::kReadStandardInput, "Cannot read standard input: {reason}", "Не удалось прочитать стандартный ввод: {reason}"},
    {Action::kReplayStandardInput, "The picture on standard input {reason}", "Рисунок со стандартного ввода {reason}"},
    {Action::kDraw, "{reason}", "{reason}"},
};

// One reason's pattern pair, placed like ActionWords at its enumerator's index.
struct ReasonWords {
  Reason reason;
  std::string_view english, russian;  // "{number}" and "{detail}" are filled in
};

// Rows written in lower case continue an action's sentence after "{path}" or a colon. For example,
// kReplayPicture with kNoRecipe reads "pic.png carries no plant recipe: ...".
constexpr ReasonWords kReasonWords[] = {
    {Reason::kSystem, "", ""},  // the error number's words, below
    {Reason::kFileGone, "the file is gone", "файл удалён"},
    {Reason::kReplacedByLink, "the file was replaced by a symbolic link", "файл подменён символической ссылкой"},
    {Reason::kNothingWrittenYet, "nothing was written to it yet", "в него ещё ничего не записано"},
    {Reason::kNeverWritten, "it was never written", "он не был записан"},
    {Reason::kRecordCutShort, "the record was cut short (is the disk full?)", "запись обрезана (диск переполнен?)"},
    {Reason::kRecordMissing, "record {number} does not exist", "запись {number} не существует"},
    {Reason::kRecordPastEnd, "record {number} is past the end of the file", "запись {number} лежит за концом файла"},
    {Reason::kRecordNotCoordinate, "record {number} does not hold a coordinate", "запись {number} не содержит координаты"},
    {Reason::kReplayedFailureHere, "the drawing being replayed failed here", "повторяемый рисунок прервался здесь"},
    {Reason::kNotRegularFile, "it is not a regular file", "это не обычный файл"},
    {Reason::kEmpty, "it is empty", "файл пуст"},
    {Reason::kNotPng, "it is not a PNG file", "это не файл PNG"},
    {Reason::kEndsEarly, "it is damaged: the file ends early", "файл повреждён: он обрывается раньше конца"},
    {Reason::kTooManyPixelsASide, "it is too large: more than {number} pixels a side",
     "рисунок слишком велик: больше {number} точек по стороне"},
    {Reason::kTooManyPixels, "it is too large: {detail} pixels, more than {number}",
     "рисунок слишком велик: {detail} точек, больше {number}"},
    {Reason::kFileTooLarge, "it is {detail} MB, and the page reads pictures of at most {number} MB",
     "файл занимает {detail} МБ, а страница читает рисунки не больше {number} МБ"},
    {Reason::kTooMuchText, "its texts and other metadata exceed the limit of {number} bytes",
     "его тексты и прочие данные больше предела в {number} байт"},
    {Reason::kTooManyChunks, "it has more than {number} text chunks", "в нём больше {number} текстовых блоков"},
    {Reason::kDamaged, "it is damaged: {detail}", "файл повреждён: {detail}"},
    {Reason::kChunkChecksumFails, "it is damaged: the checksum of chunk {detail} fails",
     "файл повреждён: не сходится контрольная сумма блока {detail}"},
    {Reason::kChunkTooLong, "it is damaged: chunk {detail} is longer than the format allows",
     "файл повреждён: блок {detail} длиннее, чем допускает формат"},
    {Reason::kHeaderNotFirst, "it is damaged: its header chunk is not first, or comes twice",
     "файл повреждён: заголовочный блок стоит не первым или повторяется"},
    {Reason::kHeaderWrongLength, "it is damaged: its header chunk holds {number} bytes, not 13",
     "файл повреждён: в заголовочном блоке {number} байт, а не 13"},
    {Reason::kTextWithoutKeyword, "it is damaged: text chunk {detail} has no keyword of 1 to 79 characters",
     "файл повреждён: у текстового блока {detail} нет ключевого слова длиной от 1 до 79 знаков"},
    {Reason::kTextUnknownCompression, "it is damaged: text chunk {detail} names an unknown compression",
     "файл повреждён: текстовый блок {detail} указывает неизвестное сжатие"},
    {Reason::kTextCutShort, "it is damaged: text chunk {detail} is cut short",
     "файл повреждён: текстовый блок {detail} обрывается"},
    {Reason::kTextDoesNotInflate, "it is damaged: the compressed text of chunk {detail} does not inflate",
     "файл повреждён: сжатый текст блока {detail} не распаковывается"},
    {Reason::kNoRecipe, "carries no plant recipe: only pictures made by plant or plant-render can be replayed",
     "не несёт рецепта: повторить можно только рисунки программ plant и plant-render"},
    {Reason::kDamagedRecipe, "carries a damaged recipe: {detail}", "несёт повреждённый рецепт: {detail}"},
    {Reason::kNotDrawnAsRecorded, "carries a damaged recipe: press {number} did not draw as recorded",
     "несёт повреждённый рецепт: нажатие {number} рисуется не так, как записано"},
    {Reason::kBreaksRecipeRules, "it breaks a rule recipes are read by: {detail}",
     "он нарушает правило, по которому читаются рецепты: {detail}"},
    {Reason::kUnrepeatableEnding, "press {number} ended in a way that cannot be drawn again",
     "нажатие {number} прервано так, что его не повторить"},
    {Reason::kOutOfMemory, "out of memory", "не хватает памяти"},
    {Reason::kTooManyFrames, "it has more than {number} frames", "в нём больше {number} кадров"},
    {Reason::kUnknownBlock, "it is damaged: a block begins with {number}, which starts no kind of block",
     "файл повреждён: блок начинается с {number}, а так не начинается ни один блок"},
    {Reason::kLzwCodeSize, "it is damaged: a frame's LZW code size is {number} bits, past the 8 a GIF has",
     "файл повреждён: код сжатия кадра начинается с {number} бит, а их бывает не больше восьми"},
    {Reason::kNoRoomForThread, "there is not enough memory for another thread, or the limit on threads is reached",
     "не хватает памяти для ещё одного потока или достигнут предел числа потоков"},
    {Reason::kProgramFault, "a fault of the program: {detail}", "ошибка в программе: {detail}"},
};

// One recipe fault's pattern pair. RecipeWorded looks it up by indexing with the fault's value.
struct RecipeWords {
  RecipeFault fault;
  std::string_view english, russian;  // "{number}", "{second}", "{column}" and "{word}" are filled in
};

// A fault with a line is said after "Recipe line N: ", and ends with a full stop there.
constexpr RecipeWords kRecipeWords[] = {
    {RecipeFault::kNone, "", ""},
    {RecipeFault::kTooLarge, "The recipe is larger than {number} MiB.", "Рецепт больше {number} МиБ."},
    {RecipeFault::kLinesEndInCrLf,
     "The recipe's lines end in a carriage return and a line feed, where a recipe's end in a line feed.",
     "Строки рецепта кончаются возвратом каретки и переводом строки, а должны кончаться одним переводом строки."},
    {RecipeFault::kNotARecipe, "The text is not a plant recipe: it does not begin with \"plant recipe {number}\".",
     "Текст — не рецепт: он не начинается с \"plant recipe {number}\"."},
    {RecipeFault::kOtherVersion, "The recipe is version {word}, and this program reads version {number} only.",
     "Рецепт версии {word}, а эта программа читает только версию {number}."},
    {RecipeFault::kFirstLineCut, "The recipe's first line has no line end, so it may be cut short.",
     "Первая строка рецепта не кончается переводом строки: рецепт, видимо, обрезан."},
    {RecipeFault::kLastLineCut, "The recipe's last line has no line end, so it may be cut short.",
     "Последняя строка рецепта не кончается переводом строки: рецепт, видимо, обрезан."},
    {RecipeFault::kEndsBeforeProgram, "The recipe ends before its program line.", "Рецепт кончается до строки программы."},
    {RecipeFault::kEndsBeforeCanvas, "The recipe ends before its canvas line.", "Рецепт кончается до строки холста."},
    {RecipeFault::kReadsBackChanged, "The recipe reads back changed.", "Рецепт читается не таким, каким записан."},
    {RecipeFault::kTwoThatDiffer, "two that differ", "их два, и они различаются"},
    {RecipeFault::kOutgrewBounds, "it outgrew the reader's bounds", "он перерос пределы, в которых рецепт читается"},
    {RecipeFault::kLineTooLong, "the line is longer than {number} MiB", "строка длиннее {number} МиБ"},
    {RecipeFault::kCharacterNotAscii, "the character U+{number} at column {column} is not printable ASCII",
     "символ U+{number} в столбце {column} — не печатный символ ASCII"},
    {RecipeFault::kByteNotAscii, "the byte {word} at column {column} is not printable ASCII",
     "байт {word} в столбце {column} — не печатный символ ASCII"},
    {RecipeFault::kNoProgramLine, "the second line is not the program line, \"program NAME\"",
     "вторая строка — не строка программы, \"program NAME\""},
    {RecipeFault::kProgramName, "the program name is empty or longer than {number} characters",
     "имя программы пусто или длиннее {number} символов"},
    {RecipeFault::kEmptyLine, "the line is empty", "строка пуста"},
    {RecipeFault::kStraySpace, "the line has a stray space", "в строке лишний пробел"},
    {RecipeFault::kNoCanvasLine, "the third line is not the canvas line, \"canvas WIDTHxHEIGHT scale SCALE\"",
     "третья строка — не строка холста, \"canvas WIDTHxHEIGHT scale SCALE\""},
    {RecipeFault::kCanvasSize, "the canvas size {word} is not WIDTHxHEIGHT in pixels",
     "размер холста {word} — не ширина и высота в точках"},
    {RecipeFault::kNoScale, "the canvas size is not followed by \"scale\"", "за размером холста нет слова \"scale\""},
    {RecipeFault::kCanvasScale, "the canvas scale {word} is not a number in its shortest form",
     "масштаб холста {word} — не число в кратчайшей записи"},
    {RecipeFault::kCanvasEmpty, "the canvas breaks a rule (--size takes WIDTHxHEIGHT in pixels)",
     "холст нарушает правило: ширина и высота — не меньше одной точки"},
    {RecipeFault::kCanvasScaleRange, "the canvas breaks a rule (--scale takes a number from 0.1 to {number})",
     "холст нарушает правило: масштаб — число от 0,1 до {number}"},
    {RecipeFault::kCanvasNoPixels, "the canvas breaks a rule (--size times --scale must make at least one pixel a side)",
     "холст нарушает правило: с масштабом в каждой стороне не меньше одной точки"},
    {RecipeFault::kCanvasTooLarge,
     "the canvas breaks a rule (--size times --scale may reach {number} pixels a side)",
     "холст нарушает правило: с масштабом он не больше {number} точек по стороне"},
    {RecipeFault::kCanvasTooWide, "the canvas breaks a rule (--size may reach {number} pixels a side)",
     "холст нарушает правило: он не больше {number} точек по стороне"},
    {RecipeFault::kTooManyPresses, "the recipe has more than {number} presses", "в рецепте больше {number} нажатий"},
    {RecipeFault::kTooManyCrowns, "the recipe's presses grow more than {number} crowns",
     "нажатия рецепта выращивают больше {number} крон"},
    {RecipeFault::kCrownCount, "the crown count {word} is not a whole number of at least 1 in its shortest form",
     "число крон {word} — не целое число от 1, записанное кратчайшим образом"},
    {RecipeFault::kCheckpoint, "the checkpoint {word} is not a whole number of at least 1",
     "контрольная точка {word} — не целое число от 1"},
    {RecipeFault::kAccess, "the scratch-file access {word} is not a whole number",
     "обращение к рабочему файлу {word} — не целое число"},
    {RecipeFault::kPressEnding, "the press ending {word} is none of \"drawn\", \"stopped\" and \"failed\"",
     "окончание нажатия {word} — ни \"drawn\", ни \"stopped\", ни \"failed\""},
    {RecipeFault::kExtraWords, "the line goes on after its last item with {word}",
     "строка продолжается после последнего элемента: {word}"},
    {RecipeFault::kClockBeforePress, "a clock line comes before any press", "строка часов стоит раньше всех нажатий"},
    {RecipeFault::kNoReadings, "the clock line has no readings", "в строке часов нет показаний"},
    {RecipeFault::kTooManyRunsALine, "the clock line has more than {number} runs", "в строке часов больше {number} серий"},
    {RecipeFault::kTooManyRuns, "the recipe has more than {number} clock runs", "в рецепте больше {number} серий показаний часов"},
    {RecipeFault::kNotClockRun, "the clock run {word} is not SECONDS*COUNT",
     "серия показаний часов {word} записана не как \"SECONDS*COUNT\""},
    {RecipeFault::kClockReading, "the clock reading {word} is not seconds from 0 up to 86400",
     "показание часов {word} — не число секунд от 0 до 86400"},
    {RecipeFault::kClockNotShortest, "the clock reading {word} is not in its shortest form",
     "показание часов {word} записано не кратчайшим образом"},
    {RecipeFault::kRunLength, "the run length {word} is not a whole number from 1 to 2^53",
     "длина серии {word} — не целое число от 1 до 2^53"},
    {RecipeFault::kUnknownLine, "no recipe line begins with {word}", "ни одна строка рецепта не начинается с {word}"},
    {RecipeFault::kLinkTooLong, "The link is longer than {number} MiB.", "Ссылка длиннее {number} МиБ."},
    {RecipeFault::kNotALink, "The link is not a plant link: what follows its \"#\" does not begin with \"plant=\".",
     "Ссылка — не ссылка на растение: то, что идёт после \"#\", не начинается с \"plant=\"."},
    {RecipeFault::kLinkOtherVersion, "The link is version {word}, and this program reads version {number} only.",
     "Ссылка версии {word}, а эта программа читает только версию {number}."},
    {RecipeFault::kLinkCharacterNotAscii, "The link holds a character that is not ASCII (U+{number}).",
     "В ссылке есть символ не из ASCII (U+{number})."},
    {RecipeFault::kLinkByteNotAscii, "The link holds a byte that is not ASCII ({word}).",
     "В ссылке есть байт не из ASCII ({word})."},
    {RecipeFault::kLinkBlankOrControl, "The link holds a blank or a control character ({word}).",
     "В ссылке есть пробел или управляющий символ ({word})."},
    {RecipeFault::kLinkCutShort, "The link is cut short.", "Ссылка обрезана."},
    {RecipeFault::kLinkEndsBeforeField, "The link is cut short: it ends before its field {word}.",
     "Ссылка обрезана: она кончается до поля {word}."},
    {RecipeFault::kLinkNoField, "The link has no field {word}.", "В ссылке нет поля {word}."},
    {RecipeFault::kLinkRepeatedField, "The link repeats the field {word}.", "В ссылке повторяется поле {word}."},
    {RecipeFault::kLinkUnknownField, "The link has an unknown field {word}.", "В ссылке неизвестное поле {word}."},
    {RecipeFault::kLinkFieldOutOfOrder,
     "The link's field {word} is out of order: the fields go \"plant\", \"area\", \"scale\", \"presses\", \"n\".",
     "Поле {word} в ссылке стоит не на своём месте: поля идут так: \"plant\", \"area\", \"scale\", \"presses\", \"n\"."},
    {RecipeFault::kLinkFieldWithoutValue, "The link's field {word} has no \"=\".",
     "У поля {word} в ссылке нет знака \"=\"."},
    {RecipeFault::kLinkRecipeTooLarge, "The link holds a recipe larger than {number} MiB.",
     "Ссылка несёт рецепт больше {number} МиБ."},
    {RecipeFault::kLinkTooManyPresses, "The link has more than {number} presses.", "В ссылке больше {number} нажатий."},
    {RecipeFault::kLinkPressCount, "The link says it holds {word} presses, and it holds {number}: it is cut short or damaged.",
     "В ссылке указано нажатий: {word}, а в ней их {number}: она обрезана или повреждена."},
    {RecipeFault::kLinkTooManyCrowns, "The link's presses grow more than {number} crowns.",
     "Нажатия ссылки выращивают больше {number} крон."},
    {RecipeFault::kLinkTooManyRuns, "The link has more than {number} clock runs.",
     "В ссылке больше {number} серий показаний часов."},
    {RecipeFault::kLinkPressEnding, "the ending {word} is none of \"d\", \"s\" with a checkpoint and \"f\" with an access",
     "окончание {word} — ни \"d\", ни \"s\" с контрольной точкой, ни \"f\" с номером обращения"},
    {RecipeFault::kLinkFirstRun, "the first clock run {word} is not SECONDS*COUNT",
     "первая серия показаний часов {word} записана не как \"SECONDS*COUNT\""},
    {RecipeFault::kLinkStepFirst, "the clock runs begin with the step {word}, where a reading should come first",
     "серии показаний часов начинаются с шага {word}, а первым должно идти показание"},
    {RecipeFault::kLinkLaterRun, "the clock run {word} is not +STEP*COUNT or -STEP*COUNT",
     "серия показаний часов {word} записана не как \"+STEP*COUNT\" или \"-STEP*COUNT\""},
    {RecipeFault::kLinkClockStep, "the clock step {word} is not a whole number of at least 1 that leads to a clock reading",
     "шаг часов {word} — не целое число от 1, ведущее к показанию часов"},
};

// Each row sits at its own enumerator's place, and the last enumerator has the last row, so that no
// action or reason goes without words.
template <class Row, std::size_t kSize, class Key>
constexpr bool OneRowEach(const Row (&rows)[kSize], Key Row::*key, Key last) {
  // Every row must carry the enumerator equal to its own index. A row left out or moved shifts
  // later rows and fails here.
  for (std::size_t i = 0; i < kSize; ++i) {
    if (static_cast<std::size_t>(rows[i].*key) != i) return false;
  }
  // The row count must be one past the given enumerator. Rows added beyond it, or an enumerator
  // added after it, also fail, as long as the enumerator passed in is the enum's last one, which
  // the enums mark "stays last".
  return kSize == static_cast<std::size_t>(last) + 1;
}
// Checked when compiling, so Worded and RecipeWorded can index the tables by enumerator value
// without searching.
static_assert(OneRowEach(kActionWords, &ActionWords::action, Action::kDraw));
static_assert(OneRowEach(kReasonWords, &ReasonWords::reason, Reason::kProgramFault));
static_assert(OneRowEach(kRecipeWords, &RecipeWords::fault, RecipeFault::kLinkClockStep));

// The language a wording is built in; InEnglish and InRussian are its only entry points.
enum class Language { kEnglish, kRussian };

// Takes the English text for kEnglish and the Russian text otherwise, and returns a view into the
// argument it was given.
std::string_view Pick(Language language, std::string_view english, std::string_view russian) {
  return language == Language::kEnglish ? english : russian;
}

// The pattern with every "{name}" of these names replaced by its value.
std::string Filled(std::string_view pattern, std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  // Built in one left-to-right pass. A value is appended as it stands and never scanned again, so
  // a "{path}" inside a path or a reason is not filled a second time.
  std::string text;
  for (std::size_t at = 0; at < pattern.size();) {
    bool replaced = false;
    for (const auto& [name, value] : values) {
      // The names are tried in list order and the first match wins. Near the pattern's end compare
      // takes only what is left, so a name that does not fit does not match.
      if (pattern.compare(at, name.size(), name) == 0) {
        text += value;
        at += name.size();
        replaced = true;
        break;
      }
    }
    // A name not in the list, such as a stray "{x}", is copied one character at a time, unchanged.
    // For example, "Cannot read {path}: {reason}" with path "a" and reason "b" gives "Cannot read
    // a: b".
    if (!replaced) text += pattern[at++];
  }
  return text;
}

// Words for an errno. In Russian they come from SystemErrorInRussian when it knows the error;
// otherwise both languages fall back to std::strerror's text.
std::string SystemWords(int error, Language language) {
  if (language == Language::kRussian) {
    if (const std::optional<std::string_view> russian = SystemErrorInRussian(error)) return std::string(*russian);
  }
  return std::strerror(error);
}

// A word of the recipe as a refusal quotes it: short, and shown safely.
std::string QuotedRecipeWord(std::string_view word) {
  // Quotes at most 40 bytes of the word, which is the same bound RecipeProblem sets for what it
  // keeps of the word.
  constexpr std::size_t kMost = RecipeProblem::kMostQuotedBytes;
  std::string quoted(1, '"');  // (built up, as a literal's sum trips a false -Wrestrict in GCC 12)
  // The cut is made before ShownSafely, so the limit counts the word's own bytes, not the shown
  // form.
  quoted += ShownSafely(word.substr(0, kMost));
  // A word longer than the limit is marked inside the closing quote. For example, a 45-byte word
  // shows its first 40 bytes followed by ...".
  quoted += word.size() > kMost ? "...\"" : "\"";
  return quoted;
}

std::string RecipeWorded(const RecipeProblem& problem, Language language) {
  // Indexes the table by fault value, which the static_assert on kRecipeWords keeps aligned.
  const RecipeWords& words = kRecipeWords[static_cast<std::size_t>(problem.fault)];
  // 24 bytes hold any long long in decimal: 20 characters for the most negative value, plus the
  // terminator.
  char number[24];
  const bool codePoint =
      problem.fault == RecipeFault::kCharacterNotAscii || problem.fault == RecipeFault::kLinkCharacterNotAscii;
  // Code points print as at least four upper-case hex digits, so 233 becomes "00E9" and the
  // pattern shows "U+00E9". Every other number prints in decimal.
  std::snprintf(number, sizeof number, codePoint ? "%04llX" : "%lld", problem.number);
  // Every placeholder is offered to every pattern. A pattern that names only "{word}" simply
  // ignores the rest, and "{word}" always arrives already quoted.
  const std::string text = Filled(Pick(language, words.english, words.russian),
                                  {{"{number}", number},
                                   {"{second}", std::to_string(problem.secondNumber)},
                                   {"{column}", std::to_string(problem.column)},
                                   {"{word}", QuotedRecipeWord(problem.word)}});
  // A fault of the recipe a link makes is said of the link's own part.
  if (problem.linkPart == LinkPart::kCanvas) {
    // A canvas fault from a link ignores line and is wrapped whatever its line holds. The inner
    // text is lower case, and the wrapper adds the full stop.
    return Filled(Pick(language, "The link's canvas: {text}.", "Холст в ссылке: {text}."), {{"{text}", text}});
  }
  // For a link's press, line holds the press number, from 1. This check comes before the line
  // test, so the press is never called a recipe line.
  if (problem.linkPart == LinkPart::kPress) {
    return Filled(Pick(language, "The link's press {line}: {text}.", "Нажатие {line} в ссылке: {text}."),
                  {{"{line}", std::to_string(problem.line)}, {"{text}", text}});
  }
  // A fault of the whole recipe, such as kTooLarge, has a pattern that already begins with a
  // capital and ends with a full stop, so it is returned bare.
  if (problem.line == 0) return text;
  return Filled(Pick(language, "Recipe line {line}: {text}.", "Строка {line} рецепта: {text}."),
                {{"{line}", std::to_string(problem.line)}, {"{text}", text}});
}

// Builds the reason's text first and then places it in the action's sentence. The two tables are
// indexed by enumerator value, as their static_asserts require.
std::string Worded(const Failure& failure, Language language) {
  const auto action = static_cast<std::size_t>(failure.action);
  const auto reasonIndex = static_cast<std::size_t>(failure.reason);
  // Looked up even for kSystem, whose row is empty and goes unused, since the errno's words take
  // its place.
  const ReasonWords& reasonWords = kReasonWords[reasonIndex];
  // A recipe problem whose fault is not kNone takes the place of the detail string and is worded
  // in the same language. With kNone, the free-form detail is shown through ShownSafely.
  const std::string reason =
      failure.reason == Reason::kSystem
          ? SystemWords(failure.error, language)
          : Filled(Pick(language, reasonWords.english, reasonWords.russian),
                   {{"{number}", std::to_string(failure.number)},
                    {"{detail}", failure.recipe.fault != RecipeFault::kNone ? RecipeWorded(failure.recipe, language)
                                                                            : ShownSafely(failure.detail)}});
  // The action's sentence supplies the context: which directory, file or stream was being acted
  // on.
  const ActionWords& actionWords = kActionWords[action];
  // Path and file are passed through ShownSafely, but the reason is inserted as built. Its parts
  // were already made safe above, and Filled does not rescan inserted values.
  return Filled(Pick(language, actionWords.english, actionWords.russian),
                {{"{path}", ShownSafely(failure.path)}, {"{file}", ShownSafely(failure.file)}, {"{reason}", reason}});
}

}  // namespace

// Public wordings of a whole failure, one per language.
std::string InEnglish(const Failure& failure) { return Worded(failure, Language::kEnglish); }
std::string InRussian(const Failure& failure) { return Worded(failure, Language::kRussian); }

// Wordings of a recipe problem alone, without an action or reason around it. Line and link-part
// prefixes are still added.
std::string InEnglish(const RecipeProblem& problem) { return RecipeWorded(problem, Language::kEnglish); }
std::string InRussian(const RecipeProblem& problem) { return RecipeWorded(problem, Language::kRussian); }

// True when the Russian wording of this errno comes from SystemErrorInRussian rather than falling
// back to std::strerror.
bool HasRussianWords(int error) { return SystemErrorInRussian(error).has_value(); }

// english_ is declared after failure_, so failure_ is already set when InEnglish reads it. Reading
// the parameter instead would see a moved-from Failure.
Failed::Failed(Failure failure) : failure_(std::move(failure)), english_(InEnglish(failure_)) {}

}  // namespace plant
