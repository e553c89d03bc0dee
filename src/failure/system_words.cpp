/*
 * Russian words for a system error number come from one fixed table, searched in order. A number
 * the table lacks gives nothing, so the caller can fall back on the system's own words.
 */
#include "failure/system_words.h"

#include <cerrno>

namespace plant {
namespace {

struct ErrorWords {
  int error;
  std::string_view russian;  // the English is the system's own
};

// Rows are searched in order and the first match wins. If two of these macros shared one value on
// some platform, the earlier row's words would be given.
constexpr ErrorWords kErrorsInRussian[] = {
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
    {EAGAIN, "ресурс временно недоступен"},
    {ENOLCK, "нет свободных блокировок"},
    {EINVAL, "недопустимый аргумент"},
    {EPIPE, "канал закрыт"},
    {ENXIO, "нет такого устройства или адреса"},
    {ENODEV, "нет такого устройства"},
    {EISDIR, "это каталог"},
    {ETXTBSY, "файл занят"},
    {EBUSY, "устройство или ресурс занято"},
    {ENOTEMPTY, "каталог не пуст"},
    {ESTALE, "файл на сетевом диске устарел"},
    {EXDEV, "ссылка между разными файловыми системами"},
    {EMLINK, "слишком много ссылок"},
    {EINTR, "вызов прерван"},
    {EOPNOTSUPP, "операция не поддерживается"},
    {EOVERFLOW, "значение слишком велико"},
    {ETIMEDOUT, "время ожидания истекло"},
    {ECONNRESET, "соединение сброшено"},
    {ENOTCONN, "нет соединения"},
    {EBADF, "неверный дескриптор файла"},
};

}  // namespace

std::optional<std::string_view> SystemErrorInRussian(int error) {
  // A linear scan of the 35 rows: ENOMEM, for example, matches the twelfth row and returns "не
  // хватает памяти".
  for (const auto& [known, russian] : kErrorsInRussian) {
    if (known == error) return russian;
  }
  // Zero, a negative number and any unlisted error number all end up here.
  return std::nullopt;
}

}  // namespace plant
