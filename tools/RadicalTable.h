// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

namespace HarunamiBuilder {

// The glyph of a classical (Kangxi) radical, 1 to 214, as the unified ideograph that writes it
// (85 is 水); none outside that range.
std::optional<char32_t> RadicalGlyph(int number);

} // namespace HarunamiBuilder
