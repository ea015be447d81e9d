// SPDX-License-Identifier: MIT
// The main window's title and its notes.
#include "app/WindowTitle.h"

#include "alarm/Schedule.h"

namespace {

constexpr char kPlayerUnavailableSuffix[] = "（音声読込不可・ベル鳴動）";
// Two alarm clocks may ring.
constexpr char kOtherCopyUnansweredSuffix[] = "（別のKorvalenが応答なし・二重起動）";
// Right after the name: the alarm is silent, not over, and sounds again at the time shown
// ("AM 07:35").
constexpr char kSnoozeNote[] = "（スヌーズ中～%1）";

} // namespace

WindowTitle::WindowTitle(QString caption)
    : m_caption(std::move(caption))
{
}

void WindowTitle::add(Note note)
{
    (note == Note::PlayerUnavailable ? m_bPlayerUnavailable : m_bOtherCopyUnanswered) = true;
}

void WindowTitle::snoozeUntil(ClockMinute resumesAt)
{
    m_snoozeNote = QString::fromUtf8(kSnoozeNote).arg(FormatTimeOfDay(resumesAt.hour, resumesAt.minute));
}

void WindowTitle::snoozeOver()
{
    m_snoozeNote.clear();
}

QString WindowTitle::text() const
{
    // The passing note first, where a narrow task bar entry still shows it.
    QString title = m_caption + m_snoozeNote;
    if (m_bPlayerUnavailable)
        title += QString::fromUtf8(kPlayerUnavailableSuffix);
    if (m_bOtherCopyUnanswered)
        title += QString::fromUtf8(kOtherCopyUnansweredSuffix);
    return title;
}
