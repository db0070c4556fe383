// SPDX-License-Identifier: MIT
// libFuzzer's entry point for the element payload target.
#include "fuzz/ElementPayloadTarget.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    HarunamiFuzz::RunElementPayloads({data, size});
    return 0;
}
