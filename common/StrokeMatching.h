// SPDX-License-Identifier: MIT
#pragma once

#include "common/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace HarunamiCommon {

// A polyline split into ranges: range j runs from boundaries[j] up to boundaries[j + 1], the last one to the
// end.
struct TemplateStroke
{
    Polyline points;
    std::vector<std::uint32_t> boundaries;
    friend bool operator==(const TemplateStroke&, const TemplateStroke&) = default;
};

// A drawn stroke made ready for the gates of MatchStroke, once for every stroke it is compared with.
struct PreparedStroke
{
    // Resampled to the template set's sample count and centred; empty when the stroke has no length.
    Polyline points;
    // Centre of the resampled stroke's truncated bounding box, before centring.
    PointF boxCentre;
    // Length of the centred points.
    float length = 0.0f;
};

// Where MatchStroke stopped: the first gate that refused the stroke, or Accepted.
enum class MatchGate : std::uint8_t
{
    Index,    // no reference stroke with that index
    Empty,    // nothing left after resampling
    Position, // bounding-box centres too far apart
    Length,   // lengths too different
    Shape,    // a range correlates below the threshold
    Accepted,
};

// MatchStroke's score together with the gate that decided it.
struct MatchOutcome
{
    MatchGate gate = MatchGate::Index;
    float score = -1.0f;
};

// The first and last point of a reference stroke on the canvas, before resampling.
struct StrokeEnds
{
    PointF start;
    PointF end;
    friend bool operator==(const StrokeEnds&, const StrokeEnds&) = default;
};

// The reference strokes of one variant prepared for judging drawn strokes on a canvas. Immutable once built.
class StrokeTemplateSet
{
public:
    // Maps every stroke of variant onto canvasRect and resamples it to sampleCount points. Throws
    // std::invalid_argument for fewer than two samples, which cannot describe a stroke.
    StrokeTemplateSet(const ElementVariant& variant, Rect16 canvasRect, std::uint32_t sampleCount);

    // Judges a stroke drawn in canvas coordinates as stroke strokeIndex of the variant: only 1.0 accepts it.
    // -1.0 when there is no such stroke or it is missing, misplaced or of the wrong length; 0.0 when it runs
    // the wrong way; otherwise the first range correlation below 0.97.
    float MatchStroke(const Polyline& drawn, std::size_t strokeIndex) const;

    // The steps of MatchStroke, for judging one drawn stroke against several references:
    // MatchStroke(drawn, k) is MatchPrepared(PrepareDrawn(drawn), k).score, bit for bit.
    PreparedStroke PrepareDrawn(const Polyline& drawn) const;
    MatchOutcome MatchPrepared(const PreparedStroke& drawn, std::size_t strokeIndex) const;
    // The position gate: true when the centres are close enough. The allowed distance is the position
    // tolerance, a share of the canvas width.
    bool WithinPosition(PointF drawnBoxCentre, std::size_t strokeIndex) const;
    float PositionTolerance() const;
    // The shorter length over the longer one; the length gate refuses ratios below MinimumLengthRatio.
    float LengthRatio(float drawnLength, std::size_t strokeIndex) const;
    static constexpr float MinimumLengthRatio = 0.6f;

    // The prepared strokes (resampled and centred), in stroke order.
    const std::vector<TemplateStroke>& GetStrokes() const { return m_strokes; }
    // The canvas bounding box of each stroke before resampling, in stroke order.
    const std::vector<Rect16>& GetBoxes() const { return m_boxes; }
    // The canvas start and end of each stroke, in stroke order.
    const std::vector<StrokeEnds>& GetEnds() const { return m_ends; }
    // The length of each prepared stroke, in stroke order.
    const std::vector<float>& GetLengths() const { return m_lengths; }
    // The number of points every stroke is resampled to.
    std::uint32_t GetSampleCount() const { return m_sampleCount; }
    // The variant's box.
    std::uint16_t GetVariantWidth() const { return m_variantWidth; }
    std::uint16_t GetVariantHeight() const { return m_variantHeight; }
    // The canvas rectangle the strokes were mapped onto.
    Rect16 GetCanvasRect() const { return m_canvasRect; }

private:
    std::vector<TemplateStroke> m_strokes;
    std::vector<Rect16> m_boxes;
    std::vector<StrokeEnds> m_ends;
    std::vector<float> m_lengths;
    std::uint32_t m_sampleCount = 0;
    std::uint16_t m_variantWidth = 0;
    std::uint16_t m_variantHeight = 0;
    Rect16 m_canvasRect;
};

// The stroke mapped from the variant's box onto canvasRect and flattened with 32 samples per curve; each
// segment's boundary is the index of the point it starts from.
TemplateStroke FlattenTemplateStroke(const Stroke& stroke, const ElementVariant& variant, Rect16 canvasRect);

// Resamples input to count points at equal arc length and records at most as many boundaries as it has, each
// at the last point emitted before the walk reaches another input point.
TemplateStroke ResampleWithBoundaries(const TemplateStroke& input, std::uint32_t count);

// Checks drawn against reference range by range (both centred, sampleCount points): 1.0 when every range
// correlates at 0.97 or better, 0.0 for a range pointing away, else the first failing correlation.
float CorrelateStroke(const TemplateStroke& reference, const Polyline& drawn, std::uint32_t sampleCount);

// Sum of a[i] . b[i] for i in [first, first + count), in single precision; -1.0 when the lists differ in size
// or the range leaves them or sampleCount.
float RangeDot(const Polyline& a, const Polyline& b, std::uint32_t first, std::uint32_t count,
               std::uint32_t sampleCount);

} // namespace HarunamiCommon
