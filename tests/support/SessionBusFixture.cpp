// SPDX-License-Identifier: MIT
// The private session bus and the stand-ins that the desktop tests run against.
#include "support/SessionBusFixture.h"

#include "support/MockCalls.h"
#include "support/PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QTest>

#include <atomic>

namespace {

const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");
constexpr int kStartMs = 20000;
constexpr int kCallMs = 10000;
// Debian's interpreter, which has the mock installed, whatever python3 comes first on PATH.
const QString kPython = QStringLiteral("/usr/bin/python3");

// A bus of the session's kind on a socket in the test's own folder.
const char* const kConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Asks politely first and kills only after 5 s, so one stubborn process can hold up teardown for
// about 10 s at worst. A process that is not running is left alone.
void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// Qt keeps bus connections by name for the whole process and hands back the existing one when a
// name is reused, so two fixtures sharing a name would share a connection too. The first name ends
// in 1, the next in 2.
QString NextConnectionName()
{
    static std::atomic<int> serial{0};
    return QStringLiteral("korvalen-test-session-%1").arg(++serial);
}

} // namespace

SessionBusFixture::SessionBusFixture()
    : m_connectionName(NextConnectionName())
{
    m_daemon = std::make_unique<QProcess>();
    m_report.watch(QStringLiteral("dbus-daemon"), *m_daemon);
    m_address = StartPrivateBus(*m_daemon, m_dir, QStringLiteral("session.conf"), kConfig, kStartMs, m_error);
    // Without an address the environment stays untouched and ownsSessionBus() returns false.
    if (m_address.isEmpty())
        return;
    m_environment.set("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
}

SessionBusFixture::~SessionBusFixture()
{
    // Comes first, while the processes are still up and watched; each one is then forgotten before
    // it is stopped on purpose.
    m_report.report();
    for (auto& [name, process] : m_standIns) {
        m_report.forget(*process);
        stop(*process);
    }
    QDBusConnection::disconnectFromBus(m_connectionName);
    if (m_daemon) {
        m_report.forget(*m_daemon);
        stop(*m_daemon);
    }
    m_environment.restore();
}

bool SessionBusFixture::ownsSessionBus() const
{
    // Checked afresh on each call: the answer turns false if the daemon ends or if something else
    // changes the variable after construction.
    return !m_address.isEmpty() && m_daemon && m_daemon->state() == QProcess::Running
        && qgetenv("DBUS_SESSION_BUS_ADDRESS") == m_address.toUtf8();
}

QDBusConnection SessionBusFixture::bus() const
{
    // The first call opens the connection; later ones get the same one back by name, until the
    // destructor disconnects it.
    return QDBusConnection::connectToBus(m_address, m_connectionName);
}

QDBusMessage SessionBusFixture::call(const QDBusMessage& message) const
{
    QDBusPendingCall pending = bus().asyncCall(message, kCallMs);
    // Waits 1 s longer than the call's own limit (11 s against 10 s), so that a D-Bus timeout
    // normally arrives as the reply itself and this fallback error is rarely needed.
    if (!QTest::qWaitFor([&pending] { return pending.isFinished(); }, kCallMs + 1000))
        return QDBusMessage::createError(QDBusError::Timeout, QStringLiteral("no answer"));
    return pending.reply();
}

QDBusMessage SessionBusFixture::call(const QString& service, const QString& path, const QString& interface,
                                     const QString& method, const QVariantList& arguments) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return call(message);
}

QVariant SessionBusFixture::property(const QString& service, const QString& path, const QString& interface,
                                     const QString& name) const
{
    const QDBusMessage reply = call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("Get"), {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Get wraps the value in a D-Bus variant, so it is unwrapped here to give callers the plain
    // value.
    return reply.arguments().at(0).value<QDBusVariant>().variant();
}

QString SessionBusFixture::owner(const QString& name) const
{
    const QDBusMessage reply = call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                    QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"), {name});
    // The bus answers GetNameOwner with an error when nobody owns the name, so an empty string
    // means either no owner or no answer.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        ? reply.arguments().at(0).toString()
        : QString();
}

bool SessionBusFixture::startStandIn(const QString& name, const QString& path, const QString& interface)
{
    stopStandIn(name);
    // The child would join whatever bus the variable names, so nothing is launched unless that is
    // this fixture's own. m_error is not set on this path.
    if (!ownsSessionBus())
        return false;
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(
        kPython,
        {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"), name, path, interface});
    m_report.watch(QStringLiteral("stand-in ") + name, *process);
    // The reference stays good after the move below, since the map takes over the same heap
    // object.
    QProcess& started = *process;
    m_standIns[name] = std::move(process);
    if (!started.waitForStarted(kStartMs)) {
        m_error = QStringLiteral("the stand-in did not start: ") + started.errorString();
        return false;
    }
    const QDeadlineTimer deadline(kStartMs);
    // A launched process is not yet a usable one: the name is polled every 50 ms until it has an
    // owner, and the loop ends early if the process exits. On failure the process stays in the map
    // until stopStandIn() or the destructor removes it.
    while (!deadline.hasExpired() && started.state() == QProcess::Running) {
        if (!owner(name).isEmpty())
            return true;
        QTest::qWait(50);
    }
    m_error = QStringLiteral("the stand-in did not claim ") + name;
    return false;
}

void SessionBusFixture::stopStandIn(const QString& name)
{
    const auto it = m_standIns.find(name);
    if (it == m_standIns.end())
        return;
    // Must precede the erase, which destroys the process object.
    m_report.forget(*it->second);
    stop(*it->second);
    m_standIns.erase(it);
}

bool SessionBusFixture::addMethod(const QString& name, const QString& path, const QString& interface,
                                  const QString& method, const QString& inSignature, const QString& outSignature,
                                  const QString& code) const
{
    return call(name, path, kMock, QStringLiteral("AddMethod"), {interface, method, inSignature, outSignature, code})
               .type()
        == QDBusMessage::ReplyMessage;
}

bool SessionBusFixture::addProperties(const QString& name, const QString& path, const QString& interface,
                                      const QVariantMap& properties) const
{
    return call(name, path, kMock, QStringLiteral("AddProperties"), {interface, properties}).type()
        == QDBusMessage::ReplyMessage;
}

QList<QVariantList> SessionBusFixture::calls(const QString& name, const QString& path, const QString& method) const
{
    const QDBusMessage reply = call(name, path, kMock, QStringLiteral("GetMethodCalls"), {method});
    return MockCallsFromReply(reply);
}

bool SessionBusFixture::emitSignal(const QString& name, const QString& path, const QString& interface,
                                   const QString& signal, const QString& signature, const QVariantList& arguments) const
{
    // The signal's arguments travel as one list inside the call: for a signal with two values,
    // EmitSignal still receives four arguments, the last holding both.
    return call(name, path, kMock, QStringLiteral("EmitSignal"),
                {interface, signal, signature, QVariant::fromValue(arguments)})
               .type()
        == QDBusMessage::ReplyMessage;
}
