// SPDX-License-Identifier: MIT
#pragma once

namespace Harunami {

// The process's last resort for failures that nothing catches. Start-up installs it before anything else,
// so that even a failure while Qt starts reaches it.
class ICrashHandler
{
public:
    virtual ~ICrashHandler() = default;
    // Makes this handler the one the process runs when it fails; called once, first of all.
    virtual void Install() = 0;
};

} // namespace Harunami
