// SPDX-License-Identifier: MIT
#pragma once

#include "common/Geometry.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace HarunamiBuilder {

// Path data that cannot be read as a stroke; what() says what is wrong and at which byte offset.
class SvgPathError : public std::runtime_error
{
public:
    explicit SvgPathError(const std::string& message) : std::runtime_error(message) {}
};

// One stroke from SVG path data (M, L, H, V, C, S, Z, absolute and relative, with implicit repeats).
// The first moveto is the stroke's start, a later one a Move; lines and closepaths become Line,
// curves Bezier. Throws SvgPathError for anything else, a value out of float range or over 255 segments.
HarunamiCommon::Stroke ParseSvgPath(std::string_view data);

} // namespace HarunamiBuilder
