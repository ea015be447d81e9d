// SPDX-License-Identifier: MIT
// The real program's environment for a test: the wall clock faked by a preloaded library.
#include "support/ProgramRun.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

namespace {

// The clock-faking library of this machine's architecture: beside Qt's own libraries (the
// multiarch folder, e.g. /usr/lib/aarch64-linux-gnu), else in any multiarch folder or the
// plain library folder. Empty when it is not installed.
QString FakeTimeLibrary()
{
    const QString name = QStringLiteral("faketime/libfaketimeMT.so.1");
    QStringList places{QDir(QLibraryInfo::path(QLibraryInfo::LibrariesPath)).filePath(name)};
    for (const QString& folder : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        places << QStringLiteral("/usr/lib/%1/%2").arg(folder, name);
    places << QStringLiteral("/usr/lib/") + name;
    for (const QString& place : std::as_const(places))
        if (QFileInfo(place).isFile())
            return place;
    return {};
}

} // namespace

QProcessEnvironment FakedTimeEnvironment(const QString& fakeNow)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString library = FakeTimeLibrary();
    if (library.isEmpty())
        qFatal("libfaketime is not installed (scripts/setup-deps.sh test installs it)");
    env.insert(QStringLiteral("LD_PRELOAD"), library);
    env.insert(QStringLiteral("FAKETIME"), QLatin1Char('@') + fakeNow);
    env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:verify_asan_link_order=0"));
    return env;
}
