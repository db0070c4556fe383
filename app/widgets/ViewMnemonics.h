// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QKeyEvent;
class QWidget;

namespace Harunami {

// Gives the buttons of the shown view their Alt letter when a menu title has the same one ("&Hint" and
// "&Help"): the view's button is pressed, as in a dialog, and the menu stays reachable where no button of the
// view takes its letter. Without this, Qt finds the letter ambiguous and neither presses the button nor
// reliably opens the menu.
class ViewMnemonics : public QObject
{
    Q_OBJECT

public:
    // window is the top window whose keys are looked at; currentView names the view shown in it.
    ViewMnemonics(QWidget& window, std::function<QWidget*()> currentView);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractButton* ButtonFor(const QKeyEvent& key) const;

    QPointer<QWidget> m_window;
    std::function<QWidget*()> m_currentView;
    // The button whose letter was claimed from the shortcuts, pressed when its key press arrives.
    QPointer<QAbstractButton> m_claimed;
};

} // namespace Harunami
