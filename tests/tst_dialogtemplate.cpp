// SPDX-License-Identifier: MIT
// The dialog builder: dialog-unit layout, control dressing, typed access, fonts, and the
// program's templates as the user sees them.
#include "app/MainWindowFonts.h"
#include "res/DialogTemplates.h"
#include "support/FakeClock.h"
#include "support/MainWindowFixture.h"
#include "support/RecordingShellOpen.h"
#include "ui/AboutDlg.h"
#include "ui/ColorStatic.h"
#include "ui/DialogBuilder.h"
#include "ui/Fonts.h"
#include "ui/LaunchDlg.h"
#include "ui/SettingDlg.h"
#include "ui/StopQuizDlg.h"
#include "ui/SuspendDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRawFont>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// The numbers of the program's templates, as the windows are known by them.
constexpr TemplateId kTemplateNumbers[] = {TemplateId::MainWindow,   TemplateId::StopQuiz, TemplateId::Settings,
                                           TemplateId::LaunchTarget, TemplateId::About,    TemplateId::SuspendDelay};

// A template with one control of each behaviour the builder gives.
constexpr int kSampleTemplate = 900;
// The values count up from Edit, so Go is 7 and Counts is 10. NotThere has no entry in kSample:
// typedLookupFailsAtOnce asks for it to get the error for a missing control.
enum class SampleId : int { Edit = 5, Other, Go, Centred, Later, Counts, NotThere = 42 };

} // namespace

// Ties SampleId to template 900. A specialisation has to stand in a namespace that encloses the
// primary template, so the unnamed namespace is closed before it and opened again after it.
template <> struct TemplateOf<SampleId> {
    static constexpr TemplateId value = static_cast<TemplateId>(kSampleTemplate);
};

namespace {

// clang-format off
const DialogTemplate kSample{
    kSampleTemplate, "見本", kDialogFace, 9, 200, 100,
    {
        {SampleId::Edit, ControlKind::Edit, "", 10, 10, 80, 14, StyleBorder | StyleTabStop, "入力"},
        {SampleId::Other, ControlKind::PushButton, "Other", 10, 40, 50, 14, StyleTabStop, "ほか"},
        {SampleId::Go, ControlKind::DefPushButton, "Go", 70, 40, 50, 14, StyleTabStop},
        {SampleId::Centred, ControlKind::Static, "centred", 10, 60, 100, 20, StyleCenter | StyleCenterImage, "中央"},
        {SampleId::Later, ControlKind::Static, "later", 10, 80, 100, 10, StyleHidden},
        {kNoControlId, ControlKind::Static, "no id", 120, 80, 60, 10, StyleNone},
        {SampleId::Counts, ControlKind::ComboBox, "", 120, 10, 45, 100, StyleTabStop, "回数", {"1 ", "3 ", "10", "∞"}},
    },
};
// clang-format on

// A second whose quiz question has two two-digit operands, the widest question there is.
std::time_t widestQuestionSecond()
{
    std::time_t second = 1'717'000'000;
    // Steps one second at a time until both factors have two digits. Each test calls DrawOperands
    // twice and reads one half of the pair from each call, which works because the pair depends on
    // the second passed in. The loop has no upper limit: it relies on such a second coming up.
    while (CStopQuizDlg::DrawOperands(second).first < 10 || CStopQuizDlg::DrawOperands(second).second < 10)
        ++second;
    return second;
}

// The window the user sees for a template, built and dressed by the program itself. A
// template without a window of its own is checked as the builder makes it.
class RealWindow {
public:
    // Takes one of two paths. The main window comes from a MainWindowFixture, which keeps
    // ownership; the other windows are built into m_own and shown at the end. Either way m_dialog
    // points at the finished window, so the tests need not know which path was taken.
    explicit RealWindow(TemplateId id)
    {
        switch (id) {
        case TemplateId::MainWindow: {
            m_main = std::make_unique<MainWindowFixture>();
            // The clock and the ini file are set before open(), so that the window starts with
            // them.
            m_main->clock.set(2026, 12, 16, 22, 58, 58); // a Wednesday, the widest weekday
            // The longest status text: three songs with Japanese names.
            const QString songs[] = {m_main->touch(QStringLiteral("朝のニュース・テーマ曲.mp3")),
                                     m_main->touch(QStringLiteral("目覚ましメロディー第二番.wav")),
                                     m_main->touch(QStringLiteral("交響曲第九番・歓喜の歌.mid"))};
            QByteArray ini("[MUSIC]\n");
            // The first arg() fills both %1 markers and the second fills %2, so i = 0 gives
            // MUSIC1_CHK=1 and MUSIC1= followed by the path of the first song.
            for (int i = 0; i < 3; ++i)
                ini += QStringLiteral("MUSIC%1_CHK=1\nMUSIC%1=%2\n").arg(i + 1).arg(songs[i]).toUtf8();
            m_main->writeIni(ini);
            // open() hands out a reference to a window that the fixture owns. The early return
            // leaves m_own empty and skips the fallback and the show() below, which are for
            // windows owned here.
            m_dialog = &m_main->open();
            return;
        }
        case TemplateId::StopQuiz: m_own = std::make_unique<CStopQuizDlg>(m_clock); break;
        case TemplateId::Settings: {
            // Japanese file names in the song labels (a name longer than its label is cut there).
            for (const char* name : {"朝の目覚まし曲.mp3", "表ソ.wav"}) {
                // The QFile goes out of scope at the end of each pass and closes then, so both
                // songs are on disk before the dialog is built from m_config.
                QFile song(m_songDir.filePath(QString::fromUtf8(name)));
                if (song.open(QIODevice::WriteOnly))
                    song.write("RIFF");
            }
            // The names repeat those written in the loop above; a change to one has to be made in
            // the other as well, or the label would name a file that does not exist.
            m_config.m_strMusic1 = m_songDir.filePath(QStringLiteral("朝の目覚まし曲.mp3")).toStdString();
            m_config.m_strMusic2 = m_songDir.filePath(QStringLiteral("表ソ.wav")).toStdString();
            m_config.m_strMusic3 = "NO_INFO";
            m_config.m_nWakeLead = 20;
            m_own = std::make_unique<CSettingDlg>(m_config, m_players, m_shell);
            break;
        }
        case TemplateId::LaunchTarget: m_own = std::make_unique<CLaunchDlg>(m_config, m_shell); break;
        case TemplateId::About: m_own = std::make_unique<CAboutDlg>(m_shell); break;
        case TemplateId::SuspendDelay: m_own = std::make_unique<CSuspendDlg>(); break;
        }
        // Each number in kTemplateNumbers has its own case above, so this is reached for an id
        // added later without one. The switch has no default, which leaves m_own null for it, and
        // the bare builder result is checked instead.
        if (!m_own) {
            m_own = std::make_unique<QDialog>();
            DialogBuilder::build(*m_own, DialogTemplateById(id));
        }
        m_dialog = m_own.get();
        m_dialog->show();
    }

    // The reference is good for as long as this RealWindow lives, since the window is destroyed
    // with it.
    QDialog& dialog() const { return *m_dialog; }

private:
    // Members are destroyed in reverse order of declaration. The clock, folder, config, players
    // and shell stand before m_main and m_own so that they outlive the dialogs that were given
    // them; keep that order when adding a member.
    FixedClock m_clock{widestQuestionSecond()};
    QTemporaryDir m_songDir;
    CAlarmConfig m_config{IniLocation::nowhere()};
    FakeSoundPlayerFactory m_players;
    RecordingShellOpen m_shell;
    std::unique_ptr<MainWindowFixture> m_main;
    std::unique_ptr<QDialog> m_own;
    // Does not own: it points either into m_main or at m_own.
    QDialog* m_dialog = nullptr;
};

// Why a control's text does not fit it as shown, or an empty text when it fits.
QString clipped(const QWidget& widget)
{
    const QFontMetrics fm(widget.font());
    // Far larger than the texts measured in it, so the result is the natural size of the text and
    // not one cut or wrapped by the rectangle.
    const QRect big(0, 0, 10000, 10000);
    QString text;
    QRect area;
    QSize needed;
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        text = label->text();
        // A line feed at the end starts a line that draws nothing.
        while (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        // contentsRect() already leaves out the frame; the label's own margin is taken off each
        // side on top of that. With a margin of 2, a 100 pixel wide contents rectangle leaves 96
        // for the text.
        const int margin = label->margin();
        area = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        // A wrapping static breaks its lines within its width; the lines must fit its height.
        const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        // A wrapping label is measured inside its real width, so a text that is too long shows as
        // extra height: 180 pixels of text in an area of 100 needs at least two lines. A single
        // word wider than the area cannot be broken and still shows as too much width.
        needed = fm.boundingRect(label->wordWrap() ? area : big, flags, text).size();
    } else if (const auto* button = qobject_cast<const QPushButton*>(&widget)) {
        text = button->text();
        QStyleOptionButton option;
        // initFrom() copies the state, rectangle and font metrics of the widget but not its text,
        // which is therefore set by hand before the style is asked for the contents rectangle.
        option.initFrom(button);
        option.text = text;
        area = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // With TextShowMnemonic an ampersand that marks a shortcut key is not measured as a
        // character, just as it is not drawn as one.
        needed = fm.boundingRect(big, Qt::TextShowMnemonic, text).size();
    } else if (const auto* check = qobject_cast<const QCheckBox*>(&widget)) {
        text = check->text();
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = text;
        area = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
        needed = fm.boundingRect(big, Qt::TextShowMnemonic, text).size();
    } else if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) {
        // Every item of a list must fit the box when it is the one chosen.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // The edit field is the box without its frame and arrow, which is the room the chosen item
        // has.
        area = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        for (int i = 0; i < combo->count(); ++i) {
            const QSize size = fm.boundingRect(big, 0, combo->itemText(i)).size();
            // Keeps the widest item. needed starts as a default QSize, whose width is -1, so the
            // first item is taken whatever its width. An empty list leaves text empty and so
            // counts as fitting.
            if (size.width() > needed.width()) {
                needed = size;
                text = combo->itemText(i);
            }
        }
    }
    // An exact fit passes: 80 pixels of text in 80 is not clipped. The empty text also covers a
    // widget of a class that none of the branches above handles.
    if (text.isEmpty() || (needed.width() <= area.width() && needed.height() <= area.height()))
        return QString();
    // Reads like: Exit "text" needs 60x12, has 52x12. The callers show it as the reason for the
    // failure.
    return QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
        .arg(widget.objectName(), text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(area.width())
        .arg(area.height());
}

// The whole list must be of one enum for Id to be deduced. Lists that also hold kNoControlId are
// therefore written out as QList<int> with a cast on each id.
template <class Id> QList<int> ids(std::initializer_list<Id> list)
{
    QList<int> result;
    for (Id id : list)
        result << static_cast<int>(id);
    return result;
}

// named("template", 900) gives "template 900". typedLookupFailsAtOnce searches the exception text
// for this form, so the wording here has to match that of the builder's messages.
QString named(const char* what, int number)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(number);
}

// Picks the lookup that typedLookupFailsAtOnce makes. The lookups differ in their template
// arguments, which a data row cannot carry, so the row carries this value and a switch makes the
// call.
enum class Misuse { OtherClass, MissingControl, OtherTemplate };

} // namespace

// Lets the data tables hold these types in a column and QFETCH read them back. The macro has to be
// used at global scope, hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Misuse)
Q_DECLARE_METATYPE(TemplateId)

class DialogTemplateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name ending in _data, which fills the rows,
    // and runs the test once for each row. A slot without such a partner runs once.
    void facesAreInstalledFamilies_data();
    void facesAreInstalledFamilies();
    void logicalHeightIsCellHeight_data();
    void logicalHeightIsCellHeight();
    void fittingFontKeepsTheTextInside();
    void controlsSitAtDialogUnits_data();
    void controlsSitAtDialogUnits();
    void controlsAreDressedFromTheirStyle();
    void unitsMeasuredAheadPlaceTheControls();
    void placingAgainMovesEveryControl();
    void mainWindowFontsMeasuredAheadAreTheSame();
    void aTemplateFaultMeasuredAheadIsThrownWhereAsked();
    void comboBoxKeepsItsItemsInTemplateOrder();
    void enterPressesTheFocusedButtonElseTheDefault();
    void factoryChoosesTheClass();
    void typedLookupFailsAtOnce_data();
    void typedLookupFailsAtOnce();
    void unknownTemplateFails();
    void everyRegisteredTemplateBuilds();
    void builderRefusesAnIdUsedTwice();
    void windowsHaveTheirFrame_data();
    void windowsHaveTheirFrame();
    void templatesListTheirControls_data();
    void templatesListTheirControls();
    void everyTextFitsItsControl_data();
    void everyTextFitsItsControl();
};

void DialogTemplateTest::facesAreInstalledFamilies_data()
{
    // clang-format off
    QTest::addColumn<QString>("requested");
    // The family that font matching must arrive at for Latin text; the next column is the one that
    // must supply kana and kanji. They differ for the display face, which takes its Japanese
    // glyphs from a second font.
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("japaneseFamily");
    QTest::newRow("dialog face") << QString::fromUtf8(kDialogFace) << QStringLiteral("IPAPGothic") << QStringLiteral("IPAPGothic");
    QTest::newRow("display face") << QString::fromUtf8(kDisplayFace) << QStringLiteral("DejaVu Sans Mono") << QStringLiteral("IPAGothic");
    // clang-format on
}

void DialogTemplateTest::facesAreInstalledFamilies()
{
    QFETCH(QString, requested);
    QFETCH(QString, family);
    QFETCH(QString, japaneseFamily);
    // QFontInfo reports the font that was really matched, whereas QFont::family() would just
    // repeat the request and hide a missing font.
    const QFont font = FaceFont(requested, 9);
    QCOMPARE(QFontInfo(font).family(), family);
    // Kana and kanji come from the face's own Japanese family, not from whatever the system
    // would pick for them.
    QTextLayout layout(QStringLiteral("水曜アラーム"), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    // glyphRuns() gives one run per raw font used, so a single character taken from another
    // fallback family adds a run and fails the comparison. The check for an empty list matters
    // because the loop would otherwise pass without comparing a thing.
    const QList<QGlyphRun> runs = layout.glyphRuns();
    QVERIFY(!runs.isEmpty());
    for (const QGlyphRun& run : runs)
        QCOMPARE(run.rawFont().familyName(), japaneseFamily);
}

void DialogTemplateTest::logicalHeightIsCellHeight_data()
{
    QTest::addColumn<int>("height");
    for (int height : {20, 24, 25, 36, 54})
        QTest::addRow("%d", height) << height;
}

void DialogTemplateTest::logicalHeightIsCellHeight()
{
    QFETCH(int, height);
    const QFont font = FontFromLogicalHeight(height, 700, QString::fromUtf8(kDisplayFace));
    const QFontMetrics fm(font);
    // The cell is ascent plus descent, without line spacing. Pixel sizes are whole numbers, so the
    // cell may miss the height by a little but must not exceed it: for 24, cells of 22, 23 and 24
    // pass.
    const int cell = fm.ascent() + fm.descent();
    QVERIFY2(cell <= height && cell >= height - 2, qPrintable(QStringLiteral("cell %1").arg(cell)));
    QVERIFY(QFontInfo(font).bold());
    // A negative height is the character height itself.
    QCOMPARE(FontFromLogicalHeight(-height, 400, QString::fromUtf8(kDisplayFace)).pixelSize(), height);
}

void DialogTemplateTest::fittingFontKeepsTheTextInside()
{
    const FontSizer sizer(QString::fromUtf8(kDisplayFace), 700);
    const QString text = QStringLiteral("AM 00:00:00(水)");
    // Too narrow for the height: the width decides.
    const QFont narrow = sizer.fitting(54, 200, text);
    // The pair of bounds checks both directions: at most 200 means the text fits, and at least 170
    // means the font was not made much smaller than the width calls for.
    QVERIFY(QFontMetrics(narrow).horizontalAdvance(text) <= 200);
    QVERIFY(QFontMetrics(narrow).horizontalAdvance(text) >= 170);
    // Wide enough: the cell height decides, as without a width.
    QCOMPARE(sizer.fitting(24, 2000, text).pixelSize(), sizer.fromLogicalHeight(24).pixelSize());
}

void DialogTemplateTest::controlsSitAtDialogUnits_data()
{
    // clang-format off
    QTest::addColumn<TemplateId>("templateId");
    // Holds a plain int since the ids come from different enums. The values in the rows are cast
    // because Qt Test requires each to have exactly the type of its column.
    QTest::addColumn<int>("controlId");
    QTest::newRow("main window clock") << TemplateId::MainWindow << int(MainWindowId::Clock);
    QTest::newRow("main window exit") << TemplateId::MainWindow << int(MainWindowId::Exit);
    QTest::newRow("quiz answer box") << TemplateId::StopQuiz << int(StopQuizId::AnswerBox);
    QTest::newRow("quiz question") << TemplateId::StopQuiz << int(StopQuizId::Question);
    QTest::newRow("settings song label") << TemplateId::Settings << int(SettingDlgId::Music1Path);
    QTest::newRow("settings power options") << TemplateId::Settings << int(SettingDlgId::PowerOptions);
    // clang-format on
}

void DialogTemplateTest::controlsSitAtDialogUnits()
{
    QFETCH(TemplateId, templateId);
    QFETCH(int, controlId);
    const DialogTemplate& tmpl = DialogTemplateById(templateId);
    const ControlTemplate* ctl = FindControl(tmpl, controlId);
    // FindControl reports an unknown id with a null pointer, and ctl is dereferenced further down.
    QVERIFY(ctl);

    QDialog dialog;
    const DialogControls controls = DialogBuilder::build(dialog, tmpl);
    QCOMPARE(QFontInfo(dialog.font()).family(), QStringLiteral("IPAPGothic"));

    // Base units as the window system derives them from the dialog font.
    const QFontMetrics fm(dialog.font());
    // The average over the 52 upper and lower case letters. It is a fraction, for example 338 / 52
    // = 6.5, while baseX is whole, so the check below allows half a pixel for rounding.
    const double averageWidth =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    const DialogUnits units = DialogBuilder::unitsFor(dialog.font());
    QVERIFY(std::abs(units.baseX - averageWidth) <= 0.5);
    QCOMPARE(units.baseY, fm.height());

    // A dialog unit is a quarter of baseX across and an eighth of baseY down. Multiplying comes
    // before the integer division: with a base of 7 by 13, x = 10 gives 70 / 4 = 17, where 10 * (7
    // / 4) would give 10.
    QCOMPARE(dialog.size(), QSize(tmpl.cx * units.baseX / 4, tmpl.cy * units.baseY / 8));
    QWidget* widget = controls.widgets().value(controlId);
    // value() returns null for an id that is not in the map, so a control the builder left out
    // fails here instead of crashing in the next line.
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), &dialog);
    QCOMPARE(widget->geometry(),
             QRect(ctl->x * units.baseX / 4, ctl->y * units.baseY / 8, ctl->cx * units.baseX / 4,
                   ctl->cy * units.baseY / 8));
}

void DialogTemplateTest::unitsMeasuredAheadPlaceTheControls()
{
    // Units unlike any font's, so that a control placed by the dialog's own font shows.
    const DialogUnits given{10, 20};
    QDialog dialog;
    // Starts at a count that cannot occur, so the test also fails if the builder does not call the
    // function at all.
    int controlsWhenAsked = -1;
    const DialogControls controls = DialogBuilder::build(dialog, kSample, {}, [&] {
        // Direct children only: a combo box has child widgets of its own, which would spoil the
        // count.
        controlsWhenAsked = static_cast<int>(dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size());
        return given;
    });
    // Asked once every control exists, which is what lets them be measured meanwhile.
    QCOMPARE(controlsWhenAsked, static_cast<int>(kSample.controls.size()));
    // 200 by 100 units at a base of 10 by 20 come to 500 by 250 pixels.
    QCOMPARE(dialog.size(), QSize(kSample.cx * 10 / 4, kSample.cy * 20 / 8));
    for (const ControlTemplate& ctl : kSample.controls) {
        // A control without an id cannot be looked up in widgets(), and combo boxes and icons are
        // not held to their template rectangle here. Of the rest, the edit box at 10, 10, 80, 14
        // must land at 25, 25 and measure 200 by 35.
        if (ctl.id == kNoControlId || ctl.kind == ControlKind::ComboBox || ctl.kind == ControlKind::Icon)
            continue;
        QCOMPARE(controls.widgets().value(ctl.id)->geometry(), given.toPixels(ctl));
    }
}

void DialogTemplateTest::placingAgainMovesEveryControl()
{
    QDialog dialog;
    const DialogControls controls = DialogBuilder::build(dialog, kSample, {}, [] { return DialogUnits{10, 20}; });
    // Differs from the first units in both directions, so a control left where build() put it is
    // noticed. The edit box moves to 15, 13 and becomes 120 by 19, with fractions cut off.
    const DialogUnits other{6, 11};
    DialogBuilder::place(dialog, kSample, controls, other);
    QCOMPARE(dialog.size(), QSize(kSample.cx * 6 / 4, kSample.cy * 11 / 8));
    // Those without an id as well: the builder keeps every control it made.
    QCOMPARE(controls.placements().size(), kSample.controls.size());
    // placements() pairs each widget with its template entry, which is how controls without an id
    // are reached; widgets() lacks those.
    for (const auto& [widget, ctl] : controls.placements()) {
        if (ctl->kind == ControlKind::ComboBox || ctl->kind == ControlKind::Icon)
            continue;
        QCOMPARE(widget->geometry(), other.toPixels(*ctl));
    }
}

void DialogTemplateTest::mainWindowFontsMeasuredAheadAreTheSame()
{
    // Measured on this thread first, as the reference for the values that the other thread
    // delivers.
    const MainWindowFonts here = MeasureMainWindowFonts();
    Qt::HANDLE beforeRanOn = nullptr;
    MainWindowFontsAhead ahead([&beforeRanOn] { beforeRanOn = QThread::currentThreadId(); });
    // Has to come before beforeRanOn is read: the callback writes that variable on the measuring
    // thread, and the result being there means that the callback has finished.
    const MainWindowFonts& measured = ahead.source()();
    QVERIFY(beforeRanOn && beforeRanOn != QThread::currentThreadId());
    QCOMPARE(measured.units.baseX, here.units.baseX);
    QCOMPARE(measured.units.baseY, here.units.baseY);
    const QList<int> aheadSizes{measured.clockPx,        measured.alarmTimePx, measured.alarmLabelPx,
                                measured.suspendLabelPx, measured.mediumPx,    measured.smallPx};
    const QList<int> hereSizes{here.clockPx,        here.alarmTimePx, here.alarmLabelPx,
                               here.suspendLabelPx, here.mediumPx,    here.smallPx};
    QCOMPARE(aheadSizes, hereSizes);
    // Equal sizes alone would also pass if both measurements failed alike, for instance with 0
    // everywhere, so each must lie in a plausible range too.
    for (int px : hereSizes)
        QVERIFY2(px >= 8 && px <= 60, qPrintable(QString::number(px)));

    // The window shows the same from either.
    MainWindowFixture fixture;
    const CAlarmDlg& window = fixture.open();
    const QFont clockFont = window.control<CColorStatic>(MainWindowId::Clock)->font();
    QCOMPARE(clockFont.pixelSize(), here.clockPx);
    QVERIFY(QFontInfo(clockFont).bold());
    QCOMPARE(window.control<CColorStatic>(MainWindowId::AlarmTime)->font().pixelSize(), here.alarmTimePx);
}

void DialogTemplateTest::aTemplateFaultMeasuredAheadIsThrownWhereAsked()
{
    // The exception is raised on the measuring thread, where letting it escape would end the
    // program. It has to be kept and thrown again from source()(), and the constructor itself must
    // not throw, since it stands outside the check.
    MainWindowFontsAhead ahead([] { throw DialogTemplateError("no such control"); });
    QVERIFY_THROWS_EXCEPTION(DialogTemplateError, ahead.source()());
}

void DialogTemplateTest::controlsAreDressedFromTheirStyle()
{
    QDialog dialog;
    const DialogControls controls = DialogBuilder::build(dialog, kSample);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("見本"));
    QCOMPARE(controls.templateId(), kSampleTemplate);

    // The sample has seven controls, but the label without an id is left out of the map. It is
    // found by its text instead, and unnamed stays null if it was not built.
    QCOMPARE(controls.widgets().size(), 6);
    QVERIFY(!controls.widgets().contains(kNoControlId));
    QLabel* unnamed = nullptr;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("no id"))
            unnamed = label;
    }
    QVERIFY(unnamed);

    auto* centred = controls.as<QLabel>(SampleId::Centred);
    // StyleCenter gives the horizontal part and StyleCenterImage the vertical one. With neither, a
    // static keeps its text at the top left, as the unnamed label shows.
    QCOMPARE(centred->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    QCOMPARE(unnamed->alignment(), Qt::AlignLeft | Qt::AlignTop);

    // Controls that show text carry no fixed name (screen readers read the text); their role
    // is the description. The others are named by their role.
    QVERIFY(centred->accessibleName().isEmpty());
    QCOMPARE(centred->accessibleDescription(), QStringLiteral("中央"));
    QVERIFY(controls.as<QPushButton>(SampleId::Other)->accessibleName().isEmpty());
    QCOMPARE(controls.as<QLineEdit>(SampleId::Edit)->accessibleName(), QStringLiteral("入力"));
    QCOMPARE(controls.as<QComboBox>(SampleId::Counts)->accessibleName(), QStringLiteral("回数"));

    // isVisible() is false for the children of a dialog that is not shown, so before this call the
    // check on the hidden label would pass without proving anything.
    dialog.show();
    QVERIFY(centred->isVisible());
    QVERIFY(!controls.as<QLabel>(SampleId::Later)->isVisible());

    // Tab order follows the template.
    QCOMPARE(controls.as<QWidget>(SampleId::Edit)->nextInFocusChain(), controls.as<QWidget>(SampleId::Other));
    // These three follow one another in kSample without a control between them, so each must be
    // the direct successor of the one before.
    QCOMPARE(controls.as<QWidget>(SampleId::Other)->nextInFocusChain(), controls.as<QWidget>(SampleId::Go));
}

void DialogTemplateTest::comboBoxKeepsItsItemsInTemplateOrder()
{
    QDialog dialog;
    const DialogControls controls = DialogBuilder::build(dialog, kSample);
    // Sorting as text would put "10" at position 1, before "3 ", and a stored 2 would then mean
    // another count.
    auto* counts = controls.as<QComboBox>(SampleId::Counts);
    QStringList items;
    for (int i = 0; i < counts->count(); ++i)
        items << counts->itemText(i);
    // Not sorted, blanks kept: the position is the stored value.
    QCOMPARE(items,
             (QStringList{QStringLiteral("1 "), QStringLiteral("3 "), QStringLiteral("10"), QStringLiteral("∞")}));
    // An editable box would accept a text that has no position in the list, and so no value to
    // store.
    QVERIFY(!counts->isEditable());
}

void DialogTemplateTest::enterPressesTheFocusedButtonElseTheDefault()
{
    QDialog dialog;
    const DialogControls controls = DialogBuilder::build(dialog, kSample);
    auto* other = controls.as<QPushButton>(SampleId::Other);
    auto* def = controls.as<QPushButton>(SampleId::Go);
    auto* edit = controls.as<QLineEdit>(SampleId::Edit);
    QSignalSpy otherClicked(other, &QPushButton::clicked);
    QSignalSpy defClicked(def, &QPushButton::clicked);
    dialog.show();
    dialog.activateWindow();
    // focusWidget() belongs to the active window, so the focus checks below cannot succeed until
    // the dialog is active.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    // The focused button takes the default's part while it has the focus...
    other->setFocus(Qt::TabFocusReason);
    // Retries for a while, since a focus change may take effect only after further events are
    // handled.
    QTRY_COMPARE(QApplication::focusWidget(), other);
    QVERIFY(other->isDefault() && !def->isDefault());
    QTest::keyClick(other, Qt::Key_Return);
    QCOMPARE(otherClicked.count(), 1);
    QCOMPARE(defClicked.count(), 0);

    // ...and gives it back when the focus moves on to a control that is no button.
    edit->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    QVERIFY(def->isDefault() && !other->isDefault());
    // The line edit does not use up Return but passes it on to the dialog, which clicks its
    // current default button. This is why the default must be back on Go before the key comes.
    QTest::keyClick(edit, Qt::Key_Return);
    // The spies keep counting through the test, so a count still at 1 shows that this second key
    // press did not reach Other.
    QCOMPARE(otherClicked.count(), 1);
    QCOMPARE(defClicked.count(), 1);
}

void DialogTemplateTest::factoryChoosesTheClass()
{
    QDialog dialog;
    const DialogControls controls =
        DialogBuilder::build(dialog, kSample, [](const ControlTemplate& ctl, QWidget* parent) -> QWidget* {
            // Returning null leaves the choice to the builder, which then makes the usual class
            // for the kind. The label Later takes that way and is checked at the end not to be a
            // CColorStatic.
            return ctl.id == int(SampleId::Centred) ? new CColorStatic(parent) : nullptr;
        });
    auto* coloured = controls.as<CColorStatic>(SampleId::Centred);
    QCOMPARE(coloured->parentWidget(), &dialog);
    QCOMPARE(coloured->text(), QStringLiteral("centred"));
    QCOMPARE(coloured->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    QVERIFY(!qobject_cast<CColorStatic*>(controls.as<QLabel>(SampleId::Later)));
}

void DialogTemplateTest::typedLookupFailsAtOnce_data()
{
    // clang-format off
    QTest::addColumn<Misuse>("misuse");
    QTest::addColumn<QStringList>("named"); // what the message names
    const QString sample = named("template", kSampleTemplate);
    // The message must name the class the control has, QPushButton, as well as the class asked
    // for, QLineEdit, besides the template and the control.
    QTest::newRow("control of another class")
        << Misuse::OtherClass
        << QStringList{sample, named("control", int(SampleId::Go)), QStringLiteral("QPushButton"),
                       QStringLiteral("QLineEdit")};
    QTest::newRow("no such control") << Misuse::MissingControl
                                     << QStringList{sample, named("control", int(SampleId::NotThere)),
                                                    QStringLiteral("QLabel")};
    QTest::newRow("another template's id")
        << Misuse::OtherTemplate
        << QStringList{named("template", int(TemplateId::MainWindow)), named("control", int(MainWindowId::Clock)),
                       sample};
    // clang-format on
}

void DialogTemplateTest::typedLookupFailsAtOnce()
{
    QFETCH(Misuse, misuse);
    // Hides the helper function of the same name within this test, so named is the list of
    // expected parts here.
    QFETCH(QStringList, named);
    QDialog dialog;
    const DialogControls controls = DialogBuilder::build(dialog, kSample);
    QString message;
    try {
        // The results are dropped because the call itself has to throw. If it returns, message
        // stays empty and the check after the try block reports it.
        switch (misuse) {
        case Misuse::OtherClass: controls.as<QLineEdit>(SampleId::Go); break;
        case Misuse::MissingControl: controls.as<QLabel>(SampleId::NotThere); break;
        case Misuse::OtherTemplate: controls.as<QLabel>(MainWindowId::Clock); break;
        }
    } catch (const DialogTemplateError& error) {
        message = QString::fromUtf8(error.what());
    }
    QVERIFY2(!message.isEmpty(), "no error");
    for (const QString& part : named)
        QVERIFY2(message.contains(part), qPrintable(message));
}

void DialogTemplateTest::unknownTemplateFails()
{
    // 4711 is not among kTemplateNumbers. DialogTemplateById returns a reference and so has no
    // null to give back for an unknown number.
    QVERIFY_THROWS_EXCEPTION(DialogTemplateError, DialogTemplateById(static_cast<TemplateId>(4711)));
}

void DialogTemplateTest::everyRegisteredTemplateBuilds()
{
    const std::vector<TemplateId> registered = RegisteredTemplateIds();
    // Equal counts, no number twice and each known number present together mean that the two lists
    // hold the same templates. A newly registered template therefore also needs an entry in
    // kTemplateNumbers.
    QCOMPARE(registered.size(), std::size(kTemplateNumbers));
    QSet<int> numbers;
    for (TemplateId id : registered) {
        const DialogTemplate& tmpl = DialogTemplateById(id);
        // A number listed twice would hide the second template behind the first.
        QCOMPARE(tmpl.id, int(id));
        QVERIFY2(!numbers.contains(tmpl.id), qPrintable(named("template", tmpl.id)));
        numbers.insert(tmpl.id);
        // Building also fails on a control id used twice within the template.
        QDialog dialog;
        // Caught here so that the failure shows the builder's own message. QFAIL returns from the
        // test, so the remaining templates are not tried.
        try {
            DialogBuilder::build(dialog, tmpl);
        } catch (const DialogTemplateError& error) {
            QFAIL(error.what());
        }
    }
    for (TemplateId id : kTemplateNumbers)
        QVERIFY2(numbers.contains(int(id)), qPrintable(named("template", int(id))));
}

void DialogTemplateTest::builderRefusesAnIdUsedTwice()
{
    // clang-format off
    const DialogTemplate twice{
        kSampleTemplate, "見本", kDialogFace, 9, 100, 50,
        {
            {SampleId::Go, ControlKind::PushButton, "Go", 10, 10, 40, 14, StyleTabStop},
            {SampleId::Go, ControlKind::Static, "again", 10, 30, 40, 8, StyleNone},
        },
    };
    // clang-format on
    QDialog dialog;
    // The two controls sharing the id are of different kinds, so the refusal must rest on the
    // number alone. If both were accepted, a map keyed by id could hold just one of them.
    QVERIFY_THROWS_EXCEPTION(DialogTemplateError, DialogBuilder::build(dialog, twice));
}

void DialogTemplateTest::windowsHaveTheirFrame_data()
{
    QTest::addColumn<TemplateId>("templateId");
    QTest::addColumn<bool>("minimizes");
    // Rows come from the registry, so a new template is covered without a change here, and is
    // expected to have no minimise button.
    for (TemplateId id : RegisteredTemplateIds())
        QTest::addRow("template %d", int(id)) << id << (id == TemplateId::MainWindow);
}

void DialogTemplateTest::windowsHaveTheirFrame()
{
    QFETCH(TemplateId, templateId);
    QFETCH(bool, minimizes);
    const RealWindow window(templateId);
    // Every window has a title, the system menu and a close box; only the main window is a
    // window of its own that can be minimised, the others are dialogs.
    const Qt::WindowFlags frame = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // The flags are compared as a whole: an extra button, such as one to maximise, fails just as a
    // missing one does.
    const Qt::WindowFlags expected = minimizes ? Qt::Window | frame | Qt::WindowMinimizeButtonHint : Qt::Dialog | frame;
    QCOMPARE(window.dialog().windowFlags(), expected);
}

void DialogTemplateTest::templatesListTheirControls_data()
{
    // clang-format off
    QTest::addColumn<TemplateId>("templateId");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("size");
    // Ids in template order, with kNoControlId standing once for each control that has no id. The
    // order is part of the check because the tab order follows it.
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("main window") << TemplateId::MainWindow << QStringLiteral("Korvalen!! v2.1.2") << QSize(227, 117)
                                 << ids({MainWindowId::Clock, MainWindowId::AlarmLabel, MainWindowId::AlarmTime,
                                         MainWindowId::SuspendLabel, MainWindowId::SuspendCountdown,
                                         MainWindowId::Status, MainWindowId::Snooze, MainWindowId::Stop,
                                         MainWindowId::PowerSave, MainWindowId::Settings, MainWindowId::Exit});
    QTest::newRow("stop quiz") << TemplateId::StopQuiz << QStringLiteral("アラーム停止画面") << QSize(225, 123)
                               << ids({StopQuizId::AnswerBox, StopQuizId::AnswerButton, StopQuizId::CancelButton,
                                       StopQuizId::Question});
    QTest::newRow("launch target") << TemplateId::LaunchTarget << QStringLiteral("アプリ、またはホームページ設定")
                                   << QSize(337, 80)
                                   << QList<int>{int(LaunchTargetId::ApplyButton), int(LaunchTargetId::CancelButton),
                                                 kNoControlId, int(LaunchTargetId::NewsList),
                                                 int(LaunchTargetId::ManualCheck), int(LaunchTargetId::AddressBox),
                                                 int(LaunchTargetId::TestButton), kNoControlId,
                                                 int(LaunchTargetId::BrowseButton)};
    QTest::newRow("about") << TemplateId::About << QStringLiteral("Korvalenのﾊﾞｰｼﾞｮﾝ情報") << QSize(235, 55)
                           << QList<int>{kNoControlId, kNoControlId, kNoControlId, int(AboutId::OkButton),
                                         int(AboutId::Link)};
    QTest::newRow("suspend delay") << TemplateId::SuspendDelay << QStringLiteral("サスペンドまでの時間を設定") << QSize(199, 48)
                                   << QList<int>{int(SuspendDelayId::OkButton), int(SuspendDelayId::CancelButton), kNoControlId,
                                                 int(SuspendDelayId::Hours), int(SuspendDelayId::Minutes), kNoControlId};
    // clang-format on
}

void DialogTemplateTest::templatesListTheirControls()
{
    QFETCH(TemplateId, templateId);
    QFETCH(QString, caption);
    QFETCH(QSize, size);
    QFETCH(QList<int>, ids);
    // Compares the raw template without building it, so the sizes are in dialog units and not in
    // pixels.
    const DialogTemplate& tmpl = DialogTemplateById(templateId);
    QCOMPARE(tmpl.id, int(templateId));
    QCOMPARE(QString::fromUtf8(tmpl.caption), caption);
    QCOMPARE(QSize(tmpl.cx, tmpl.cy), size);
    QList<int> actual;
    for (const ControlTemplate& ctl : tmpl.controls)
        actual.append(ctl.id);
    QCOMPARE(actual, ids);
}

void DialogTemplateTest::everyTextFitsItsControl_data()
{
    QTest::addColumn<TemplateId>("templateId");
    for (TemplateId id : RegisteredTemplateIds())
        QTest::addRow("template %d", int(id)) << id;
}

void DialogTemplateTest::everyTextFitsItsControl()
{
    QFETCH(TemplateId, templateId);
    // Uses the finished window and not the bare template, because texts set while the program
    // runs, such as file names and the quiz question, are the ones likely to outgrow their
    // controls.
    const RealWindow window(templateId);
    QStringList clippedTexts;
    int checked = 0;
    for (QWidget* widget : window.dialog().findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Lets through just the four classes that clipped() can measure; it would report others as
        // fitting, and they would raise the count for nothing.
        if (!qobject_cast<QLabel*>(widget) && !qobject_cast<QPushButton*>(widget) && !qobject_cast<QCheckBox*>(widget)
            && !qobject_cast<QComboBox*>(widget))
            continue;
        ++checked;
        const QString why = clipped(*widget);
        if (!why.isEmpty())
            clippedTexts << why;
    }
    // Without a single control checked, the empty list of clipped texts would mean nothing.
    QVERIFY(checked > 0);
    // Judged after the loop, so one run names each clipped control of the window and not just the
    // first.
    QVERIFY2(clippedTexts.isEmpty(), qPrintable(clippedTexts.join(QStringLiteral("; "))));
}

// Supplies a main() that creates the QApplication the widgets need. The moc file is included after
// it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(DialogTemplateTest)
#include "tst_dialogtemplate.moc"
