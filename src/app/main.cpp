#include <QApplication>
#include <QCommandLineParser>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/no_window_reason.h"
#include "app/qt_in_russian.h"
#include "failure/failure_words.h"
#include "press/option_rules.h"
#include "press/stop_on_signals.h"
#include "press/version.h"

namespace {


// --help and --version need no display, so they are answered before the GUI is brought up.
bool AsksOnlyForText(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    for (const char* option : {"-h", "--help", "--help-all", "-v", "--version"}) {
      if (std::strcmp(argv[i], option) == 0) return true;
    }
  }
  return false;
}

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

const QCommandLineOption kClockOption("clock", "Freeze the clock at SECONDS since midnight, for reproducible pictures.",
                                      "SECONDS");

void DescribeOptions(QCommandLineParser& parser) {
  parser.setApplicationDescription(
      "Draws a plant dot by dot. Press СТАРТ and say how many crowns to grow.\n\n"
      "Exit status: 0 when the window was closed, 1 when it cannot open (no display to reach, or no Qt\n"
      "platform plugin for it), 2 on bad usage (for example a --clock that is not seconds since\n"
      "midnight). A signal that ends a process ends this one too, once a running drawing has stopped\n"
      "and removed its scratch files.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption(kClockOption);
}

// What is wrong with the command line, in the words the renderer uses too; empty if nothing.
std::string UsageProblem(const QCommandLineParser& parser, bool parsed, const QStringList& arguments) {
  if (!parser.unknownOptionNames().isEmpty()) {
    const QString name = parser.unknownOptionNames().first();
    return plant::UnknownOptionWords(((name.size() == 1 ? "-" : "--") + name).toStdString());
  }
  if (!parsed) {  // the one option that takes a value was given without it
    return plant::MissingValueWords("--" + kClockOption.names().first().toStdString(), kClockOption.valueName().toStdString());
  }
  if (!parser.positionalArguments().isEmpty()) return plant::UnknownOptionWords(parser.positionalArguments().first().toStdString());
  if (parser.values(kClockOption).size() > 1) return plant::RepeatedOptionWords("--clock");
  for (const char* flag : {"help", "version"}) {
    if (arguments.count(QString("--") + flag) + arguments.count(QString("-") + flag[0]) > 1) {
      return plant::RepeatedOptionWords(std::string("--") + flag);
    }
  }
  return {};
}

// The options, read before the window is brought up, so that bad usage is said with status 2
// whether or not there is a display; nothing if the program is to end with `status`.
std::optional<Form1::Options> ReadOptions(const QStringList& arguments, int& status) {
  QCommandLineParser parser;
  DescribeOptions(parser);
  status = 2;
  const bool parsed = parser.parse(arguments);
  if (const std::string problem = UsageProblem(parser, parsed, arguments); !problem.empty()) {
    std::fprintf(stderr, "plant: %s\nTry 'plant --help'.\n", problem.c_str());
    return std::nullopt;
  }
  Form1::Options options;
  if (parser.isSet(kClockOption)) {
    const plant::Checked<float> clock = plant::ParseClock(parser.value(kClockOption).toStdString());
    if (!clock.value) {
      std::fprintf(stderr, "plant: %s\n", clock.refusal.c_str());
      return std::nullopt;
    }
    options.frozenClock = clock.value;
  }
  status = 0;
  return options;
}

// The command line as Qt reads it, the program named "plant" however it was started, so that the
// help's usage line names the program and not the path it was started by.
QStringList Arguments(int argc, char* argv[]) {
  QStringList arguments = {"plant"};
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

void NameTheApplication() {
  QCoreApplication::setApplicationName("plant");
  QCoreApplication::setApplicationVersion(QString::fromUtf8(plant::kVersion.data(), plant::kVersion.size()));
}

// --help and --version: the text on standard output, without bringing up the GUI.
int AnswerWithText(int argc, char* argv[]) {
  // Qt's help names the program by its first argument: "plant", however it was started.
  char name[] = "plant";
  std::vector<char*> named(argv, argv + argc);
  named[0] = name;
  int count = argc;
  QCoreApplication application(count, named.data());
  NameTheApplication();
  int status = 0;
  if (!ReadOptions(Arguments(argc, argv), status)) return status;
  QCommandLineParser parser;
  DescribeOptions(parser);
  parser.parse(Arguments(argc, argv));
  // Written here rather than by QCommandLineParser::process, which exits with 0 even when
  // standard output cannot take the text.
  const QString text = parser.isSet("version") ? "plant " + QCoreApplication::applicationVersion() + "\n" : parser.helpText();
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
  if (std::ferror(stdout) || std::fclose(stdout) != 0) {
    const plant::Failure failure = plant::SystemFailure(plant::Action::kWriteStandardOutput, {}, errno);
    std::fprintf(stderr, "plant: %s\n", plant::InEnglish(failure).c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  // First, before any other thread exists: a signal that would end the process stops the drawing,
  // which removes its scratch files, and then ends the process as the signal would have.
  std::optional<plant::StopOnSignals> signalStop;
  try {
    signalStop.emplace();
    signalStop->StartWaiting();  // the window can always be drawing
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "plant: %s\n", failure.what());
    return 1;
  }

  if (AsksOnlyForText(argc, argv)) return AnswerWithText(argc, argv);
  int status = 0;
  const std::optional<Form1::Options> options = ReadOptions(Arguments(argc, argv), status);
  if (!options) return status;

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
