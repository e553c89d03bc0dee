/*
 * Translates a failure message from the press into Russian. The message is split at its last ": "
 * into a subject and a reason; a subject opening with a known phrase gets that phrase in Russian,
 * with its first " in " turned into " в ". The reason is matched against the system's text for
 * known error numbers, then against the program's own phrases, then against the record pattern; an
 * unknown reason keeps its English. A message without ": " is treated whole as a reason.
 */
#include "app/russian_failure.h"

#include <cerrno>
#include <cstring>
#include <regex>
#include <utility>

namespace {

// Matched as prefixes of the subject; the first matching entry is used.
const std::pair<const char*, const char*> kBeginnings[] = {
    {"Cannot make a scratch directory in ", "Не удалось создать рабочий каталог в "},
    {"Cannot open the scratch directory ", "Не удалось открыть рабочий каталог "},
    {"Cannot lock the scratch directory ", "Не удалось заблокировать рабочий каталог "},
    {"Cannot use the scratch directory ", "Не удалось использовать рабочий каталог "},
    {"Cannot remove the scratch directory ", "Не удалось удалить рабочий каталог "},
    {"Cannot write ", "Не удалось записать "},
    {"Cannot read ", "Не удалось прочитать "},
    {"Cannot delete ", "Не удалось удалить "},
};

// Compared with std::strerror's text for each number, so a reason matches whatever English this C
// library uses; the first entry with equal text wins.
const std::pair<int, const char*> kSystemReasons[] = {
    {ENOSPC, "на диске нет места"},
    {EDQUOT, "превышена дисковая квота"},
    {EFBIG, "файл слишком велик"},
    {EACCES, "нет прав доступа"},
    {EPERM, "нет разрешения"},
    {EROFS, "файловая система только для чтения"},
    {ENOENT, "нет такого файла или каталога"},
    {ENOTDIR, "это не каталог"},
    {EIO, "ошибка ввода-вывода"},
    {EMFILE, "открыто слишком много файлов"},
    {ENFILE, "в системе открыто слишком много файлов"},
    {ENOMEM, "не хватает памяти"},
    {ENAMETOOLONG, "слишком длинное имя"},
    {ELOOP, "слишком много символических ссылок"},
    {EEXIST, "файл уже существует"},
    {EWOULDBLOCK, "каталог занят другим рисунком"},
    {EINVAL, "недопустимый аргумент"},
    {EPIPE, "канал закрыт"},
    {ENXIO, "нет такого устройства или адреса"},
    {EISDIR, "это каталог"},
    {ETXTBSY, "файл занят"},
    {EBUSY, "устройство или ресурс занято"},
    {ENOTEMPTY, "каталог не пуст"},
    {ESTALE, "файл на сетевом диске устарел"},
};

// Matched whole, not as prefixes: "the file was replaced by a symbolic link" never falls to the
// shorter "the file was replaced".
const std::pair<const char*, const char*> kOwnReasons[] = {
    {"the file is gone", "файл удалён"},
    {"the file was replaced by a symbolic link", "файл подменён символической ссылкой"},
    {"the file was replaced", "файл подменён"},
    {"nothing was written to it yet", "в него ещё ничего не записано"},
    {"it was never written", "он не был записан"},
    {"the record was cut short (is the disk full?)", "запись обрезана (диск переполнен?)"},
    {"the drawing being replayed failed here", "повторяемый рисунок прервался здесь"},
    {"it is not a regular file", "это не обычный файл"},
};

std::string ReasonInRussian(const std::string& reason) {
  for (const auto& [error, russian] : kSystemReasons) {
    if (reason == std::strerror(error)) return russian;
  }
  for (const auto& [english, russian] : kOwnReasons) {
    if (reason == english) return russian;
  }
  // regex_match needs the whole reason to fit: "record -3 does not exist" becomes "запись -3 не
  // существует".
  static const std::regex record(R"(record (-?\d+) (does not exist|is past the end of the file|does not hold a coordinate))");
  std::smatch match;
  if (std::regex_match(reason, match, record)) {
    const std::string what = match[2] == "does not exist"                 ? " не существует"
                             : match[2] == "is past the end of the file" ? " лежит за концом файла"
                                                                           : " не содержит координаты";
    return "запись " + match[1].str() + what;
  }
  return reason;
}

}  // namespace

std::string InRussian(const std::string& failure) {
  std::string subject = failure, reason;
  // The last ": " is taken, so a path holding ": " stays in the subject: "Cannot write a: b: No
  // space left on device" splits into "Cannot write a: b" and the system's reason.
  if (const std::size_t colon = failure.rfind(": "); colon != std::string::npos) {
    subject = failure.substr(0, colon);
    reason = failure.substr(colon + 2);
  }
  for (const auto& [english, russian] : kBeginnings) {
    // rfind at position 0 tests only whether the subject begins with the phrase.
    if (subject.rfind(english, 0) != 0) continue;
    subject = russian + subject.substr(std::strlen(english));
    // A tip file is named with its directory: "VELMX1.VBP in /tmp/plant-XXXXXX".
    if (const std::size_t in = subject.find(" in "); in != std::string::npos) subject.replace(in, 4, " в ");
    break;
  }
  // With no ": ", the whole message is looked up as a reason and otherwise returned unchanged.
  if (reason.empty()) return ReasonInRussian(subject);
  return subject + ": " + ReasonInRussian(reason);
}
