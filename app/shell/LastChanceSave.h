// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace Harunami {

// Work that must still run when the process ends without the main window's close. Qt's display platforms
// end the process with exit() when the connection to the display breaks (xcb says "The X11 connection
// broke"), from inside the event loop, which never returns; the work then runs from an exit handler. It runs
// with no event loop and a display that is gone: it must show nothing and touch no window, only save.
// One is armed at a time, from its construction to its destruction.
class LastChanceSave
{
public:
    // Arms save. Make it once the services it uses exist: the exit handler runs before the destructors of
    // static objects made before it was first armed, not before those made later.
    explicit LastChanceSave(std::function<void()> save);
    // Disarms it.
    ~LastChanceSave();
    LastChanceSave(const LastChanceSave&) = delete;
    LastChanceSave& operator=(const LastChanceSave&) = delete;

    // Runs the armed work once, as the exit handler does, and disarms it; whatever it throws is dropped.
    static void RunArmed();
};

} // namespace Harunami
