// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace HarunamiCommon {

// Receives the progress of a long operation such as the database preload.
class IProgress
{
public:
    virtual ~IProgress() = default;
    virtual void SetPosition(std::uint32_t position) = 0;
    virtual void SetRange(std::uint32_t low, std::uint32_t high) = 0;
};

} // namespace HarunamiCommon
