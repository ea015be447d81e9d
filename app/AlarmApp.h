// The application object: owns the QApplication and runs the main window.
#pragma once

#include <QApplication>

class CAlarmApp {
public:
    CAlarmApp(int& argc, char** argv);
    // Runs the main window modally; returns the process exit code when it closes.
    int InitInstance();

private:
    QApplication m_app;
};
