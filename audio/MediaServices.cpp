#include "audio/MediaServices.h"

#include "audio/MediaModuleApi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <dlfcn.h>

namespace {

// Stands in for a player when the module is missing: it cannot play, and says so.
class UnplayableSound final : public SoundPlayer {
public:
    void open(const QString&) override {}
    void play() override { Q_EMIT modeChanged(PlayerMode::Stopped); }
    void stop() override {}
    void close() override {}
    bool failed() const override { return true; }
};

QStringList ModuleCandidates()
{
    QStringList places;
    if (QCoreApplication::instance())
        places << QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kMediaModuleFile));
    places << QStringLiteral(KORVALEN_MODULE_DIR "/") + QString::fromLatin1(kMediaModuleFile);
    return places;
}

} // namespace

MediaServices::MediaServices() = default;

MediaServices::~MediaServices()
{
    // The module's objects go before the module; the module itself stays mapped, as
    // the media framework it pulled in may still have threads winding down.
    m_realPlayers.reset();
    m_realVolume.reset();
}

bool MediaServices::load()
{
    const std::lock_guard lock(m_loadMutex);
    if (m_tried)
        return m_realVolume && m_realPlayers;
    m_tried = true;
    for (const QString& path : ModuleCandidates()) {
        m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (m_handle)
            break;
        m_error = QString::fromLocal8Bit(dlerror());
    }
    if (!m_handle) {
        std::fprintf(stderr, "korvalen: cannot load the media module: %s\n", qPrintable(m_error));
        return false;
    }
    auto createVolume = reinterpret_cast<CreateVolumeBackendFn>(dlsym(m_handle, kCreateVolumeBackend));
    auto createPlayers = reinterpret_cast<CreatePlayerFactoryFn>(dlsym(m_handle, kCreatePlayerFactory));
    if (!createVolume || !createPlayers) {
        m_error = QStringLiteral("the media module lacks its entry points");
        std::fprintf(stderr, "korvalen: %s\n", qPrintable(m_error));
        return false;
    }
    m_realVolume.reset(createVolume());
    m_realPlayers.reset(createPlayers());
    return true;
}

VolumeBackend* MediaServices::LazyVolume::real()
{
    m_owner.load();
    return m_owner.m_realVolume.get();
}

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

bool MediaServices::LazyVolume::findVolumeControl(std::uint32_t& controlId, std::uint32_t& minimum, std::uint32_t& maximum)
{
    VolumeBackend* backend = real();
    return backend && backend->findVolumeControl(controlId, minimum, maximum);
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
    m_owner.load();
    if (!m_owner.m_realPlayers)
        return std::make_unique<UnplayableSound>();
    return m_owner.m_realPlayers->createPlayer();
}
