// SPDX-License-Identifier: MIT
#include "app/widgets/SquareBox.h"

#include <algorithm>

namespace Harunami {

SquareBox::SquareBox(QWidget* content, int preferredSide, int minimumSide, QWidget* parent)
    : QWidget(parent), m_content(content), m_preferred(std::max(preferredSide, minimumSide)),
      m_minimum(minimumSide)
{
    // Comes before PlaceContent, because the geometry set there is relative to the parent.
    m_content->setParent(this);
    PlaceContent();
}

void SquareBox::SetPreferredSide(int side)
{
    side = std::max(side, m_minimum);
    if (side != m_preferred) {
        m_preferred = side;
        updateGeometry();
    }
}

// Raising the minimum lifts the preferred side with it: 200 becomes 250 under a minimum of 250.
// Lowering it leaves the preferred side alone.
void SquareBox::SetMinimumSide(int side)
{
    if (side != m_minimum) {
        m_minimum = side;
        m_preferred = std::max(m_preferred, m_minimum);
        updateGeometry();
    }
}

// The size hints do not depend on the maximum, so only the content is placed again.
void SquareBox::SetMaximumSide(int side)
{
    m_maximum = side;
    PlaceContent();
}

QSize SquareBox::sizeHint() const
{
    return {m_preferred, m_preferred};
}

QSize SquareBox::minimumSizeHint() const
{
    return {m_minimum, m_minimum};
}

void SquareBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceContent();
}

// A box of 300 x 200 with a maximum of 150 gives a side of 150 at (75, 25).
void SquareBox::PlaceContent()
{
    const int side = std::max(0, std::min({width(), height(), m_maximum}));
    m_content->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
}

} // namespace Harunami
