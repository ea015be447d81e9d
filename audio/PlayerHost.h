// Players for alarm sounds, one per sound, known by handles like window handles:
// created for one file, started, stopped, closed and destroyed, and reporting a change
// of mode with their own handle on the user-interface thread. Commands sent to a
// handle that is gone are harmless and do nothing.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>

using PlayerHandle = std::uint64_t; // 0 is never a player

enum class PlayerMode {
    Playing,
    Stopped, // played to its end, or could not be played (see SoundPlayer::failed)
};

// One sound. Implementations: the QtMultimedia player and the tests' fake.
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SoundPlayer() override = default;
    virtual void open(const QString& path) = 0;
    virtual void play() = 0;  // from the beginning
    virtual void stop() = 0;
    virtual void close() = 0; // releases the file and the audio device
    // True when the sound could not be played (missing, undecodable, no device):
    // the player then reports Stopped as if the sound had ended.
    virtual bool failed() const = 0;
Q_SIGNALS:
    void modeChanged(PlayerMode mode);
};

class SoundPlayerFactory {
public:
    virtual ~SoundPlayerFactory() = default;
    virtual std::unique_ptr<SoundPlayer> createPlayer() = 0;
};

class PlayerHost : public QObject {
    Q_OBJECT
public:
    explicit PlayerHost(SoundPlayerFactory& factory, QObject* parent = nullptr);
    ~PlayerHost() override;

    // Creates a player for path and opens the file in it.
    PlayerHandle create(const QString& path);
    void play(PlayerHandle handle);
    void stop(PlayerHandle handle);
    void close(PlayerHandle handle);
    void destroy(PlayerHandle handle);
    bool exists(PlayerHandle handle) const;
    bool failed(PlayerHandle handle) const;

    // Gets a player ready ahead of time (media back end loaded, audio output attached),
    // so that the next create() starts without the back end's loading delay. create()
    // hands this player over whatever its path and opens the file then: a file opened
    // long before play() starts late (see PlayerHost.cpp).
    void prepare(const QString& path);

Q_SIGNALS:
    void notifyMode(PlayerHandle handle, PlayerMode mode);

private:
    struct Entry {
        std::unique_ptr<SoundPlayer> player;
        bool playing = false; // play() sent and no Stopped reported since
    };

    PlayerHandle adopt(std::unique_ptr<SoundPlayer> player);
    void onPlayerMode(PlayerHandle handle, PlayerMode mode);
    void endPlaying(PlayerHandle handle);
    void post(PlayerHandle handle, PlayerMode mode, int delayMs = 0);

    SoundPlayerFactory& m_factory;
    PlayerHandle m_nextHandle = 1;
    std::unordered_map<PlayerHandle, Entry> m_players;
    std::unique_ptr<SoundPlayer> m_prepared; // made ahead, no file opened yet
    int m_failuresInRow = 0; // failed sounds since the last one that played to its end
};
