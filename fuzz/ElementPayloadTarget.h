// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace HarunamiFuzz {

// Splits an input into element payloads: each is a 2-byte little-endian length and that many bytes (the
// last one takes what is left), and payload i is element i.
std::vector<std::span<const std::uint8_t>> SplitPayloads(std::span<const std::uint8_t> input);

// The inverse of SplitPayloads, for building inputs.
std::vector<std::uint8_t> JoinPayloads(const std::vector<std::vector<std::uint8_t>>& payloads);

// Decodes every payload of the input as an element, composed variants placing the input's other elements,
// and puts each decoded variant through what showing it does: the polyline toolkit and the stroke templates
// with a perfect stroke matched against them. DatabaseLoadException is the decoder's way to refuse damaged
// data; any other exception escapes as a failure.
void RunElementPayloads(std::span<const std::uint8_t> input);

} // namespace HarunamiFuzz
