// SPDX-License-Identifier: MIT
// Enter and Escape in every dialog built from a template, driven from the keyboard: Enter
// presses the push button that has the focus and the default button when the focus is on any
// other control, also just after a button had it; Escape cancels without pressing a button.
#include "base/DialogResult.h"
#include "config/AlarmConfig.h"
#include "config/IniAccess.h"
#include "support/FakeClock.h"
#include "support/FakeSoundPlayer.h"
#include "support/RecordingShellOpen.h"
#include "support/ScopedEnv.h"
#include "ui/AboutDlg.h"
#include "ui/Fonts.h"
#include "ui/LaunchDlg.h"
#include "ui/MessageBox.h"
#include "ui/SettingDlg.h"
#include "ui/StopQuizDlg.h"
#include "ui/SuspendDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

enum class Dialog { Settings, LaunchTarget, SuspendDelay, StopQuiz, About };
enum class Outcome { StaysOpen, Accepted, Cancelled };

constexpr int kNone = 0;
constexpr std::time_t kSomeSecond = 1'717'000'000;
// Long enough for a loaded machine to activate a window and move the focus.
constexpr int kFocusWait = 10000;

const char* outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::StaysOpen: return "stays open";
    case Outcome::Accepted: return "accepted";
    case Outcome::Cancelled: return "cancelled";
    }
    return "?";
}

} // namespace

Q_DECLARE_METATYPE(Dialog)
Q_DECLARE_METATYPE(Outcome)

class DialogKeysTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void keysActOnTheRightButton_data();
    void keysActOnTheRightButton();

private:
    std::unique_ptr<QDialog> make(Dialog which);
    static QWidget* controlOf(QDialog& dialog, Dialog which, int id);
    // Gives the control the keyboard focus as the Tab key would, and waits until it has it.
    static bool focus(QWidget* control);

    QTemporaryDir m_emptyPath;
    ScopedEnv m_env; // PATH for the whole run
    CAlarmConfig m_config{IniLocation::nowhere()};
    RecordingShellOpen m_shell;
    FakeSoundPlayerFactory m_players;
    FixedClock m_clock{kSomeSecond};
    QList<MessageBoxRequest> m_boxes;
    QDialog* m_dialog = nullptr;
    QStringList m_nestedWindows; // the classes of the windows opened over the dialog, closed at once
    QTimer m_closeNested;
};

void DialogKeysTest::initTestCase()
{
    // The power-options button starts the desktop's own settings when it finds them: here it
    // finds nothing.
    m_env.set("PATH", QFile::encodeName(m_emptyPath.path()));
    // A file dialog or the launch-target dialog that a button opens is cancelled as soon as
    // it shows, so that the key that opened it returns.
    m_closeNested.setInterval(20);
    connect(&m_closeNested, &QTimer::timeout, this, [this] {
        auto* nested = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!nested || nested == m_dialog || !nested->isVisible())
            return;
        m_nestedWindows << QString::fromLatin1(nested->metaObject()->className());
        nested->reject();
    });
}

void DialogKeysTest::init()
{
    m_config = CAlarmConfig(IniLocation::nowhere());
    m_config.m_strMusic1 = m_config.m_strMusic2 = m_config.m_strMusic3 = INI_NO_INFO;
    m_config.m_strManualTarget = INI_NO_INFO;
    m_config.m_nWakeLead = 5;
    m_config.m_nMaxVolume = 100;
    m_shell.calls.clear();
    m_boxes.clear();
    m_nestedWindows.clear();
    MessageBox::setTestHandler([this](const MessageBoxRequest& request) {
        m_boxes << request;
        return int(IDOK);
    });
    m_closeNested.start();
}

void DialogKeysTest::cleanup()
{
    m_closeNested.stop();
    m_dialog = nullptr;
    MessageBox::setTestHandler({});
}

void DialogKeysTest::cleanupTestCase()
{
    m_env.restore();
}

std::unique_ptr<QDialog> DialogKeysTest::make(Dialog which)
{
    switch (which) {
    case Dialog::Settings: return std::make_unique<CSettingDlg>(m_config, m_players, m_shell);
    case Dialog::LaunchTarget: return std::make_unique<CLaunchDlg>(m_config, m_shell);
    case Dialog::SuspendDelay: {
        auto dialog = std::make_unique<CSuspendDlg>();
        dialog->SetDelay(0, 10); // the caller's first values: valid, so OK closes the dialog
        return dialog;
    }
    case Dialog::StopQuiz: return std::make_unique<CStopQuizDlg>(m_clock);
    case Dialog::About: return std::make_unique<CAboutDlg>(m_shell);
    }
    return nullptr;
}

QWidget* DialogKeysTest::controlOf(QDialog& dialog, Dialog which, int id)
{
    switch (which) {
    case Dialog::Settings: return static_cast<CSettingDlg&>(dialog).control(static_cast<SettingDlgId>(id));
    case Dialog::LaunchTarget: return static_cast<CLaunchDlg&>(dialog).control(static_cast<LaunchTargetId>(id));
    case Dialog::SuspendDelay: return static_cast<CSuspendDlg&>(dialog).control(static_cast<SuspendDelayId>(id));
    case Dialog::StopQuiz: return static_cast<CStopQuizDlg&>(dialog).control(static_cast<StopQuizId>(id));
    case Dialog::About: return static_cast<CAboutDlg&>(dialog).control(static_cast<AboutId>(id));
    }
    return nullptr;
}

bool DialogKeysTest::focus(QWidget* control)
{
    control->setFocus(Qt::TabFocusReason);
    return QTest::qWaitFor([control] { return QApplication::focusWidget() == control; }, kFocusWait);
}

void DialogKeysTest::keysActOnTheRightButton_data()
{
    QTest::addColumn<Dialog>("dialog");
    QTest::addColumn<int>("via");   // a control that has the focus first, kNone for none
    QTest::addColumn<int>("focus"); // the control that has it when the key comes
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("pressed"); // the one button that acts, kNone for none
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("shown"); // the window or message the pressed button showed, if any

    using S = SettingDlgId;
    using L = LaunchTargetId;
    using D = SuspendDelayId;
    using Q = StopQuizId;
    using A = AboutId;
    const int enter = Qt::Key_Return;
    const int escape = Qt::Key_Escape;
    const auto row = [](const char* name, Dialog dialog, auto via, auto focus, int key, auto pressed, Outcome outcome,
                        const char* shown = "") {
        QTest::newRow(name) << dialog << int(via) << int(focus) << key << int(pressed) << outcome
                            << QString::fromUtf8(shown);
    };
    const char* fileDialog = "QFileDialog";
    const char* noSong = "曲のパスが不正です。";
    const char* wrongAnswer = "答えが間違っています";
    const Dialog set = Dialog::Settings;
    const Dialog launch = Dialog::LaunchTarget;
    const Dialog delay = Dialog::SuspendDelay;
    const Dialog quiz = Dialog::StopQuiz;
    const Dialog about = Dialog::About;
    const Outcome open = Outcome::StaysOpen;
    const Outcome accepted = Outcome::Accepted;
    const Outcome cancelled = Outcome::Cancelled;

    // clang-format off
    // Enter on each push button presses that button.
    row("settings: 適用",           set, kNone, S::ApplyButton,       enter, S::ApplyButton,       accepted);
    row("settings: ｷｬﾝｾﾙ",          set, kNone, S::CancelButton,      enter, S::CancelButton,      cancelled);
    row("settings: ヘルプ",         set, kNone, S::HelpButton,        enter, S::HelpButton,        open);
    row("settings: 毎日設定",       set, kNone, S::EveryDaySetButton, enter, S::EveryDaySetButton, open);
    row("settings: choose song 1",  set, kNone, S::Music1Browse,      enter, S::Music1Browse,      open, fileDialog);
    row("settings: choose song 2",  set, kNone, S::Music2Browse,      enter, S::Music2Browse,      open, fileDialog);
    row("settings: choose song 3",  set, kNone, S::Music3Browse,      enter, S::Music3Browse,      open, fileDialog);
    row("settings: Music1",         set, kNone, S::TestMusic1,        enter, S::TestMusic1,        open, noSong);
    row("settings: Music2",         set, kNone, S::TestMusic2,        enter, S::TestMusic2,        open, noSong);
    row("settings: Music3",         set, kNone, S::TestMusic3,        enter, S::TestMusic3,        open, noSong);
    row("settings: 停止",           set, kNone, S::TestStop,          enter, S::TestStop,          open);
    row("settings: 設定",           set, kNone, S::LaunchSettings,    enter, S::LaunchSettings,    open, "CLaunchDlg");
    row("settings: 電源オプション", set, kNone, S::PowerOptions,      enter, S::PowerOptions,      open);
    row("launch: 適用",             launch, kNone, L::ApplyButton,  enter, L::ApplyButton,  accepted);
    row("launch: ｷｬﾝｾﾙ",            launch, kNone, L::CancelButton, enter, L::CancelButton, cancelled);
    row("launch: 現在の設定をテスト", launch, kNone, L::TestButton, enter, L::TestButton,   open);
    row("launch: browse",           launch, kNone, L::BrowseButton, enter, L::BrowseButton, open, fileDialog);
    row("delay: OK",                delay, kNone, D::OkButton,      enter, D::OkButton,     accepted);
    row("delay: ｷｬﾝｾﾙ",             delay, kNone, D::CancelButton,  enter, D::CancelButton, cancelled);
    row("quiz: 解答!!",             quiz, kNone, Q::AnswerButton,   enter, Q::AnswerButton, open, wrongAnswer);
    row("quiz: ｷｬﾝｾﾙ",              quiz, kNone, Q::CancelButton,   enter, Q::CancelButton, cancelled);
    row("about: OK",                about, kNone, A::OkButton,      enter, A::OkButton,     accepted);
    row("settings: keypad Enter on ｷｬﾝｾﾙ", set, kNone, S::CancelButton, int(Qt::Key_Enter), S::CancelButton, cancelled);

    // Enter anywhere else presses the default button, though a button had the focus before.
    row("settings: wake-up lead after ｷｬﾝｾﾙ", set, S::CancelButton,      S::WakeLead,      enter, S::ApplyButton, accepted);
    row("settings: hour list after 停止",     set, S::TestStop,          S::WednesdayHour, enter, S::ApplyButton, accepted);
    row("settings: check box after 毎日設定", set, S::EveryDaySetButton, S::SnoozeOn,      enter, S::ApplyButton, accepted);
    row("settings: volume after ヘルプ",      set, S::HelpButton,        S::MaxVolume,     enter, S::ApplyButton, accepted);
    row("launch: news list after ｷｬﾝｾﾙ",      launch, L::CancelButton, L::NewsList,    enter, L::ApplyButton, accepted);
    row("launch: check box after test",       launch, L::TestButton,   L::ManualCheck, enter, L::ApplyButton, accepted);
    row("delay: hours after ｷｬﾝｾﾙ",           delay, D::CancelButton, D::Hours,   enter, D::OkButton, accepted);
    row("delay: minutes after ｷｬﾝｾﾙ",         delay, D::CancelButton, D::Minutes, enter, D::OkButton, accepted);
    // The quiz's answer box sends the answer, as before; a wrong one keeps the quiz open.
    row("quiz: answer box after ｷｬﾝｾﾙ",       quiz, Q::CancelButton, Q::AnswerBox, enter, Q::AnswerButton, open, wrongAnswer);

    // Escape cancels and presses nothing, wherever the focus is.
    row("settings: Escape on 適用",   set,    kNone, S::ApplyButton,  escape, kNone, cancelled);
    row("settings: Escape on Music1", set,    kNone, S::TestMusic1,   escape, kNone, cancelled);
    row("launch: Escape on the list", launch, kNone, L::NewsList,     escape, kNone, cancelled);
    row("delay: Escape on OK",        delay,  kNone, D::OkButton,     escape, kNone, cancelled);
    row("quiz: Escape on the answer", quiz,   kNone, Q::AnswerBox,    escape, kNone, cancelled);
    row("about: Escape on OK",        about,  kNone, A::OkButton,     escape, kNone, cancelled);
    // clang-format on
}

void DialogKeysTest::keysActOnTheRightButton()
{
    QFETCH(Dialog, dialog);
    QFETCH(int, via);
    QFETCH(int, focus);
    QFETCH(int, key);
    QFETCH(int, pressed);
    QFETCH(Outcome, outcome);
    QFETCH(QString, shown);

    const std::unique_ptr<QDialog> dlg = make(dialog);
    m_dialog = dlg.get();
    dlg->show();
    dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dlg.get(), kFocusWait));
    if (dialog == Dialog::StopQuiz) {
        // A wrong answer, whatever the question: sending it leaves the quiz open.
        auto& quiz = static_cast<CStopQuizDlg&>(*dlg);
        quiz.control<QLineEdit>(StopQuizId::AnswerBox)
            ->setText(QString::number(quiz.leftOperand() * quiz.rightOperand() + 1));
    }

    QStringList clicked;
    for (QPushButton* button : dlg->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        connect(button, &QPushButton::clicked, button, [&clicked, button] { clicked << button->objectName(); });
    }
    if (via != kNone)
        QVERIFY(this->focus(controlOf(*dlg, dialog, via)));
    QWidget* target = controlOf(*dlg, dialog, focus);
    QVERIFY2(this->focus(target), qPrintable(target->objectName()));

    QTest::keyClick(target, static_cast<Qt::Key>(key));

    const QStringList expected =
        pressed == kNone ? QStringList() : QStringList{controlOf(*dlg, dialog, pressed)->objectName()};
    QCOMPARE(clicked, expected);
    const Outcome actual = dlg->isVisible()  ? Outcome::StaysOpen
        : dlg->result() == QDialog::Accepted ? Outcome::Accepted
                                             : Outcome::Cancelled;
    QCOMPARE(outcomeName(actual), outcomeName(outcome));
    QStringList shownNow = m_nestedWindows;
    for (const MessageBoxRequest& box : std::as_const(m_boxes))
        shownNow << box.text;
    QCOMPARE(shownNow, shown.isEmpty() ? QStringList() : QStringList{shown});
}

QTEST_MAIN(DialogKeysTest)
#include "tst_dialogkeys.moc"
