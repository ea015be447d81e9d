// SPDX-License-Identifier: MIT
// The real mixer and players. The media module (the media framework and the sound-server
// client library) is loaded on first use, or when asked ahead of an alarm, not at start-up.
// The bells (the bell file and the one compiled into the program) never depend on it: their
// players start a sound-server client program, and so do all players when the module
// cannot be loaded.
#pragma once

#include "audio/SoundPlayer.h"
#include "audio/VolumeBackend.h"
#include "platform/ClientSoundPlayers.h"
#include "platform/ModuleLoader.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

class ThreadedPlayerFactory;

class MediaServices {
public:
    // Beside the executable (a build tree), lib/korvalen beside its bin folder (installed under
    // any prefix), then the module directory of the prefix the program was configured for.
    static QStringList defaultModulePlaces();

    // loader: loads the module. clientPlayers: the sound server's client program's players.
    MediaServices(std::unique_ptr<ModuleLoader> loader, std::unique_ptr<ClientSoundPlayers> clientPlayers,
                  QStringList modulePlaces = defaultModulePlaces());
    // Ends the players' threads, waiting for them within a bound (see shutdown()).
    ~MediaServices();
    MediaServices(const MediaServices&) = delete;
    MediaServices& operator=(const MediaServices&) = delete;

    VolumeBackend& volume() { return m_volume; }
    // Players for songs and the bell file: the module's, each on a thread of its own, or
    // the client program's when the module cannot be loaded.
    SoundPlayerFactory& players() { return m_players; }
    // Players for the bells (the bell file and the compiled-in bell): the client program's,
    // whether the module loads or not. They start within a few tens of milliseconds, so a
    // short bell that repeats leaves hardly a gap. Only where no client program is found,
    // the same as players().
    SoundPlayerFactory& bellPlayers() { return m_bellPlayers; }

    // Who hears, once, that the module cannot be used, with the reason. Called at once
    // when that is already known.
    void setUnavailableCallback(std::function<void(const QString& reason)> callback);
    // Looks for the module file without loading anything: cheap enough for start-up.
    // False (and reported) when it is nowhere to be found.
    bool findModule();
    // Loads the module now; true when it is loaded. Failing that (reported), the mixer
    // reports failure for every operation and the players are the client program's. Safe
    // to call from any thread: the mixer is used on the volume's own worker thread.
    bool load();
    // False once the module is known to be unusable.
    bool available() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // Ends the players' threads, waiting for them at most a bound in all; false when a
    // thread was stuck and has been left behind.
    bool shutdown();

private:
    class LazyVolume final : public VolumeBackend {
    public:
        explicit LazyVolume(MediaServices& owner)
            : m_owner(owner)
        {
        }
        bool openDevice() override;
        bool queryCaps() override;
        bool findVolumeControl(std::uint32_t wanted, std::uint32_t& controlId, std::uint32_t& minimum,
                               std::uint32_t& maximum) override;
        bool setValue(std::uint32_t controlId, std::uint32_t value) override;
        bool getValue(std::uint32_t controlId, std::uint32_t& value) override;
        bool getMute(std::uint32_t controlId, bool& muted) override;
        bool setMute(std::uint32_t controlId, bool muted) override;
        bool claimAlarmStreams(std::chrono::milliseconds wait) override;
        void closeDevice() override;

    private:
        VolumeBackend* real();
        MediaServices& m_owner;
    };

    class LazyPlayers final : public SoundPlayerFactory {
    public:
        explicit LazyPlayers(MediaServices& owner)
            : m_owner(owner)
        {
        }
        std::unique_ptr<SoundPlayer> createPlayer() override;

    private:
        MediaServices& m_owner;
    };

    std::mutex m_loadMutex;
    class BellPlayers final : public SoundPlayerFactory {
    public:
        explicit BellPlayers(MediaServices& owner)
            : m_owner(owner)
        {
        }
        std::unique_ptr<SoundPlayer> createPlayer() override;

    private:
        MediaServices& m_owner;
    };

    void fail(const QString& reason);

    QStringList m_modulePlaces;
    std::unique_ptr<ModuleLoader> m_loader;
    bool m_loaded = false;
    bool m_tried = false;
    bool m_stuck = false; // a player thread was left behind: the module's objects stay
    QString m_error;
    std::function<void(const QString&)> m_unavailable;
    std::unique_ptr<VolumeBackend> m_realVolume;
    std::unique_ptr<SoundPlayerFactory> m_realPlayers;
    std::unique_ptr<ThreadedPlayerFactory> m_threadedPlayers;
    std::unique_ptr<ClientSoundPlayers> m_clientPlayers;
    LazyVolume m_volume{*this};
    LazyPlayers m_players{*this};
    BellPlayers m_bellPlayers{*this};
};
