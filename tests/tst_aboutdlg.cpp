// SPDX-License-Identifier: MIT
// The About box: only the link looks and acts like one, its click opens a new mail and leaves
// the box open; the main window's menu item opens the box.
#include "base/DialogResult.h"
#include "support/MainWindowFixture.h"
#include "support/RecordingShellOpen.h"
#include "ui/AboutDlg.h"
#include "ui/ColorStatic.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Opens the About box with a recording shell-open and checks its looks, its cursors and the ways
// out of it, then reaches the same box through the main window's context menu. DoModal holds the
// test in an event loop of its own, so whenShown starts a timer beforehand that acts from inside
// that loop. What the actions see comes back in locals captured by reference, which are checked
// once the blocking call has returned.
const QColor kBlue(0, 0, 255);

// Runs action on the first widget that test finds, once it is shown.
void whenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> action)
{
    // Owned by the application, so a poll whose widget never shows up is still freed at the end.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, find, action] {
        QWidget* widget = find();
        if (!widget || !widget->isVisible())
            return;
        // Deletion is deferred because this code runs in the timer's own timeout, and it is
        // requested first because the action may enter another event loop.
        poll->deleteLater();
        action(widget);
    });
    poll->start(20);
}

} // namespace

class AboutDlgTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onlyTheLinkIsBlueAndUnderlined();
    void handOnlyOverTheLink();
    void clickOpensMailAndTheBoxStaysOpen();
    void escapeCancels();
    void menuItemOpensTheBox();
};

void AboutDlgTest::onlyTheLinkIsBlueAndUnderlined()
{
    RecordingShellOpen shell;
    CAboutDlg about(shell);
    about.show();
    auto* link = about.control<CLinkStatic>(AboutId::Link);
    QCOMPARE(link->text(), QStringLiteral("support@korvalen.example"));
    QVERIFY(link->font().underline());
    QCOMPARE(link->palette().color(QPalette::WindowText), kBlue);
    QStringList texts;
    for (QLabel* label : about.findChildren<QLabel*>()) {
        if (label == link)
            continue;
        // A label without text adds an empty string here, which the icon check below looks for.
        texts << label->text();
        QVERIFY2(!label->font().underline(), qPrintable(label->text()));
        QVERIFY2(label->palette().color(QPalette::WindowText) != kBlue, qPrintable(label->text()));
        QCOMPARE(label->font(), about.font());
    }
    QVERIFY(texts.contains(QStringLiteral("Korvalen Version 2.1.2")));
    // The icon is shown.
    QVERIFY(std::any_of(texts.begin(), texts.end(), [](const QString& t) { return t.isEmpty(); }));
    // An empty text alone could be a blank label, so such a label must also carry a picture.
    for (QLabel* label : about.findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            QVERIFY(!label->pixmap().isNull());
    }
    QCOMPARE(about.windowTitle(), QStringLiteral("Korvalenのﾊﾞｰｼﾞｮﾝ情報"));
}

void AboutDlgTest::handOnlyOverTheLink()
{
    RecordingShellOpen shell;
    CAboutDlg about(shell);
    about.show();
    auto* link = about.control<CLinkStatic>(AboutId::Link);
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(about.cursor().shape(), Qt::ArrowCursor);
    // A child with no cursor of its own reports the one it inherits, so the attribute is checked:
    // it is set only on a widget that was given a cursor.
    for (QWidget* child : about.findChildren<QWidget*>()) {
        if (child != link)
            QVERIFY2(!child->testAttribute(Qt::WA_SetCursor), qPrintable(child->objectName()));
    }
}

void AboutDlgTest::clickOpensMailAndTheBoxStaysOpen()
{
    RecordingShellOpen shell;
    CAboutDlg about(shell);
    bool stayedOpen = false;
    whenShown([] { return QApplication::activeModalWidget(); },
              [&](QWidget* modal) {
                  auto* box = static_cast<CAboutDlg*>(modal);
                  QTest::mouseClick(box->control(AboutId::Link), Qt::LeftButton);
                  // Lets anything the click has queued, such as a close, take effect before the
                  // visibility is read.
                  QApplication::processEvents();
                  stayedOpen = box->isVisible();
                  // Ends the modal loop; without this click DoModal would not return.
                  QTest::mouseClick(box->control(AboutId::OkButton), Qt::LeftButton);
              });
    QCOMPARE(about.DoModal(), int(IDOK));
    // Starts as false, so this also fails when the action never ran.
    QVERIFY(stayedOpen);
    QCOMPARE(shell.calls.size(), 1);
    QCOMPARE(shell.calls[0].verb, QStringLiteral("open"));
    QCOMPARE(shell.calls[0].target, QStringLiteral("mailto:support@korvalen.example"));
}

void AboutDlgTest::escapeCancels()
{
    RecordingShellOpen shell;
    CAboutDlg about(shell);
    whenShown([] { return QApplication::activeModalWidget(); },
              [](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    QCOMPARE(about.DoModal(), int(IDCANCEL));
    // Leaving with Escape must not open a mail.
    QVERIFY(shell.calls.isEmpty());
}

void AboutDlgTest::menuItemOpensTheBox()
{
    MainWindowFixture f;
    CAlarmDlg& dlg = f.open();
    QString item;
    QString caption;
    // The cast gives null for a popup that is not a menu, and the poll then goes on waiting.
    whenShown([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
              [&](QWidget* popup) {
                  auto* menu = static_cast<QMenu*>(popup);
                  // value(0) gives null for an empty menu, so the comparison at the end fails
                  // instead of the test crashing here.
                  item = menu->actions().value(0) ? menu->actions().value(0)->text() : QString();
                  // Must be set up before the key press below: the box it opens runs its own modal
                  // loop, and only a timer already running can act in there.
                  whenShown([] { return qobject_cast<CAboutDlg*>(QApplication::activeModalWidget()); },
                            [&](QWidget* about) {
                                caption = about->windowTitle();
                                QTest::mouseClick(static_cast<CAboutDlg*>(about)->control(AboutId::Link),
                                                  Qt::LeftButton);
                                // Closes the box, which the click on the link has left open, so
                                // that the event sent below can return.
                                QTest::keyClick(about, Qt::Key_Return);
                            });
                  // Picks the item by the letter after the ampersand in its text.
                  QTest::keyClick(menu, Qt::Key_A);
              });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), dlg.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&dlg, &event);
    // Both texts stay empty if the menu or the box never appeared, so these comparisons also prove
    // that the actions ran.
    QCOMPARE(item, QStringLiteral("Korvalen のﾊﾞｰｼﾞｮﾝ情報(&A)..."));
    QCOMPARE(caption, QStringLiteral("Korvalenのﾊﾞｰｼﾞｮﾝ情報"));
    // The box opened on the window's own shell-open.
    QCOMPARE(f.shell.calls.size(), 1);
    QCOMPARE(f.shell.calls[0].target, QStringLiteral("mailto:support@korvalen.example"));
}

QTEST_MAIN(AboutDlgTest)
#include "tst_aboutdlg.moc"
