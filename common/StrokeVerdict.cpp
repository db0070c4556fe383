// SPDX-License-Identifier: MIT
#include "common/StrokeVerdict.h"

#include "common/PolylineToolkit.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace HarunamiCommon {

namespace {
constexpr float Accepted = 1.0f;

// An end is named only when it lies clearly further off than the other one; on a whole stroke drawn in the
// wrong place both are off alike, and the learner starts with the start.
constexpr float EndFurtherOff = 1.5f;
// An end closer than this share of the position tolerance is in its place: when both are, the box centre is
// off because the stroke bulges elsewhere, which is a matter of shape.
constexpr float EndInPlaceShare = 0.5f;
// tan 22.5°: an offset names one axis alone within 22.5° of it, as the eight points of the compass do.
constexpr float CompassSector = 0.41421356f;

// The directions of drawn and reference strokes are compared over chords of this share of their samples, so
// that whole-pixel mouse positions do not count as bends.
constexpr std::size_t ChordShare = 16;
// Directions within 10° of each other (cos 10°) count as the same; the rest counts by how far it is off.
constexpr float NoticedCosine = 0.98480775f;
// The part that differs holds at least this share of all the difference.
constexpr float MostOfIt = 2.0f / 3.0f;

// Parts of a stroke for the sentence: beginning, middle and end thirds; a wider part is the whole shape.
constexpr float StartThird = 1.0f / 3.0f;
constexpr float EndThird = 2.0f / 3.0f;
constexpr float WholeStrokeWidth = 0.6f;

PointF Minus(PointF a, PointF b)
{
    return {a.x - b.x, a.y - b.y};
}

float Norm(PointF v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

int Sign(float value)
{
    return (value > 0.0f) - (value < 0.0f);
}

bool WouldPassBackwards(const StrokeTemplateSet& templates, const PreparedStroke& drawn,
                        std::size_t strokeIndex)
{
    // The samples taken the other way: the same box and length, so only the shape test can differ.
    PreparedStroke reversed = drawn;
    std::reverse(reversed.points.begin(), reversed.points.end());
    return templates.MatchPrepared(reversed, strokeIndex).score == Accepted;
}

// The first stroke after strokeIndex, else before it, as which drawn would pass.
std::optional<std::size_t> OtherStrokePassing(const StrokeTemplateSet& templates, const PreparedStroke& drawn,
                                              std::size_t strokeIndex)
{
    const std::size_t count = templates.GetStrokes().size();
    for (std::size_t step = 1; step < count; ++step) {
        const std::size_t other = (strokeIndex + step) % count;
        if (templates.MatchPrepared(drawn, other).score == Accepted) {
            return other;
        }
    }
    return std::nullopt;
}

// Fills in the misplaced end, or returns false when both ends are in their place.
bool LocateMisplacedEnd(const StrokeTemplateSet& templates, const Polyline& drawn, StrokeVerdict& verdict)
{
    const StrokeEnds& reference = templates.GetEnds()[verdict.strokeIndex];
    const PointF startOffset = Minus(reference.start, drawn.Points().front());
    const PointF endOffset = Minus(reference.end, drawn.Points().back());
    const bool endIsOff = Norm(endOffset) > EndFurtherOff * Norm(startOffset);
    const PointF offset = endIsOff ? endOffset : startOffset;
    if (!(Norm(offset) > EndInPlaceShare * templates.PositionTolerance())) {
        return false;
    }
    const float ax = std::fabs(offset.x);
    const float ay = std::fabs(offset.y);
    verdict.reason = StrokeReason::Misplaced;
    verdict.end = endIsOff ? StrokeEnd::End : StrokeEnd::Start;
    verdict.moveX = ax >= CompassSector * ay ? Sign(offset.x) : 0;
    verdict.moveY = ay >= CompassSector * ax ? Sign(offset.y) : 0;
    return true;
}

// A stretch of samples where the directions differ, and by how much in all.
struct Stretch
{
    std::size_t first = 0;
    std::size_t last = 0;
    float weight = 0.0f;
};

// The part of the stroke where its direction differs from the reference's: the heaviest stretches of
// difference that together hold most of it. Small stretches elsewhere come from the two strokes' lengths
// being spread a little differently, as a drawn corner or the steps between mouse pixels do. The
// matcher's own ranges do not serve: on curved strokes they all begin within the first few samples.
void LocateDifferentPart(const Polyline& reference, const Polyline& drawn, StrokeVerdict& verdict)
{
    verdict.reason = StrokeReason::ShapeDiffers;
    verdict.from = 0.0f;
    verdict.to = 1.0f;
    const std::size_t count = std::min(reference.Size(), drawn.Size());
    if (count < 3) {
        return;
    }
    const std::size_t reach = std::max<std::size_t>(1, count / ChordShare);
    const auto& r = reference.Points();
    const auto& d = drawn.Points();
    std::vector<Stretch> stretches;
    float total = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t first = i > reach ? i - reach : 0;
        const std::size_t last = std::min(count - 1, i + reach);
        const PointF along = Minus(r[last], r[first]);
        const PointF drawnAlong = Minus(d[last], d[first]);
        const float norms = Norm(along) * Norm(drawnAlong);
        const float cosine = norms > 0.0f ? (along.x * drawnAlong.x + along.y * drawnAlong.y) / norms : 1.0f;
        const float difference = NoticedCosine - cosine;
        if (!(difference > 0.0f)) {
            continue;
        }
        // Stretches closer than a chord's reach are one.
        if (stretches.empty() || i - stretches.back().last > reach) {
            stretches.push_back({i, i, 0.0f});
        }
        stretches.back().last = i;
        stretches.back().weight += difference;
        total += difference;
    }
    if (stretches.empty()) {
        return;
    }
    std::sort(stretches.begin(), stretches.end(),
              [](const Stretch& a, const Stretch& b) { return a.weight > b.weight; });
    std::size_t first = stretches.front().first;
    std::size_t last = stretches.front().last;
    float held = 0.0f;
    for (const Stretch& stretch : stretches) {
        first = std::min(first, stretch.first);
        last = std::max(last, stretch.last);
        held += stretch.weight;
        if (held >= MostOfIt * total) {
            break;
        }
    }
    const auto span = static_cast<float>(count - 1);
    verdict.from = static_cast<float>(first) / span;
    verdict.to = static_cast<float>(last) / span;
}

std::string Direction(int moveX, int moveY)
{
    const char* vertical = moveY < 0 ? "up" : moveY > 0 ? "down" : nullptr;
    const char* horizontal = moveX < 0 ? "to the left" : moveX > 0 ? "to the right" : nullptr;
    if (vertical != nullptr && horizontal != nullptr) {
        return std::string(vertical) + " and " + horizontal;
    }
    return vertical != nullptr ? vertical : horizontal != nullptr ? horizontal : "elsewhere";
}

std::string PartOf(float from, float to)
{
    if (to - from > WholeStrokeWidth) {
        return {};
    }
    const float middle = 0.5f * (from + to);
    return middle < StartThird ? "at the start" : middle > EndThird ? "at the end" : "in the middle";
}
} // namespace

StrokeVerdict JudgeDrawnStroke(const StrokeTemplateSet& templates, const Polyline& drawn,
                               std::size_t strokeIndex)
{
    StrokeVerdict verdict;
    verdict.strokeIndex = strokeIndex;
    if (strokeIndex >= templates.GetStrokes().size()) {
        return verdict;
    }
    const PreparedStroke prepared = templates.PrepareDrawn(drawn);
    const MatchOutcome outcome = templates.MatchPrepared(prepared, strokeIndex);
    verdict.score = outcome.score;
    switch (outcome.gate) {
    case MatchGate::Accepted:
        verdict.reason = StrokeReason::Accepted;
        return verdict;
    case MatchGate::Index:
        return verdict;
    case MatchGate::Empty:
        verdict.reason = StrokeReason::TooShort;
        return verdict;
    case MatchGate::Position:
    case MatchGate::Length:
    case MatchGate::Shape:
        break;
    }

    // Turned round, the box and the length stay: only a stroke that failed on its shape can pass backwards.
    if (outcome.gate == MatchGate::Shape && WouldPassBackwards(templates, prepared, strokeIndex)) {
        verdict.reason = StrokeReason::Backwards;
        return verdict;
    }
    if (const std::optional<std::size_t> other = OtherStrokePassing(templates, prepared, strokeIndex)) {
        verdict.reason = StrokeReason::WrongOrder;
        verdict.otherStroke = *other;
        return verdict;
    }
    // A stroke of the wrong length also has its box centre elsewhere, so the length is told first.
    if (outcome.gate != MatchGate::Shape &&
        templates.LengthRatio(prepared.length, strokeIndex) < StrokeTemplateSet::MinimumLengthRatio) {
        verdict.reason = prepared.length < templates.GetLengths()[strokeIndex] ? StrokeReason::TooShort
                                                                               : StrokeReason::TooLong;
        return verdict;
    }
    if (outcome.gate == MatchGate::Position && LocateMisplacedEnd(templates, drawn, verdict)) {
        return verdict;
    }
    LocateDifferentPart(templates.GetStrokes()[strokeIndex].points, prepared.points, verdict);
    return verdict;
}

std::string DescribeVerdict(const StrokeVerdict& verdict)
{
    const std::string asked = std::to_string(verdict.strokeIndex + 1);
    switch (verdict.reason) {
    case StrokeReason::Accepted:
        return {};
    case StrokeReason::NoSuchStroke:
        return "The character has no more strokes";
    case StrokeReason::Misplaced:
        return std::string(verdict.end == StrokeEnd::Start ? "Start" : "End") + " further " +
               Direction(verdict.moveX, verdict.moveY);
    case StrokeReason::TooShort:
        return "Too short";
    case StrokeReason::TooLong:
        return "Too long";
    case StrokeReason::ShapeDiffers: {
        const std::string part = PartOf(verdict.from, verdict.to);
        return part.empty() ? "The shape does not match" : "The curve " + part + " does not match";
    }
    case StrokeReason::Backwards:
        return "Drawn backwards";
    case StrokeReason::WrongOrder: {
        const std::string other = std::to_string(verdict.otherStroke + 1);
        return verdict.otherStroke > verdict.strokeIndex
                   ? "That is stroke " + other + "; stroke " + asked + " comes first"
                   : "That is stroke " + other + " again; stroke " + asked + " comes next";
    }
    }
    return {};
}

} // namespace HarunamiCommon
