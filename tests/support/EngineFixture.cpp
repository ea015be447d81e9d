// SPDX-License-Identifier: MIT
// The alarm engine with fakes in a private working directory, for the engine's tests.
#include "support/EngineFixture.h"

#include <QDir>
#include <QFile>

// Builds an AlarmEngine over the fixture's public fakes. The constructor moves the whole process
// into the temporary directory and the destructor moves it back, so code that relies on the
// current directory is affected while a fixture lives. A test first fills the settings file and
// sets shellOpen and clockRuns, then calls open() or openWith(); engine(), the ticks and
// alarmText() dereference m_engine and need that call first.
EngineFixture::EngineFixture()
    : m_previousDir(QDir::currentPath())
{
    QDir::setCurrent(m_dir.Path());
    config = CAlarmConfig(m_dir.Location());
    clock.set(2026, 12, 14, 6, 0, 0); // a Monday
}

EngineFixture::~EngineFixture()
{
    // Reset here rather than with the members, so that the engine ends while the temporary
    // directory is still the current one.
    m_engine.reset();
    QDir::setCurrent(m_previousDir);
}

QString EngineFixture::filePath(const QString& name) const
{
    return QDir(m_dir.Path()).filePath(name);
}

QString EngineFixture::touch(const QString& name) const
{
    QFile f(filePath(name));
    if (f.open(QIODevice::WriteOnly))
        f.write("RIFF");
    return f.fileName();
}

AlarmEngine& EngineFixture::open()
{
    return openWith(volume, inlineVolume);
}

AlarmEngine& EngineFixture::openWith(VolumeBackend& mixer, VolumeRunner& runner)
{
    m_engine = std::make_unique<AlarmEngine>(AlarmEngineServices{.config = config,
                                                                 .clock = clock,
                                                                 .volume = mixer,
                                                                 .players = players,
                                                                 .volumeRunner = runner,
                                                                 .shell = *shellOpen});
    if (!m_engine->start())
        qFatal("EngineFixture: the clock timer could not be created");
    // The timer exists only after start(), so it can be stopped no earlier.
    if (!clockRuns)
        m_engine->timers().KillTimer(IDT_CLOCK);
    m_engine->UpdateClock();
    config.Load();
    m_engine->ComputeNextAlarm();
    return *m_engine;
}

void EngineFixture::tickAt(int year, int month, int day, int hour, int minute, int second)
{
    clock.set(year, month, day, hour, minute, second);
    m_engine->OnTimer(IDT_CLOCK);
}

void EngineFixture::tick()
{
    // The clock moves first, so the tick already sees the new second.
    clock.advance(1);
    m_engine->OnTimer(IDT_CLOCK);
}

QString EngineFixture::alarmText() const
{
    const NextAlarm next = m_engine->nextAlarm();
    return FormatAlarmText(next.wday, next.hour, next.minute);
}
