// SPDX-License-Identifier: MIT
#include "app/views/RandomGenerator.h"

#include <ctime>

namespace Harunami {

std::uint32_t TimeInSeconds()
{
    return static_cast<std::uint32_t>(std::time(nullptr));
}

std::uint16_t RandomGenerator::Next()
{
    // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus.
    m_state = m_state * 214013u + 2531011u;
    return static_cast<std::uint16_t>((m_state >> 16) & MaxDraw);
}

std::uint32_t RandomGenerator::NextBelow(std::uint32_t range)
{
    // 64 bits: a draw times a range of up to 65536 does not fit in a signed 32-bit product.
    const std::uint64_t r = Next();
    return static_cast<std::uint32_t>(r * range / (std::uint64_t{MaxDraw} + 1));
}

} // namespace Harunami
