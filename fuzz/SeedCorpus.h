// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace HarunamiFuzz {

// One starting input of a fuzz target, with a name that says what it holds.
struct Seed
{
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// Small sound database images with each kind of entry the reader tells apart; given the bytes of the real
// database, also images of a few of its categories with their first characters and their elements.
std::vector<Seed> DatabaseSeeds(std::span<const std::uint8_t> realDatabase);

// Inputs of element payloads (see SplitPayloads): drawn, composed and nested compositions; given the real
// database, also a spread of its elements, one per input.
std::vector<Seed> ElementPayloadSeeds(std::span<const std::uint8_t> realDatabase);

// config.xml files as shipped, as the store writes them, and with what the store must tolerate: unknown
// content, other encodings, odd numbers and incomplete users.
std::vector<Seed> ConfigSeeds();

} // namespace HarunamiFuzz
