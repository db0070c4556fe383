// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace Harunami {

// Holds one widget as the largest square that fits its own area, centred in it, and never larger than the
// maximum side: the canvases stay square however the layout sizes the box. The box's own size hints are
// the preferred and the minimum side.
class SquareBox : public QWidget
{
    Q_OBJECT

public:
    // Takes content as its child.
    SquareBox(QWidget* content, int preferredSide, int minimumSide, QWidget* parent = nullptr);

    // The widget held.
    QWidget& Content() const { return *m_content; }

    // The side the box asks its layout for; at least the minimum side.
    void SetPreferredSide(int side);
    int PreferredSide() const { return m_preferred; }
    // The smallest side the box asks for. The content gets less only when the layout has less room.
    void SetMinimumSide(int side);
    // The largest side the content is given, however large the box is.
    void SetMaximumSide(int side);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceContent();

    QWidget* m_content;
    int m_preferred;
    int m_minimum;
    int m_maximum = QWIDGETSIZE_MAX;
};

} // namespace Harunami
