// SPDX-License-Identifier: MIT
#include "app/widgets/FittedText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <algorithm>

namespace Harunami {

namespace {
// The widest a label asks to be, however long its text: longer texts wrap or are cut.
constexpr int MaximumHintCharacters = 40;
// The narrowest: room for a letter and the ellipsis.
constexpr int MinimumHintCharacters = 3;
} // namespace

// A negative width, which a rectangle smaller than its margins can give, counts as 0.
QString ElidedLine(const QFontMetrics& metrics, const QString& text, int width)
{
    return metrics.elidedText(text, Qt::ElideRight, std::max(0, width));
}

// QTextLayout finds the breaks for every line but the last allowed one, which takes all the text
// still left and is elided instead. With maxLines 1 the first line is already that last one, so
// the text is never wrapped. A text that needs fewer lines ends the loop when createLine has
// nothing more to give.
FittedLines FitLines(const QFont& font, const QString& text, int width, int maxLines)
{
    const QFontMetrics metrics(font);
    FittedLines fitted;
    if (text.isEmpty() || maxLines <= 0) {
        // With no line allowed, a non-empty text counts as cut, an empty one does not.
        fitted.cut = !text.isEmpty();
        return fitted;
    }
    // Line breaks in the text are where a line must end.
    const QString flat = QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(std::max(1, width));
        const int start = line.textStart();
        const int length = line.textLength();
        if (fitted.lines.size() == maxLines - 1) {
            // The last line holds the rest of the text, cut at the width.
            const QString rest = flat.mid(start).replace(QChar::LineSeparator, QLatin1Char(' ')).trimmed();
            // rest is already trimmed and its breaks are spaces, so a difference between shown and
            // rest can only come from the eliding, and not from white space.
            const QString shown = ElidedLine(metrics, rest, width);
            fitted.cut = shown != rest;
            fitted.lines.append(shown);
            break;
        }
        // Drops the separator that ended the line and the spaces around the break, so that wrapped
        // lines start flush left.
        fitted.lines.append(flat.mid(start, length).remove(QChar::LineSeparator).trimmed());
    }
    layout.endLayout();
    return fitted;
}

// At least one line is kept, so FitLines returns no lines here only for an empty text.
FittedLabel::FittedLabel(const QString& text, int maxLines, QWidget* parent)
    : QWidget(parent), m_text(text), m_maxLines(std::max(1, maxLines))
{
    // The height is fixed to the hint, which depends on the font, the margins and the line count
    // but not on the text.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// A new text changes the width hint, whether the text is cut and the picture, so all three are
// refreshed after m_text is set.
void FittedLabel::SetText(const QString& text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    updateGeometry();
    UpdateToolTip();
    update();
}

// Computed afresh on each call and not stored, so painting and the tooltip follow the same font,
// width and text.
FittedLines FittedLabel::Shown() const
{
    return FitLines(font(), m_text, contentsRect().width(), m_maxLines);
}

// The width is that of the text on one line plus a spare pixel, held between the two character
// limits, with the margins added last. With an average character of 7 pixels, a text 100 wide and
// side margins of 2 each, the limits are 21 and 280, and the hint is 101 + 4 = 105.
QSize FittedLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const int longest = MaximumHintCharacters * metrics.averageCharWidth();
    const int width = std::min(longest, metrics.horizontalAdvance(m_text) + 1);
    const QMargins margins = contentsMargins();
    return {std::max(width, minimumSizeHint().width() - margins.left() - margins.right()) + margins.left() +
                margins.right(),
            minimumSizeHint().height()};
}

// Room for all m_maxLines is kept even when the text fills fewer, so the layout does not jump when
// the text changes.
QSize FittedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const QMargins margins = contentsMargins();
    return {MinimumHintCharacters * metrics.averageCharWidth() + margins.left() + margins.right(),
            m_maxLines * metrics.lineSpacing() + margins.top() + margins.bottom()};
}

void FittedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const QFontMetrics metrics = fontMetrics();
    const FittedLines fitted = Shown();
    int top = area.top();
    // The lines are placed by line spacing alone, so a label lower than its hint would otherwise
    // paint them over its margins.
    painter.setClipRect(area);
    for (const QString& line : fitted.lines) {
        style()->drawItemText(&painter, QRect(area.left(), top, area.width(), metrics.lineSpacing()),
                              Qt::AlignLeft | Qt::AlignTop, palette(), isEnabled(), line, foregroundRole());
        top += metrics.lineSpacing();
    }
}

// The width decides whether the text is cut, so the tooltip is worked out again.
void FittedLabel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateToolTip();
}

void FittedLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Another font changes both the size hints and the places where the lines break.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        UpdateToolTip();
    }
}

void FittedLabel::UpdateToolTip()
{
    // An empty string removes the tooltip left by an earlier, longer text or a narrower width.
    setToolTip(Shown().cut ? m_text : QString());
}

} // namespace Harunami
