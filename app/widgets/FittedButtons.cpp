// SPDX-License-Identifier: MIT
#include "app/widgets/FittedButtons.h"

#include "app/widgets/FittedText.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace Harunami {

namespace {
// The widest a button asks to be for its text, and the narrowest, in average characters.
constexpr int MaximumHintCharacters = 40;
constexpr int MinimumHintCharacters = 3;

// The parts of an indicator button: the mark and where its text goes.
struct ButtonParts
{
    QStyle::PrimitiveElement indicator;
    QStyle::SubElement indicatorRect;
    QStyle::SubElement contentsRect;
    QStyle::PixelMetric indicatorWidth;
    QStyle::PixelMetric spacing;
};

// These two tables hold what differs between the button kinds, so fitting, painting and size hints
// share one implementation.
constexpr ButtonParts CheckBoxParts{QStyle::PE_IndicatorCheckBox, QStyle::SE_CheckBoxIndicator,
                                    QStyle::SE_CheckBoxContents, QStyle::PM_IndicatorWidth,
                                    QStyle::PM_CheckBoxLabelSpacing};
constexpr ButtonParts RadioParts{QStyle::PE_IndicatorRadioButton, QStyle::SE_RadioButtonIndicator,
                                 QStyle::SE_RadioButtonContents, QStyle::PM_ExclusiveIndicatorWidth,
                                 QStyle::PM_RadioButtonLabelSpacing};

// Where the text of the button goes: right of the mark, over the whole height.
QRect TextArea(const QAbstractButton& button, const QStyleOptionButton& option, const ButtonParts& parts)
{
    // The style supplies the left and right edges from option.rect, so the option must already be
    // initialised from the button.
    QRect area = button.style()->subElementRect(parts.contentsRect, &option, &button);
    area.setTop(button.rect().top());
    area.setBottom(button.rect().bottom());
    return area;
}

// Paint and CutAt both fit through here, with the same font and width, so the tooltip appears
// exactly when the drawn text is cut.
FittedLines Fit(const QAbstractButton& button, const QString& text, const QStyleOptionButton& option,
                const ButtonParts& parts, int maxLines)
{
    return FitLines(button.font(), text, TextArea(button, option, parts).width(), maxLines);
}

// A database text as a button's own text: an ampersand is a character, not a mnemonic.
QString WithoutMnemonic(const QString& text)
{
    // The replacement works on a copy because replace() changes its string in place. "A & B"
    // becomes "A && B" for Qt, while m_text keeps the plain form for drawing.
    return QString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

void Paint(QAbstractButton& button, const QString& text, const QStyleOptionButton& option,
           const ButtonParts& parts, int maxLines, bool top)
{
    QStylePainter painter(&button);
    // Only this copy gets the indicator's rectangle; TextArea below still needs the whole button's
    // rectangle in option.
    QStyleOptionButton mark = option;
    mark.rect = button.style()->subElementRect(parts.indicatorRect, &option, &button);
    const QFontMetrics metrics = button.fontMetrics();
    // With a line spacing of 20 and a mark 14 high, the mark starts 3 pixels down. A mark taller
    // than the line starts at the top edge.
    if (top) {
        // The mark beside the first line, not in the middle of several.
        mark.rect.moveTop(button.rect().top() +
                          std::max(0, (metrics.lineSpacing() - mark.rect.height()) / 2));
    }
    painter.drawPrimitive(parts.indicator, mark);

    const QRect area = TextArea(button, option, parts);
    const FittedLines fitted = Fit(button, text, option, parts, maxLines);
    const int height = static_cast<int>(fitted.lines.size()) * metrics.lineSpacing();
    // Centred text splits the spare height: one line of 16 in an area of 40 starts 12 pixels down.
    int y = top ? area.top() : area.top() + (area.height() - height) / 2;
    // Clipping keeps text that is too tall or too wide off the mark and inside the button.
    painter.setClipRect(area);
    QRect textBounds;
    for (const QString& line : fitted.lines) {
        const QRect lineRect(area.left(), y, area.width(), metrics.lineSpacing());
        // The pen comes from WindowText in option.palette, which lets CandidateButton recolour the
        // text through its option. Without a mnemonic flag, an ampersand is drawn as it stands.
        button.style()->drawItemText(&painter, lineRect, Qt::AlignLeft | Qt::AlignVCenter, option.palette,
                                     button.isEnabled(), line, QPalette::WindowText);
        // The union follows the real width of the lines, so the focus frame hugs the text instead
        // of the whole area. Empty text leaves it empty and gets no frame.
        textBounds |= QRect(lineRect.topLeft(), QSize(metrics.horizontalAdvance(line), lineRect.height()));
        y += metrics.lineSpacing();
    }
    painter.setClipping(false);
    if (button.hasFocus() && !textBounds.isEmpty()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(&button);
        focus.rect = textBounds & area;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

QSize Hint(const QAbstractButton& button, const QString& text, const ButtonParts& parts, int maxLines,
           bool preferred)
{
    const QFontMetrics metrics = button.fontMetrics();
    const QStyle& style = *button.style();
    // The mark and its gap are added to the text width. With a mark of 13, a gap of 6, an average
    // character of 7 and a text of 100 pixels, the preferred width is 19 + 102 + 4 = 125, and the
    // minimum is 19 + 21 + 4 = 44.
    const int mark = style.pixelMetric(parts.indicatorWidth, nullptr, &button) +
                     style.pixelMetric(parts.spacing, nullptr, &button);
    const int textWidth = preferred ? std::min(MaximumHintCharacters * metrics.averageCharWidth(),
                                               metrics.horizontalAdvance(text) + 2)
                                    : MinimumHintCharacters * metrics.averageCharWidth();
    // Room is kept for all maxLines even when the text needs fewer, so the height does not depend
    // on the text. Two lines of 16 give 32, plus 2 below.
    const int height =
        std::max(maxLines * metrics.lineSpacing(), style.pixelMetric(parts.indicatorWidth, nullptr, &button));
    return {mark + std::max(textWidth, MinimumHintCharacters * metrics.averageCharWidth()) + 4, height + 2};
}

bool CutAt(const QAbstractButton& button, const QString& text, const ButtonParts& parts, int maxLines)
{
    QStyleOptionButton option;
    // initFrom is public and works on any button, whereas initStyleOption is protected. It copies
    // the current rectangle, so the answer holds only until the next resize or font change.
    option.initFrom(&button);
    option.text = button.text();
    return Fit(button, text, option, parts, maxLines).cut;
}
} // namespace

ConfirmationCheckBox::ConfirmationCheckBox(const QString& text, int maxLines, QWidget* parent)
    : QCheckBox(parent), m_maxLines(std::max(1, maxLines))
{
    // The fixed vertical policy holds the height at sizeHint(), which already counts every allowed
    // line.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    SetText(text);
}

void ConfirmationCheckBox::SetText(const QString& text)
{
    // This must come first, because the size hints and IsCut() measure m_text, not the escaped
    // text().
    m_text = text;
    setText(WithoutMnemonic(text));
    updateGeometry();
    // Clearing the tooltip when the text fits stops an earlier, longer text from lingering there.
    setToolTip(IsCut() ? m_text : QString());
}

bool ConfirmationCheckBox::IsCut() const
{
    return CutAt(*this, m_text, CheckBoxParts, m_maxLines);
}

QSize ConfirmationCheckBox::sizeHint() const
{
    return Hint(*this, m_text, CheckBoxParts, m_maxLines, true);
}

QSize ConfirmationCheckBox::minimumSizeHint() const
{
    return Hint(*this, m_text, CheckBoxParts, m_maxLines, false);
}

// Qt calls this on a click before it emits clicked(), and the base version would toggle the mark.
// A slot therefore sees the old state, and setChecked() still works.
void ConfirmationCheckBox::nextCheckState()
{
    // The owner decides whether the mark changes.
}

void ConfirmationCheckBox::paintEvent(QPaintEvent*)
{
    // The base paint is not called; initStyleOption carries the checked, hover and enabled states
    // over to the shared Paint.
    QStyleOptionButton option;
    initStyleOption(&option);
    Paint(*this, m_text, option, CheckBoxParts, m_maxLines, true);
}

bool ConfirmationCheckBox::hitButton(const QPoint& pos) const
{
    // QCheckBox itself would accept only the style's click rectangle, which need not cover the
    // whole control.
    return rect().contains(pos);
}

void ConfirmationCheckBox::resizeEvent(QResizeEvent* event)
{
    QCheckBox::resizeEvent(event);
    // A new width can change where the lines break, so the cut is measured again.
    setToolTip(IsCut() ? m_text : QString());
}

void ConfirmationCheckBox::changeEvent(QEvent* event)
{
    QCheckBox::changeEvent(event);
    // A font change alters both the hints and the fit, so the layout is told as well as the
    // tooltip.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        setToolTip(IsCut() ? m_text : QString());
    }
}

CandidateButton::CandidateButton(const QString& text, QWidget* parent) : QRadioButton(parent)
{
    SetText(text);
}

void CandidateButton::SetText(const QString& text)
{
    m_text = text;
    setText(WithoutMnemonic(text));
    updateGeometry();
    setToolTip(IsCut() ? m_text : QString());
}

bool CandidateButton::IsCut() const
{
    // The single line given here has to match the hints and paintEvent, or the tooltip and the
    // drawing would disagree.
    return CutAt(*this, m_text, RadioParts, 1);
}

QSize CandidateButton::sizeHint() const
{
    return Hint(*this, m_text, RadioParts, 1, true);
}

QSize CandidateButton::minimumSizeHint() const
{
    return Hint(*this, m_text, RadioParts, 1, false);
}

void CandidateButton::SetMark(Mark mark)
{
    // An unchanged mark needs no repaint. Nothing else is stored, because paintEvent derives the
    // colours from m_mark.
    if (mark != m_mark) {
        m_mark = mark;
        update();
    }
}

void CandidateButton::paintEvent(QPaintEvent*)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    if (m_mark == Mark::None) {
        Paint(*this, m_text, option, RadioParts, 1, false);
        return;
    }
    const bool right = m_mark == Mark::Right;
    const QColor ink = right ? QColor(0x1b, 0x7a, 0x2e) : QColor(0xc0, 0x27, 0x1d);
    const QColor tint = right ? QColor(0xd8, 0xf2, 0xdc) : QColor(0xfb, 0xdc, 0xd9);
    {
        // The inner block ends this painter before Paint opens its own, as a widget takes one
        // active painter at a time. The tint goes first so that the indicator and text lie on top.
        QPainter painter(this);
        painter.fillRect(rect(), tint);
    }
    // The mark's colour also on a button that is disabled once its group is decided.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Only the local option is recoloured, so the widget's palette stays as it was and
        // Mark::None brings the normal look back.
        option.palette.setColor(group, QPalette::WindowText, ink);
    }
    Paint(*this, m_text, option, RadioParts, 1, false);
    // A sign besides the colour, for whoever cannot tell red from green.
    QPainter painter(this);
    painter.setPen(ink);
    // The sign stays half an average character from the right edge, 4 pixels for a width of 8.
    const int margin = fontMetrics().averageCharWidth() / 2;
    painter.drawText(rect().adjusted(0, 0, -margin, 0), Qt::AlignRight | Qt::AlignVCenter,
                     right ? QStringLiteral("\u2713") : QStringLiteral("\u2717"));
}

void CandidateButton::resizeEvent(QResizeEvent* event)
{
    QRadioButton::resizeEvent(event);
    // The tooltip follows the width here too, since a narrower group may cut a reading that fitted
    // before.
    setToolTip(IsCut() ? m_text : QString());
}

void CandidateButton::changeEvent(QEvent* event)
{
    QRadioButton::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        setToolTip(IsCut() ? m_text : QString());
    }
}

} // namespace Harunami
