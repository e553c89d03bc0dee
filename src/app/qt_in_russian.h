#pragma once

#include <QAbstractProxyModel>

// The program's own words are Russian, so Qt's are too (the dialogs' ОК and Отмена, the save
// dialog), whatever the user's locale: Qt's Russian translations, with the few words they leave in
// English or in Latin letters (the standard "OK" button, the file types "Folder" and "File") given
// here, and Russian as the default locale, in which the save dialog names the types of files.
// Call once the application exists.
void SpeakRussian();

// Qt's own file dialog shows sizes and dates in the system's locale, not the default one: seen
// through this model (QFileDialog::setProxyModel, which takes it), they are Russian too.
QAbstractProxyModel* NewFileListInRussian();
