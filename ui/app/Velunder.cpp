// Velunder: the window onto the UPS.

#include <QApplication>
#include <string>

#include "ui/app/PageClasses.h"
#include "ui/app/RaiseService.h"
#include "ui/framework/CMainFrame.h"
#include "ui/framework/CVelunderApp.h"

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    // The program ends with its main window (or the Terminate setting), not with the last
    // window: the help window may still be open.
    QApplication::setQuitOnLastWindowClosed(false);

    std::string commandLine;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) commandLine += ' ';
        commandLine += argv[i];
    }
    CVelunderApp app(commandLine, VelunderPageClasses());
    int exitCode = 0;
    if (app.InitInstance()) {
        QObject::connect(
            app.MainFrame(), &CMainFrame::QuitRequested, &qtApp,
            [](int code) { QCoreApplication::exit(code); }, Qt::QueuedConnection);
        // The tray asks the running copy to come forward; without a session bus it cannot.
        RaiseService raise(app.MainFrame());
        raise.Register();
        exitCode = QApplication::exec();
    }
    app.ExitInstance();
    return exitCode;
}
