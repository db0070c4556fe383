// SPDX-License-Identifier: MIT
#pragma once

#include "app/widgets/IdleUpdate.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace Harunami {

// The base of the views the main frame and the test view host: a page without frame that behaves like a
// dialog. Enter clicks the focused push button, else the default button (nothing while it is disabled);
// Escape and a close request are the view's Cancel. The control states are recomputed by UpdateControls once
// the event loop is idle after every button, notification and show or hide of the view.
class ViewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ViewWidget(QWidget* parent = nullptr);

    // Recomputes the enabled states and the default button from the view's state.
    virtual void UpdateControls() = 0;
    // Schedules UpdateControls for the next idle moment.
    void RequestUpdate() { m_update.Request(); }
    // Whether an update is scheduled and has not run yet.
    bool UpdatePending() const { return m_update.Pending(); }

    // The push button that Enter clicks, or null.
    QPushButton* DefaultButton() const { return m_defaultButton; }

protected:
    // What Escape and a close request do; nothing unless the view says otherwise.
    virtual void Cancel();

    // Makes button the default button, taking the mark from the previous one; null removes the mark.
    void SetDefaultButton(QPushButton* button);

    // A push button of this view, at least as wide as the designed buttons, whose click runs slot on the
    // view, then the idle update.
    template <typename View, typename Slot>
    QPushButton* MakeButton(const QString& text, View* view, Slot slot)
    {
        auto* button = new QPushButton(text, this);
        button->setMinimumWidth(DesignedButtonWidth());
        // Enter is the view's to handle, never a button's own notion of being the default.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, view, slot);
        connect(button, &QPushButton::clicked, this, &ViewWidget::RequestUpdate);
        return button;
    }

    // The designed push buttons are 50 dialog units wide.
    static int DesignedButtonWidth();

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    IdleUpdate m_update;
    QPointer<QPushButton> m_defaultButton;
};

} // namespace Harunami
