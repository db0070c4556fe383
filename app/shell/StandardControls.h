// SPDX-License-Identifier: MIT
#pragma once

#include <QCheckBox>
#include <QLabel>

namespace Harunami {

// A check box whose mark only the program sets: a click sends its command and leaves the mark alone.
// Optionally its text wraps over several lines, with text and mark at the top.
class ProgramCheckBox : public QCheckBox
{
public:
    // A check box with text; multiLine wraps the text, alignTop puts text and mark at the top.
    ProgramCheckBox(const QString& text, bool multiLine, bool alignTop, QWidget* parent);

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool m_multiLine;
    bool m_alignTop;
};

// A one-line plain-text label that ends with an ellipsis when its text does not fit.
class EllipsisLabel : public QLabel
{
public:
    // A label showing text, cut at its right edge.
    EllipsisLabel(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Harunami
