#include "app/qt_in_russian.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>

namespace {

class CyrillicOk : public QTranslator {
 public:
  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    if (std::strcmp(source, "OK") == 0 && std::strcmp(context, "QPlatformTheme") == 0) return QString::fromUtf8("ОК");
    return QTranslator::translate(context, source, disambiguation, n);
  }
  bool isEmpty() const override { return false; }
};

}  // namespace

void SpeakRussian() {
  // Owned by the application, and gone with it.
  auto* qtInRussian = new QTranslator(QCoreApplication::instance());
  if (qtInRussian->load("qtbase_ru", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qtInRussian);
  }
  QCoreApplication::installTranslator(new CyrillicOk);  // installed last, so asked first
}
