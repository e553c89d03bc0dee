/*
 * Checks that InRussian rewrites the program's English failure messages in Russian. The opening
 * phrase, such as "Cannot write" or "Cannot read", is mapped to its Russian form. The reason after
 * the colon is also mapped, whether it comes from strerror or is one of the program's own phrases.
 * A reason it does not know keeps its English words after a translated opening, as the EXDEV case
 * shows. A message it does not know at all is returned unchanged. The second test checks, for many
 * errno values, that no Latin letter is left in the reason.
 */
#include "app/russian_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Every kind of failure the drawing can report, in Russian; an unknown reason keeps its own words.
TEST(InRussian, EveryKindOfFailure) {
  // The English reasons come from strerror at run time, so the test matches the wording of
  // whichever C library it runs on.
  const std::string full = std::strerror(ENOSPC), denied = std::strerror(EACCES), large = std::strerror(EFBIG);
  const struct {
    std::string english, russian;
  } cases[] = {
      {"Cannot write VELMX1.VBP in /tmp/plant-abc123: " + full,
       "Не удалось записать VELMX1.VBP в /tmp/plant-abc123: на диске нет места"},
      {"Cannot write VELMY2.VBP in /tmp/plant-abc123: " + large,
       "Не удалось записать VELMY2.VBP в /tmp/plant-abc123: файл слишком велик"},
      {"Cannot make a scratch directory in /nonexistent: " + std::string(std::strerror(ENOENT)),
       "Не удалось создать рабочий каталог в /nonexistent: нет такого файла или каталога"},
      {"Cannot make a scratch directory in /root: " + denied,
       "Не удалось создать рабочий каталог в /root: нет прав доступа"},
      {"Cannot read VELMX2.VBP in /tmp/plant-abc123: the file is gone",
       "Не удалось прочитать VELMX2.VBP в /tmp/plant-abc123: файл удалён"},
      {"Cannot read VELMX1.VBP in /tmp/plant-abc123: the file was replaced by a symbolic link",
       "Не удалось прочитать VELMX1.VBP в /tmp/plant-abc123: файл подменён символической ссылкой"},
      {"Cannot read VELMY1.VBP in /tmp/plant-abc123: record 7 is past the end of the file",
       "Не удалось прочитать VELMY1.VBP в /tmp/plant-abc123: запись 7 лежит за концом файла"},
      {"Cannot delete VELMX1.VBP in /tmp/plant-abc123: it was never written",
       "Не удалось удалить VELMX1.VBP в /tmp/plant-abc123: он не был записан"},
      {"Cannot remove the scratch directory /tmp/plant-abc123: " + std::string(std::strerror(ENOTEMPTY)),
       "Не удалось удалить рабочий каталог /tmp/plant-abc123: каталог не пуст"},
      {"Cannot write /home/u/pipe.png: it is not a regular file", "Не удалось записать /home/u/pipe.png: это не обычный файл"},
      {"Cannot write /tmp/x.png: " + std::string(std::strerror(EXDEV)), "Не удалось записать /tmp/x.png: " + std::string(std::strerror(EXDEV))},
      {"something new", "something new"},
  };
  // On failure, prints the English input so the failing case can be found.
  for (const auto& c : cases) EXPECT_EQ(InRussian(c.english), c.russian) << c.english;
}

// Whatever keeps a picture from being saved, the reason is said in Russian.
TEST(InRussian, ReasonsASaveMeets) {
  // Errors that writing a file can plausibly meet, from a full disk or quota to a stale handle or
  // broken pipe.
  for (int error : {ENOSPC, EDQUOT, EFBIG, EACCES, EPERM, EROFS, ENOENT, ENOTDIR, EIO, ENAMETOOLONG, ELOOP, ENXIO, EISDIR,
                    ETXTBSY, EBUSY, ESTALE, EPIPE}) {
    const std::string russian = InRussian(std::string("Cannot write /x.png: ") + std::strerror(error));
    // The path "/x.png" has no colon, so the first ": " is the one that ends the translated
    // opening, and the reason is everything after it.
    const std::string reason = russian.substr(russian.find(": ") + 2);
    // Only ASCII Latin letters are searched for. An English reason that was left untranslated
    // fails here, while Cyrillic text passes.
    EXPECT_EQ(reason.find_first_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos)
        << std::strerror(error) << " became " << russian;
  }
}

}  // namespace
