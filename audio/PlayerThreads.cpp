// SPDX-License-Identifier: MIT
// Each player on a thread of its own, with calls posted to it and reports posted back.
#include "audio/PlayerThreads.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QObject>
#include <QThread>

#include <functional>
#include <map>

// What the stand-ins and the player threads share.
struct PlayerThreadsShared {
    explicit PlayerThreadsShared(SoundPlayerFactory& factory)
        : inner(factory)
    {
    }

    // Posts call to the thread that made the factory, unless the factory has shut down.
    void toUi(std::function<void()> call)
    {
        QMutexLocker lock(&mutex);
        if (open)
            QMetaObject::invokeMethod(&ui, std::move(call), Qt::QueuedConnection);
    }

    SoundPlayerFactory& inner;
    QObject ui; // lives on the factory's thread; reports are delivered through it
    QMutex mutex;
    bool open = true; // guarded by mutex
    // Player threads not yet ended, each with the object its calls are posted to (which
    // lives on that thread). Factory's thread only.
    std::map<QThread*, QObject*> threads;
};

namespace {

// The real player, on its thread. Touched on that thread only.
struct Remote {
    std::unique_ptr<SoundPlayer> player;
    // Who was to hear of the player when the call it now runs was made: its reports go there.
    SoundPlayer::ModeCallback listener;
};

class ThreadedPlayer;

// How a report finds its stand-in, which may be gone by then. Factory's thread only.
struct Link {
    ThreadedPlayer* owner = nullptr;
};

class ThreadedPlayer final : public SoundPlayer {
public:
    explicit ThreadedPlayer(PlayerThreadsShared& shared)
        : m_link(std::make_shared<Link>())
        , m_remote(std::make_shared<Remote>())
        , m_context(new QObject)
    {
        m_link->owner = this;
        PlayerThreadsShared* sh = &shared;
        auto* thread = new QThread; // owned by shared.threads until it has ended
        m_context->moveToThread(thread);
        QObject::connect(thread, &QThread::finished, &shared.ui, [sh, thread] {
            const auto it = sh->threads.find(thread);
            if (it == sh->threads.end())
                return;     // already ended by a shutdown
            thread->wait(); // it has left its event loop; this returns at once
            delete it->second;
            sh->threads.erase(it);
            delete thread;
        });
        shared.threads.emplace(thread, m_context);
        thread->start();

        post([sh, remote = m_remote, link = m_link] {
            remote->player = sh->inner.createPlayer();
            Remote* r = remote.get(); // the callback lives inside r->player
            r->player->setModeCallback([sh, r, link](PlayerMode mode) {
                sh->toUi([link, listener = r->listener, mode, failed = r->player->failed()] {
                    if (link->owner)
                        link->owner->deliver(listener, mode, failed);
                });
            });
        });
    }

    ~ThreadedPlayer() override
    {
        m_link->owner = nullptr;
        // The real player is destroyed on its thread, however long that takes; the thread
        // then ends and is cleaned up on this side.
        post([remote = m_remote] {
            remote->player.reset();
            QThread::currentThread()->quit();
        });
    }

    void open(const QString& path) override
    {
        m_failed = false;
        call([path, alarm = alarmStream()](SoundPlayer& player) {
            player.setAlarmStream(alarm);
            player.open(path);
        });
    }

    void play() override
    {
        m_failed = false;
        call([](SoundPlayer& player) { player.play(); });
    }

    void stop() override
    {
        call([](SoundPlayer& player) { player.stop(); });
    }

    void close() override
    {
        call([](SoundPlayer& player) { player.close(); });
    }

    bool failed() const override { return m_failed; }

    void deliver(const ModeCallback& listener, PlayerMode mode, bool failed)
    {
        // The stand-in judges nothing: a report goes to whoever was to hear of the call it
        // was heard in, as it would have without the thread between. What its thread said
        // before a later call reached it (the end of a run since stopped and started again)
        // thus still reaches that earlier listener, whose own stamp tells it apart.
        m_failed = failed;
        if (listener)
            listener(mode);
    }

private:
    void post(std::function<void()> function)
    {
        QMetaObject::invokeMethod(m_context, std::move(function), Qt::QueuedConnection);
    }

    void call(std::function<void(SoundPlayer&)> function)
    {
        post([remote = m_remote, listener = modeCallback(), function = std::move(function)] {
            remote->listener = listener;
            if (remote->player)
                function(*remote->player);
        });
    }

    std::shared_ptr<Link> m_link;
    std::shared_ptr<Remote> m_remote;
    QObject* m_context; // lives on the player's thread, owned by the shared registry
    bool m_failed = false;
};

} // namespace

ThreadedPlayerFactory::ThreadedPlayerFactory(SoundPlayerFactory& inner)
    : m_shared(new PlayerThreadsShared(inner))
{
}

ThreadedPlayerFactory::~ThreadedPlayerFactory()
{
    if (!m_stuck && shutdown(kDefaultShutdownMs))
        delete m_shared;
}

std::unique_ptr<SoundPlayer> ThreadedPlayerFactory::createPlayer()
{
    return std::make_unique<ThreadedPlayer>(*m_shared);
}

bool ThreadedPlayerFactory::shutdown(int timeoutMs)
{
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->open = false;
    }
    // Behind whatever each thread still has to do (destroying its player, as a rule).
    for (const auto& [thread, context] : m_shared->threads)
        QMetaObject::invokeMethod(
            context, [] { QThread::currentThread()->quit(); }, Qt::QueuedConnection);
    const QDeadlineTimer deadline(timeoutMs);
    // A second look, without waiting, at the threads passed over while waiting for a stuck one.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto it = m_shared->threads.begin(); it != m_shared->threads.end();) {
            QThread* thread = it->first;
            if (!thread->wait(pass == 0 ? deadline : QDeadlineTimer(0))) {
                ++it;
                continue;
            }
            delete it->second;
            delete thread;
            it = m_shared->threads.erase(it);
        }
    }
    m_stuck = !m_shared->threads.empty();
    return !m_stuck;
}

int ThreadedPlayerFactory::threadCount() const
{
    return static_cast<int>(m_shared->threads.size());
}
