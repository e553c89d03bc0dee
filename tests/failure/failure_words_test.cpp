#include "failure/failure_words.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "failure/framed_failure.h"
#include "support/latin_words.h"

namespace plant {
namespace {

constexpr Action kLastAction = Action::kDraw;
constexpr Reason kLastReason = Reason::kProgramFault;
constexpr RecipeFault kLastRecipeFault = RecipeFault::kLinkClockStep;

// Every error number the program's own faults and tests meet, and those a save or a scratch file
// can plausibly meet.
const int kErrorsMet[] = {ENOSPC, EDQUOT, EFBIG,  EACCES, EPERM, EROFS,  ENOENT,     ENOTDIR, EIO,    EMFILE,
                          ENFILE, ENOMEM, ENAMETOOLONG, ELOOP, EEXIST, EAGAIN, ENOLCK, EINVAL, EPIPE,
                          ENXIO,  EISDIR, ETXTBSY, EBUSY, ENOTEMPTY, ESTALE, EXDEV, EINTR};

// A failure of every kind, with the parts its words fill in: a recipe's fault where the reason is
// about a recipe, each with a word quoted from the recipe and numbers.
Failure Example(Action action, Reason reason, RecipeFault fault = RecipeFault::kCrownCount) {
  Failure failure = OwnFailure(action, "/1/2", reason, 7, "5");
  failure.file.assign(1, '6');  // (assigning a literal here trips a false -Wrestrict in GCC 12)
  if (reason == Reason::kSystem) failure.error = ENOSPC;
  if (reason == Reason::kDamagedRecipe || reason == Reason::kBreaksRecipeRules) {
    failure.detail.clear();
    failure.recipe = {.fault = fault, .line = 4, .column = 3, .number = 64, .secondNumber = 9, .word = "drawn"};
  }
  return failure;
}

// Every action with every reason, and every fault of a recipe, reads as a whole sentence in both
// languages: nothing left to fill in, and the Russian all Russian but for the names and the words
// of the recipe it quotes.
TEST(FailureWords, EveryFailureHasWholeWordsInBothLanguages) {
  for (int a = 0; a <= static_cast<int>(kLastAction); ++a) {
    for (int r = 0; r <= static_cast<int>(kLastReason); ++r) {
      for (int f = 1; f <= static_cast<int>(kLastRecipeFault); ++f) {
        const auto reason = static_cast<Reason>(r);
        if (f > 1 && reason != Reason::kDamagedRecipe && reason != Reason::kBreaksRecipeRules) break;
        const Failure failure = Example(static_cast<Action>(a), reason, static_cast<RecipeFault>(f));
        const std::string english = InEnglish(failure), russian = InRussian(failure);
        SCOPED_TRACE("action " + std::to_string(a) + ", reason " + std::to_string(r) + ", fault " + std::to_string(f) +
                     ": " + english);
        EXPECT_EQ(english.find_first_of("{}"), std::string::npos);
        EXPECT_EQ(russian.find_first_of("{}"), std::string::npos) << russian;
        EXPECT_EQ(plant::testing::LatinWordsIn(russian), "") << russian;
        EXPECT_EQ(plant::testing::LatinWordsIn(FramedInRussian(Interrupted::kReplay, failure)), "");
      }
    }
  }
  for (const int error : kErrorsMet) {
    EXPECT_TRUE(HasRussianWords(error)) << std::strerror(error);
  }
}

// A recipe's fault is said with its line, its numbers and the word it quotes, cut short and shown
// safely, in both languages.
TEST(FailureWords, ARecipesFaultNamesItsLineAndWord) {
  const struct {
    RecipeProblem problem;
    std::string english, russian;
  } cases[] = {
      {{.fault = RecipeFault::kOtherVersion, .number = 1, .word = "2"},
       "The recipe is version \"2\", and this program reads version 1 only.",
       "Рецепт версии \"2\", а эта программа читает только версию 1."},
      {{.fault = RecipeFault::kCharacterNotAscii, .line = 5, .column = 7, .number = 0xE9},
       "Recipe line 5: the character U+00E9 at column 7 is not printable ASCII.",
       "Строка 5 рецепта: символ U+00E9 в столбце 7 — не печатный символ ASCII."},
      {{.fault = RecipeFault::kUnknownLine, .line = 4, .word = std::string(41, 'w')},
       "Recipe line 4: no recipe line begins with \"" + std::string(40, 'w') + "...\".",
       "Строка 4 рецепта: ни одна строка рецепта не начинается с \"" + std::string(40, 'w') + "...\"."},
      {{.fault = RecipeFault::kByteNotAscii, .line = 6, .column = 1, .word = std::string(1, '\x1b')},
       "Recipe line 6: the byte \"\\x1B\" at column 1 is not printable ASCII.",
       "Строка 6 рецепта: байт \"\\x1B\" в столбце 1 — не печатный символ ASCII."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InEnglish(c.problem), c.english);
    EXPECT_EQ(InRussian(c.problem), c.russian);
  }
  const Failure replay = RecipeFailure(Action::kReplayPicture, "p.png", Reason::kDamagedRecipe, cases[0].problem);
  EXPECT_EQ(InRussian(replay), "Рисунок p.png несёт повреждённый рецепт: " + cases[0].russian);
}

// A link's fault is said of the link's own parts, its canvas or a press, with the recipe's words for
// what is wrong there, in both languages.
TEST(FailureWords, ALinksFaultNamesItsPart) {
  const struct {
    RecipeProblem problem;
    std::string english, russian;
  } cases[] = {
      {{.fault = RecipeFault::kCrownCount, .line = 3, .linkPart = LinkPart::kPress, .word = "2.5"},
       "The link's press 3: the crown count \"2.5\" is not a whole number of at least 1 in its shortest form.",
       "Нажатие 3 в ссылке: число крон \"2.5\" — не целое число от 1, записанное кратчайшим образом."},
      {{.fault = RecipeFault::kCanvasScaleRange, .number = 64, .linkPart = LinkPart::kCanvas, .word = ""},
       "The link's canvas: the canvas breaks a rule (--scale takes a number from 0.1 to 64).",
       "Холст в ссылке: холст нарушает правило: масштаб — число от 0,1 до 64."},
      {{.fault = RecipeFault::kLinkCharacterNotAscii, .number = 0xE9, .word = ""},
       "The link holds a character that is not ASCII (U+00E9).", "В ссылке есть символ не из ASCII (U+00E9)."},
      {{.fault = RecipeFault::kLinkUnknownField, .word = "zoom"}, "The link has an unknown field \"zoom\".",
       "В ссылке неизвестное поле \"zoom\"."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InEnglish(c.problem), c.english);
    EXPECT_EQ(InRussian(c.problem), c.russian);
    EXPECT_EQ(plant::testing::LatinWordsIn(InRussian(c.problem)), "");
  }
}

// The window and the page frame a failure by what it interrupted, with the failure as a sentence
// of its own: from a capital, to a full stop.
TEST(FailureWords, AFailureIsFramedByWhatItInterrupted) {
  EXPECT_EQ(FramedInRussian(Interrupted::kDrawing, OwnFailure(Action::kDraw, {}, Reason::kOutOfMemory)),
            "Рисунок прерван.\nНе хватает памяти.");
  EXPECT_EQ(FramedInRussian(Interrupted::kReplay, OwnFailure(Action::kReadPicture, "x.png", Reason::kNotPng)),
            "Рисунок не перерисован.\nНе удалось прочитать x.png: это не файл PNG.");
  EXPECT_EQ(FramedInRussian(Interrupted::kSaving, SystemFailure(Action::kWriteStandardOutput, {}, ENOSPC)),
            "Рисунок не сохранён.\nНе удалось записать в стандартный вывод: на диске нет места.");
  EXPECT_EQ(FramedInRussian(Interrupted::kRecipe, RecipeFailure(Action::kKeepRecipe, {}, Reason::kBreaksRecipeRules,
                                                               {.fault = RecipeFault::kTooManyPresses, .line = 9,
                                                                .number = 100000})),
            "Рисунок сохранён без рецепта: plant-render --replay его не повторит.\nРецепт рисунка не сохранить: он "
            "нарушает правило, по которому читаются рецепты: Строка 9 рецепта: в рецепте больше 100000 нажатий.");
  EXPECT_EQ(InterruptedInRussian(Interrupted::kDrawing), "Рисунок прерван.");
  EXPECT_EQ(plant::testing::LatinWordsIn(StillDrawingInRussian()), "");
}

// What the renderer says is what it said before the failures had their structure, and a path from
// outside is shown as an answer is: no byte of it reaches a terminal as a control.
TEST(FailureWords, EnglishAsTheRendererSaysIt) {
  Failure tipFile = SystemFailure(Action::kWriteTipFile, "/tmp/plant-Tfs7b3", EFBIG);
  tipFile.file = "VELMX1.VBP";
  const struct {
    Failure failure;
    std::string english, russian;
  } cases[] = {
      {tipFile, "Cannot write VELMX1.VBP in /tmp/plant-Tfs7b3: File too large",
       "Не удалось записать VELMX1.VBP в /tmp/plant-Tfs7b3: файл слишком велик"},
      {SystemFailure(Action::kMakeScratchDirectory, "/nonexistent", ENOENT),
       "Cannot make a scratch directory in /nonexistent: No such file or directory",
       "Не удалось создать рабочий каталог в /nonexistent: нет такого файла или каталога"},
      {OwnFailure(Action::kReplayPicture, "p.png", Reason::kNotDrawnAsRecorded, 2),
       "p.png carries a damaged recipe: press 2 did not draw as recorded",
       "Рисунок p.png несёт повреждённый рецепт: нажатие 2 рисуется не так, как записано"},
      {SystemFailure(Action::kWriteOutput, "x\x1b]0;title\a.png", EACCES), "Cannot write x\\x1B]0;title\\x07.png: Permission denied",
       "Не удалось записать x\\x1B]0;title\\x07.png: нет прав доступа"},
      {OwnFailure(Action::kReplayPicture, "p.png", Reason::kNoRecipe),
       "p.png carries no plant recipe: only pictures made by plant or plant-render can be replayed",
       "Рисунок p.png не несёт рецепта: повторить можно только рисунки программ plant и plant-render"},
      {SystemFailure(Action::kWriteStandardOutput, {}, ENOSPC), "cannot write to standard output: No space left on device",
       "не удалось записать в стандартный вывод: на диске нет места"},
      // An error number the table does not know keeps the system's words.
      {SystemFailure(Action::kWriteOutput, "/x", EPROTO), "Cannot write /x: " + std::string(std::strerror(EPROTO)),
       "Не удалось записать /x: " + std::string(std::strerror(EPROTO))},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InEnglish(c.failure), c.english);
    EXPECT_EQ(InRussian(c.failure), c.russian);
    EXPECT_STREQ(Failed(c.failure).what(), c.english.c_str());
  }
}

}  // namespace
}  // namespace plant
