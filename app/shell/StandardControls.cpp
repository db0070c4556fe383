// SPDX-License-Identifier: MIT
#include "app/shell/StandardControls.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace Harunami {

// Two widgets that take over part of Qt's painting. The check box draws itself only when its text
// wraps or sits at the top, and widens its click area under the same condition; otherwise both
// fall through to QCheckBox. The label shortens its text anew at each paint, so text() keeps the
// full string.
ProgramCheckBox::ProgramCheckBox(const QString& text, bool multiLine, bool alignTop, QWidget* parent)
    : QCheckBox(text, parent), m_multiLine(multiLine), m_alignTop(alignTop)
{}

// QAbstractButton calls this on a click before it emits clicked, so the empty body keeps the mark
// while the signal still goes out.
void ProgramCheckBox::nextCheckState()
{
    // The command handler decides whether the mark changes.
}

void ProgramCheckBox::paintEvent(QPaintEvent* event)
{
    if (!m_multiLine && !m_alignTop) {
        QCheckBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);

    QStyleOptionButton mark = option;
    mark.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    if (m_alignTop) {
        mark.rect.moveTop(rect().top());
    }
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, mark);

    QRect textRect = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    // Only the left and right edges of the style's rectangle are kept; the full height gives
    // wrapped lines room and lets the alignment flags place the text.
    textRect.setTop(rect().top());
    textRect.setBottom(rect().bottom());
    int flags = Qt::AlignLeft | Qt::TextShowMnemonic;
    flags |= m_alignTop ? Qt::AlignTop : Qt::AlignVCenter;
    if (m_multiLine) {
        flags |= Qt::TextWordWrap;
    }
    style()->drawItemText(&painter, textRect, flags, option.palette, isEnabled(), text(),
                          QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // Uses the same rectangle and flags as the drawing above, so the frame encloses the text
        // as laid out.
        focus.rect = style()->itemTextRect(fontMetrics(), textRect, flags, isEnabled(), text());
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool ProgramCheckBox::hitButton(const QPoint& pos) const
{
    // Wrapped text fills the whole control, so all of it takes clicks.
    if (m_multiLine || m_alignTop) {
        return rect().contains(pos);
    }
    return QCheckBox::hitButton(pos);
}

EllipsisLabel::EllipsisLabel(const QString& text, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
}

void EllipsisLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

} // namespace Harunami
