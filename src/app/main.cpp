#include <QApplication>

#include <unistd.h>

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/main_window.h"
#include "app/no_window_reason.h"
#include "app/qt_in_russian.h"
#include "failure/failure_words.h"
#include "press/command_line.h"
#include "press/option_rules.h"
#include "press/stop_on_signals.h"
#include "press/version.h"

namespace {

// While the GUI is brought up, Qt's own messages are held back: if no platform plugin can start (no
// display to reach, or the plugin asked for is not installed), Qt would list them and abort; the
// program says instead in one line what is missing, and exits with status 1. Otherwise the messages
// are passed on as they would have been.
class NoDisplayIsSaid {
 public:
  NoDisplayIsSaid() { previous_ = qInstallMessageHandler(&NoDisplayIsSaid::Hold); }
  ~NoDisplayIsSaid() {
    qInstallMessageHandler(previous_);
    for (const Held& message : held_) {
      const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
      previous_(message.type, context, message.text);
    }
    held_.clear();
  }
  NoDisplayIsSaid(const NoDisplayIsSaid&) = delete;
  NoDisplayIsSaid& operator=(const NoDisplayIsSaid&) = delete;

 private:
  struct Held {
    QtMsgType type;
    std::string category;
    QString text;
  };

  static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg && text.contains("platform plugin")) {
      QStringList said;
      for (const Held& message : held_) said << message.text;
      said << text;
      std::fputs(NoWindowReason(said).c_str(), stderr);
      _exit(1);  // in the middle of Qt's start: nothing there may be torn down
    }
    if (type == QtFatalMsg) {
      previous_(type, context, text);
      return;
    }
    held_.push_back({type, context.category ? context.category : "default", text});
  }

  static inline QtMessageHandler previous_ = nullptr;
  static inline std::vector<Held> held_;
};

constexpr const char* kDescription = "Draws a plant dot by dot. Press СТАРТ and say how many crowns to grow.";

constexpr const char* kFooter =
    "Exit status: 0 when the window was closed, 1 when it cannot open (no display to reach, or no Qt\n"
    "platform plugin for it), 2 on bad usage (for example a --clock that is not seconds since\n"
    "midnight). A signal that ends a process ends this one too, once a running drawing has stopped\n"
    "and removed its scratch files.";

// The options, read by the policy the renderer reads its own by and before Qt is brought up, so
// that help, version and bad usage need no display: the options, or the exit.
std::variant<Form1::Options, plant::CommandLineExit> ReadOptions(int argc, const char* const argv[]) {
  CLI::App app{kDescription, "plant"};
  app.footer(kFooter);
  plant::UseSharedOptions(app, "plant " + std::string(plant::kVersion));
  std::string clock;
  app.add_option("--clock", clock, "Freeze the clock at SECONDS since midnight, for reproducible pictures")
      ->option_text("SECONDS");
  std::string pace;
  app.add_option("--pace", pace, "Show each press growing over SECONDS, at a pace a person can follow")
      ->option_text("SECONDS");
  if (std::optional<plant::CommandLineExit> done = plant::ReadCommandLine(app, argc, argv)) return *done;
  Form1::Options options;
  if (app.count("--pace") > 0) {
    const plant::SecondsRead read = plant::ParseSeconds(pace, "--pace", plant::kFewestPaceSeconds, plant::kMostPaceSeconds);
    if (!read.seconds) return plant::BadUsage("plant", read.refusal);
    options.pace = read.seconds;
  }
  if (app.count("--clock") > 0) {
    const plant::Checked<float> seconds = plant::ParseClock(clock);
    if (!seconds.value) return plant::BadUsage("plant", seconds.refusal);
    options.frozenClock = seconds.value;
  }
  return options;
}

// Help and version on standard output, bad usage on standard error; text that standard output
// cannot take is a failure of its own.
int Said(const plant::CommandLineExit& done) {
  std::fputs(done.text.c_str(), done.status == 0 ? stdout : stderr);
  if (done.status == 0 && (std::ferror(stdout) || std::fclose(stdout) != 0)) {
    const plant::Failure failure = plant::SystemFailure(plant::Action::kWriteStandardOutput, {}, errno);
    std::fprintf(stderr, "plant: %s\n", plant::InEnglish(failure).c_str());
    return 1;
  }
  return done.status;
}

void NameTheApplication() {
  QCoreApplication::setApplicationName("plant");
  QCoreApplication::setApplicationVersion(QString::fromUtf8(plant::kVersion.data(), plant::kVersion.size()));
}

}  // namespace

int main(int argc, char* argv[]) {
  // First, before any other thread exists: a signal that would end the process stops the drawing,
  // which removes its scratch files, and then ends the process as the signal would have.
  std::optional<plant::StopOnSignals> signalStop;
  try {
    signalStop.emplace();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "plant: %s\n", failure.what());
    return 1;
  }

  const auto read = ReadOptions(argc, argv);
  if (const auto* done = std::get_if<plant::CommandLineExit>(&read)) return Said(*done);
  try {
    signalStop->StartWaiting();  // once there is a window: it can always be drawing
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "plant: %s\n", failure.what());
    return 1;
  }
  const Form1::Options* options = std::get_if<Form1::Options>(&read);
  int status = 0;

  std::unique_ptr<QApplication> application;
  {
    const NoDisplayIsSaid noDisplay;
    application = std::make_unique<QApplication>(argc, argv);
  }
  SpeakRussian();
  NameTheApplication();
  QGuiApplication::setDesktopFileName("plant");

  {
    Form1 window(*options);
    signalStop->OnSignal([&window, &signalStop](int) {
      // On the GUI thread, where the drawing is stopped; the dialogs' own event loops run it too.
      QMetaObject::invokeMethod(
          &window, [&window, &signalStop] {
            window.StopDrawing();
            signalStop->RaiseReceived();
          },
          Qt::QueuedConnection);
    });
    window.showMaximized();
    status = application->exec();
    signalStop->OnSignal(nullptr);  // the window goes next
  }
  signalStop->RaiseReceived();  // a signal that came as the window closed
  return status;
}
