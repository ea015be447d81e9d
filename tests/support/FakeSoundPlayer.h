// A scripted SoundPlayer and its factory, for tests of whatever drives players.
#pragma once

#include "audio/PlayerHost.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>

class FakeSoundPlayerFactory;

class FakeSoundPlayer final : public SoundPlayer {
    Q_OBJECT
public:
    explicit FakeSoundPlayer(const FakeSoundPlayerFactory& factory)
        : m_factory(factory)
    {
    }

    void open(const QString& path) override;
    // A path in the factory's failing set fails here: failed() and Stopped, from inside play().
    void play() override;
    // With the factory's stopNotifiesAtOnce, a playing sound reports Stopped inside stop().
    void stop() override;
    void close() override;
    bool failed() const override { return m_failed; }

    // The sound plays to its end.
    void finish();

    QString path;
    int opens = 0;
    int plays = 0;
    int stops = 0;
    int closes = 0;
    bool playing = false;

private:
    const FakeSoundPlayerFactory& m_factory;
    bool m_failed = false;
};

class FakeSoundPlayerFactory final : public SoundPlayerFactory {
public:
    std::unique_ptr<SoundPlayer> createPlayer() override;

    // Players made so far; an entry turns null once its owner has destroyed it.
    QList<QPointer<FakeSoundPlayer>> created;
    QSet<QString> failingPaths;
    bool stopNotifiesAtOnce = false;

    // The player now playing, if exactly one is.
    FakeSoundPlayer* playingPlayer() const;
    // The paths of every player that plays now.
    QStringList playingPaths() const;
    // Players not yet destroyed.
    int liveCount() const;
};
