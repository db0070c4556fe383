// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>

namespace Harunami {

// Where a generator takes its seed from; replaceable so that tests choose the seed.
using SeedSource = std::function<std::uint32_t()>;

// The current time in whole seconds, cut to 32 bits: the seed of the reading page's draws.
std::uint32_t TimeInSeconds();

// A linear congruential generator on a 32-bit state, written out so that every platform draws the same
// numbers from the same seed: state := state * 214013 + 2531011 (mod 2^32), each draw is bits 16 to 30.
class RandomGenerator
{
public:
    // The largest value Next() returns.
    static constexpr std::uint16_t MaxDraw = 0x7FFF;

    // A generator whose state is seed.
    explicit RandomGenerator(std::uint32_t seed = 1) : m_state(seed) {}

    // Restarts the sequence: the seed becomes the state.
    void Seed(std::uint32_t seed) { m_state = seed; }

    // Advances the state and returns its bits 16 to 30 (0 to 32767).
    std::uint16_t Next();

    // A fresh draw r scaled to 0 .. range - 1 as floor(r * range / 32768); 0 for a range of 0.
    std::uint32_t NextBelow(std::uint32_t range);

    // The state, which the next draw advances.
    std::uint32_t State() const { return m_state; }

private:
    std::uint32_t m_state;
};

} // namespace Harunami
