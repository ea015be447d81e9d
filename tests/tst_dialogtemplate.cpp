// The dialog builder: dialog-unit layout, control dressing, fonts, and the program's templates.
#include "ui/ColorStatic.h"
#include "ui/DialogTemplate.h"
#include "ui/Fonts.h"

#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

const ControlTemplate* findControl(const DialogTemplate& tmpl, int id)
{
    for (const ControlTemplate& ctl : tmpl.controls) {
        if (ctl.id == id)
            return &ctl;
    }
    return nullptr;
}

// A template with one control of each behaviour the builder gives.
const DialogTemplate kSample{
    900,
    "見本",
    kDialogFace,
    9,
    200,
    100,
    {
        {5, ControlKind::Edit, "", 10, 10, 80, 14, StyleBorder | StyleTabStop},
        {6, ControlKind::PushButton, "Other", 10, 40, 50, 14, StyleTabStop},
        {7, ControlKind::DefPushButton, "Go", 70, 40, 50, 14, StyleTabStop},
        {8, ControlKind::Static, "centred", 10, 60, 100, 20, StyleCenter | StyleCenterImage},
        {9, ControlKind::Static, "later", 10, 80, 100, 10, StyleHidden},
        {-1, ControlKind::Static, "no id", 120, 80, 60, 10, StyleNone},
    },
};

} // namespace

class TestDialogTemplate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void facesAreSubstituted_data();
    void facesAreSubstituted();
    void logicalHeightIsCellHeight_data();
    void logicalHeightIsCellHeight();
    void controlsSitAtDialogUnits_data();
    void controlsSitAtDialogUnits();
    void controlsAreDressedFromTheirStyle();
    void enterGoesToTheDefaultButton();
    void factoryChoosesTheClass();
    void templatesListTheirControls_data();
    void templatesListTheirControls();
};

void TestDialogTemplate::initTestCase()
{
    InstallFontSubstitutions();
}

void TestDialogTemplate::facesAreSubstituted_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("family");
    QTest::newRow("dialog face") << QString::fromUtf8(kDialogFace) << QStringLiteral("IPAPGothic");
    QTest::newRow("display face") << QString::fromUtf8(kDisplayFace) << QStringLiteral("DejaVu Sans Mono");
}

void TestDialogTemplate::facesAreSubstituted()
{
    QFETCH(QString, requested);
    QFETCH(QString, family);
    QCOMPARE(QFontInfo(QFont(requested, 9)).family(), family);
}

void TestDialogTemplate::logicalHeightIsCellHeight_data()
{
    QTest::addColumn<int>("height");
    for (int height : {20, 24, 25, 36, 54})
        QTest::addRow("%d", height) << height;
}

void TestDialogTemplate::logicalHeightIsCellHeight()
{
    QFETCH(int, height);
    const QFont font = FontFromLogicalHeight(height, 700, QString::fromUtf8(kDisplayFace));
    const QFontMetrics fm(font);
    const int cell = fm.ascent() + fm.descent();
    QVERIFY2(cell <= height && cell >= height - 2, qPrintable(QStringLiteral("cell %1").arg(cell)));
    QVERIFY(QFontInfo(font).bold());
    // A negative height is the character height itself.
    QCOMPARE(FontFromLogicalHeight(-height, 400, QString::fromUtf8(kDisplayFace)).pixelSize(), height);
}

void TestDialogTemplate::controlsSitAtDialogUnits_data()
{
    QTest::addColumn<int>("templateId");
    QTest::addColumn<int>("controlId");
    QTest::newRow("102 clock") << 102 << 1026;
    QTest::newRow("102 exit") << 102 << 1020;
    QTest::newRow("131 answer") << 131 << 1039;
    QTest::newRow("131 question") << 131 << 1038;
}

void TestDialogTemplate::controlsSitAtDialogUnits()
{
    QFETCH(int, templateId);
    QFETCH(int, controlId);
    const DialogTemplate& tmpl = DialogTemplateById(templateId);
    const ControlTemplate* ctl = findControl(tmpl, controlId);
    QVERIFY(ctl);

    QDialog dialog;
    const QHash<int, QWidget*> controls = DialogBuilder::build(dialog, tmpl);
    QCOMPARE(QFontInfo(dialog.font()).family(), QStringLiteral("IPAPGothic"));

    // Base units as the window system derives them from the dialog font.
    const QFontMetrics fm(dialog.font());
    const double averageWidth = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    const DialogUnits units = DialogBuilder::unitsFor(dialog);
    QVERIFY(std::abs(units.baseX - averageWidth) <= 0.5);
    QCOMPARE(units.baseY, fm.height());

    QCOMPARE(dialog.size(), QSize(tmpl.cx * units.baseX / 4, tmpl.cy * units.baseY / 8));
    QWidget* widget = controls.value(controlId);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), &dialog);
    QCOMPARE(widget->geometry(), QRect(ctl->x * units.baseX / 4, ctl->y * units.baseY / 8,
                                       ctl->cx * units.baseX / 4, ctl->cy * units.baseY / 8));
    QCOMPARE(widget->objectName(), QStringLiteral("ctl%1").arg(controlId));
}

void TestDialogTemplate::controlsAreDressedFromTheirStyle()
{
    QDialog dialog;
    const QHash<int, QWidget*> controls = DialogBuilder::build(dialog, kSample);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("見本"));

    QCOMPARE(controls.size(), 5);
    QVERIFY(!controls.contains(-1));
    auto* unnamed = dialog.findChild<QLabel*>(QStringLiteral("ctl-1"));
    QVERIFY(unnamed);
    QCOMPARE(unnamed->text(), QStringLiteral("no id"));

    auto* centred = qobject_cast<QLabel*>(controls.value(8));
    QVERIFY(centred);
    QCOMPARE(centred->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    QCOMPARE(unnamed->alignment(), Qt::AlignLeft | Qt::AlignTop);
    QCOMPARE(centred->accessibleName(), QStringLiteral("centred"));
    QVERIFY(!controls.value(5)->accessibleName().isEmpty());

    dialog.show();
    QVERIFY(centred->isVisible());
    QVERIFY(!controls.value(9)->isVisible());

    // Tab order follows the template.
    QCOMPARE(controls.value(5)->nextInFocusChain(), controls.value(6));
    QCOMPARE(controls.value(6)->nextInFocusChain(), controls.value(7));
}

void TestDialogTemplate::enterGoesToTheDefaultButton()
{
    QDialog dialog;
    const QHash<int, QWidget*> controls = DialogBuilder::build(dialog, kSample);
    auto* other = qobject_cast<QPushButton*>(controls.value(6));
    auto* def = qobject_cast<QPushButton*>(controls.value(7));
    QVERIFY(other && def);
    QSignalSpy otherClicked(other, &QPushButton::clicked);
    QSignalSpy defClicked(def, &QPushButton::clicked);
    dialog.show();

    // Even with the other button focused, Enter presses the default one.
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Return);
    QTest::keyClick(qobject_cast<QLineEdit*>(controls.value(5)), Qt::Key_Return);
    QCOMPARE(defClicked.count(), 2);
    QCOMPARE(otherClicked.count(), 0);
}

void TestDialogTemplate::factoryChoosesTheClass()
{
    QDialog dialog;
    const QHash<int, QWidget*> controls = DialogBuilder::build(dialog, kSample,
        [](const ControlTemplate& ctl, QWidget* parent) -> QWidget* {
            return ctl.id == 8 ? new CColorStatic(parent) : nullptr;
        });
    auto* coloured = qobject_cast<CColorStatic*>(controls.value(8));
    QVERIFY(coloured);
    QCOMPARE(coloured->parentWidget(), &dialog);
    QCOMPARE(coloured->text(), QStringLiteral("centred"));
    QCOMPARE(coloured->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    QVERIFY(!qobject_cast<CColorStatic*>(controls.value(9)));
}

void TestDialogTemplate::templatesListTheirControls_data()
{
    QTest::addColumn<int>("templateId");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("main window") << 102 << QStringLiteral("Korvalen!! v2.1.2") << QSize(227, 117)
                                 << QList<int>{1026, 1035, 1034, 1036, 1037, 1027, 1056, 1057, 1024, 1023, 1020};
    QTest::newRow("stop quiz") << 131 << QStringLiteral("アラーム停止画面") << QSize(225, 123)
                               << QList<int>{1039, 1, 2, 1038};
    QTest::newRow("unknown") << 4711 << QString() << QSize(0, 0) << QList<int>{};
}

void TestDialogTemplate::templatesListTheirControls()
{
    QFETCH(int, templateId);
    QFETCH(QString, caption);
    QFETCH(QSize, size);
    QFETCH(QList<int>, ids);
    const DialogTemplate& tmpl = DialogTemplateById(templateId);
    QCOMPARE(QString::fromUtf8(tmpl.caption), caption);
    QCOMPARE(QSize(tmpl.cx, tmpl.cy), size);
    QList<int> actual;
    for (const ControlTemplate& ctl : tmpl.controls)
        actual.append(ctl.id);
    QCOMPARE(actual, ids);
}

QTEST_MAIN(TestDialogTemplate)
#include "tst_dialogtemplate.moc"
