// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <QSize>
#include <initializer_list>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace Harunami {

class InputCanvas;
class SquareBox;

// Measures and pieces the views are laid out with. Sizes come from dialog units of the designed font, so
// they stay put when the learner zooms the texts.

// Horizontal and vertical dialog units of the designed font in pixels.
int DesignX(int dialogUnits);
int DesignY(int dialogUnits);
// A designed size in dialog units, in pixels.
QSize DesignPixels(QSize dialogUnits);

// The margin around a view or dialog and the room between its rows of controls.
QMargins ViewMargins();
int RowSpacing();

// The writing square's box: the square takes the room the layout leaves; it asks for its designed side and
// keeps at least part of it.
SquareBox* MakeWritingSquare(InputCanvas* canvas);

// A row of push buttons: the first at the left, the last at the right, room between them.
QBoxLayout* SplitButtonRow(QPushButton* left, QPushButton* right);
// The same row with a control centred in the room between them (a position such as "3 of 5").
QBoxLayout* SplitButtonRow(QPushButton* left, QWidget* middle, QPushButton* right);

// Sets the keyboard focus order of the controls, in the order given.
void SetTabOrder(std::initializer_list<QWidget*> controls);

} // namespace Harunami
