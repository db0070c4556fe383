// SPDX-License-Identifier: MIT
#include "app/widgets/CharacterHeader.h"

#include "app/canvas/DisplayCanvas.h"
#include "app/shell/DialogUnits.h"
#include "app/widgets/SquareBox.h"

#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <algorithm>
#include <cmath>

namespace Harunami {

namespace {
// Between the drawing and the facts, in horizontal dialog units (from 54 to 67), and between the facts.
constexpr int GapDialogUnits = 13;
constexpr int FactSpacingDialogUnits = 4;
// Between a row's label and its fact, in horizontal dialog units.
constexpr int LabelGapDialogUnits = 6;
} // namespace

int CharacterHeader::DesignedDisplaySide()
{
    // The two directions convert with their own base units, so 47 by 47 units is rarely square in
    // pixels. If it came to 82 by 94, SquareSide would give 94.
    const DialogBaseUnits base = DialogFontBaseUnits();
    return SquareSide({DialogXToPixels(DisplayDialogUnits, base), DialogYToPixels(DisplayDialogUnits, base)});
}

int CharacterHeader::SquareSide(QSize placeholder)
{
    return std::max(placeholder.width(), placeholder.height());
}

CharacterHeader::CharacterHeader(const std::array<QWidget*, 3>& facts, QWidget* parent) : QWidget(parent)
{
    m_display = new DisplayCanvas;
    m_display->setCursor(Qt::PointingHandCursor);
    const int side = DesignedDisplaySide();
    m_box = new SquareBox(m_display, side, side, this);
    m_box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    m_rows = new QGridLayout;
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setVerticalSpacing(DialogYToPixels(FactSpacingDialogUnits, DialogFontBaseUnits()));
    m_rows->setHorizontalSpacing(DialogXToPixels(LabelGapDialogUnits, DialogFontBaseUnits()));
    // Spare width goes to the fact column, so the labels keep their natural width.
    m_rows->setColumnStretch(1, 1);
    const std::array<QString, 3> labels{QStringLiteral("ON"), QStringLiteral("KUN"),
                                        QStringLiteral("Meaning")};
    // Labels and facts pair by index, and AddRow needs m_rows to exist already. The grid has no
    // parent widget yet; the facts become children of the header when addLayout below adopts the
    // grid.
    for (std::size_t k = 0; k < facts.size(); ++k) {
        AddRow(labels[k], facts[k]);
    }

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DialogXToPixels(GapDialogUnits, DialogFontBaseUnits()));
    row->addWidget(m_box, 0, Qt::AlignTop);
    row->addLayout(m_rows, 1);
}

void CharacterHeader::AddRow(const QString& label, QWidget* fact)
{
    // Counting the labels gives the next grid row, so the label at index n stands in grid row n
    // and RowLabel can look it up directly.
    const int row = static_cast<int>(m_labels.size());
    auto* name = new QLabel(label, this);
    // A label reads as a caption of its fact, not as one of the facts.
    QFont font = name->font();
    font.setBold(true);
    name->setFont(font);
    name->setBuddy(fact);
    // The previous AddRow left its stretch on this row as the space below. With three rows, row 3
    // holds it; a fourth call clears row 3 and moves the stretch to row 4.
    m_rows->setRowStretch(row, 0);
    m_rows->addWidget(name, row, 0, Qt::AlignLeft | Qt::AlignTop);
    m_rows->addWidget(fact, row, 1);
    // What is left of the height goes below the last row, so the rows stay together at the top.
    m_rows->setRowStretch(row + 1, 1);
    m_labels.push_back(name);
}

bool CharacterHeader::FitToPage(QSize pageSize, QSize designSize)
{
    // A width or height of zero or less would make the ratios below meaningless.
    if (designSize.isEmpty()) {
        return false;
    }
    const int designed = DesignedDisplaySide();
    const double scale = std::min(static_cast<double>(pageSize.width()) / designSize.width(),
                                  static_cast<double>(pageSize.height()) / designSize.height());
    // For a page of 900 by 600 designed as 600 by 500 the ratios are 1.5 and 1.2; the smaller
    // turns a side of 94 into 113.
    const int side = static_cast<int>(std::lround(designed * std::clamp(scale, 1.0, LargestScale)));
    if (side == m_box->PreferredSide()) {
        return false;
    }
    m_box->SetPreferredSide(side);
    return true;
}

void CharacterHeader::FollowPage(QWidget& page, QSize designSize)
{
    // One page is followed at a time, since eventFilter compares with m_page. Nothing is fitted
    // here; that waits for the next resize event.
    m_page = &page;
    m_pageDesign = designSize;
    page.installEventFilter(this);
}

bool CharacterHeader::eventFilter(QObject* watched, QEvent* event)
{
    // The page already has its new size when the event arrives. FitToPage stands before the layout
    // test, so the drawing is fitted even on a page without a layout.
    if (watched == m_page && event->type() == QEvent::Resize && FitToPage(m_page->size(), m_pageDesign) &&
        m_page->layout() != nullptr) {
        m_page->layout()->activate();
    }
    // The event goes on to the page, which still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace Harunami
