// vlnhistory: the power history window on its own, for looking at a history file without the
// tray program, and for pictures of it (--screenshot draws the window once into a PNG and ends).

#include <QApplication>
#include <QPixmap>
#include <cstdio>
#include <cstring>
#include <string>

#include "historyview/PowerHistoryWindow.h"
#include "records/PowerHistoryFile.h"

namespace {

constexpr char kUsage[] =
    "usage: vlnhistory [--range hour|day|week|month|year] [--file PATH] [--screenshot PNG]\n"
    "The file is the service's power history unless --file names another.\n";

constexpr const char* kRangeNames[] = {"hour", "day", "week", "month", "year"};

int UsageError(const char* message) {
    std::fprintf(stderr, "vlnhistory: %s\n%s", message, kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    std::string file = powerhistory::RootHistoryPath();
    std::string screenshot;
    int range = static_cast<int>(historyview::PowerHistoryWindow::Range::Day);
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (i + 1 == argc) return UsageError("an option lacks its value");
        const char* value = argv[++i];
        if (option == "--file") {
            file = value;
        } else if (option == "--screenshot") {
            screenshot = value;
        } else if (option == "--range") {
            range = -1;
            for (int r = 0; r < 5; ++r) {
                if (std::strcmp(value, kRangeNames[r]) == 0) range = r;
            }
            if (range < 0) return UsageError("unknown range");
        } else {
            return UsageError("unknown option");
        }
    }
    historyview::PowerHistoryWindow window(file);
    window.ShowRange(static_cast<historyview::PowerHistoryWindow::Range>(range));
    window.show();
    if (screenshot.empty()) return application.exec();
    // Laid out and thinned for the shown size before the picture is taken.
    QApplication::processEvents();
    window.Reload();
    if (!window.grab().save(QString::fromStdString(screenshot), "PNG")) {
        std::fprintf(stderr, "vlnhistory: cannot write %s\n", screenshot.c_str());
        return 1;
    }
    return 0;
}
