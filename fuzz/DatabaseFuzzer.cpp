// SPDX-License-Identifier: MIT
// libFuzzer's entry point for the database target.
#include "fuzz/DatabaseTarget.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    HarunamiFuzz::RunDatabaseImage({data, size});
    return 0;
}
