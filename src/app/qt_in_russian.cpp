#include "app/qt_in_russian.h"

#include <QCoreApplication>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <array>
#include <cstring>

namespace {

class MissingWords : public QTranslator {
 public:
  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    struct Word {
      const char* context;
      const char* source;
      const char* russian;
    };
    // Qt's Russian translation keeps "OK" in Latin letters, and has none for the file types its
    // file dialog names in Qt 6.
    static constexpr std::array kWords{
        Word{"QPlatformTheme", "OK", "ОК"},
        Word{"QAbstractFileIconProvider", "Folder", "Папка"},
        Word{"QAbstractFileIconProvider", "File", "Файл"},
        Word{"QAbstractFileIconProvider", "Drive", "Диск"},
        Word{"QAbstractFileIconProvider", "Shortcut", "Ярлык"},
        Word{"QAbstractFileIconProvider", "Unknown", "Неизвестно"},
    };
    for (const Word& word : kWords) {
      if (std::strcmp(source, word.source) == 0 && std::strcmp(context, word.context) == 0) return QString::fromUtf8(word.russian);
    }
    return QTranslator::translate(context, source, disambiguation, n);
  }
  bool isEmpty() const override { return false; }
};

// A size as Russian speakers write it, in the units of 1024 Qt counts in: "2 Б", "13,2 КБ". Qt's
// Russian locale writes its units in Latin letters ("KiB").
QString SizeInRussian(qint64 bytes) {
  static constexpr std::array kUnits{"Б", "КБ", "МБ", "ГБ", "ТБ", "ПБ", "ЭБ"};
  double size = static_cast<double>(bytes);
  std::size_t unit = 0;
  while (size >= 1024 && unit + 1 < kUnits.size()) {
    size /= 1024;
    ++unit;
  }
  const QString number = unit == 0 ? QLocale().toString(bytes) : QLocale().toString(size, 'f', 1);
  return number + ' ' + QString::fromUtf8(kUnits[unit]);
}

// The file dialog's list as its file system model gives it, but for the sizes and the dates.
class FileListInRussian : public QIdentityProxyModel {
 public:
  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || files == nullptr || (index.column() != kSize && index.column() != kDate)) {
      return QIdentityProxyModel::data(index, role);
    }
    const QModelIndex file = mapToSource(index);
    if (index.column() == kDate) return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
    return files->isDir(file) ? QString() : SizeInRussian(files->size(file));
  }

 private:
  // QFileSystemModel's columns.
  static constexpr int kSize = 1;
  static constexpr int kDate = 3;
};

}  // namespace

void SpeakRussian() {
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  // Owned by the application, and gone with it.
  auto* qtInRussian = new QTranslator(QCoreApplication::instance());
  if (qtInRussian->load("qtbase_ru", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qtInRussian);
  }
  QCoreApplication::installTranslator(new MissingWords);  // installed last, so asked first
}

QAbstractProxyModel* NewFileListInRussian() { return new FileListInRussian; }
