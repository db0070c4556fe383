// SPDX-License-Identifier: MIT
#pragma once

#include "common/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace HarunamiCommon {

// Loads the element a composed variant places: a new Element for the id, or DatabaseLoadException.
// depth is the nesting level at which that element is decoded; pass it on to DecodeElementPayload.
using ElementLoader = std::function<std::unique_ptr<Element>(std::uint16_t id, unsigned depth)>;

// Deepest nesting of composed variants accepted; real data nests a few levels, a cycle nests forever.
inline constexpr unsigned kMaxElementNesting = 32;

// Decodes an element record into an Element with the given id, composed variants resolved through
// loader. Damaged payloads and nesting past kMaxElementNesting throw DatabaseLoadException
// "Unable to load element"; a placement naming no existing variant throws std::out_of_range.
Element DecodeElementPayload(std::span<const std::uint8_t> payload, std::uint16_t id,
                             const ElementLoader& loader, unsigned depth = 0);

} // namespace HarunamiCommon
