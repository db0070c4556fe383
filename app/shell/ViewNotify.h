// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace Harunami {

// Message numbers of the two private messages, kept so that packed values read the same everywhere.
inline constexpr std::uint32_t WM_VIEWNOTIFY = 0x0401;
inline constexpr std::uint32_t WM_USERDELETED = 0x0402;

// Codes are numbered per sender: the same number means different things from different views.
// Categories view to main frame.
inline constexpr std::uint16_t VN_OPEN_CATEGORY = 0;
// Category view to main frame.
inline constexpr std::uint16_t VN_START_LESSON = 0;
inline constexpr std::uint16_t VN_LEARN_ONE = 1;
inline constexpr std::uint16_t VN_START_TEST = 2;
inline constexpr std::uint16_t VN_BACK = 3;
// Lesson view to main frame.
inline constexpr std::uint16_t VN_LESSON_COMPLETE = 0;
inline constexpr std::uint16_t VN_LESSON_ABORTED = 1;
// Test view to main frame.
inline constexpr std::uint16_t VN_TEST_FINISHED = 0;
inline constexpr std::uint16_t VN_TEST_ABORTED = 1;
// Reading or writing page to test view.
inline constexpr std::uint16_t VN_ANSWER_RIGHT = 0;
inline constexpr std::uint16_t VN_ANSWER_WRONG = 1;

// The notification parameter: the code in the high 16 bits, a character id (VN_LEARN_ONE) in the low 16 bits.
constexpr std::uint32_t PackViewNotify(std::uint16_t code, std::uint16_t characterId = 0)
{
    return (static_cast<std::uint32_t>(code) << 16) | characterId;
}

// The code of a packed notification parameter.
constexpr std::uint16_t ViewNotifyCode(std::uint32_t parameter)
{
    return static_cast<std::uint16_t>(parameter >> 16);
}

// The character id of a packed notification parameter.
constexpr std::uint16_t ViewNotifyCharacterId(std::uint32_t parameter)
{
    return static_cast<std::uint16_t>(parameter & 0xFFFFu);
}

// A window that hosts views and reacts to what they report: the main frame and the test view.
class IViewNotifyReceiver
{
public:
    virtual ~IViewNotifyReceiver() = default;
    // WM_VIEWNOTIFY: sender is the reporting view; the receiver ignores senders it does not host.
    virtual void OnViewNotify(const QWidget& sender, std::uint32_t parameter) = 0;
    // WM_USERDELETED from the user manager; receivers that do not care ignore it.
    virtual void OnUserDeleted(const QWidget& sender);
};

// Delivers WM_VIEWNOTIFY from sender to the nearest enclosing receiver and returns after its whole
// reaction. False when no window above the sender receives notifications.
bool SendViewNotify(const QWidget& sender, std::uint16_t code, std::uint16_t characterId = 0);

// Delivers WM_USERDELETED from sender (the user manager) to its owner in the same way.
bool SendUserDeleted(const QWidget& sender);

// A receiver's table of handlers: chosen by sender first, then by code; anything else is ignored.
class ViewNotifyMap
{
public:
    // Handler of one code from one sender; receives the character id of the parameter.
    using Handler = std::function<void(std::uint16_t characterId)>;

    // Registers the handler of code from sender; a later registration of the same pair replaces it.
    void On(const QWidget& sender, std::uint16_t code, Handler handler);
    // Runs the handler registered for sender and the packed code; true if one ran.
    bool Dispatch(const QWidget& sender, std::uint32_t parameter) const;

private:
    struct Entry
    {
        const QWidget* sender;
        std::uint16_t code;
        Handler handler;
    };
    std::vector<Entry> m_entries;
};

} // namespace Harunami
