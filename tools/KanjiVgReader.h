// SPDX-License-Identifier: MIT
#pragma once

#include "common/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

// Stroke data comes from KanjiVG (Ulrich Apel and contributors, http://kanjivg.tagaini.net),
// licensed under CC BY-SA 3.0.

namespace HarunamiBuilder {

// A KanjiVG drawing that cannot be used; what() says what is wrong (and names the file when read from one).
class KanjiVgError : public std::runtime_error
{
public:
    explicit KanjiVgError(const std::string& message) : std::runtime_error(message) {}
};

// The side of KanjiVG's square drawing box.
inline constexpr std::uint16_t KanjiVgBoxSize = 109;

// A drawn variant from the text of a KanjiVG SVG: every path element in document order is one stroke,
// in a 109 × 109 box. Throws KanjiVgError.
HarunamiCommon::ElementVariant ParseKanjiVgSvg(std::string_view svgText);

// The same from a file; the message of a KanjiVgError starts with the file's path.
HarunamiCommon::ElementVariant ReadKanjiVgFile(const std::filesystem::path& file);

// The name KanjiVG gives the main drawing of a character: five lower-case hex digits, such as "065e5.svg".
std::string KanjiVgFileName(char32_t codePoint);

} // namespace HarunamiBuilder
