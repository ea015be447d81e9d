// SPDX-License-Identifier: MIT
// makeProcessTuning() on Linux.
#include "platform/linux/LinuxProcessTuning.h"

#include "platform/linux/FontSetUp.h"
#include "platform/linux/IdleMemory.h"

#include <QByteArray>
#include <QFile>

#include <ctime>
#include <unistd.h>

std::unique_ptr<ProcessTuning> makeProcessTuning()
{
    return std::make_unique<LinuxProcessTuning>();
}

void LinuxProcessTuning::limitHeapGrowth()
{
    IdleMemory::limitHeapGrowth();
}

std::unique_ptr<BackgroundWork> LinuxProcessTuning::startFontSetUp()
{
    return std::make_unique<FontSetUp>();
}

void LinuxProcessTuning::releaseIdleMemory()
{
    // The heap is left as it is: trimming it gave back no measurable memory here.
    IdleMemory::releaseFontFilePages();
}

double LinuxProcessTuning::msecsSinceProcessStart() const
{
    // The start time is the 22nd field of /proc/self/stat, in clock ticks since boot (so only
    // as fine as a tick, 10 ms as a rule); the command's name before it may hold spaces.
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return -1;
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return -1;
    // After the name: state is field 3, the start time field 22.
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    constexpr int kStartTimeIndex = 22 - 3;
    bool ok = false;
    const qulonglong startTicks = fields.size() > kStartTimeIndex ? fields.at(kStartTimeIndex).toULongLong(&ok) : 0;
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    timespec now{};
    if (!ok || ticksPerSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    const double nowMs = static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    return nowMs - static_cast<double>(startTicks) * 1e3 / static_cast<double>(ticksPerSecond);
}
