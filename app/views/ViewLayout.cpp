// SPDX-License-Identifier: MIT
#include "app/views/ViewLayout.h"

#include "app/canvas/InputCanvas.h"
#include "app/shell/DialogUnits.h"
#include "app/widgets/SquareBox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

namespace Harunami {

namespace {
// The writing square at the designed size, 157 dialog units wide, and how much of it a small window keeps.
constexpr int WritingSquareDialogUnits = 157;
// Taken of the designed side after its conversion to pixels, so the smallest square shrinks and
// grows with the designed one.
constexpr int SmallestWritingSquarePercent = 60;
constexpr int MarginDialogUnits = 7;
constexpr int SpacingDialogUnits = 4;
} // namespace

int DesignX(int dialogUnits)
{
    return DialogXToPixels(dialogUnits, DialogFontBaseUnits());
}

int DesignY(int dialogUnits)
{
    return DialogYToPixels(dialogUnits, DialogFontBaseUnits());
}

QSize DesignPixels(QSize dialogUnits)
{
    return DialogSizeToPixels(dialogUnits.width(), dialogUnits.height(), DialogFontBaseUnits());
}

QMargins ViewMargins()
{
    const int x = DesignX(MarginDialogUnits);
    const int y = DesignY(MarginDialogUnits);
    return {x, y, x, y};
}

int RowSpacing()
{
    return DesignY(SpacingDialogUnits);
}

SquareBox* MakeWritingSquare(InputCanvas* canvas)
{
    // The side is measured in horizontal units alone, since a vertical unit has its own pixel
    // size.
    const int side = DesignX(WritingSquareDialogUnits);
    // Multiplied before divided, as 60 / 100 is 0 in whole numbers: a side of 314 pixels gives
    // 18840 / 100 = 188.
    auto* box = new SquareBox(canvas, side, side * SmallestWritingSquarePercent / 100);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return box;
}

QBoxLayout* SplitButtonRow(QPushButton* left, QPushButton* right)
{
    // Made without a parent: the layout or widget it is added to takes it over.
    auto* row = new QHBoxLayout;
    row->addWidget(left);
    row->addStretch(1);
    row->addWidget(right);
    return row;
}

QBoxLayout* SplitButtonRow(QPushButton* left, QWidget* middle, QPushButton* right)
{
    QBoxLayout* row = SplitButtonRow(left, right);
    // The shorter row holds left, stretch, right at 0, 1, 2. Inserting at 2 and then 3 gives left,
    // stretch, middle, stretch, right, and the equal stretches share the spare room.
    row->insertWidget(2, middle);
    row->insertStretch(3, 1);
    return row;
}

void SetTabOrder(std::initializer_list<QWidget*> controls)
{
    // Qt links two controls at a time: A, B, C become the pairs A-B and B-C. An empty or
    // single-entry list links nothing.
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, control);
        }
        previous = control;
    }
}

} // namespace Harunami
