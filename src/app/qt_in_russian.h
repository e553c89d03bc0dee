#pragma once

// The program's own words are Russian, so Qt's are too (the dialogs' ОК and Отмена, the save
// dialog), whatever the user's locale: Qt's Russian translations, with its standard "OK" button,
// which they leave in Latin letters, in Cyrillic. Call once the application exists.
void SpeakRussian();
