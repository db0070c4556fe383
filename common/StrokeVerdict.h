// SPDX-License-Identifier: MIT
#pragma once

#include "common/Geometry.h"
#include "common/StrokeMatching.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace HarunamiCommon {

// Why a drawn stroke was accepted or not.
enum class StrokeReason : std::uint8_t
{
    Accepted,
    NoSuchStroke, // the character has no stroke with that index
    Misplaced,    // an end lies too far from the reference's: see end, moveX and moveY
    TooShort,     // also a click, or nothing drawn
    TooLong,
    ShapeDiffers, // the part from .. to of the stroke does not follow the reference
    Backwards,    // the same stroke drawn the other way round would pass
    WrongOrder,   // the stroke would pass as otherStroke
};

enum class StrokeEnd : std::uint8_t
{
    Start,
    End,
};

// The judgement of one drawn stroke: MatchStroke's score and what made it.
struct StrokeVerdict
{
    // Exactly the score MatchStroke gives; only 1.0 accepts the stroke.
    float score = -1.0f;
    StrokeReason reason = StrokeReason::NoSuchStroke;
    // The stroke that was asked for, counted from 0.
    std::size_t strokeIndex = 0;
    // Misplaced: the end that is off and where to move it: -1, 0 or 1 on each axis (y grows downwards).
    StrokeEnd end = StrokeEnd::Start;
    int moveX = 0;
    int moveY = 0;
    // ShapeDiffers: the part that differs, as fractions of the stroke's length from its start.
    float from = 0.0f;
    float to = 1.0f;
    // WrongOrder: the stroke it would pass as, counted from 0.
    std::size_t otherStroke = 0;

    friend bool operator==(const StrokeVerdict&, const StrokeVerdict&) = default;
};

// Judges drawn (canvas coordinates) as stroke strokeIndex of templates. The score is MatchStroke's, bit for
// bit. Only a rejected stroke is tried the other way round and as the other strokes; those take precedence,
// then the length, then the position, then the shape.
StrokeVerdict JudgeDrawnStroke(const StrokeTemplateSet& templates, const Polyline& drawn,
                               std::size_t strokeIndex);

// The learner's short sentence for a verdict, strokes numbered from 1 ("Too short", "Drawn backwards",
// "Start further up and to the left"); empty for an accepted stroke.
std::string DescribeVerdict(const StrokeVerdict& verdict);

} // namespace HarunamiCommon
