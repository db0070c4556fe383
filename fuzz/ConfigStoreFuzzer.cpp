// SPDX-License-Identifier: MIT
// libFuzzer's entry point for the config.xml target.
#include "fuzz/ConfigStoreTarget.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    HarunamiFuzz::RunConfigImage({data, size});
    return 0;
}
