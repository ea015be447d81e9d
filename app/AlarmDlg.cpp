// SPDX-License-Identifier: MIT
// The main window: its controls and their dressing, start-up and close, keys, drag and menu.
#include "app/AlarmDlg.h"

#include "app/DesktopAlarmLink.h"
#include "app/MainWindowLook.h"
#include "base/DialogResult.h"
#include "config/AlarmConfig.h"
#include "config/IniAccess.h"
#include "config/WindowState.h"
#include "platform/Autostart.h"
#include "platform/DesktopAlarm.h"
#include "ui/ColorStatic.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

CAlarmDlg::CAlarmDlg(AlarmServices services, const MainWindowFontsSource& fonts, QWidget* parent)
    : CTemplateDialog(parent, MakeMainWindowControl,
                      Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint,
                      [&fonts] { return fonts().units; })
    , m_services(services)
    , m_engine(m_services.engine)
{
    m_stClock = control<CColorStatic>(MainWindowId::Clock);
    m_stAlarmTime = control<CColorStatic>(MainWindowId::AlarmTime);
    m_stSuspendCountdown = control<CColorStatic>(MainWindowId::SuspendCountdown);
    m_stStatus = control<CColorStatic>(MainWindowId::Status);
    m_btnSnooze = control<QPushButton>(MainWindowId::Snooze);
    m_btnStop = control<QPushButton>(MainWindowId::Stop);
    m_btnPowerSave = control<QPushButton>(MainWindowId::PowerSave);
    m_btnSettings = control<QPushButton>(MainWindowId::Settings);
    m_btnExit = control<QPushButton>(MainWindowId::Exit);
    setModal(false);
    m_title = WindowTitle(windowTitle());

    // Enter and Escape must neither close the window nor press a button.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    installEventFilter(this);
    for (QPushButton* b : {m_btnSnooze, m_btnStop, m_btnPowerSave, m_btnSettings, m_btnExit}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    connect(m_btnExit, &QPushButton::clicked, this, &CAlarmDlg::OnExit);
    connect(m_btnSettings, &QPushButton::clicked, this, &CAlarmDlg::OnSettings);
    connect(m_btnStop, &QPushButton::clicked, this, &CAlarmDlg::OnStop);
    connect(m_btnSnooze, &QPushButton::clicked, this, &CAlarmDlg::OnSnooze);
    connect(m_btnPowerSave, &QPushButton::clicked, this, &CAlarmDlg::OnPowerSave);
    connectEngine();
    ConnectDesktopAlarm(*this, m_services.desktopAlarm);
    m_services.engine.config.setChangeListener([this](SettingId id) { m_shown.heard(id); });
    if (!OnInitDialog(fonts()))
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

CAlarmDlg::~CAlarmDlg()
{
    m_services.engine.config.setChangeListener({});
}

bool CAlarmDlg::OnInitDialog(const MainWindowFonts& fonts)
{
    // One reading of the file for the position and the settings: it may be big.
    const IniBatch settingsFile(m_services.engine.config.location());
    if (const std::optional<WindowPosition> at = WindowState::readPosition(settingsFile)) {
        move(at->left, at->top);
        raise();
    }

    if (!m_engine.start())
        return false;

    DressMainWindow(*this, fonts);
    m_engine.UpdateClock();
    m_services.engine.config.Load(settingsFile);
    m_bLoaded = true;
    m_engine.ComputeNextAlarm();
    RefreshStatusText();
    m_btnSnooze->hide();
    m_btnStop->hide();
    return true;
}

void CAlarmDlg::ShowIdleControls(bool idle)
{
    m_btnSettings->setVisible(idle);
    m_btnPowerSave->setVisible(idle);
    m_btnExit->setVisible(idle);
    m_stStatus->setVisible(idle);
}

void CAlarmDlg::OnExit()
{
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

QPoint CAlarmDlg::screenPosition() const
{
    return (isMinimized() || isMaximized()) ? normalGeometry().topLeft() - (geometry().topLeft() - pos()) : pos();
}

bool CAlarmDlg::SaveAll(QString* error)
{
    // The settings and then the window position, in one replacement of the file: a crash
    // during a close leaves the old settings or the new ones.
    const QPoint topLeft = screenPosition();
    if (WindowState::saveWithPosition(m_services.engine.config, {.left = topLeft.x(), .top = topLeft.y()}))
        return true;
    if (error)
        *error = QString::fromStdString(IniLastError());
    return false;
}

void CAlarmDlg::closeEvent(QCloseEvent* event)
{
    if (m_engine.ringing()) {
        event->ignore();
        return;
    }
    // A start that failed before reading the settings must not overwrite them.
    if (m_bLoaded && !m_bClosing) {
        QString error;
        if (!SaveAll(&error)) {
            const QString text =
                QStringLiteral("設定ファイル %1 に書き込めませんでした。\n%2\n\n"
                               "設定を保存せずに終了しますか？")
                    .arg(QString::fromStdString(m_services.engine.config.location().filePath()), error);
            if (MessageBox::show(this, text, QString(), MessageBoxRequest::YesNo, MessageBoxRequest::Warning)
                != IDYES) {
                event->ignore();
                return;
            }
        }
    }
    m_bClosing = true;
    m_engine.setClosing();
    event->accept();
    QDialog::done(QDialog::Accepted);
}

void CAlarmDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    Q_EMIT painted();
}

void CAlarmDlg::reject()
{
    // Escape and the dialog's own cancel paths do not close the main window.
}

bool CAlarmDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CAlarmDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_bDragging = 1;
        grabMouse();
        m_dragStartGlobal = event->globalPosition().toPoint();
        m_dragStartPos = pos();
    }
    QDialog::mousePressEvent(event);
}

void CAlarmDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bDragging) {
        if (!m_bStaysOnTop) {
            m_bStaysOnTop = true;
            KeepAboveOthers(true);
            raise();
        }
        // Follows the cursor's way on the screen since the press: a position in the window
        // would lag behind moves the window system has not carried out yet.
        move(m_dragStartPos + event->globalPosition().toPoint() - m_dragStartGlobal);
    }
    QDialog::mouseMoveEvent(event);
}

void CAlarmDlg::KeepAboveOthers(bool above)
{
    if (above == m_bAboveOthers)
        return;
    m_bAboveOthers = above;
    // QWidget::setWindowFlags would hide the shown window to re-create it, and hiding a dialog
    // ends its exec(), and with it the program: the flag goes to the native window, which
    // changes its state in place.
    overrideWindowFlags(windowFlags().setFlag(Qt::WindowStaysOnTopHint, above));
    if (QWindow* window = windowHandle())
        window->setFlags(window->flags().setFlag(Qt::WindowStaysOnTopHint, above));
}

void CAlarmDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_bDragging && event->button() == Qt::LeftButton) {
        m_bDragging = 0;
        releaseMouse();
    }
    QDialog::mouseReleaseEvent(event);
}

void CAlarmDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // While the alarm is active, a window the user has left stays marked on the task bar.
    if (event->type() == QEvent::ActivationChange && m_engine.ringing() && !isActiveWindow())
        QApplication::alert(this);
}

void CAlarmDlg::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    // The About item keeps its place at the top; the login start follows it. Its state is
    // read from the desktop's own entry each time, so a change made elsewhere shows here too.
    const QAction* about = menu.addAction(QStringLiteral("Korvalen のﾊﾞｰｼﾞｮﾝ情報(&A)..."));
    menu.addSeparator();
    QAction* loginStart = menu.addAction(QStringLiteral("ログイン時に起動"));
    loginStart->setCheckable(true);
    loginStart->setChecked(m_services.autostart.isEnabled());
    // The boxes open once the menu has closed.
    const QAction* chosen = menu.exec(event->globalPos());
    if (chosen == about)
        OnAbout();
    else if (chosen == loginStart)
        setLoginStart(loginStart->isChecked());
}

void CAlarmDlg::setLoginStart(bool on)
{
    QString error;
    const bool done = on ? m_services.autostart.enable(QCoreApplication::applicationFilePath(), &error)
                         : m_services.autostart.disable(&error);
    if (!done)
        MessageBox::show(this, error, QStringLiteral("Korvalen"), MessageBoxRequest::Ok, MessageBoxRequest::Warning);
}

bool CAlarmDlg::SaveForShutdown()
{
    if (m_services.desktopAlarm && m_engine.ringing())
        m_services.desktopAlarm->alarmEnded(AlarmEnd::Shutdown);
    m_engine.StopForShutdown();
    m_services.engine.config.setChangeListener({});
    if (!m_bLoaded || m_bClosing)
        return true;
    m_bClosing = true;
    m_engine.setClosing();
    return SaveAll(nullptr);
}
