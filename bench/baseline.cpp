// SPDX-License-Identifier: MIT
// A bare Qt Widgets window with one label and a one-second timer: the yardstick for
// Korvalen's start-up time, resident memory and idle wake-ups.
#include <QApplication>
#include <QLabel>
#include <QTime>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QTime::currentTime().toString());
    label.setWindowTitle(QStringLiteral("Baseline"));
    label.resize(340, 180);
    QTimer timer;
    timer.setInterval(1000);
    QObject::connect(&timer, &QTimer::timeout, &label, [&label] { label.setText(QTime::currentTime().toString()); });
    timer.start();
    label.show();
    // The benchmark reads this line to time start-up to a shown window.
    QTimer::singleShot(0, &label, [] {
        std::printf("shown\n");
        std::fflush(stdout);
    });
    return app.exec();
}
