// SPDX-License-Identifier: MIT
// The main window's way onto the screen: shown, first painted, and then what waits for that
// (its icon, the resume watch, and the application's own work), each step marked for the
// start-up trace.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

class CAlarmDlg;

class StartupSequence : public QObject {
    Q_OBJECT
public:
    // Beside the window, and gone before it.
    explicit StartupSequence(CAlarmDlg& window);

    // Work for once the window is on screen, after its own: run in the order added, each
    // followed by its start-up mark (a short English text).
    void thenRun(const char* mark, std::function<void()> step);
    // Shows the window. What waits for its first paint runs once it is painted and the event
    // loop is idle, or a while after it was shown if it is never painted (started iconic).
    void show();

private:
    void windowPainted();
    void afterFirstPaint();
    void runSteps();

    struct Step {
        const char* mark;
        std::function<void()> run;
    };
    CAlarmDlg& m_window;
    std::vector<Step> m_steps;
    QTimer m_bound;           // for a window that is never painted
    bool m_bQueued = false;   // the first paint has queued afterFirstPaint
    bool m_bOnScreen = false; // afterFirstPaint has run
};
