#include "failure/failure_words.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "failure/shown_text.h"

namespace plant {
namespace {

struct ActionWords {
  Action action;
  std::string_view english, russian;  // "{path}", "{file}" and "{reason}" are filled in
};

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
    {Action::kDraw, "{reason}", "{reason}"},
};

struct ReasonWords {
  Reason reason;
  std::string_view english, russian;  // "{number}" and "{detail}" are filled in
};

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
    {Reason::kProgramFault, "a fault of the program: {detail}", "ошибка в программе: {detail}"},
};

// Each row sits at its own enumerator's place, and the last enumerator has the last row, so that no
// action or reason goes without words.
template <class Row, std::size_t kSize, class Key>
constexpr bool OneRowEach(const Row (&rows)[kSize], Key Row::*key, Key last) {
  for (std::size_t i = 0; i < kSize; ++i) {
    if (static_cast<std::size_t>(rows[i].*key) != i) return false;
  }
  return kSize == static_cast<std::size_t>(last) + 1;
}
static_assert(OneRowEach(kActionWords, &ActionWords::action, Action::kDraw));
static_assert(OneRowEach(kReasonWords, &ReasonWords::reason, Reason::kProgramFault));

struct SystemWords {
  int error;
  std::string_view russian;  // the English is the system's own
};

constexpr SystemWords kSystemWordsInRussian[] = {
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

enum class Language { kEnglish, kRussian };

std::string_view Pick(Language language, std::string_view english, std::string_view russian) {
  return language == Language::kEnglish ? english : russian;
}

// The pattern with every "{name}" of these names replaced by its value.
std::string Filled(std::string_view pattern, std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  std::string text;
  for (std::size_t at = 0; at < pattern.size();) {
    bool replaced = false;
    for (const auto& [name, value] : values) {
      if (pattern.compare(at, name.size(), name) == 0) {
        text += value;
        at += name.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) text += pattern[at++];
  }
  return text;
}

std::string SystemWords(int error, Language language) {
  if (language == Language::kRussian) {
    for (const auto& [known, russian] : kSystemWordsInRussian) {
      if (known == error) return std::string(russian);
    }
  }
  return std::strerror(error);
}

std::string Worded(const Failure& failure, Language language) {
  const auto action = static_cast<std::size_t>(failure.action);
  const auto reasonIndex = static_cast<std::size_t>(failure.reason);
  const ReasonWords& reasonWords = kReasonWords[reasonIndex];
  const std::string reason =
      failure.reason == Reason::kSystem
          ? SystemWords(failure.error, language)
          : Filled(Pick(language, reasonWords.english, reasonWords.russian),
                   {{"{number}", std::to_string(failure.number)}, {"{detail}", ShownSafely(failure.detail)}});
  const ActionWords& actionWords = kActionWords[action];
  return Filled(Pick(language, actionWords.english, actionWords.russian),
                {{"{path}", ShownSafely(failure.path)}, {"{file}", ShownSafely(failure.file)}, {"{reason}", reason}});
}

}  // namespace

std::string InEnglish(const Failure& failure) { return Worded(failure, Language::kEnglish); }
std::string InRussian(const Failure& failure) { return Worded(failure, Language::kRussian); }

bool HasRussianWords(int error) {
  for (const auto& words : kSystemWordsInRussian) {
    if (words.error == error) return true;
  }
  return false;
}

Failed::Failed(Failure failure) : failure_(std::move(failure)), english_(InEnglish(failure_)) {}

}  // namespace plant
