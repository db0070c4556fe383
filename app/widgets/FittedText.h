// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QFont;
class QFontMetrics;

namespace Harunami {

// A text broken into lines of a given width.
struct FittedLines
{
    // The lines to draw, at most the lines asked for.
    QStringList lines;
    // Whether some of the text did not fit; the last line then ends with an ellipsis.
    bool cut = false;
};

// Breaks text into lines no wider than width, at words where it can and anywhere where a word alone is too
// wide, keeping at most maxLines of them; what does not fit cuts the last line short with an ellipsis.
FittedLines FitLines(const QFont& font, const QString& text, int width, int maxLines);

// A plain-text label of a fixed number of lines (the readings take one, a meaning two) that wraps its text
// and ends with an ellipsis where it still does not fit; the whole text is then its tooltip. It never draws
// past its own rectangle, however little room the layout leaves it.
class FittedLabel : public QWidget
{
    Q_OBJECT

public:
    FittedLabel(const QString& text, int maxLines, QWidget* parent = nullptr);

    // The whole text, shown as far as it fits.
    void SetText(const QString& text);
    const QString& Text() const { return m_text; }

    // Lines the label has room for.
    int MaxLines() const { return m_maxLines; }
    // The lines shown at the current width.
    FittedLines Shown() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateToolTip();

    QString m_text;
    int m_maxLines;
};

// Plain text that fits into width on one line: the whole of it, or its start with an ellipsis.
QString ElidedLine(const QFontMetrics& metrics, const QString& text, int width);

} // namespace Harunami
