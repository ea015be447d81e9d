#include "app/AlarmDlg.h"

#include "base/DialogResult.h"
#include "config/AlarmConfig.h"
#include "config/IniAccess.h"
#include "res/Resources.h"
#include "ui/ColorStatic.h"
#include "ui/DialogTemplate.h"
#include "ui/Fonts.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMainTemplate = 102;

// The template's statics that show coloured text on the black ground.
bool IsColorStatic(int id)
{
    return id == 1026 || id == 1034 || id == 1035 || id == 1036 || id == 1037 || id == 1027;
}

// Sizes the window's bold display face. Its fonts are given by cell height (ascent +
// descent), and our face is wider than the one the window was laid out for, so a text must
// also fit its control. Every size tried costs a font load, which start-up feels: measure
// once at a reference size and scale, as glyph metrics grow in proportion to the size.
class DisplayFontSizer {
public:
    DisplayFontSizer()
        : m_reference(QString::fromUtf8(kDisplayFace))
    {
        m_reference.setWeight(QFont::Bold);
        m_reference.setPixelSize(kReferencePx);
    }

    QFont fit(int cellHeight, int width = 0, const QString& widest = QString()) const
    {
        const QFontMetricsF fm(m_reference);
        double px = cellHeight * kReferencePx / std::max(1.0, fm.ascent() + fm.descent());
        if (!widest.isEmpty()) // a little room for hinting, which rounds widths up at small sizes
            px = std::min(px, 0.97 * width * kReferencePx / std::max(1.0, fm.horizontalAdvance(widest)));
        QFont font = m_reference;
        font.setPixelSize(std::max(8, static_cast<int>(px)));
        return font;
    }

private:
    static constexpr int kReferencePx = 100;
    QFont m_reference;
};

} // namespace

CAlarmDlg::CAlarmDlg(AlarmServices services, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint)
    , m_services(services)
    , m_timers(this)
    , m_volume(services.volume)
    , m_players(services.players, this)
{
    m_controls = DialogBuilder::build(*this, DialogTemplateById(kMainTemplate),
                                      [](const ControlTemplate& control, QWidget* parent) -> QWidget* {
                                          return IsColorStatic(control.id) ? new CColorStatic(parent) : nullptr;
                                      });
    m_stClock = qobject_cast<CColorStatic*>(m_controls.value(1026));
    m_stAlarmLabel = qobject_cast<CColorStatic*>(m_controls.value(1035));
    m_stAlarmTime = qobject_cast<CColorStatic*>(m_controls.value(1034));
    m_stSuspendLabel = qobject_cast<CColorStatic*>(m_controls.value(1036));
    m_stSuspendCountdown = qobject_cast<CColorStatic*>(m_controls.value(1037));
    m_stStatus = qobject_cast<CColorStatic*>(m_controls.value(1027));
    m_btnSnooze = qobject_cast<QPushButton*>(m_controls.value(1056));
    m_btnStop = qobject_cast<QPushButton*>(m_controls.value(1057));
    m_btnPowerSave = qobject_cast<QPushButton*>(m_controls.value(1024));
    m_btnSettings = qobject_cast<QPushButton*>(m_controls.value(1023));
    m_btnExit = qobject_cast<QPushButton*>(m_controls.value(1020));
    RegisterBuiltInResources();
    setWindowIcon(QIcon(QStringLiteral(":/korvalen.png")));
    setModal(false);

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
    connect(&m_timers, &WindowTimers::timeout, this, &CAlarmDlg::OnTimer);
    connect(&m_players, &PlayerHost::notifyMode, this,
            [this](PlayerHandle player, PlayerMode mode) { OnPlayerNotifyMode(player, mode); });

    InitSoundServices();
    m_timers.setGate(m_services.timerGate);
    m_timers.setAlignedId(IDT_CLOCK);
    if (!OnInitDialog())
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

CAlarmDlg::~CAlarmDlg() = default;

int CAlarmDlg::DoModal()
{
    show();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool CAlarmDlg::OnInitDialog()
{
    const QByteArray dir = QFile::encodeName(QDir::currentPath());
    std::memset(g_szIniDir, 0, sizeof g_szIniDir);
    std::strncpy(g_szIniDir, dir.constData(), sizeof g_szIniDir - 1);
    theConfig.InitMusicPathTable();

    const int left = ReadIniInt("POS", "LEFT");
    const int top = ReadIniInt("POS", "TOP");
    if (left != INI_MISSING && top != INI_MISSING) {
        move(left, top);
        raise();
    }

    m_bRinging = 0;
    m_nClockTimer = m_timers.SetTimer(IDT_CLOCK, 1000);
    if (m_nClockTimer == 0)
        return false;

    DressControls();
    UpdateClock();
    theConfig.Load();
    m_bLoaded = true;
    ComputeNextAlarm();
    m_btnSnooze->hide();
    m_btnStop->hide();
    m_pSettingDlg = nullptr;
    m_bSuspendPending = 0;
    m_nSuspendHour = 0;
    m_nSuspendMinute = 0;
    return true;
}

void CAlarmDlg::DressControls()
{
    // The whole window is black; each coloured label picks its own text colour.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    const QColor green(181, 247, 155);
    const QColor blue(177, 226, 255);
    const DisplayFontSizer sizer;
    const QFont mediumFont = sizer.fit(24);
    const QFont smallFont = sizer.fit(20);

    // The time texts are one line each; a wrapped clock would show only "AM" or "PM".
    m_stClock->setWordWrap(false);
    m_stAlarmTime->setWordWrap(false);
    m_stClock->setFont(sizer.fit(54, m_stClock->width(), QStringLiteral("AM 00:00:00(水)")));
    m_stAlarmTime->setFont(sizer.fit(36, m_stAlarmTime->width(), QStringLiteral("AM 00:00(水)")));
    m_stAlarmTime->SetColors(green, Qt::black);
    m_stAlarmLabel->setFont(sizer.fit(24, m_stAlarmLabel->width(), QStringLiteral("アラーム設定時刻")));
    m_stAlarmLabel->SetColors(green, Qt::black);
    m_stAlarmLabel->setText(QStringLiteral("アラーム設定時刻"));
    m_stSuspendLabel->setFont(sizer.fit(20, m_stSuspendLabel->width(), QStringLiteral("サスペンド設定")));
    m_stSuspendLabel->SetColors(blue, Qt::black);
    m_stSuspendLabel->setText(QStringLiteral("サスペンド設定"));
    m_stSuspendCountdown->setFont(smallFont);
    m_stSuspendCountdown->SetColors(blue, Qt::black);
    m_stSuspendCountdown->setText(QStringLiteral("OFF"));
    m_btnSnooze->setFont(mediumFont);
    m_btnStop->setFont(mediumFont);
    m_stStatus->SetColors(QColor(255, 255, 255), Qt::black);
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

void CAlarmDlg::OnSettings()
{
    // The settings dialog arrives with its own work; until then the button does nothing.
}

void CAlarmDlg::OnPowerSave()
{
    // The power-saving command arrives with its own work; until then the button does nothing.
}

void CAlarmDlg::LaunchWakeupTarget()
{
    // Opening the wake-up target arrives with the launch-target work.
}

bool CAlarmDlg::WriteWindowPosition()
{
    const QPoint topLeft = (isMinimized() || isMaximized()) ? normalGeometry().topLeft() - (geometry().topLeft() - pos())
                                                            : pos();
    const int okTop = WriteIniInt("POS", "TOP", topLeft.y());
    const int okLeft = WriteIniInt("POS", "LEFT", topLeft.x());
    return okTop && okLeft;
}

bool CAlarmDlg::SaveAll(QString* error)
{
    const int saved = theConfig.Save();
    const bool position = WriteWindowPosition();
    if (saved && position)
        return true;
    if (error)
        *error = QString::fromStdString(IniLastError());
    return false;
}

void CAlarmDlg::closeEvent(QCloseEvent* event)
{
    if (m_bRinging) {
        event->ignore();
        return;
    }
    // A start that failed before reading the settings must not overwrite them.
    if (m_bLoaded && !m_bClosing) {
        QString error;
        if (!SaveAll(&error)) {
            const QString text = QStringLiteral("設定ファイル %1 に書き込めませんでした。\n%2\n\n"
                                                "設定を保存せずに終了しますか？")
                                     .arg(QString::fromStdString(IniFilePath()), error);
            if (MessageBox::show(this, text, QString(), MessageBoxRequest::YesNo, MessageBoxRequest::Warning) != IDYES) {
                event->ignore();
                return;
            }
        }
    }
    m_bClosing = true;
    event->accept();
    QDialog::done(QDialog::Accepted);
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
        m_ptDragStart = event->position().toPoint();
    }
    QDialog::mousePressEvent(event);
}

void CAlarmDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bDragging) {
        const QPoint delta = event->position().toPoint() - m_ptDragStart;
        if (!m_bStaysOnTop) {
            // From the first drag on the window stays above ordinary windows.
            m_bStaysOnTop = true;
            const QPoint at = pos();
            setWindowFlag(Qt::WindowStaysOnTopHint, true);
            move(at);
            show();
        }
        move(pos() + delta);
    }
    QDialog::mouseMoveEvent(event);
}

void CAlarmDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_bDragging && event->button() == Qt::LeftButton) {
        m_bDragging = 0;
        releaseMouse();
    }
    QDialog::mouseReleaseEvent(event);
}

void CAlarmDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // The About item; its box arrives with its own work, so choosing it does nothing yet.
    QMenu menu(this);
    menu.addAction(QStringLiteral("Korvalen のﾊﾞｰｼﾞｮﾝ情報(&A)..."));
    menu.exec(event->globalPos());
}

bool CAlarmDlg::SaveForShutdown()
{
    if (m_bRinging) {
        m_bRinging = 0;
        StopPlayer(m_hMciWnd);
        if (m_bSavedVolumeValid)
            m_volume.SetMasterVolume(static_cast<unsigned>(m_nSavedVolume));
    }
    if (!m_bLoaded || m_bClosing)
        return true;
    m_bClosing = true;
    return SaveAll(nullptr);
}
