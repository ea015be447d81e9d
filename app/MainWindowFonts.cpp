// SPDX-License-Identifier: MIT
// The main window's dialog units and display font sizes, measured at once or on a thread ahead.
#include "app/MainWindowFonts.h"

#include "res/templates/MainWindowTemplate.h"
#include "ui/Fonts.h"

#include <exception>
#include <string>

namespace {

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
    const FontSizer sizer(QString::fromUtf8(kDisplayFace), kDisplayWeight);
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
