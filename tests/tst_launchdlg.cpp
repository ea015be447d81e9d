// SPDX-License-Identifier: MIT
// The launch-target dialog and the news list: the index repair on opening, the enabling rule,
// what Apply and Cancel keep, the test button and the browse button.
#include "base/DialogResult.h"
#include "config/AlarmConfig.h"
#include "config/IniAccess.h"
#include "platform/linux/ProcessShellOpen.h"
#include "res/NewsList.h"
#include "support/RecordingShellOpen.h"
#include "support/RecordingXdgOpen.h"
#include "ui/Fonts.h"
#include "ui/LaunchDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Written out here and not taken from the list, so that a changed address in the list is noticed.
const QString kHost = QStringLiteral("https://www.biglobe.ne.jp");

// Runs action on the next modal window to appear, once it is shown.
void onNextModal(std::function<void(QWidget*)> action)
{
    // Call this before the step that opens the window, since that step blocks until the window
    // closes and the timer fires inside its event loop. A window must follow each call: otherwise
    // the timer keeps polling and acts on a later one.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        // A window can be the active modal one before it is visible, and keys or clicks sent then
        // could be lost, so such a round is skipped.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // One call serves one window, so the timer goes once that window is found.
        poll->deleteLater();
        // A copy: an action that waits lets the timer, and this closure with it, be deleted.
        const std::function<void(QWidget*)> run = action;
        run(modal);
    });
    poll->start(20);
}

// Whether the file dialog, showing the file's folder, lists the file as one that can be chosen.
// The folder is read in the background: waits for it.
bool listsEnabled(QFileDialog& files, const QString& path)
{
    // The model belongs to Qt's own file dialog. A dialog without it has nothing to look through
    // and counts as not listing the file.
    auto* model = files.findChild<QFileSystemModel*>();
    if (!model)
        return false;
    const QFileInfo file(path);
    // Waiting this way keeps the event loop running, which the model needs to take in what its
    // background reader found.
    return QTest::qWaitFor(
        [&] {
            // Looked up afresh in each round, because the folder's rows appear while the wait goes
            // on.
            const QModelIndex folder = model->index(file.absolutePath());
            for (int row = 0; row < model->rowCount(folder); ++row) {
                const QModelIndex entry = model->index(row, 0, folder);
                // Being listed is not enough: a model can show a file its name filter refuses and
                // only disable it. A disabled entry ends this round with false and the wait goes
                // on.
                if (model->fileName(entry) == file.fileName())
                    return model->flags(entry).testFlag(Qt::ItemIsEnabled);
            }
            return false;
        },
        10000);
}

} // namespace

// Each test builds its own dialog on the shared configuration and shell recorder, works its
// controls and then reads both back. init() resets them before every test and every data row, so
// the order of the tests does not matter.
class LaunchDlgTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void listShowsTheTenPagesInTableOrder();
    void pagesOpenTheProvidersAddresses_data();
    void pagesOpenTheProvidersAddresses();
    void openingRepairsTheIndexEvenWhenCancelled_data();
    void openingRepairsTheIndexEvenWhenCancelled();
    void checkBoxSwapsWhichBoxIsEnabled_data();
    void checkBoxSwapsWhichBoxIsEnabled();
    void applyStoresAllThreeFieldsAndCancelNone_data();
    void applyStoresAllThreeFieldsAndCancelNone();
    void testButtonOpensWhatTheDialogShows_data();
    void testButtonOpensWhatTheDialogShows();
    void testButtonReachesXdgOpen();
    void browseFillsTheAddressBoxEvenWhenDisabled();
    void cancelledBrowseChangesNothing();

private:
    // The dialog works on this very object, which is why the tests can read here what Apply or the
    // index repair stored.
    CAlarmConfig m_config{IniLocation::nowhere()};
    // Takes the place of the real shell, so that the tests can count the targets opened and
    // compare them.
    RecordingShellOpen m_shell;
};

void LaunchDlgTest::init()
{
    // As after loading a file without NEWS keys.
    m_config = CAlarmConfig(IniLocation::nowhere());
    // This value lies outside the list, so unless a test stores another index, opening a dialog
    // has to repair it.
    m_config.m_nNewsIndex = INI_MISSING;
    m_config.m_bManualTarget = 0;
    m_config.m_strManualTarget = INI_NO_INFO;
    // Calls left from an earlier row would upset the tests that expect exactly one call or none.
    m_shell.calls.clear();
}

void LaunchDlgTest::listShowsTheTenPagesInTableOrder()
{
    // The order matters because the configuration stores a page by its position: moving an entry
    // would make saved settings open another page.
    const QStringList expected{
        QStringLiteral("BIGLOBEストリーム-NEWS-ヘッドライン"), QStringLiteral("BIGLOBEストリーム-NEWS-社会"),
        QStringLiteral("BIGLOBEストリーム-NEWS-政治"),         QStringLiteral("BIGLOBEストリーム-NEWS-ビジネス"),
        QStringLiteral("BIGLOBEストリーム-NEWS-経済"),         QStringLiteral("BIGLOBEストリーム-NEWS-国際"),
        QStringLiteral("BIGLOBEストリーム-NEWS-スポーツ"),     QStringLiteral("BIGLOBEストリーム-NEWS-列島トピックス"),
        QStringLiteral("BIGLOBEストリーム-NEWS-天気"),         QStringLiteral("BIGLOBEストリーム-NEWS-芸能"),
    };
    CLaunchDlg dlg(m_config, m_shell);
    auto* list = dlg.control<QComboBox>(LaunchTargetId::NewsList);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->itemText(i);
    // Comparing whole lists also checks the count, so an end marker shown as an eleventh choice
    // would fail.
    QCOMPARE(shown, expected);
    QVERIFY(!list->isEditable());
    QCOMPARE(NewsPageCount(), 10);
    // The table holds one entry more than the count: index 10 is the end marker, with a fixed name
    // and no real address.
    QCOMPARE(QString::fromUtf8(NewsList[10].name), QStringLiteral("最終段"));
    QCOMPARE(QString::fromUtf8(NewsList[10].url), QStringLiteral("Nothing"));
}

void LaunchDlgTest::pagesOpenTheProvidersAddresses_data()
{
    // clang-format off
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("path");
    // The position in this array is the index under test. The numbered names stop at index 7; 8 is
    // the weather page and 9 the entertainment page.
    const char* paths[] = {"/index_news1.html", "/index_news2.html", "/index_news3.html", "/index_news4.html",
                           "/index_news5.html", "/index_news6.html", "/index_news7.html", "/index_news8.html",
                           "/index_weather.html", "/index_entertain.html"};
    // clang-format on
    for (int i = 0; i < 10; ++i)
        QTest::addRow("page %d", i) << i << QString::fromUtf8(paths[i]);
}

void LaunchDlgTest::pagesOpenTheProvidersAddresses()
{
    QFETCH(int, index);
    QFETCH(QString, path);
    QCOMPARE(QString::fromUtf8(NewsList[index].url), kHost + path);
    // Compares addresses, not contents: NewsPage() must return the table's own entry and not a
    // copy.
    QCOMPARE(&NewsPage(index), &NewsList[index]);
}

void LaunchDlgTest::openingRepairsTheIndexEvenWhenCancelled_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("selected");
    // The rows sit on both edges of the valid range 0 to 9, with one value from its middle. What
    // lies outside becomes 0 and what lies inside stays.
    QTest::newRow("missing key") << int(INI_MISSING) << 0;
    QTest::newRow("-1") << -1 << 0;
    QTest::newRow("10, the end marker") << 10 << 0;
    QTest::newRow("9, the last page") << 9 << 9;
    QTest::newRow("3") << 3 << 3;
}

void LaunchDlgTest::openingRepairsTheIndexEvenWhenCancelled()
{
    QFETCH(int, stored);
    QFETCH(int, selected);
    m_config.m_nNewsIndex = stored;
    {
        CLaunchDlg dlg(m_config, m_shell);
        // The selection is already right here, before the dialog is shown, so the repair belongs
        // to its construction.
        QCOMPARE(dlg.control<QComboBox>(LaunchTargetId::NewsList)->currentIndex(), selected);
        // The text a missing address key reads as.
        QCOMPARE(dlg.control<QLineEdit>(LaunchTargetId::AddressBox)->text(), QStringLiteral("NO_INFO"));
        // Noted inside the callback and compared after exec(), because a failing check in the
        // callback would leave just the callback and not the test.
        QWidget* focused = nullptr;
        onNextModal([&focused](QWidget* modal) {
            focused = modal->focusWidget();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QCOMPARE(dlg.exec(), int(IDCANCEL));
        // The keyboard starts on Apply, the first control.
        QCOMPARE(focused, dlg.control(LaunchTargetId::ApplyButton));
    }
    // Cancel does not undo the repair: a stored -1 or 10 is 0 from here on, while 9 and 3 are as
    // they were.
    QCOMPARE(m_config.m_nNewsIndex, selected);
    // A page outside the list opens as the first.
    QCOMPARE(&NewsPage(stored), &NewsList[selected]);
}

void LaunchDlgTest::checkBoxSwapsWhichBoxIsEnabled_data()
{
    QTest::addColumn<int>("manual");
    QTest::newRow("news page") << 0;
    QTest::newRow("own target") << 1;
}

void LaunchDlgTest::checkBoxSwapsWhichBoxIsEnabled()
{
    QFETCH(int, manual);
    m_config.m_bManualTarget = manual;
    CLaunchDlg dlg(m_config, m_shell);
    dlg.show();
    auto* check = dlg.control<QCheckBox>(LaunchTargetId::ManualCheck);
    auto* list = dlg.control<QComboBox>(LaunchTargetId::NewsList);
    auto* address = dlg.control<QLineEdit>(LaunchTargetId::AddressBox);
    // Three rounds look at the state on opening, after one click and after two, so the boxes must
    // swap and swap back.
    for (int click = 0; click < 3; ++click) {
        // An odd number of clicks turns the opening state round. With manual at 1 the rounds
        // expect checked, unchecked, checked; with 0 the reverse.
        const bool checked = (manual == 1) != (click % 2 == 1);
        QCOMPARE(check->isChecked(), checked);
        QCOMPARE(list->isEnabled(), !checked);
        QCOMPARE(address->isEnabled(), checked);
        // The buttons do not follow the check box: testing and browsing stay possible in both
        // states.
        for (auto id : {LaunchTargetId::ApplyButton, LaunchTargetId::CancelButton, LaunchTargetId::TestButton,
                        LaunchTargetId::BrowseButton})
            QVERIFY(dlg.control<QPushButton>(id)->isEnabled());
        QTest::mouseClick(check, Qt::LeftButton);
    }
    QCOMPARE(m_config.m_bManualTarget, manual); // nothing stored before Apply
}

void LaunchDlgTest::applyStoresAllThreeFieldsAndCancelNone_data()
{
    QTest::addColumn<bool>("apply");
    QTest::addColumn<bool>("check");
    QTest::newRow("apply, own target") << true << true;
    // With the box unchecked the address is not in use, yet Apply has to keep it for the next time
    // the dialog opens.
    QTest::newRow("apply, news page: the address is stored too") << true << false;
    QTest::newRow("cancel") << false << true;
}

void LaunchDlgTest::applyStoresAllThreeFieldsAndCancelNone()
{
    QFETCH(bool, apply);
    QFETCH(bool, check);
    // The old values differ from what is entered below, so both a missed store and an unwanted one
    // show.
    m_config.m_nNewsIndex = 2;
    m_config.m_strManualTarget = "https://old.example/";
    // The blanks at both ends and the Japanese letters must survive the way into the std::string
    // and back: the text is neither trimmed nor narrowed.
    const QString typed = QStringLiteral("  https://朝.example/ニュース  ");
    CLaunchDlg dlg(m_config, m_shell);
    dlg.control<QComboBox>(LaunchTargetId::NewsList)->setCurrentIndex(7);
    dlg.control<QCheckBox>(LaunchTargetId::ManualCheck)->setChecked(check);
    dlg.control<QLineEdit>(LaunchTargetId::AddressBox)->setText(typed);
    // Return has to act as Apply and Escape as Cancel, with the keys sent to the dialog itself.
    onNextModal([apply](QWidget* modal) { QTest::keyClick(modal, apply ? Qt::Key_Return : Qt::Key_Escape); });
    QCOMPARE(dlg.exec(), int(apply ? IDOK : IDCANCEL));
    if (apply) {
        QCOMPARE(m_config.m_nNewsIndex, 7);
        // The configuration keeps the check box as the number 1 or 0.
        QCOMPARE(m_config.m_bManualTarget, check ? 1 : 0);
        QCOMPARE(QString::fromStdString(m_config.m_strManualTarget), typed);
    } else {
        QCOMPARE(m_config.m_nNewsIndex, 2);
        QCOMPARE(m_config.m_bManualTarget, 0);
        QCOMPARE(m_config.m_strManualTarget, std::string("https://old.example/"));
    }
    // Closing the dialog either way opens nothing; that is left to the test button.
    QVERIFY(m_shell.calls.isEmpty());
}

void LaunchDlgTest::testButtonOpensWhatTheDialogShows_data()
{
    QTest::addColumn<bool>("manual");
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("target");
    // A page is opened with the verb "open", whereas a typed target goes out with an empty verb.
    QTest::newRow("selected page, not yet applied")
        << false << QStringLiteral("open") << kHost + QStringLiteral("/index_weather.html");
    QTest::newRow("typed target as typed, default action")
        << true << QString() << QStringLiteral("  /opt/目覚まし/start news.sh ");
}

void LaunchDlgTest::testButtonOpensWhatTheDialogShows()
{
    QFETCH(bool, manual);
    QFETCH(QString, verb);
    QFETCH(QString, target);
    m_config.m_nNewsIndex = 1;
    // The click on the check box below turns this round. For manual true, 0 is stored, the box
    // opens unchecked and the click checks it, so a test button that read the configuration would
    // open the wrong target.
    m_config.m_bManualTarget = manual ? 0 : 1; // the opposite of what the dialog will show
    CLaunchDlg dlg(m_config, m_shell);
    dlg.show();
    dlg.control<QComboBox>(LaunchTargetId::NewsList)->setCurrentIndex(8);
    QTest::mouseClick(dlg.control<QCheckBox>(LaunchTargetId::ManualCheck), Qt::LeftButton);
    // Filled in for both rows, so the page row also shows that the address is ignored while the
    // box is unchecked.
    dlg.control<QLineEdit>(LaunchTargetId::AddressBox)->setText(QStringLiteral("  /opt/目覚まし/start news.sh "));
    QTest::mouseClick(dlg.control<QPushButton>(LaunchTargetId::TestButton), Qt::LeftButton);
    // Has to pass before the first call is read, as an empty list has none.
    QCOMPARE(m_shell.calls.size(), 1);
    QCOMPARE(m_shell.calls[0].verb, verb);
    QCOMPARE(m_shell.calls[0].target, target);
    // Trying a target neither closes the dialog nor stores what it shows: the index is still 1
    // although page 8 was opened.
    QVERIFY(dlg.isVisible());
    QCOMPARE(m_config.m_nNewsIndex, 1);
    QCOMPARE(m_config.m_bManualTarget, manual ? 0 : 1);
}

void LaunchDlgTest::testButtonReachesXdgOpen()
{
    // Set up before the click, because the real shell class below starts xdg-open as soon as the
    // button is pressed.
    RecordingXdgOpen xdgOpen;
    ProcessShellOpen shell;
    CLaunchDlg dlg(m_config, shell);
    dlg.show();
    dlg.control<QComboBox>(LaunchTargetId::NewsList)->setCurrentIndex(9);
    QTest::mouseClick(dlg.control<QPushButton>(LaunchTargetId::TestButton), Qt::LeftButton);
    // The opener runs as a separate process, so its record arrives some time after the click
    // returns.
    QTRY_VERIFY_WITH_TIMEOUT(!xdgOpen.calls().isEmpty(), 20000);
    // One call with one argument: the whole address, neither split nor joined by options. init()
    // left the box unchecked, so page 9 is the target.
    QCOMPARE(xdgOpen.calls(), QList<QStringList>{{kHost + QStringLiteral("/index_entertain.html")}});
    QVERIFY(dlg.isVisible());
}

void LaunchDlgTest::browseFillsTheAddressBoxEvenWhenDisabled()
{
    // Programs, named without a dot as programs here are. The second is never named to the
    // file dialog, so only its choice of files decides whether it is listed.
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("目覚まし"));
    const QString other = dir.filePath(QStringLiteral("朝の支度"));
    for (const QString& path : {chosen, other}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The execute permission makes these empty files count as programs.
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    }

    CLaunchDlg dlg(m_config, m_shell);
    dlg.show();
    QStringList choices;
    bool listed = false;
    // Capturing by reference is sound because the callback runs within the click on the browse
    // button below, while these variables still exist.
    onNextModal([&](QWidget* modal) {
        auto* files = qobject_cast<QFileDialog*>(modal);
        // A failure here leaves the callback alone; the checks after the click then find the
        // choices empty and nothing listed.
        QVERIFY(files);
        // The name Qt's own file dialog gives to its box of file types.
        if (auto* types = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            for (int i = 0; i < types->count(); ++i)
                choices << types->itemText(i);
        }
        // The folder has to be set before the listing is looked at, as listsEnabled() only waits
        // for the folder to be read and does not open it.
        files->setDirectory(dir.path());
        listed = listsEnabled(*files, other);
        // A name box with the focus keeps out a name chosen from outside.
        if (QWidget* focused = files->focusWidget())
            focused->clearFocus();
        files->selectFile(chosen);
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(files)->accept();
        // A dialog that refused the file is left, so the checks below report it.
        if (files->isVisible())
            files->reject();
    });
    QTest::mouseClick(dlg.control<QPushButton>(LaunchTargetId::BrowseButton), Qt::LeftButton);
    // One filter and no other: a pattern that asked for a dot would have hidden programs such as
    // these two.
    QCOMPARE(choices, QStringList{QStringLiteral("すべてのファイル(*.*)")});
    QVERIFY(listed);
    auto* address = dlg.control<QLineEdit>(LaunchTargetId::AddressBox);
    QCOMPARE(address->text(), chosen);
    // Browsing fills the box but does not switch to the own target: the check box stays clear and
    // the box disabled.
    QVERIFY(!address->isEnabled());
    QVERIFY(!dlg.control<QCheckBox>(LaunchTargetId::ManualCheck)->isChecked());

    QTest::mouseClick(dlg.control<QPushButton>(LaunchTargetId::ApplyButton), Qt::LeftButton);
    // The dialog was opened with show(), so there is no return value from exec() and the outcome
    // is read from the dialog.
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // The path is stored although the box is disabled, while the choice between page and own
    // target stays at 0.
    QCOMPARE(QString::fromStdString(m_config.m_strManualTarget), chosen);
    QCOMPARE(m_config.m_bManualTarget, 0);
}

void LaunchDlgTest::cancelledBrowseChangesNothing()
{
    CLaunchDlg dlg(m_config, m_shell);
    dlg.show();
    onNextModal([](QWidget* modal) {
        QVERIFY(qobject_cast<QFileDialog*>(modal));
        // Ends the file dialog as its Cancel button would; without this the click below would not
        // return.
        static_cast<QDialog*>(modal)->reject();
    });
    QTest::mouseClick(dlg.control<QPushButton>(LaunchTargetId::BrowseButton), Qt::LeftButton);
    // The text from init() is still there, so an empty answer from the file dialog does not wipe
    // the address.
    QCOMPARE(dlg.control<QLineEdit>(LaunchTargetId::AddressBox)->text(), QStringLiteral("NO_INFO"));
}

// The dialogs are widgets, so a full QApplication is needed.
QTEST_MAIN(LaunchDlgTest)
#include "tst_launchdlg.moc"
