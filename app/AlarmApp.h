// The application object: owns the QApplication and the real system services, and runs
// the main window until it closes.
#pragma once

#include <QApplication>

class CAlarmApp {
public:
    CAlarmApp(int& argc, char** argv);
    ~CAlarmApp();
    // Runs the main window; returns the process exit code when it closes.
    int InitInstance();

private:
    QApplication m_app;
};
