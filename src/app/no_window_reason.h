#pragma once

#include <QStringList>

#include <string>

// Why the window could not open, as one line for standard error, read from the messages Qt gave while
// it tried its platform plugins: a plugin that is not installed is named, with those that are;
// otherwise no display could be reached.
std::string NoWindowReason(const QStringList& qtMessages);
