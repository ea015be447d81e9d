// SPDX-License-Identifier: MIT
// A scripted SoundPlayer and its factory, for tests of whatever drives players.
#pragma once

#include "audio/SoundPlayer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>

class FakeSoundPlayerFactory;

class FakeSoundPlayer final : public QObject, public SoundPlayer {
    Q_OBJECT
public:
    explicit FakeSoundPlayer(const FakeSoundPlayerFactory& factory)
        : m_factory(factory)
    {
    }

    void open(const QString& path) override;
    // A path in the factory's failing set fails here: failed() and Stopped, from inside play().
    // A path in its silent set plays without ever reporting.
    void play() override;
    // With the factory's stopNotifiesAtOnce, a playing sound reports Stopped inside stop().
    void stop() override;
    void close() override;
    bool failed() const override { return m_failed; }

    // The sound plays to its end.
    void finish();

    QString path;
    // This player alone fails, or hangs, at play(), as the factory's sets do for a path.
    bool failPlay = false;
    bool silentPlay = false;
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
    QSet<QString> silentPaths; // play() starts them, but they never report (a hung pipeline)
    bool stopNotifiesAtOnce = false;
    // Called as each player starts to play, before it reports.
    std::function<void(FakeSoundPlayer&)> onPlay;

    // The player now playing, if exactly one is.
    FakeSoundPlayer* playingPlayer() const;
    // The paths of every player that plays now.
    QStringList playingPaths() const;
    // Players not yet destroyed.
    int liveCount() const;
};

// The modes a real player reports, in order.
struct PlayerModeLog {
    explicit PlayerModeLog(SoundPlayer& player)
    {
        player.setModeCallback([this](PlayerMode mode) { modes << mode; });
    }
    qsizetype stopped() const { return modes.count(PlayerMode::Stopped); }
    QList<PlayerMode> modes;
};
