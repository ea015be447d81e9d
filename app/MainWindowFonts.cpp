// SPDX-License-Identifier: MIT
// The main window's dialog units and display font sizes, measured at once or on a thread ahead.
#include "app/MainWindowFonts.h"

#include "res/templates/MainWindowTemplate.h"
#include "ui/Fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScreen>

#include <array>
#include <exception>
#include <string>

namespace {

constexpr int kBold = 700;
// Far beyond any screen's font: a larger number in the file is not a measure.
constexpr int kMostPixels = 2000;
// The file holds two short lines, the conditions and the measures: a kibibyte is plenty.
constexpr qint64 kMostFileBytes = qint64{1} << 10;

// The measures in the order of the file, to read (MainWindowFonts) or to write (const).
template <class Fonts> auto fieldsOf(Fonts& f)
{
    return std::array{&f.units.baseX,  &f.units.baseY,    &f.clockPx,  &f.alarmTimePx,
                      &f.alarmLabelPx, &f.suspendLabelPx, &f.mediumPx, &f.smallPx};
}

int widthOf(const DialogTemplate& tmpl, MainWindowId id, const DialogUnits& units)
{
    const ControlTemplate* ctl = FindControl(tmpl, static_cast<int>(id));
    if (!ctl)
        throw DialogTemplateError("main window template: no control " + std::to_string(static_cast<int>(id)));
    return units.toPixels(*ctl).width();
}

} // namespace

MainWindowFonts MeasureMainWindowFonts()
{
    const DialogTemplate& tmpl = DialogTemplateById(TemplateId::MainWindow);
    MainWindowFonts fonts;
    fonts.units = DialogBuilder::unitsFor(DialogBuilder::fontOf(tmpl));
    // Sizes by cell height; our face is wider than the one the window was laid out for, so
    // a text must also fit its control.
    const FontSizer sizer(QString::fromUtf8(kDisplayFace), kBold);
    const auto fitting = [&](int height, MainWindowId id, const QString& widest) {
        return sizer.fittingPixelSize(height, widthOf(tmpl, id, fonts.units), widest);
    };
    fonts.clockPx = fitting(54, MainWindowId::Clock, QStringLiteral("AM 00:00:00(水)"));
    fonts.alarmTimePx = fitting(36, MainWindowId::AlarmTime, QStringLiteral("AM 00:00(水)"));
    fonts.alarmLabelPx = fitting(24, MainWindowId::AlarmLabel, QStringLiteral("アラーム設定時刻"));
    fonts.suspendLabelPx = fitting(20, MainWindowId::SuspendLabel, QStringLiteral("サスペンド設定"));
    fonts.mediumPx = sizer.pixelSizeFor(24);
    fonts.smallPx = sizer.pixelSizeFor(20);
    return fonts;
}

QByteArray MainWindowFontsConditions()
{
    QByteArray conditions = "korvalen " + QCoreApplication::applicationVersion().toUtf8() + " qt " + qVersion() + ' '
        + QGuiApplication::platformName().toUtf8();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        conditions += " dpi " + QByteArray::number(screen->logicalDotsPerInchX()) + ' '
            + QByteArray::number(screen->logicalDotsPerInchY()) + " ratio "
            + QByteArray::number(screen->devicePixelRatio());
    }
    return conditions;
}

std::optional<MainWindowFonts> ReadRememberedFonts(const QString& path, const QByteArray& conditions)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMostFileBytes)
        return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.size() < 2 || lines[0] != conditions)
        return std::nullopt;
    const QList<QByteArray> numbers = lines[1].split(' ');
    MainWindowFonts fonts;
    const auto fields = fieldsOf(fonts);
    if (numbers.size() != static_cast<qsizetype>(fields.size()))
        return std::nullopt;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        bool ok = false;
        *fields[i] = numbers[static_cast<qsizetype>(i)].toInt(&ok);
        if (!ok || *fields[i] < 0 || *fields[i] > kMostPixels)
            return std::nullopt;
    }
    // The units place every control: none can be nought.
    if (fonts.units.baseX < 1 || fonts.units.baseY < 1)
        return std::nullopt;
    return fonts;
}

bool RememberFonts(const QString& path, const QByteArray& conditions, const MainWindowFonts& fonts)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QByteArray numbers;
    for (const int* field : fieldsOf(fonts))
        numbers += (numbers.isEmpty() ? "" : " ") + QByteArray::number(*field);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(conditions + '\n' + numbers + '\n');
    return file.commit();
}

MainWindowFontsSource MeasureMainWindowFontsWhenAsked()
{
    auto fonts = std::make_shared<std::optional<MainWindowFonts>>();
    return [fonts]() -> const MainWindowFonts& {
        if (!*fonts)
            *fonts = MeasureMainWindowFonts();
        return **fonts;
    };
}

MainWindowFontsAhead::MainWindowFontsAhead(std::function<void()> before)
    : m_thread(QThread::create([this, before = std::move(before)] {
        try {
            if (before)
                before();
            m_fonts = MeasureMainWindowFonts();
        } catch (...) {
            m_failure = std::current_exception();
        }
    }))
{
    m_thread->start();
}

MainWindowFontsAhead::~MainWindowFontsAhead()
{
    m_thread->wait();
}

const MainWindowFonts& MainWindowFontsAhead::get()
{
    // Joining the thread orders its writes before this read.
    m_thread->wait();
    if (m_failure)
        std::rethrow_exception(m_failure);
    return *m_fonts;
}

MainWindowFontsSource MainWindowFontsAhead::source()
{
    return [this]() -> const MainWindowFonts& { return get(); };
}
