/*
 * Starts the program: it answers what needs no window, refuses to run without a display, then
 * builds the application and the main window and hands over the images named on the command line.
 */
#include <cstdio>

#include <QApplication>
#include <QProcessEnvironment>

#include "app/exit_status.h"
#include "core/platform_language.h"
#include "ui/main_window.h"
#include "ui/qt_dialog_service.h"
#include "ui/qt_translation.h"
#include "ui/start_up.h"

int main(int argc, char* argv[]) {
    using orvendel::StartUp;
    orvendel::SetUserLanguage(orvendel::PlatformUserLanguage());
    StartUp::SetIdentity();
    if (const auto status = StartUp::AnswerWithoutWindow(argc, argv)) return *status;

    const QStringList rawArguments(argv, argv + argc);
    // Asked before QApplication exists, because its constructor aborts the process when no
    // platform plugin can start.
    if (!StartUp::HasDisplay(QProcessEnvironment::systemEnvironment(), rawArguments)) {
        std::fputs(StartUp::NoDisplayLine().toLocal8Bit().constData(), stderr);
        return orvendel::kExitRefused;
    }

    StartUp::CatchPlatformFailure();
    QApplication app(argc, argv);
    StartUp::ReleasePlatformFailure();
    const orvendel::QtTranslation qtWords(orvendel::UserLanguage());
    const StartUp::Request request = StartUp::Parse(QCoreApplication::arguments());
    if (!request.Error.isEmpty()) {
        std::fputs(StartUp::CommandLineErrorText(request.Error).toLocal8Bit().constData(), stderr);
        return orvendel::kExitUsage;
    }

    orvendel::QtDialogService dialogs;
    // Declared after the dialogs, which the window keeps by reference, so it is destroyed first.
    // The queued call may hold references too: exec() runs it while main's locals still live.
    orvendel::MainWindow window(dialogs, QCoreApplication::applicationDirPath());
    window.show();
    // Opened once the window is up, so that any message stands over it.
    QMetaObject::invokeMethod(
        &window, [&window, &request] { window.OpenImages(request.Images); }, Qt::QueuedConnection);
    return app.exec();
}
