// SPDX-License-Identifier: MIT
// The private system bus and mock login manager that the power tests run against.
#include "support/LogindFixture.h"

#include "support/MockCalls.h"
#include "support/PrivateBus.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QThread>

namespace {

// Runs a private bus daemon and a python-dbusmock login manager as child processes, so that power
// code can be tested without the machine's own login manager. The constructor starts the daemon
// and points both bus address variables at it; startLogind() then launches the mock, and the
// remaining methods steer or question it with blocking calls through bus(). A failed daemon start
// leaves m_address empty and a failed mock start returns false, so callers check these before
// relying on the rest.
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");
// Starting a process may take up to 15 seconds; a single call to the mock gives up after 5, so a
// hung mock cannot block a test for good.
constexpr int kStartMs = 15000;
constexpr int kCallMs = 5000;
// Debian's interpreter, which has the mock installed, whatever python3 comes first on PATH.
const QString kPython = QStringLiteral("/usr/bin/python3");

// A bus of the system's kind that lets this test's processes own names and call anything.
const char* const kConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow receive_sender="*"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
)";

// Asks the process to end and kills it if it is still there after 5 seconds. Waiting again after
// the kill lets it finish before its QProcess is destroyed. A null pointer is accepted, so
// stopping twice does no harm.
void stop(std::unique_ptr<QProcess>& process)
{
    if (!process)
        return;
    process->terminate();
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished(5000);
    }
    process.reset();
}

} // namespace

LogindFixture::LogindFixture()
    : m_connectionName(QStringLiteral("korvalen-test-bus"))
{
    m_daemon = std::make_unique<QProcess>();
    m_address = StartPrivateBus(*m_daemon, m_dir, QStringLiteral("system.conf"), kConfig, kStartMs, m_error);
    // Without a bus the environment stays as it was, and ownsSystemBus() answers false.
    if (m_address.isEmpty())
        return;
    // Everything of this process and its children that looks for a bus finds this one.
    m_environment.set("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8())
        .set("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
}

LogindFixture::~LogindFixture()
{
    // The mock and this process's connection go before the daemon they depend on. The environment
    // is restored last, so until then a lookup still yields the private address.
    stopLogind();
    QDBusConnection::disconnectFromBus(m_connectionName);
    stop(m_daemon);
    m_environment.restore();
}

bool LogindFixture::ownsSystemBus() const
{
    // The variable is compared too, because the mock started with --system finds its bus through
    // it; if it pointed elsewhere, the mock would go to another bus.
    return !m_address.isEmpty() && m_daemon && m_daemon->state() == QProcess::Running
        && qgetenv("DBUS_SYSTEM_BUS_ADDRESS") == m_address.toUtf8();
}

QDBusConnection LogindFixture::bus() const
{
    // Qt returns the connection already open under this name, so repeated calls share one
    // connection instead of opening more.
    return QDBusConnection::connectToBus(m_address, m_connectionName);
}

bool LogindFixture::startLogind(const QString& parameters)
{
    // A new mock starts with an empty call log and without the refusals added to the old one.
    stopLogind();
    if (!ownsSystemBus())
        return false;
    m_logind = std::make_unique<QProcess>();
    m_logind->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_logind->start(kPython,
                    {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                     QStringLiteral("--template"), QStringLiteral("logind"), QStringLiteral("--parameters"),
                     parameters});
    if (!m_logind->waitForStarted(kStartMs)) {
        m_error = QStringLiteral("the mock login manager did not start: ") + m_logind->errorString();
        return false;
    }
    // A started interpreter is not yet a usable mock: calls reach it only once its name is on the
    // bus, so the name is polled every 50 ms. After a failure the process stays in m_logind until
    // the next stopLogind().
    const QDeadlineTimer deadline(kStartMs);
    while (!deadline.hasExpired()) {
        if (bus().interface()->isServiceRegistered(kService))
            return true;
        if (m_logind->state() != QProcess::Running)
            break;
        QThread::msleep(50);
    }
    m_error = QStringLiteral("the mock login manager did not claim its name");
    return false;
}

void LogindFixture::stopLogind()
{
    stop(m_logind);
}

QList<QVariantList> LogindFixture::calls(const QString& method) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kMock, QStringLiteral("GetMethodCalls"));
    call << method;
    const QDBusMessage reply = bus().call(call, QDBus::Block, kCallMs);
    return MockCallsFromReply(reply);
}

void LogindFixture::clearCalls() const
{
    bus().call(QDBusMessage::createMethodCall(kService, kPath, kMock, QStringLiteral("ClearCalls")), QDBus::Block,
               kCallMs);
}

bool LogindFixture::refuse(const QString& method, const QString& signature) const
{
    // AddMethod replaces the method on the manager interface with a body that raises AccessDenied.
    // The signature describes the method's input arguments, and the empty string after it says
    // that nothing is returned. A true result means that the mock took the replacement, not that
    // the method has been called.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kMock, QStringLiteral("AddMethod"));
    call << kManager << method << signature << QString()
         << QStringLiteral("raise dbus.exceptions.DBusException('Access denied', "
                           "name='org.freedesktop.DBus.Error.AccessDenied')");
    return bus().call(call, QDBus::Block, kCallMs).type() == QDBusMessage::ReplyMessage;
}

// Replaces the method with one that fails a number of times and then passes its arguments on to
// the template's own function. With times = 2, the first two calls find the counter at 0 and 1 and
// raise OperationInProgress; the third finds 2 and gets the real answer, which is why the answer's
// signature is needed here. The counter lives on the mock object, so it counts from the mock's
// start.
bool LogindFixture::refuseNext(const QString& method, const QString& signature, const QString& answerSignature,
                               int times) const
{
    // The template's own method stays in its module; the refusals are counted on the mock.
    const QString code = QStringLiteral("import sys\n"
                                        "refused = getattr(self, 'korvalen_refused_%1', 0)\n"
                                        "if refused < %2:\n"
                                        "    self.korvalen_refused_%1 = refused + 1\n"
                                        "    raise dbus.exceptions.DBusException('There is already a shutdown or sleep "
                                        "operation in progress', name='org.freedesktop.login1.OperationInProgress')\n"
                                        "ret = getattr(sys.modules['dbusmock.templates.logind'], '%1')(self, *args)\n")
                             .arg(method)
                             .arg(times);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kMock, QStringLiteral("AddMethod"));
    call << kManager << method << signature << answerSignature << code;
    return bus().call(call, QDBus::Block, kCallMs).type() == QDBusMessage::ReplyMessage;
}

bool LogindFixture::emitPrepareForSleep(bool start) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kMock, QStringLiteral("EmitSignal"));
    // EmitSignal takes the signal's arguments as one array, hence the list around a single
    // boolean. The login manager sends true before sleeping and false after resuming.
    call << kManager << QStringLiteral("PrepareForSleep") << QStringLiteral("b")
         << QVariant::fromValue(QVariantList{QVariant(start)});
    return bus().call(call, QDBus::Block, kCallMs).type() == QDBusMessage::ReplyMessage;
}

QList<Inhibitor> LogindFixture::inhibitors() const
{
    QList<Inhibitor> result;
    const QDBusMessage reply =
        bus().call(QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("ListInhibitors")),
                   QDBus::Block, kCallMs);
    // A failed call also gives an empty list, so an empty result alone does not prove that no
    // inhibitor is held.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return result;
    // a(ssssuu): what, who, why, mode, user, process
    const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        Inhibitor inhibitor;
        uint user = 0;
        uint process = 0;
        // The const list selects the reading overload of beginStructure(); on a non-const argument
        // the same call would start writing.
        list.beginStructure();
        // Fields must be read in the order of the signature; user and process are read only to
        // complete the structure and are then dropped.
        list >> inhibitor.what >> inhibitor.who >> inhibitor.why >> inhibitor.mode >> user >> process;
        list.endStructure();
        result << inhibitor;
    }
    list.endArray();
    return result;
}
