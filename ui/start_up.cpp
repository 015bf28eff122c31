#include "ui/start_up.h"

#include <cstdio>
#include <cstdlib>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include "app_identity.h"
#include "ui/core_text.h"
#include "ui/qt_translation.h"

namespace orvendel {

namespace {

struct Parser {
    QCommandLineParser Line;
    // Qt's own help option would offer a --help-all that cannot list the
    // toolkit's options before the window's application exists.
    QCommandLineOption Help{{QStringLiteral("h"), QStringLiteral("help")}, Shown(Message(MessageId::HelpOption))};
    QCommandLineOption Version{{QStringLiteral("v"), QStringLiteral("version")},
                               Shown(Message(MessageId::VersionOption))};

    Parser() {
        Line.addOption(Help);
        Line.addOption(Version);
        Line.setApplicationDescription(Shown(Message(MessageId::WindowDescription)));
        Line.addPositionalArgument(QStringLiteral("IMAGE"), Shown(Message(MessageId::ImagesArgument)),
                                   Shown(Message(MessageId::ImagesSyntax)));
    }
};

void Print(std::FILE* Stream, const QString& Text) {
    std::fputs(Text.toLocal8Bit().constData(), Stream);
    std::fflush(Stream);
}

QtMessageHandler previousHandler = nullptr;

// Watches a window until its first paint, then hands Work to the event loop
// and goes.
class FirstPaintWatcher : public QObject {
public:
    FirstPaintWatcher(QWidget* Window, std::function<void()> Work) : QObject(Window), Work_(std::move(Work)) {
        Window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Paint && Watched == parent()) {
            Watched->removeEventFilter(this);
            QTimer::singleShot(0, parent(), std::move(Work_));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> Work_;
};

// Qt's warnings before the fatal message name the reason; they pass through.
void ExitOnFatalMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
    if (Type != QtFatalMsg) {
        if (previousHandler) previousHandler(Type, Context, Message);
        return;
    }
    Print(stderr, StartUp::PlatformFailedLine());
    std::_Exit(1);
}

}  // namespace

void StartUp::SetIdentity() {
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kApplicationVersion));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
}

StartUp::Request StartUp::Parse(const QStringList& Arguments) {
    Parser parser;
    Request request;
    if (!parser.Line.parse(Arguments)) request.Error = parser.Line.errorText();
    request.Help = parser.Line.isSet(parser.Help);
    request.Version = parser.Line.isSet(parser.Version);
    request.Images = parser.Line.positionalArguments();
    return request;
}

QString StartUp::HelpText() { return Parser().Line.helpText(); }

QString StartUp::VersionText() {
    return QStringLiteral("%1 %2\n").arg(QString::fromLatin1(kApplicationName),
                                         QString::fromLatin1(kApplicationVersion));
}

QString StartUp::CommandLineErrorText(const QString& Error) {
    return Shown(
        Message(MessageId::WindowCommandLineError).Text(Error.toStdString()).Part(Message(MessageId::WindowUsage)));
}

std::optional<int> StartUp::AnswerWithoutWindow(int Argc, char* Argv[]) {
    // A core application is enough for the parser and needs no display; it is
    // gone again before the window's application is made.
    QCoreApplication core(Argc, Argv);
    const QtTranslation qtWords(UserLanguage());
    const Request request = Parse(QCoreApplication::arguments());
    // Other complaints wait for the window's application, which takes Qt's own
    // options (-platform, -style, ...) off the command line first.
    if (request.Help) {
        Print(stdout, HelpText());
        return 0;
    }
    if (request.Version) {
        Print(stdout, VersionText());
        return 0;
    }
    return std::nullopt;
}

#ifdef Q_OS_WIN
// A Windows session always has its desktop.
bool StartUp::HasDisplay(const QProcessEnvironment&, const QStringList&) { return true; }
#else
bool StartUp::HasDisplay(const QProcessEnvironment& Environment, const QStringList& Arguments) {
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
        if (!Environment.value(QString::fromLatin1(name)).isEmpty()) return true;
    }
    return Arguments.contains(QStringLiteral("-platform")) || Arguments.contains(QStringLiteral("--platform"));
}
#endif

QString StartUp::NoDisplayLine() {
    return Shown(Message(MessageId::NoDisplay).Part(Message(MessageId::ChoosePlatform)));
}

void StartUp::CatchPlatformFailure() { previousHandler = qInstallMessageHandler(ExitOnFatalMessage); }

void StartUp::ReleasePlatformFailure() {
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

QString StartUp::PlatformFailedLine() {
    return Shown(Message(MessageId::PlatformFailed).Part(Message(MessageId::ChoosePlatform)));
}

void StartUp::AfterFirstPaint(QWidget* Window, std::function<void()> Work) {
    new FirstPaintWatcher(Window, std::move(Work));
}

}  // namespace orvendel
