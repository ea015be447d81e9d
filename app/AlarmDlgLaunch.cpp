// The main window's launch mode: at the alarm time the chosen page or program opens instead
// of the alarm ringing; and the About box of the window's menu.
#include "app/AlarmDlg.h"

#include "config/AlarmConfig.h"
#include "ui/AboutDlg.h"
#include "ui/NewsList.h"

#include <QPointer>

void CAlarmDlg::LaunchWakeupTarget()
{
    const CAlarmConfig& config = m_services.config;
    QString target = config.m_bManualTarget == 1 ? QString::fromStdString(config.m_strManualTarget)
                                                 : QString::fromUtf8(NewsPage(config.m_nNewsIndex).url);
    // At full alarm volume; the volume before is neither kept nor put back.
    setVolume(static_cast<unsigned>(config.m_nMaxVolume));
    // Only the ASCII blanks in front go; a full-width space and trailing blanks stay.
    qsizetype blanks = 0;
    while (blanks < target.size() && QStringView(u" \t\n\v\f\r").contains(target.at(blanks)))
        ++blanks;
    target.remove(0, blanks);
    const QString verb =
        target.startsWith(QLatin1String("http"), Qt::CaseSensitive) ? QStringLiteral("open") : QString();
    // The user asked to be woken: a target that cannot be opened makes the alarm ring.
    const NextAlarm launched = m_rungAlarm;
    QPointer<CAlarmDlg> self(this);
    m_services.shell.open(verb, target, [self, launched](bool opened) {
        if (!opened && self)
            self->RingInsteadOfLaunch(launched);
    });
}

void CAlarmDlg::RingInsteadOfLaunch(const NextAlarm& launched)
{
    if (m_bRinging || m_bClosing)
        return;
    // The next alarm was computed past the launched one; STOP computes it again, still past it.
    m_rungAlarm = launched;
    m_bAlarmRung = true;
    m_bRinging = 1;
    m_nRingTick = 0;
    StartAlarm();
}

void CAlarmDlg::OnAbout()
{
    CAboutDlg about(m_services.shell, this);
    about.DoModal();
}
