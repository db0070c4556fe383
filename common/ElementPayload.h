// SPDX-License-Identifier: MIT
#pragma once

#include "common/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace HarunamiCommon {

// Deepest nesting of composed variants accepted; real data nests a few levels, a cycle nests forever.
inline constexpr unsigned kMaxElementNesting = 32;

// Work one element's decoding may do, counted in strokes and segments decoded or placed and in placements,
// together with every element its composed variants place. Real elements take under a hundred; a drawn
// record of the largest size some thousands. Compositions that place one another four times over would
// otherwise grow fourfold with every level of nesting, freezing the program and filling its memory.
inline constexpr std::size_t kMaxElementDecodeWork = 65536;

// What is left to one element's decoding, shared by the decoding of the elements it places.
struct ElementDecodeBudget
{
    // Nesting level of the element being decoded: 0 for the one asked for.
    unsigned depth = 0;
    // Units of work still allowed.
    std::size_t workLeft = kMaxElementDecodeWork;
};

// Loads the element a composed variant places: a new Element for the id, or DatabaseLoadException.
// budget belongs to the element being decoded; pass it on to DecodeElementPayload.
using ElementLoader = std::function<std::unique_ptr<Element>(std::uint16_t id, ElementDecodeBudget& budget)>;

// Decodes an element record into an Element with the given id, composed variants resolved through
// loader. Damaged payloads, placements naming no existing variant, nesting past kMaxElementNesting and
// work past the budget throw DatabaseLoadException "Unable to load element".
Element DecodeElementPayload(std::span<const std::uint8_t> payload, std::uint16_t id,
                             const ElementLoader& loader);
// The same for an element placed by another one, within that one's budget.
Element DecodeElementPayload(std::span<const std::uint8_t> payload, std::uint16_t id,
                             const ElementLoader& loader, ElementDecodeBudget& budget);

// What an element holds without its geometry: the work of each variant, its strokes and segments, which is
// what a composition placing that variant spends.
struct ElementShape
{
    std::vector<std::size_t> variantWork;
};

// Checks the element a composed variant places and gives its shape, or none when there is no element, as
// ElementLoader gives null; it throws what ElementLoader would.
using ElementShapeLoader =
    std::function<std::optional<ElementShape>(std::uint16_t id, ElementDecodeBudget& budget)>;

// Reads an element record as DecodeElementPayload does, failing exactly where it fails and with the same
// exceptions, but builds nothing: it only learns the element's shape.
ElementShape CheckElementPayload(std::span<const std::uint8_t> payload, const ElementShapeLoader& loader,
                                 ElementDecodeBudget& budget);

} // namespace HarunamiCommon
