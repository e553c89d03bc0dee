#include "failure/failure_words.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace plant {
namespace {

constexpr Action kLastAction = Action::kDraw;
constexpr Reason kLastReason = Reason::kProgramFault;

// Every error number the program's own faults and tests meet, and those a save or a scratch file
// can plausibly meet.
const int kErrorsMet[] = {ENOSPC, EDQUOT, EFBIG,  EACCES, EPERM, EROFS,  ENOENT,     ENOTDIR, EIO,    EMFILE,
                          ENFILE, ENOMEM, ENAMETOOLONG, ELOOP, EEXIST, EAGAIN, ENOLCK, EINVAL, EPIPE,
                          ENXIO,  EISDIR, ETXTBSY, EBUSY, ENOTEMPTY, ESTALE, EXDEV, EINTR};

Failure Example(Action action, Reason reason) {
  Failure failure = OwnFailure(action, "/1/2", reason, 7, "5");
  failure.file.assign(1, '6');  // (assigning a literal here trips a false -Wrestrict in GCC 12)
  if (reason == Reason::kSystem) failure.error = ENOSPC;
  return failure;
}

// Every action with every reason reads as a whole sentence in both languages: nothing left to fill
// in, and the Russian all Russian but for the names, numbers and details it quotes.
TEST(FailureWords, EveryFailureHasWholeWordsInBothLanguages) {
  for (int a = 0; a <= static_cast<int>(kLastAction); ++a) {
    for (int r = 0; r <= static_cast<int>(kLastReason); ++r) {
      const Failure failure = Example(static_cast<Action>(a), static_cast<Reason>(r));
      const std::string english = InEnglish(failure);
      std::string russian = InRussian(failure);
      for (const std::string name : {"plant-render", "plant", "PNG"}) {  // names stay as they are
        for (std::size_t at; (at = russian.find(name)) != std::string::npos;) russian.erase(at, name.size());
      }
      SCOPED_TRACE("action " + std::to_string(a) + ", reason " + std::to_string(r) + ": " + english);
      EXPECT_EQ(english.find_first_of("{}"), std::string::npos);
      EXPECT_EQ(russian.find_first_of("{}abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos)
          << russian;
    }
  }
  for (const int error : kErrorsMet) {
    EXPECT_TRUE(HasRussianWords(error)) << std::strerror(error);
  }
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
