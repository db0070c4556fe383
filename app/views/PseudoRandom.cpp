// SPDX-License-Identifier: MIT
#include "app/views/PseudoRandom.h"

#include <ctime>

namespace Harunami {

std::uint32_t PseudoRandom::TimeSeed()
{
    // Truncated to 32 bits as the C library's srand(time(nullptr)) does.
    return static_cast<std::uint32_t>(std::time(nullptr));
}

} // namespace Harunami
