// SPDX-License-Identifier: MIT
// Static text controls of the program: coloured text on black, the About link label, the song path label.
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

// Text in its own colour on a black ground; the characters' cells take the background colour.
class CColorStatic : public QLabel {
    Q_OBJECT
public:
    explicit CColorStatic(QWidget* parent = nullptr);

    // Takes effect at the next paint; may be called before the control is shown.
    void SetColors(QColor text, QColor bk);
    QColor textColor() const { return m_crTextColor; }
    QColor backgroundColor() const { return m_crBkColor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_crBkColor{0, 0, 0};
    QColor m_crTextColor{255, 128, 255};
};

// The About box's link label: an ordinary static; the box gives it font, colour, cursor and click.
class CLinkStatic : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

// Keeps a song's full path and shows only its file name, or "NO_INFO" when there is no file.
class CPathStatic : public QLabel {
    Q_OBJECT
public:
    explicit CPathStatic(QWidget* parent = nullptr);

    // Keeps path whatever it holds; shows the text after its last '/' when that names an
    // existing file that is not a directory, else "NO_INFO".
    void SetPath(const QString& path);
    const QString& GetPath() const { return m_strPath; }

private:
    QString m_strPath;
};
