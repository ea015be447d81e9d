// Fakes for the mixer and the sound players, recording what the program asked of them.
#pragma once

#include "audio/PlayerHost.h"
#include "audio/VolumeBackend.h"

#include <QStringList>

#include <vector>

// One volume control with bounds 0..65535 whose value tests can read and preset.
class FakeVolumeBackend final : public VolumeBackend {
public:
    std::uint32_t value = 32768;
    bool available = true;      // false: no mixer device at all
    int opens = 0;
    int closes = 0;
    std::vector<std::uint32_t> writes;

    // The value as a percentage, as the program computes it.
    int percent() const { return static_cast<int>((value * 100u + 32767u) / 65535u); }
    void setPercent(unsigned percent) { value = 65535u * percent / 100u; }

    bool openDevice() override;
    bool queryCaps() override { return available; }
    bool findVolumeControl(std::uint32_t& controlId, std::uint32_t& minimum, std::uint32_t& maximum) override;
    bool setValue(std::uint32_t controlId, std::uint32_t v) override;
    bool getValue(std::uint32_t controlId, std::uint32_t& v) override;
    void closeDevice() override { ++closes; }
};

class FakeSoundPlayer;

// Creates fake players and keeps a log of what each was told, in order.
class FakePlayerFactory final : public SoundPlayerFactory {
public:
    std::unique_ptr<SoundPlayer> createPlayer() override;

    QStringList log;                       // "open <path>", "play <path>", "stop <path>", "close <path>", "gone <path>"
    std::vector<FakeSoundPlayer*> live;    // players not yet destroyed
    bool stopNotifiesAtOnce = false;       // a stop request reports Stopped inside the call
    QStringList unplayable;                // paths that fail to play

    // The paths of the players that are playing now.
    QStringList playing() const;
    // The player of path that plays now, or null.
    FakeSoundPlayer* playerFor(const QString& path) const;
};

class FakeSoundPlayer final : public SoundPlayer {
    Q_OBJECT
public:
    explicit FakeSoundPlayer(FakePlayerFactory& factory);
    ~FakeSoundPlayer() override;

    void open(const QString& path) override;
    void play() override;
    void stop() override;
    void close() override;
    bool failed() const override { return m_failed; }

    // The sound plays to its end.
    void finish();
    bool isPlaying() const { return m_playing; }
    QString path() const { return m_path; }

private:
    FakePlayerFactory& m_factory;
    QString m_path;
    bool m_playing = false;
    bool m_failed = false;
};
