#pragma once

#include <functional>
#include <optional>

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QWidget;

namespace orvendel {

// What happens before the window exists: the program's identity, the command
// line, and whether there is a desktop to show a window on.
class StartUp {
public:
    struct Request {
        bool Help = false;
        bool Version = false;
        QStringList Images;
        // The parser's complaint; empty when the command line was understood.
        QString Error;
    };

    // Application name, version and the desktop entry's name.
    static void SetIdentity();

    // Parses Arguments (program name first). Needs a QCoreApplication for the help text.
    static Request Parse(const QStringList& Arguments);
    static QString HelpText();
    static QString VersionText();
    // The parser's complaint, then the usage line.
    static QString CommandLineErrorText(const QString& Error);

    // Answers --help and --version on standard output, without a display.
    // The exit status when the program is done, otherwise nothing.
    static std::optional<int> AnswerWithoutWindow(int Argc, char* Argv[]);

    // True when Qt has a platform to draw on: one chosen explicitly (the
    // QT_QPA_PLATFORM variable or -platform argument), or an X11 or Wayland display.
    static bool HasDisplay(const QProcessEnvironment& Environment, const QStringList& Arguments);
    static QString NoDisplayLine();

    // A display that is named but cannot be opened makes Qt abort while the
    // window's application is made. Between these two calls such a failure
    // prints PlatformFailedLine() after Qt's own reason and exits with status 1.
    static void CatchPlatformFailure();
    static void ReleasePlatformFailure();
    static QString PlatformFailedLine();

    // Runs Work once Window has been painted for the first time, on the next
    // turn of the event loop: what the first sight of the window can do
    // without waits until it is up.
    static void AfterFirstPaint(QWidget* Window, std::function<void()> Work);
};

}  // namespace orvendel
