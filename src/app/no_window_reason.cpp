/*
 * Turns the messages Qt logged while trying its platform plugins into one line for standard error.
 * The plugin names from "Could not find" messages come first; with none, the line blames an
 * unreachable display. Otherwise it names the missing plugins, points to qt6-wayland when one of
 * them is a Wayland plugin, and then adds either the plugins that were found but reached no
 * display, or Qt's list of installed plugins.
 */
#include "app/no_window_reason.h"

#include <QRegularExpression>

#include "failure/shown_text.h"

namespace {

// The first capture of `pattern` in every message where it matches, shown safely: a plugin's name
// comes from QT_QPA_PLATFORM.
QStringList Captured(const QStringList& messages, const QRegularExpression& pattern) {
  // Names are not de-duplicated: two messages naming the same plugin put it in the list twice.
  QStringList captured;
  for (const QString& message : messages) {
    const QRegularExpressionMatch match = pattern.match(message);
    if (match.hasMatch()) captured << QString::fromStdString(plant::ShownSafely(match.captured(1).toStdString()));
  }
  return captured;
}

QString Quoted(const QStringList& names) {
  // {"xcb", "wayland"} becomes "xcb", "wayland" with the quotes; callers pass only non-empty
  // lists.
  return "\"" + names.join("\", \"") + "\"";
}

}  // namespace

std::string NoWindowReason(const QStringList& qtMessages) {
  static const QRegularExpression kMissing(R"re(^Could not find the Qt platform plugin "(.*)" in ")re");
  static const QRegularExpression kUnreachable(R"re(^Could not load the Qt platform plugin "(.*)" in ".*even though it was found)re");
  // The lazy capture with an optional dot drops Qt's closing period: "Available platform plugins
  // are: xcb, offscreen." captures "xcb, offscreen".
  static const QRegularExpression kInstalled(R"re(Available platform plugins are: ([^\n]*?)\.?\s*$)re");
  const QStringList missing = Captured(qtMessages, kMissing);
  if (missing.isEmpty()) {
    return "plant: needs a display to open its window, and none could be reached; plant-render draws without one\n";
  }
  QString line = "plant: cannot open its window: Qt's platform ";
  line += missing.size() == 1 ? "plugin " + Quoted(missing) + " is" : "plugins " + Quoted(missing) + " are";
  line += " not installed";
  for (const QString& name : missing) {
    if (name.startsWith("wayland")) {
      line += " (the package qt6-wayland brings Qt's Wayland plugins)";
      // The hint is added once, however many Wayland plugins are missing.
      break;
    }
  }
  const QStringList unreachable = Captured(qtMessages, kUnreachable);
  if (!unreachable.isEmpty()) {
    line += ", and no display could be reached through " + Quoted(unreachable) + "; plant-render draws without one";
  } else {
    const QStringList installed = Captured(qtMessages, kInstalled);
    // When several messages list the installed plugins, the last one is named.
    if (!installed.isEmpty()) line += "; QT_QPA_PLATFORM can name one that is: " + installed.last();
  }
  return (line + "\n").toStdString();
}
