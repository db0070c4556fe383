// SPDX-License-Identifier: MIT
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

class QGridLayout;
class QLabel;

namespace Harunami {

class DisplayCanvas;
class SquareBox;

// The top of the lesson, the test pages and the information dialog: the character's drawing on a display
// canvas at the left, and its three facts (ON reading, KUN reading, meaning) in labelled rows beside it. The
// drawing grows with the page in proportion to the page's designed size, within bounds.
class CharacterHeader : public QWidget
{
    Q_OBJECT

public:
    // The display canvas's side at the page's designed size, in dialog units of the designed font.
    static constexpr int DisplayDialogUnits = 47;
    // How far the drawing grows beyond its designed side at most.
    static constexpr double LargestScale = 2.5;

    // The header with the three fact widgets, which it takes as children, in reading order, labelled "ON",
    // "KUN" and "Meaning".
    explicit CharacterHeader(const std::array<QWidget*, 3>& facts, QWidget* parent = nullptr);

    // Adds a labelled row of facts below the others; the header takes fact as its child.
    void AddRow(const QString& label, QWidget* fact);
    // The label of a row, from 0 for the ON reading.
    QLabel& RowLabel(int row) const { return *m_labels.at(static_cast<std::size_t>(row)); }
    int RowCount() const { return static_cast<int>(m_labels.size()); }

    DisplayCanvas& Display() const { return *m_display; }
    SquareBox& DisplayBox() const { return *m_box; }

    // Sizes the drawing for a page of pageSize that was designed as designSize (both in pixels): the designed
    // side scaled by the smaller of the two ratios, never below the designed side nor above LargestScale
    // times it. Returns whether the side changed; the page lays out again then.
    bool FitToPage(QSize pageSize, QSize designSize);

    // Fits the drawing to page whenever page is resized, page being designed as designSize pixels, and lays
    // page out again when the drawing changed.
    void FollowPage(QWidget& page, QSize designSize);

    // The designed side of the drawing in pixels: its placeholder of 47 by 47 dialog units made square.
    static int DesignedDisplaySide();

    // The side of the square a placeholder becomes: the smaller side grows to the larger, so that the
    // character is never squeezed.
    static int SquareSide(QSize placeholder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DisplayCanvas* m_display;
    SquareBox* m_box;
    QGridLayout* m_rows;
    std::vector<QLabel*> m_labels;
    QWidget* m_page = nullptr;
    QSize m_pageDesign;
};

} // namespace Harunami
