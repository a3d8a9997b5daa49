// The yardstick for bench-program: the least a Qt 6 window costs on this machine. A label whose
// text a 3-second timer changes, as a window that redraws on every poll would.

#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("0"));
    label.setWindowTitle(QStringLiteral("Bare Qt window"));
    label.resize(320, 120);
    int updates = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &label,
                     [&] { label.setText(QString::number(++updates)); });
    timer.start(3000);
    label.show();
    return QApplication::exec();
}
