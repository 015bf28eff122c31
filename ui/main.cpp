#include <cstdio>

#include <QApplication>
#include <QProcessEnvironment>

#include "main_window.h"
#include "qt_dialog_service.h"
#include "start_up.h"

int main(int argc, char* argv[]) {
    StartUp::SetIdentity();
    if (const auto status = StartUp::AnswerWithoutWindow(argc, argv)) return *status;

    const QStringList rawArguments(argv, argv + argc);
    if (!StartUp::HasDisplay(QProcessEnvironment::systemEnvironment(), rawArguments)) {
        std::fputs(StartUp::NoDisplayLine().toLocal8Bit().constData(), stderr);
        return 1;
    }

    StartUp::CatchPlatformFailure();
    QApplication app(argc, argv);
    StartUp::ReleasePlatformFailure();
    const StartUp::Request request = StartUp::Parse(QCoreApplication::arguments());
    if (!request.Error.isEmpty()) {
        std::fprintf(stderr, "orvendel: %s\n%s", qPrintable(request.Error), qPrintable(StartUp::UsageLine()));
        return 2;
    }

    QtDialogService dialogs;
    MainWindow window(dialogs, QCoreApplication::applicationDirPath());
    window.show();
    // Placed once the window is up, so that any message stands over it.
    QMetaObject::invokeMethod(
        &window, [&window, &request] { window.PlaceImages(request.Images); }, Qt::QueuedConnection);
    return app.exec();
}
