// SPDX-License-Identifier: MIT
// Loading the media module, and the players to use with it or without it.
#include "audio/MediaServices.h"

#include "audio/MediaModuleApi.h"
#include "audio/PlayerThreads.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Locates the media module, loads it at most once, and routes mixer calls and player requests
// either to it or to fallbacks. LazyVolume and LazyPlayers go through load() on use, so whichever
// is needed first triggers the attempt, and its outcome holds from then on. Without the module,
// mixer calls report failure and players come from the client program. fail() keeps the first
// reason for the unavailable callback, and shutdown() must settle the player threads before the
// module's objects are destroyed.
QStringList MediaServices::defaultModulePlaces()
{
    QStringList places;
    const QString file = QString::fromLatin1(kMediaModuleFile);
    // The executable's folder is known only through an application object; without one, the
    // configured folder alone is searched.
    if (QCoreApplication::instance()) {
        // Beside the executable in a build tree; <prefix>/lib/korvalen when installed under any prefix.
        const QDir exeDir(QCoreApplication::applicationDirPath());
        places << exeDir.filePath(file);
        // Cleaned because the duplicate check below compares text: from /usr/bin this gives
        // /usr/lib/korvalen/libkorvalen_media.so, not
        // /usr/bin/../lib/korvalen/libkorvalen_media.so.
        places << QDir::cleanPath(exeDir.filePath(QStringLiteral("../lib/korvalen/") + file));
    }
    const QString configured = QStringLiteral(KORVALEN_MODULE_DIR "/") + file;
    if (!places.contains(configured))
        places << configured;
    return places;
}

// Takes ownership of both objects, and neither may be null: they are used later without a check.
MediaServices::MediaServices(std::unique_ptr<ModuleLoader> loader, std::unique_ptr<ClientSoundPlayers> clientPlayers,
                             QStringList modulePlaces)
    : m_modulePlaces(std::move(modulePlaces))
    , m_loader(std::move(loader))
    , m_clientPlayers(std::move(clientPlayers))
{
}

MediaServices::~MediaServices()
{
    if (!shutdown())
        return; // a stuck thread may still use the module's objects: they stay
    // The module's objects go before the module; the module itself stays mapped, as
    // the media framework it pulled in may still have threads winding down.
    m_threadedPlayers.reset();
    // Only after the threaded factory, which was built on a reference to this one.
    m_realPlayers.reset();
    m_realVolume.reset();
}

bool MediaServices::shutdown()
{
    // With no module loaded there are no threads to end, and this succeeds at once. After one
    // timeout m_stuck skips the wait, so a second call, such as the destructor's, returns false
    // without delay.
    if (m_threadedPlayers && !m_stuck && !m_threadedPlayers->shutdown(ThreadedPlayerFactory::kDefaultShutdownMs)) {
        m_stuck = true;
        qWarning("korvalen: a sound player did not end in time and was left behind");
        // Whatever the stuck thread still holds must outlive this object.
        (void)m_threadedPlayers.release();
        (void)m_realPlayers.release();
    }
    return !m_stuck;
}

void MediaServices::setUnavailableCallback(std::function<void(const QString&)> callback)
{
    m_unavailable = std::move(callback);
    // A failure may come before anyone listens, as when findModule() runs first; the kept reason
    // is then delivered here.
    if (!m_error.isEmpty() && m_unavailable)
        m_unavailable(m_error);
}

void MediaServices::fail(const QString& reason)
{
    // The first reason wins: a missing file found by findModule() is not reported again when
    // load() looks for it later.
    if (!m_error.isEmpty())
        return;
    m_error = reason;
    qWarning("korvalen: the sound player cannot be loaded, the alarm rings the built-in bell instead: %s",
             qPrintable(reason));
    if (m_unavailable)
        m_unavailable(reason);
}

bool MediaServices::findModule()
{
    for (const QString& place : std::as_const(m_modulePlaces)) {
        if (QFileInfo(place).isFile())
            return true;
    }
    fail(QStringLiteral("%1 not found in %2")
             .arg(QString::fromLatin1(kMediaModuleFile), m_modulePlaces.join(QStringLiteral(", "))));
    return false;
}

bool MediaServices::load()
{
    // Held through the whole attempt, so a second thread waits for the outcome instead of loading
    // twice. The lock is not recursive and fail() runs under it: the unavailable callback must not
    // call load(), nor ask for a mixer operation or a player.
    const std::lock_guard lock(m_loadMutex);
    if (m_tried)
        return m_realVolume && m_realPlayers;
    // Set before anything can fail, so a failed attempt is final and later calls return at once.
    m_tried = true;
    if (!findModule())
        return false;
    QString reason;
    for (const QString& place : std::as_const(m_modulePlaces)) {
        if (!QFileInfo(place).isFile())
            continue;
        // A file that exists but does not load is passed over for the next place; reason is
        // reported only if none loads.
        m_loaded = m_loader->load(place, reason);
        if (m_loaded)
            break;
    }
    if (!m_loaded) {
        fail(reason);
        return false;
    }
    // The cast is unchecked: the module's exported functions must match the signatures in
    // MediaModuleApi.h exactly.
    auto createVolume = reinterpret_cast<CreateVolumeBackendFn>(m_loader->symbol(kCreateVolumeBackend));
    auto createPlayers = reinterpret_cast<CreatePlayerFactoryFn>(m_loader->symbol(kCreatePlayerFactory));
    if (!createVolume || !createPlayers) {
        fail(QStringLiteral("%1 lacks its entry points").arg(QString::fromLatin1(kMediaModuleFile)));
        return false;
    }
    // The module hands over raw pointers, which are owned here from now on.
    m_realVolume.reset(createVolume());
    m_realPlayers.reset(createPlayers());
    m_threadedPlayers = std::make_unique<ThreadedPlayerFactory>(*m_realPlayers);
    return true;
}

VolumeBackend* MediaServices::LazyVolume::real()
{
    // The result is ignored, since a failed load leaves the pointer null, which the callers below
    // test.
    m_owner.load();
    return m_owner.m_realVolume.get();
}

// A missing module looks like a device that does not open, so MasterVolume gives up there and
// caches nothing. The other operations follow the same pattern, leaving their output arguments
// untouched.
bool MediaServices::LazyVolume::openDevice()
{
    VolumeBackend* backend = real();
    return backend && backend->openDevice();
}

bool MediaServices::LazyVolume::queryCaps()
{
    VolumeBackend* backend = real();
    return backend && backend->queryCaps();
}

bool MediaServices::LazyVolume::findVolumeControl(std::uint32_t wanted, std::uint32_t& controlId,
                                                  std::uint32_t& minimum, std::uint32_t& maximum)
{
    VolumeBackend* backend = real();
    return backend && backend->findVolumeControl(wanted, controlId, minimum, maximum);
}

bool MediaServices::LazyVolume::getMute(std::uint32_t controlId, bool& muted)
{
    VolumeBackend* backend = real();
    return backend && backend->getMute(controlId, muted);
}

bool MediaServices::LazyVolume::setMute(std::uint32_t controlId, bool muted)
{
    VolumeBackend* backend = real();
    return backend && backend->setMute(controlId, muted);
}

bool MediaServices::LazyVolume::claimAlarmStreams(std::chrono::milliseconds wait)
{
    VolumeBackend* backend = real();
    return backend && backend->claimAlarmStreams(wait);
}

bool MediaServices::LazyVolume::setValue(std::uint32_t controlId, std::uint32_t value)
{
    VolumeBackend* backend = real();
    return backend && backend->setValue(controlId, value);
}

bool MediaServices::LazyVolume::getValue(std::uint32_t controlId, std::uint32_t& value)
{
    VolumeBackend* backend = real();
    return backend && backend->getValue(controlId, value);
}

void MediaServices::LazyVolume::closeDevice()
{
    if (VolumeBackend* backend = real())
        backend->closeDevice();
}

std::unique_ptr<SoundPlayer> MediaServices::LazyPlayers::createPlayer()
{
    // After a stuck shutdown the module's factories have been released, so load() returns false
    // and new players come from the client program.
    if (m_owner.load() && m_owner.m_threadedPlayers)
        return m_owner.m_threadedPlayers->createPlayer();
    return m_owner.m_clientPlayers->createPlayer();
}

std::unique_ptr<SoundPlayer> MediaServices::BellPlayers::createPlayer()
{
    // Going through m_players may load the module, so it is done only when the client program is
    // unavailable.
    if (!m_owner.m_clientPlayers->available())
        return m_owner.m_players.createPlayer();
    return m_owner.m_clientPlayers->createPlayer();
}
