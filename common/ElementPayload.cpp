// SPDX-License-Identifier: MIT
#include "common/ElementPayload.h"

#include "common/ByteReader.h"

#include <array>
#include <bit>
#include <optional>
#include <utility>

namespace HarunamiCommon {

namespace {

constexpr const char* kUnableToLoadElement = "Unable to load element";
constexpr std::uint8_t kComposedKind = 0;
constexpr std::uint8_t kDrawnKind = 1;

struct Placement
{
    std::uint16_t elementId = 0;
    std::uint8_t variant = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

// Takes units of work from the budget; a budget that runs out marks the element as damaged.
void Spend(ElementDecodeBudget& budget, std::size_t units, const Detail::ByteReader& reader)
{
    if (units > budget.workLeft) {
        reader.Fail();
    }
    budget.workLeft -= units;
}

float F32At(const std::uint8_t* bytes)
{
    return std::bit_cast<float>(
        static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
        (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24));
}

PointF PointAt(const std::uint8_t* bytes)
{
    return {F32At(bytes), F32At(bytes + 4)};
}

constexpr std::size_t kPointSize = 8;

PointF PlacePoint(PointF point, const Placement& placement, float sx, float sy)
{
    return {static_cast<float>(placement.x) + point.x * sx, static_cast<float>(placement.y) + point.y * sy};
}

void AppendPlaced(const ElementVariant& source, const Placement& placement, ElementVariant& target)
{
    const float sx = static_cast<float>(placement.width) / static_cast<float>(source.GetWidth());
    const float sy = static_cast<float>(placement.height) / static_cast<float>(source.GetHeight());
    for (const Stroke& from : source.Strokes()) {
        Stroke stroke;
        stroke.ReserveSegments(from.Segments().size());
        stroke.SetStart(PlacePoint(from.GetStart(), placement, sx, sy));
        for (const StrokeSegment& segment : from.Segments()) {
            stroke.AddSegment({segment.kind, PlacePoint(segment.a, placement, sx, sy),
                               PlacePoint(segment.b, placement, sx, sy),
                               PlacePoint(segment.c, placement, sx, sy)});
        }
        target.AddStroke(std::move(stroke));
    }
}

std::size_t WorkOf(const ElementVariant& variant)
{
    std::size_t work = variant.Strokes().size();
    for (const Stroke& stroke : variant.Strokes()) {
        work += stroke.Segments().size();
    }
    return work;
}

// One level deeper for the elements a composed variant places, and back when they are done.
class NestingLevel
{
public:
    explicit NestingLevel(ElementDecodeBudget& budget) : m_budget(budget) { ++m_budget.depth; }
    ~NestingLevel() { --m_budget.depth; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    ElementDecodeBudget& m_budget;
};

// Builds the element while the payload is read.
class Building
{
public:
    using Loader = ElementLoader;
    using Placed = std::unique_ptr<Element>;

    explicit Building(std::uint16_t id) { m_element.SetId(id); }

    void StartElement(std::uint8_t variantCount) { m_element.ReserveVariants(variantCount); }
    void StartVariant(std::uint16_t width, std::uint16_t height, std::uint8_t drawnStrokes)
    {
        m_variant = {};
        m_variant.SetSize(width, height);
        // Counts are single bytes, so even a damaged one reserves little.
        m_variant.ReserveStrokes(drawnStrokes);
    }
    void FinishVariant() { m_element.AddVariant(std::move(m_variant)); }
    void StartStroke(const std::uint8_t* start, std::uint8_t segmentCount)
    {
        m_stroke = {};
        m_stroke.ReserveSegments(segmentCount);
        m_stroke.SetStart(PointAt(start));
    }
    // points holds the kind's points: one for Line and Move, three for Bezier, none for any other.
    void AddSegment(SegmentKind kind, const std::uint8_t* points)
    {
        StrokeSegment segment;
        segment.kind = kind;
        if (kind == SegmentKind::Line || kind == SegmentKind::Move) {
            segment.a = PointAt(points);
        } else if (kind == SegmentKind::Bezier) {
            segment.a = PointAt(points);
            segment.b = PointAt(points + kPointSize);
            segment.c = PointAt(points + 2 * kPointSize);
        }
        m_stroke.AddSegment(segment);
    }
    void FinishStroke() { m_variant.AddStroke(std::move(m_stroke)); }
    static bool Missing(const Placed& placed) { return !placed; }
    static std::size_t VariantCount(const Placed& placed) { return placed->GetVariantCount(); }
    static std::size_t WorkOfVariant(const Placed& placed, std::size_t index)
    {
        return WorkOf(placed->GetVariant(index));
    }
    void Place(const Placed& placed, std::size_t index, const Placement& slot)
    {
        AppendPlaced(placed->GetVariant(index), slot, m_variant);
    }

    Element Take() { return std::move(m_element); }

private:
    Element m_element;
    ElementVariant m_variant;
    Stroke m_stroke;
};

// Learns only the shape while the payload is read: what each variant would hold.
class Checking
{
public:
    using Loader = ElementShapeLoader;
    using Placed = std::optional<ElementShape>;

    void StartElement(std::uint8_t variantCount) { m_shape.variantWork.reserve(variantCount); }
    void StartVariant(std::uint16_t, std::uint16_t, std::uint8_t) { m_work = 0; }
    void FinishVariant() { m_shape.variantWork.push_back(m_work); }
    void StartStroke(const std::uint8_t*, std::uint8_t segmentCount) { m_work += 1u + segmentCount; }
    void AddSegment(SegmentKind, const std::uint8_t*) {}
    void FinishStroke() {}
    static bool Missing(const Placed& placed) { return !placed; }
    static std::size_t VariantCount(const Placed& placed) { return placed->variantWork.size(); }
    static std::size_t WorkOfVariant(const Placed& placed, std::size_t index)
    {
        return placed->variantWork[index];
    }
    // The placed strokes are copied with all their segments.
    void Place(const Placed& placed, std::size_t index, const Placement&)
    {
        m_work += placed->variantWork[index];
    }

    ElementShape Take() { return std::move(m_shape); }

private:
    ElementShape m_shape;
    std::size_t m_work = 0;
};

template <typename Target>
void ReadDrawnStrokes(Detail::ByteReader& reader, std::uint8_t strokeCount, Target& target,
                      ElementDecodeBudget& budget)
{
    // Each stroke head and each segment is taken as one block, which is there whole or fails the element
    // as reading it field by field would.
    for (unsigned s = 0; s < strokeCount; ++s) {
        const std::uint8_t* head = reader.Block(1 + kPointSize).data();
        const std::uint8_t segmentCount = head[0];
        Spend(budget, 1u + segmentCount, reader);
        target.StartStroke(head + 1, segmentCount);
        for (unsigned k = 0; k < segmentCount; ++k) {
            const auto kind = static_cast<SegmentKind>(reader.U8());
            switch (kind) {
            case SegmentKind::Line:
            case SegmentKind::Move:
                target.AddSegment(kind, reader.Block(kPointSize).data());
                break;
            case SegmentKind::Bezier:
                target.AddSegment(kind, reader.Block(3 * kPointSize).data());
                break;
            default:
                // An unknown kind carries no points; it is kept so that it draws nothing.
                target.AddSegment(kind, nullptr);
                break;
            }
        }
        target.FinishStroke();
    }
}

template <typename Target>
void ReadComposed(Detail::ByteReader& reader, Target& target, const typename Target::Loader& loader,
                  ElementDecodeBudget& budget)
{
    // The whole 51-byte record is read before any element is loaded, so a truncated one fails alone.
    reader.Skip(1);
    std::array<Placement, 4> slots;
    for (Placement& slot : slots) {
        slot.elementId = reader.U16();
        slot.variant = reader.U8();
        slot.x = reader.I16();
        slot.y = reader.I16();
        slot.width = reader.U16();
        slot.height = reader.U16();
    }
    for (const Placement& slot : slots) {
        if (slot.elementId == 0) {
            continue;
        }
        if (budget.depth >= kMaxElementNesting) {
            // Only a composition that places itself, directly or through others, gets this deep.
            reader.Fail();
        }
        Spend(budget, 1, reader);
        typename Target::Placed placed;
        {
            const NestingLevel level(budget);
            placed = loader(slot.elementId, budget);
        }
        if (Target::Missing(placed)) {
            reader.Fail();
        }
        // A variant that is not there is damaged data like any other: reported as the element that cannot
        // be loaded, which every caller handles, and not as an index error, which none does.
        if (slot.variant == 0 || slot.variant > Target::VariantCount(placed)) {
            reader.Fail();
        }
        Spend(budget, Target::WorkOfVariant(placed, slot.variant - 1u), reader);
        target.Place(placed, slot.variant - 1u, slot);
    }
}

// The one reading of a payload, whether the element is built or only checked.
template <typename Target>
void ReadPayload(std::span<const std::uint8_t> payload, Target& target, const typename Target::Loader& loader,
                 ElementDecodeBudget& budget)
{
    Detail::ByteReader reader(payload, kUnableToLoadElement);
    const std::uint8_t variantCount = reader.U8();
    target.StartElement(variantCount);
    for (unsigned v = 0; v < variantCount; ++v) {
        const std::uint8_t strokeCount = reader.U8();
        const std::uint8_t kind = reader.U8();
        const std::uint16_t width = reader.U16();
        const std::uint16_t height = reader.U16();
        target.StartVariant(width, height, kind == kDrawnKind ? strokeCount : 0);
        if (kind == kDrawnKind) {
            ReadDrawnStrokes(reader, strokeCount, target, budget);
        } else if (kind == kComposedKind) {
            ReadComposed(reader, target, loader, budget);
        }
        // Any other kind keeps its box and no strokes; decoding goes on right after its header.
        target.FinishVariant();
    }
}

} // namespace

Element DecodeElementPayload(std::span<const std::uint8_t> payload, std::uint16_t id,
                             const ElementLoader& loader)
{
    ElementDecodeBudget budget;
    return DecodeElementPayload(payload, id, loader, budget);
}

Element DecodeElementPayload(std::span<const std::uint8_t> payload, std::uint16_t id,
                             const ElementLoader& loader, ElementDecodeBudget& budget)
{
    Building building(id);
    ReadPayload(payload, building, loader, budget);
    return building.Take();
}

ElementShape CheckElementPayload(std::span<const std::uint8_t> payload, const ElementShapeLoader& loader,
                                 ElementDecodeBudget& budget)
{
    Checking checking;
    ReadPayload(payload, checking, loader, budget);
    return checking.Take();
}

} // namespace HarunamiCommon
