#pragma once

#include <QString>
#include <QWidget>

#include <optional>

// Asks for the number of crowns, with the dialog's own title and prompt, and takes the answer whole
// (a line edit otherwise keeps only its first 32767 characters). After an answer that was not a
// number, `typed` is put back in the field, selected, so that retyping it costs one keystroke.
// Nothing if the dialog was cancelled, or went with its parent while it was open.
std::optional<QString> AskForAnswer(QWidget* parent, const QString& typed = {});
