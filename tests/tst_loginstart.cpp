// SPDX-License-Identifier: MIT
// The main window's menu item for the login start: its tick is the desktop entry's state,
// ticking it writes the entry, unticking removes it, and a failure is shown and leaves it off.
#include "platform/linux/XdgAutostart.h"
#include "support/MainWindowFixture.h"
#include "support/ScopedEnv.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <QtTest>

namespace {

const QString kItem = QStringLiteral("ログイン時に起動");

struct MenuSeen {
    bool found = false;
    bool checked = false;
    bool checkable = false;
    QStringList items;
};

// Opens the window's right-click menu, notes what its login-start item shows and clicks it
// (or closes the menu when click is false).
MenuSeen openMenu(CAlarmDlg& dlg, bool click)
{
    MenuSeen seen;
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen, click] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        poll->deleteLater();
        QAction* item = nullptr;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                seen.items << action->text();
            if (action->text() == kItem)
                item = action;
        }
        seen.found = item != nullptr;
        if (item) {
            seen.checked = item->isChecked();
            seen.checkable = item->isCheckable();
        }
        if (item && click)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        else
            menu->close();
    });
    poll->start(20);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), dlg.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&dlg, &event);
    return seen;
}

} // namespace

class LoginStartTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void tickAddsAndUntickRemovesTheEntry();
    void entryChangedElsewhereShowsInTheMenu();
    void failedWriteIsShownAndStaysOff();

private:
    std::unique_ptr<QTemporaryDir> m_config;
    ScopedEnv m_env; // the configuration home, the test's own folder
};

void LoginStartTest::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    m_env.set("XDG_CONFIG_HOME", m_config->path().toUtf8());
}

void LoginStartTest::cleanup()
{
    m_env.restore();
    m_config.reset();
}

void LoginStartTest::tickAddsAndUntickRemovesTheEntry()
{
    MainWindowFixture f;
    f.writeIni("[MUSIC]\nMAX_VOLUME=80\n");
    CAlarmDlg& dlg = f.open();
    const QString entry = m_config->filePath(QStringLiteral("autostart/korvalen.desktop"));

    MenuSeen seen = openMenu(dlg, true);
    QVERIFY(seen.found);
    QVERIFY(seen.checkable);
    QVERIFY(!seen.checked);
    // The About item keeps its place at the top.
    QCOMPARE(seen.items, (QStringList{QStringLiteral("Korvalen のﾊﾞｰｼﾞｮﾝ情報(&A)..."), kItem}));
    QVERIFY(QFileInfo::exists(entry));
    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(
        file.readAll().contains("Exec=" + QCoreApplication::applicationFilePath().toUtf8() + " --settings-folder\n"));

    seen = openMenu(dlg, true);
    QVERIFY(seen.checked);
    QVERIFY(!QFileInfo::exists(entry));
    QVERIFY(!openMenu(dlg, false).checked);
    QVERIFY(f.boxes.isEmpty());
    // The choice lives in the entry alone.
    QCOMPARE(f.readIni(), QByteArray("[MUSIC]\nMAX_VOLUME=80\n"));
}

void LoginStartTest::entryChangedElsewhereShowsInTheMenu()
{
    MainWindowFixture f;
    CAlarmDlg& dlg = f.open();
    QString error;
    QVERIFY2(XdgAutostart().enable(QStringLiteral("/usr/bin/korvalen"), &error), qPrintable(error));
    QVERIFY(openMenu(dlg, false).checked);
    {
        QFile file(XdgAutostart::entryPath());
        QVERIFY(file.open(QIODevice::Append));
        file.write("Hidden=true\n");
    }
    QVERIFY(!openMenu(dlg, false).checked);
}

void LoginStartTest::failedWriteIsShownAndStaysOff()
{
    MainWindowFixture f;
    CAlarmDlg& dlg = f.open();
    // A file where the autostart folder should be: nothing can be written there.
    {
        QFile blocker(m_config->filePath(QStringLiteral("autostart")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    QVERIFY(!openMenu(dlg, true).checked);
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes[0].caption, QStringLiteral("Korvalen"));
    QVERIFY2(f.boxes[0].text.contains(m_config->filePath(QStringLiteral("autostart"))), qPrintable(f.boxes[0].text));
    QVERIFY(!openMenu(dlg, false).checked);
}

QTEST_MAIN(LoginStartTest)
#include "tst_loginstart.moc"
