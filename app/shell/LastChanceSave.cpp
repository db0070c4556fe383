// SPDX-License-Identifier: MIT
#include "app/shell/LastChanceSave.h"

#include <cstdlib>
#include <memory>
#include <utility>

namespace Harunami {

namespace {
// The armed work and who armed it. Made before main, so that they are destroyed only after the exit
// handler, which is registered later, has run.
std::unique_ptr<std::function<void()>> g_armed;
const LastChanceSave* g_owner = nullptr;

extern "C" void RunAtExit()
{
    LastChanceSave::RunArmed();
}
} // namespace

LastChanceSave::LastChanceSave(std::function<void()> save)
{
    static const bool registered = std::atexit(RunAtExit) == 0;
    static_cast<void>(registered);
    g_armed = std::make_unique<std::function<void()>>(std::move(save));
    g_owner = this;
}

LastChanceSave::~LastChanceSave()
{
    if (g_owner == this) {
        g_armed.reset();
        g_owner = nullptr;
    }
}

void LastChanceSave::RunArmed()
{
    const std::unique_ptr<std::function<void()>> armed = std::move(g_armed);
    g_owner = nullptr;
    if (!armed) {
        return;
    }
    try {
        (*armed)();
    } catch (...) {
        // Nothing can be reported any more; the file keeps the last version saved.
    }
}
} // namespace Harunami
