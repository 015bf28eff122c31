#include <QApplication>

#include "main_window.h"
#include "qt_dialog_service.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QtDialogService dialogs;
    MainWindow window(dialogs, QCoreApplication::applicationDirPath());
    window.show();
    return app.exec();
}
