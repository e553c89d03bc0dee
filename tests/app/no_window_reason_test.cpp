/*
 * Checks that NoWindowReason turns the messages Qt prints while it fails to open a window into one
 * line for the user. Each case feeds a list of messages, always ending with Qt's closing message,
 * and compares the exact text returned. The cases cover an unreachable display, a missing plugin,
 * both at once, and several missing plugins.
 */
#include "app/no_window_reason.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Qt's closing message, which lists the plugins it has; the expected lines repeat that list,
// "minimal, offscreen, xcb", after QT_QPA_PLATFORM.
const char kQtGivesUp[] =
    "This application failed to start because no Qt platform plugin could be initialized. Reinstalling the "
    "application may fix this problem.\n\nAvailable platform plugins are: minimal, offscreen, xcb.\n";

// What Qt 6 says on the way, as the window's start holds it back, and the one line said instead.
TEST(NoWindowReason, NamesAMissingPluginElseTheMissingDisplay) {
  // The two fields pair the messages in the order Qt prints them with the full line expected back,
  // trailing newline included.
  const struct {
    QStringList qtMessages;
    std::string said;
  } cases[] = {
      {{"could not connect to display ", "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.",
        kQtGivesUp},
       "plant: needs a display to open its window, and none could be reached; plant-render draws without one\n"},
      {{"Could not find the Qt platform plugin \"wayland\" in \"\"", kQtGivesUp},
       "plant: cannot open its window: Qt's platform plugin \"wayland\" is not installed (the package qt6-wayland "
       "brings Qt's Wayland plugins); QT_QPA_PLATFORM can name one that is: minimal, offscreen, xcb\n"},
      {{"Could not find the Qt platform plugin \"wayland\" in \"\"", "could not connect to display ",
        "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.", kQtGivesUp},
       "plant: cannot open its window: Qt's platform plugin \"wayland\" is not installed (the package qt6-wayland "
       "brings Qt's Wayland plugins), and no display could be reached through \"xcb\"; plant-render draws without "
       "one\n"},
      {{"Could not find the Qt platform plugin \"vnc\" in \"\"",
        "Could not find the Qt platform plugin \"\x1b]0;title\x07\" in \"\"", kQtGivesUp},
       "plant: cannot open its window: Qt's platform plugins \"vnc\", \"\\x1B]0;title\\x07\" are not installed; "
       "QT_QPA_PLATFORM can name one that is: minimal, offscreen, xcb\n"},
  };
  // On failure, prints the case's messages joined by " | " to show which case failed.
  for (const auto& c : cases) EXPECT_EQ(NoWindowReason(c.qtMessages), c.said) << c.qtMessages.join(" | ").toStdString();
}

}  // namespace
