// SPDX-License-Identifier: MIT
// From the window's show to the work after its first paint.
#include "app/StartupSequence.h"

#include "app/AlarmDlg.h"
#include "app/StartupTrace.h"
#include "res/Resources.h"

#include <QIcon>
#include <QImageReader>
#include <QPixmap>

namespace {

// A window that is never painted still gets what comes after the first paint.
constexpr int kFirstPaintBoundMs = 3000;

} // namespace

StartupSequence::StartupSequence(CAlarmDlg& window)
    : m_window(window)
{
    StartupTrace::mark("window built");
    m_bound.setSingleShot(true);
    connect(&m_bound, &QTimer::timeout, this, &StartupSequence::afterFirstPaint);
    connect(&window, &CAlarmDlg::painted, this, &StartupSequence::windowPainted);
}

void StartupSequence::thenRun(const char* mark, std::function<void()> step)
{
    m_steps.push_back({mark, std::move(step)});
}

void StartupSequence::show()
{
    m_window.show();
    StartupTrace::mark("window shown");
    if (!m_bOnScreen)
        m_bound.start(kFirstPaintBoundMs);
}

void StartupSequence::windowPainted()
{
    if (m_bQueued)
        return;
    // Queued behind the paint and its flush to the screen.
    m_bQueued = true;
    disconnect(&m_window, &CAlarmDlg::painted, this, &StartupSequence::windowPainted);
    QTimer::singleShot(0, this, &StartupSequence::afterFirstPaint);
}

void StartupSequence::afterFirstPaint()
{
    if (m_bOnScreen)
        return;
    m_bOnScreen = true;
    // Painted: the bound need not wake the idle clock.
    m_bound.stop();
    StartupTrace::mark("first paint, idle");
    // Decoding the icon and handing it to the window system took longer than anything else
    // the window's controls need before they can be shown; the desktop shows it when it comes.
    RegisterBuiltInResources();
    // Read as the PNG it is: left to find the kind, the reader loads every image plugin first.
    QImageReader icon(QStringLiteral(":/korvalen.png"), "png");
    icon.setAutoDetectImageFormat(false);
    m_window.setWindowIcon(QIcon(QPixmap::fromImage(icon.read())));
    // After the window is up, so that the start waits for no bus.
    m_window.engine().watchResumes();
    StartupTrace::mark("system bus");
    // Behind the rest of the work after the first paint.
    QMetaObject::invokeMethod(this, &StartupSequence::runSteps, Qt::QueuedConnection);
}

void StartupSequence::runSteps()
{
    for (const Step& step : m_steps) {
        step.run();
        StartupTrace::mark(step.mark);
    }
}
