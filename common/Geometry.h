// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

namespace HarunamiCommon {

// A point in single precision; y grows downwards.
struct PointF
{
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const PointF&, const PointF&) = default;
};

// An unsigned 16-bit rectangle: bounding boxes and the canvas rectangle of the matcher.
struct Rect16
{
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    friend bool operator==(const Rect16&, const Rect16&) = default;
};

namespace Detail {
[[noreturn]] inline void ThrowOutOfRange()
{
    throw std::out_of_range("invalid vector<T> subscript");
}

template <typename Container> decltype(auto) CheckedAt(Container& items, std::size_t index)
{
    if (index >= items.size()) {
        ThrowOutOfRange();
    }
    return items[index];
}
} // namespace Detail

// An ordered list of points with range-checked indexing.
class Polyline
{
public:
    Polyline() = default;
    Polyline(std::initializer_list<PointF> points) : m_points(points) {}
    explicit Polyline(std::vector<PointF> points) : m_points(std::move(points)) {}

    std::size_t Size() const { return m_points.size(); }
    bool Empty() const { return m_points.empty(); }
    PointF& operator[](std::size_t index) { return Detail::CheckedAt(m_points, index); }
    const PointF& operator[](std::size_t index) const { return Detail::CheckedAt(m_points, index); }
    void Append(PointF point) { m_points.push_back(point); }
    void Reserve(std::size_t count) { m_points.reserve(count); }
    void Clear() { m_points.clear(); }

    const std::vector<PointF>& Points() const { return m_points; }
    std::vector<PointF>& Points() { return m_points; }
    auto begin() { return m_points.begin(); }
    auto end() { return m_points.end(); }
    auto begin() const { return m_points.begin(); }
    auto end() const { return m_points.end(); }

    friend bool operator==(const Polyline&, const Polyline&) = default;

private:
    std::vector<PointF> m_points;
};

// Segment kinds as stored; other values may come from damaged data and draw nothing.
enum class SegmentKind : std::uint32_t
{
    Line = 0,
    Bezier = 1,
    Move = 2,
};

// One piece of a stroke. Line and Move go to a; Bezier has controls a, b and end point c.
struct StrokeSegment
{
    SegmentKind kind = SegmentKind::Line;
    PointF a;
    PointF b;
    PointF c;
    friend bool operator==(const StrokeSegment&, const StrokeSegment&) = default;
};

// A start point followed by at most 255 segments.
class Stroke
{
public:
    PointF GetStart() const { return m_start; }
    void SetStart(PointF start) { m_start = start; }
    std::uint8_t GetSegmentCount() const { return static_cast<std::uint8_t>(m_segments.size()); }
    const StrokeSegment& GetSegment(std::uint8_t index) const { return Detail::CheckedAt(m_segments, index); }
    void AddSegment(const StrokeSegment& segment) { m_segments.push_back(segment); }
    void ReserveSegments(std::size_t count) { m_segments.reserve(count); }
    const std::vector<StrokeSegment>& Segments() const { return m_segments; }

    friend bool operator==(const Stroke&, const Stroke&) = default;

private:
    PointF m_start;
    std::vector<StrokeSegment> m_segments;
};

// One drawing of an element: its strokes in stroke order inside a width × height box.
class ElementVariant
{
public:
    std::uint16_t GetWidth() const { return m_width; }
    std::uint16_t GetHeight() const { return m_height; }
    void SetSize(std::uint16_t width, std::uint16_t height)
    {
        m_width = width;
        m_height = height;
    }
    std::uint16_t GetStrokeCount() const { return static_cast<std::uint16_t>(m_strokes.size()); }
    const Stroke& GetStroke(std::uint16_t index) const { return Detail::CheckedAt(m_strokes, index); }
    void AddStroke(Stroke stroke) { m_strokes.push_back(std::move(stroke)); }
    void ReserveStrokes(std::size_t count) { m_strokes.reserve(count); }
    const std::vector<Stroke>& Strokes() const { return m_strokes; }

    friend bool operator==(const ElementVariant&, const ElementVariant&) = default;

private:
    std::vector<Stroke> m_strokes;
    std::uint16_t m_width = 0;
    std::uint16_t m_height = 0;
};

// A drawing record of the database: one or more variants; variant 1 is index 0.
class Element
{
public:
    std::uint16_t GetId() const { return m_id; }
    void SetId(std::uint16_t id) { m_id = id; }
    std::size_t GetVariantCount() const { return m_variants.size(); }
    const ElementVariant& GetVariant(std::size_t index) const { return Detail::CheckedAt(m_variants, index); }
    void AddVariant(ElementVariant variant) { m_variants.push_back(std::move(variant)); }
    void ReserveVariants(std::size_t count) { m_variants.reserve(count); }
    const std::vector<ElementVariant>& Variants() const { return m_variants; }

    friend bool operator==(const Element&, const Element&) = default;

private:
    std::uint16_t m_id = 0;
    std::vector<ElementVariant> m_variants;
};

} // namespace HarunamiCommon
