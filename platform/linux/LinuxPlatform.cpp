// SPDX-License-Identifier: MIT
// makePlatform() on Linux: the factory of the Linux implementations of the platform interfaces.
#include "platform/linux/LinuxPlatform.h"

#include "platform/linux/ClientSoundPlayer.h"
#include "platform/linux/DlModuleLoader.h"
#include "platform/linux/FontSetUp.h"
#include "platform/linux/IdleMemory.h"
#include "platform/linux/LinuxSessionPlatform.h"
#include "platform/linux/LogindPowerBackend.h"
#include "platform/linux/PosixShutdownWatcher.h"
#include "platform/linux/ProcessShellOpen.h"
#include "platform/linux/SessionDesktopAlarm.h"
#include "platform/linux/UnixSingleInstance.h"
#include "platform/linux/XdgAutostart.h"
#include "platform/linux/XdgConfig.h"
#include "platform/linux/XdgSettingsFolder.h"

#include <QByteArray>
#include <QFile>

#include <ctime>
#include <unistd.h>

std::unique_ptr<Platform> makePlatform()
{
    return std::make_unique<LinuxPlatform>();
}

std::unique_ptr<SessionPlatform> LinuxPlatform::makeSessionPlatform()
{
    return std::make_unique<LinuxSessionPlatform>();
}

std::unique_ptr<SettingsFolder> LinuxPlatform::makeSettingsFolder()
{
    return std::make_unique<XdgSettingsFolder>();
}

std::unique_ptr<SingleInstance> LinuxPlatform::makeSingleInstance(const QString& folder)
{
    return std::make_unique<UnixSingleInstance>(folder);
}

std::unique_ptr<ShutdownWatcher> LinuxPlatform::makeShutdownWatcher()
{
    return std::make_unique<PosixShutdownWatcher>();
}

std::unique_ptr<Autostart> LinuxPlatform::makeAutostart()
{
    return std::make_unique<XdgAutostart>();
}

std::unique_ptr<ShellOpen> LinuxPlatform::makeShellOpen()
{
    return std::make_unique<ProcessShellOpen>();
}

std::unique_ptr<PowerBackend> LinuxPlatform::makePowerBackend()
{
    return std::make_unique<LogindPowerBackend>();
}

std::unique_ptr<ClientSoundPlayers> LinuxPlatform::makeClientSoundPlayers()
{
    return std::make_unique<ClientSoundPlayerFactory>();
}

std::unique_ptr<ModuleLoader> LinuxPlatform::makeModuleLoader()
{
    return std::make_unique<DlModuleLoader>();
}

std::unique_ptr<DesktopAlarm> LinuxPlatform::makeDesktopAlarm()
{
    return std::make_unique<SessionDesktopAlarm>();
}

QString LinuxPlatform::cacheFilePath(const QString& name) const
{
    return CacheHome() + QStringLiteral("/korvalen/") + name;
}

double LinuxPlatform::msecsSinceProcessStart() const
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

void LinuxPlatform::releaseIdleMemory()
{
    // The heap is left as it is: trimming it gave back no measurable memory here.
    IdleMemory::releaseFontFilePages();
}

void LinuxPlatform::limitHeapGrowth()
{
    IdleMemory::limitHeapGrowth();
}

std::unique_ptr<BackgroundWork> LinuxPlatform::startFontSetUp()
{
    return std::make_unique<FontSetUp>();
}
