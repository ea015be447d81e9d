// SPDX-License-Identifier: MIT
// Painting of the coloured static and the file-name logic of the path label.
#include "ui/ColorStatic.h"

#include <QFileInfo>
#include <QPainter>

CColorStatic::CColorStatic(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void CColorStatic::SetColors(QColor text, QColor bk)
{
    m_crTextColor = text;
    m_crBkColor = bk;
    // Qt repaints only on request; this only schedules the next paint.
    update();
}

void CColorStatic::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // The ground is black whatever the colours: only the characters' cells take m_crBkColor.
    painter.fillRect(rect(), Qt::black);
    if (text().isEmpty())
        return;
    painter.setFont(font());
    painter.setPen(m_crTextColor);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(m_crBkColor);
    const int margin = this->margin();
    const QRect area = contentsRect().adjusted(margin, margin, -margin, -margin);
    const int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    painter.drawText(area, flags, text());
}

CPathStatic::CPathStatic(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void CPathStatic::SetPath(const QString& path)
{
    m_strPath = path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QFileInfo info(path);
    if (slash < 0 || !info.exists() || info.isDir()) {
        setText(QStringLiteral("NO_INFO"));
        return;
    }
    setText(path.mid(slash + 1));
}
