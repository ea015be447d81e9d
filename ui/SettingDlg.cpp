// SPDX-License-Identifier: MIT
// The settings dialog: its controls bound to the settings record through the key table, the
// common time copied to every weekday, the songs chosen and played for a test.
#include "ui/SettingDlg.h"

#include "audio/SongRotation.h"
#include "base/DeliveredFile.h"
#include "base/LeadingNumber.h"
#include "config/AlarmConfig.h"
#include "config/IniAccess.h"
#include "config/SettingsKeys.h"
#include "platform/ShellOpen.h"
#include "ui/ColorStatic.h"
#include "ui/FileChoices.h"
#include "ui/LaunchDlg.h"
#include "ui/MessageBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <limits>

namespace {

// How a control shows its key's value and gives it back.
enum class Binding {
    List,     // the position of the selection; -1 without one
    Check,    // 1 checked, 0 not
    Slider,   // the position
    Path,     // the full path a path label keeps
    WakeLead, // the number typed, within the key's range or else its repair value
};

struct ControlBinding {
    SettingDlgId id;
    SettingId key;
    Binding binding;
};

// Every control that holds a value of the settings record, in the order Apply copies them.
// The three launch-target keys belong to the launch-target dialog and are not here.
// clang-format off
constexpr ControlBinding kBindings[] = {
    {SettingDlgId::EveryDayHour, SettingId::EveryDayHour, Binding::List},
    {SettingDlgId::EveryDayMinute, SettingId::EveryDayMinute, Binding::List},
    {SettingDlgId::SundayHour, SettingId::SundayHour, Binding::List},
    {SettingDlgId::MondayHour, SettingId::MondayHour, Binding::List},
    {SettingDlgId::TuesdayHour, SettingId::TuesdayHour, Binding::List},
    {SettingDlgId::WednesdayHour, SettingId::WednesdayHour, Binding::List},
    {SettingDlgId::ThursdayHour, SettingId::ThursdayHour, Binding::List},
    {SettingDlgId::FridayHour, SettingId::FridayHour, Binding::List},
    {SettingDlgId::SaturdayHour, SettingId::SaturdayHour, Binding::List},
    {SettingDlgId::SundayMinute, SettingId::SundayMinute, Binding::List},
    {SettingDlgId::MondayMinute, SettingId::MondayMinute, Binding::List},
    {SettingDlgId::TuesdayMinute, SettingId::TuesdayMinute, Binding::List},
    {SettingDlgId::WednesdayMinute, SettingId::WednesdayMinute, Binding::List},
    {SettingDlgId::ThursdayMinute, SettingId::ThursdayMinute, Binding::List},
    {SettingDlgId::FridayMinute, SettingId::FridayMinute, Binding::List},
    {SettingDlgId::SaturdayMinute, SettingId::SaturdayMinute, Binding::List},
    {SettingDlgId::Music1Path, SettingId::Music1, Binding::Path},
    {SettingDlgId::Music2Path, SettingId::Music2, Binding::Path},
    {SettingDlgId::Music3Path, SettingId::Music3, Binding::Path},
    {SettingDlgId::SnoozeOn, SettingId::SnoozeOn, Binding::Check},
    {SettingDlgId::SnoozeCount, SettingId::SnoozeCount, Binding::List},
    {SettingDlgId::SnoozeInterval, SettingId::SnoozeInterval, Binding::List},
    {SettingDlgId::Music1On, SettingId::Music1On, Binding::Check},
    {SettingDlgId::Music2On, SettingId::Music2On, Binding::Check},
    {SettingDlgId::Music3On, SettingId::Music3On, Binding::Check},
    {SettingDlgId::VolumeRamp, SettingId::VolumeRamp, Binding::Check},
    {SettingDlgId::MaxVolume, SettingId::MaxVolume, Binding::Slider},
    {SettingDlgId::StopQuiz, SettingId::StopQuiz, Binding::Check},
    {SettingDlgId::LaunchMode, SettingId::LaunchMode, Binding::Check},
    {SettingDlgId::WakeLead, SettingId::WakeLead, Binding::WakeLead},
};

// Sunday first, as the weekdays of the record count.
constexpr SettingDlgId kHourLists[7] = {
    SettingDlgId::SundayHour, SettingDlgId::MondayHour, SettingDlgId::TuesdayHour, SettingDlgId::WednesdayHour,
    SettingDlgId::ThursdayHour, SettingDlgId::FridayHour, SettingDlgId::SaturdayHour};
constexpr SettingDlgId kMinuteLists[7] = {
    SettingDlgId::SundayMinute, SettingDlgId::MondayMinute, SettingDlgId::TuesdayMinute, SettingDlgId::WednesdayMinute,
    SettingDlgId::ThursdayMinute, SettingDlgId::FridayMinute, SettingDlgId::SaturdayMinute};

constexpr SettingDlgId kPathLabels[3] = {SettingDlgId::Music1Path, SettingDlgId::Music2Path, SettingDlgId::Music3Path};
// clang-format on

bool isPathLabel(int id)
{
    for (SettingDlgId label : kPathLabels) {
        if (static_cast<int>(label) == id)
            return true;
    }
    return false;
}

QString errorCaption()
{
    return QStringLiteral("エラー");
}

// The time lists are two characters wide, with a narrower drop-down arrow than the desktop
// style draws: with the usual one, "30" would not fit the list's width in the layout.
class CompactListStyle final : public QProxyStyle {
public:
    static constexpr int kArrowWidth = 11;
    static constexpr int kTextMargin = 3;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        if (control != CC_ComboBox)
            return rect;
        const QRect frame = option->rect;
        if (part == SC_ComboBoxArrow)
            return QRect(frame.right() - kArrowWidth, frame.top() + 1, kArrowWidth, frame.height() - 2);
        if (part == SC_ComboBoxEditField)
            return QRect(frame.left() + kTextMargin, rect.top(), frame.width() - kArrowWidth - 2 * kTextMargin,
                         rect.height());
        return rect;
    }
};

bool isTimeList(SettingDlgId id)
{
    return std::ranges::find(kHourLists, id) != std::end(kHourLists)
        || std::ranges::find(kMinuteLists, id) != std::end(kMinuteLists) || id == SettingDlgId::EveryDayHour
        || id == SettingDlgId::EveryDayMinute;
}

} // namespace

CSettingDlg::CSettingDlg(CAlarmConfig& config, SoundPlayerFactory& players, ShellOpen& shell, QWidget* parent)
    : CTemplateDialog(parent,
                      [](const ControlTemplate& control, QWidget* parent) -> QWidget* {
                          return isPathLabel(control.id) ? new CPathStatic(parent) : nullptr;
                      })
    , m_config(config)
    , m_shell(shell)
    , m_players(players, this)
{
    auto* compactLists = new CompactListStyle;
    compactLists->setParent(this);
    for (const ControlBinding& binding : kBindings) {
        if (isTimeList(binding.id))
            control<QComboBox>(binding.id)->setStyle(compactLists);
    }
    for (int slot = 0; slot < 3; ++slot) {
        m_lblMusic[slot] = control<CPathStatic>(kPathLabels[slot]);
        // A path label shows one line, cut at its border rather than wrapped.
        m_lblMusic[slot]->setWordWrap(false);
    }

    connect(control<QPushButton>(SettingDlgId::Music1Browse), &QPushButton::clicked, this,
            &CSettingDlg::OnBrowseMusic1);
    connect(control<QPushButton>(SettingDlgId::Music2Browse), &QPushButton::clicked, this,
            &CSettingDlg::OnBrowseMusic2);
    connect(control<QPushButton>(SettingDlgId::Music3Browse), &QPushButton::clicked, this,
            &CSettingDlg::OnBrowseMusic3);
    connect(control<QPushButton>(SettingDlgId::EveryDaySetButton), &QPushButton::clicked, this,
            &CSettingDlg::OnEveryDay);
    connect(control<QPushButton>(SettingDlgId::TestMusic1), &QPushButton::clicked, this, &CSettingDlg::OnTestMusic1);
    connect(control<QPushButton>(SettingDlgId::TestMusic2), &QPushButton::clicked, this, &CSettingDlg::OnTestMusic2);
    connect(control<QPushButton>(SettingDlgId::TestMusic3), &QPushButton::clicked, this, &CSettingDlg::OnTestMusic3);
    connect(control<QPushButton>(SettingDlgId::TestStop), &QPushButton::clicked, this, &CSettingDlg::OnTestStop);
    connect(control<QPushButton>(SettingDlgId::LaunchSettings), &QPushButton::clicked, this,
            &CSettingDlg::OnLaunchSettings);
    connect(control<QCheckBox>(SettingDlgId::LaunchMode), &QCheckBox::clicked, this, &CSettingDlg::OnLaunchCheck);
    connect(control<QPushButton>(SettingDlgId::HelpButton), &QPushButton::clicked, this, &CSettingDlg::OnHelpFile);
    connect(control<QPushButton>(SettingDlgId::PowerOptions), &QPushButton::clicked, this,
            &CSettingDlg::OnPowerOptions);
    connect(&m_players, &PlayerHost::notifyMode, this, &CSettingDlg::OnPlayerNotifyMode);

    OnInitDialog();
}

CSettingDlg::~CSettingDlg()
{
    // A test never outlives the dialog, however it was closed.
    OnTestStop();
}

bool CSettingDlg::OnInitDialog()
{
    for (int day = 0; day < 7; ++day) {
        m_pHourCombo[day] = control<QComboBox>(kHourLists[day]);
        m_pMinuteCombo[day] = control<QComboBox>(kMinuteLists[day]);
    }
    m_hTestPlayer = 0;
    const IntegerRule& volume = settingKey(SettingId::MaxVolume).rule;
    control<QSlider>(SettingDlgId::MaxVolume)->setRange(volume.low, volume.high);
    FillControls();
    return true;
}

void CSettingDlg::FillControls()
{
    // The lists hold their items from the template; a value outside a list selects nothing.
    for (const ControlBinding& binding : kBindings) {
        switch (binding.binding) {
        case Binding::List: control<QComboBox>(binding.id)->setCurrentIndex(m_config.integer(binding.key)); break;
        case Binding::Check: control<QCheckBox>(binding.id)->setChecked(m_config.integer(binding.key) != 0); break;
        case Binding::Slider: control<QSlider>(binding.id)->setValue(m_config.integer(binding.key)); break;
        case Binding::Path:
            control<CPathStatic>(binding.id)->SetPath(QString::fromStdString(m_config.text(binding.key)));
            break;
        case Binding::WakeLead:
            control<QLineEdit>(binding.id)->setText(QString::number(m_config.integer(binding.key)));
            break;
        }
    }
}

void CSettingDlg::OnEveryDay()
{
    // Only the lists change: the record learns of it when the dialog is applied.
    const int hour = control<QComboBox>(SettingDlgId::EveryDayHour)->currentIndex();
    const int minute = control<QComboBox>(SettingDlgId::EveryDayMinute)->currentIndex();
    for (QComboBox* combo : m_pHourCombo)
        combo->setCurrentIndex(hour);
    for (QComboBox* combo : m_pMinuteCombo)
        combo->setCurrentIndex(minute);
}

void CSettingDlg::OnOK()
{
    bool wakeLeadRepaired = false;
    for (const ControlBinding& binding : kBindings) {
        switch (binding.binding) {
        case Binding::List: m_config.setInteger(binding.key, control<QComboBox>(binding.id)->currentIndex()); break;
        case Binding::Check:
            m_config.setInteger(binding.key, control<QCheckBox>(binding.id)->isChecked() ? 1 : 0);
            break;
        case Binding::Slider: m_config.setInteger(binding.key, control<QSlider>(binding.id)->value()); break;
        case Binding::Path:
            m_config.setText(binding.key, control<CPathStatic>(binding.id)->GetPath().toStdString());
            break;
        case Binding::WakeLead: {
            const IntegerRule& rule = settingKey(binding.key).rule;
            const int typed = leadingNumber(control<QLineEdit>(binding.id)->text());
            if (typed >= rule.low && typed <= rule.high) {
                m_config.setInteger(binding.key, typed);
            } else {
                m_config.setInteger(binding.key, rule.whenOutside);
                wakeLeadRepaired = true;
            }
            break;
        }
        }
    }
    if (wakeLeadRepaired) {
        MessageBox::show(this,
                         QStringLiteral("スタンバイモードでのPC起動時間が不正ですので、\n"
                                        "デフォルト値(5分)に設定しました。"),
                         QStringLiteral("Korvalen"));
    }
    accept();
}

void CSettingDlg::closeEvent(QCloseEvent* event)
{
    OnClose(event);
}

void CSettingDlg::OnClose(QCloseEvent* event)
{
    // The close box, or the main window's request when an alarm starts: the test stops and
    // the dialog ends as cancelled.
    OnTestStop();
    QDialog::closeEvent(event);
}

void CSettingDlg::OnLaunchCheck()
{
    // Clicking only ticks the box: no control of this dialog depends on it.
}

void CSettingDlg::OnLaunchSettings()
{
    // What it applies goes straight into the record and stays even if this dialog is cancelled.
    CLaunchDlg launch(m_config, m_shell, this);
    launch.DoModal();
}

QString CSettingDlg::helpFileName()
{
    return QStringLiteral("Korvalen!!.html");
}

void CSettingDlg::OnHelpFile()
{
    // The working directory first, then the program's own data directory. Without a page
    // nothing is shown.
    const QString page = findDeliveredFile(helpFileName());
    if (!page.isEmpty())
        m_shell.open(QStringLiteral("open"), page);
}

void CSettingDlg::OnPowerOptions()
{
    m_shell.openPowerSettings();
}

void CSettingDlg::OnBrowseMusic(int slot)
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The choices show as "MIDIファイル(*.mid)". File names differ in case here, so both
    // cases are listed.
    const QStringList choices{QStringLiteral("mp3ファイル(*.mp3)、wavファイル(*.wav) (*.mp3 *.MP3 *.wav *.WAV)"),
                              QStringLiteral("MIDIファイル(*.mid) (*.mid *.MID)"), AllFilesChoice()};
    SetFileChoices(dialog, choices);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // A stored text holds INI_TEXT_MAX characters: a longer path would come back cut, naming
    // some other file or none.
    if (path.toUcs4().size() > INI_TEXT_MAX) {
        MessageBox::show(this,
                         QStringLiteral("曲のパスが長すぎます(%1文字まで)。\n元の曲のままにします。").arg(INI_TEXT_MAX),
                         errorCaption());
        return;
    }
    m_lblMusic[slot]->SetPath(path);
}

void CSettingDlg::OnTestMusic(int slot)
{
    if (m_hTestPlayer != 0) {
        MessageBox::show(this, QStringLiteral("他の曲が再生中です。"), errorCaption());
        return;
    }
    // What the dialog shows now, applied or not; the slot's box plays no part.
    const QString path = m_lblMusic[slot]->GetPath();
    if (path == QLatin1String(INI_NO_INFO) || !SongFileExists(path)) {
        MessageBox::show(this, QStringLiteral("曲のパスが不正です。"), errorCaption());
        return;
    }
    // The player works on a thread of its own; a file it cannot play reports Stopped,
    // which frees the dialog for the next test.
    m_hTestPlayer = m_players.create(path);
    m_players.play(m_hTestPlayer);
}

void CSettingDlg::OnTestStop()
{
    if (m_hTestPlayer == 0)
        return;
    const PlayerHandle player = m_hTestPlayer;
    // Its Stopped report, which the host posts, is then that of a player no longer current.
    m_hTestPlayer = 0;
    m_players.release(player);
}

void CSettingDlg::OnPlayerNotifyMode(PlayerHandle player, PlayerMode mode)
{
    if (player == 0 || player != m_hTestPlayer)
        return; // an earlier test's player: nothing to do with the current one
    if (mode != PlayerMode::Stopped)
        return;
    // Played to its end, or could not be played: the dialog is free for the next test.
    m_hTestPlayer = 0;
    m_players.release(player);
}
