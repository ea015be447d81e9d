// The real mixer and players, from the media module, which is loaded on first use (or
// when asked ahead of an alarm), not at start-up.
#pragma once

#include "audio/PlayerHost.h"
#include "audio/VolumeBackend.h"

#include <QString>

#include <memory>
#include <mutex>

class MediaServices {
public:
    MediaServices();
    ~MediaServices();
    MediaServices(const MediaServices&) = delete;
    MediaServices& operator=(const MediaServices&) = delete;

    VolumeBackend& volume() { return m_volume; }
    SoundPlayerFactory& players() { return m_players; }

    // Loads the module now; true when it is loaded. Failing that, the mixer reports
    // failure for every operation and players report that they cannot play. Safe to call
    // from any thread: the mixer is used on the volume's own worker thread.
    bool load();
    QString error() const { return m_error; }

private:
    class LazyVolume final : public VolumeBackend {
    public:
        explicit LazyVolume(MediaServices& owner) : m_owner(owner) {}
        bool openDevice() override;
        bool queryCaps() override;
        bool findVolumeControl(std::uint32_t& controlId, std::uint32_t& minimum, std::uint32_t& maximum) override;
        bool setValue(std::uint32_t controlId, std::uint32_t value) override;
        bool getValue(std::uint32_t controlId, std::uint32_t& value) override;
        void closeDevice() override;

    private:
        VolumeBackend* real();
        MediaServices& m_owner;
    };

    class LazyPlayers final : public SoundPlayerFactory {
    public:
        explicit LazyPlayers(MediaServices& owner) : m_owner(owner) {}
        std::unique_ptr<SoundPlayer> createPlayer() override;

    private:
        MediaServices& m_owner;
    };

    std::mutex m_loadMutex;
    void* m_handle = nullptr;
    bool m_tried = false;
    QString m_error;
    std::unique_ptr<VolumeBackend> m_realVolume;
    std::unique_ptr<SoundPlayerFactory> m_realPlayers;
    LazyVolume m_volume{*this};
    LazyPlayers m_players{*this};
};
