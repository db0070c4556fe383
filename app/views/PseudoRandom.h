// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace Harunami {

// The classic C library generator, written out so that every platform draws the same sequence:
// state := state × 214013 + 2531011, each draw is bits 16 to 30 of the new state.
class PseudoRandom
{
public:
    // The largest value a draw gives.
    static constexpr int Max = 32767;

    // A generator in the state the C library starts in.
    PseudoRandom() = default;

    // Restarts the sequence from seed.
    void Seed(std::uint32_t seed) { m_state = seed; }

    // The next value, 0 to Max.
    int Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFFu);
    }

    // The current time in seconds, the usual seed.
    static std::uint32_t TimeSeed();

private:
    std::uint32_t m_state = 1;
};

} // namespace Harunami
