#include "app/answer_dialog.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <limits>

std::optional<QString> AskForAnswer(QWidget* parent, const QString& typed) {
  const QPointer<QInputDialog> dialog = new QInputDialog(parent);
  dialog->setWindowTitle(QString::fromUtf8("Количество итераций:"));
  dialog->setLabelText(QString::fromUtf8("Ввод количества выполняемых итераций при формировании рисунка:"));
  dialog->setInputMode(QInputDialog::TextInput);
  dialog->setTextEchoMode(QLineEdit::Normal);
  dialog->setOkButtonText(QString::fromUtf8("ОК"));  // Qt's Russian translation keeps the Latin "OK"
  QLineEdit* edit = dialog->findChild<QLineEdit*>();
  if (edit) {
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setText(typed);
    // Selected once shown: showing the dialog would otherwise move the cursor to the end.
    QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
  }
  const bool accepted = dialog->exec() == QDialog::Accepted;
  if (!dialog) return std::nullopt;  // deleted with its parent while it was open
  std::optional<QString> answer;
  if (accepted) answer = dialog->textValue();
  delete dialog;
  return answer;
}
