// SPDX-License-Identifier: MIT
#include "common/ElementPayload.h"

#include "common/ByteReader.h"

#include <array>
#include <bit>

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

void DecodeDrawnStrokes(Detail::ByteReader& reader, std::uint8_t strokeCount, ElementVariant& variant,
                        ElementDecodeBudget& budget)
{
    // Counts are single bytes, so even a damaged one reserves little. Each stroke and each segment is
    // taken as one block, which is there whole or fails the element as reading field by field would.
    variant.ReserveStrokes(strokeCount);
    for (unsigned s = 0; s < strokeCount; ++s) {
        const std::uint8_t* head = reader.Block(1 + kPointSize).data();
        const std::uint8_t segmentCount = head[0];
        Spend(budget, 1u + segmentCount, reader);
        Stroke stroke;
        stroke.ReserveSegments(segmentCount);
        stroke.SetStart(PointAt(head + 1));
        for (unsigned k = 0; k < segmentCount; ++k) {
            StrokeSegment segment;
            segment.kind = static_cast<SegmentKind>(reader.U8());
            switch (segment.kind) {
            case SegmentKind::Line:
            case SegmentKind::Move:
                segment.a = PointAt(reader.Block(kPointSize).data());
                break;
            case SegmentKind::Bezier: {
                const std::uint8_t* points = reader.Block(3 * kPointSize).data();
                segment.a = PointAt(points);
                segment.b = PointAt(points + kPointSize);
                segment.c = PointAt(points + 2 * kPointSize);
                break;
            }
            default:
                // An unknown kind carries no points; it is kept so that it draws nothing.
                break;
            }
            stroke.AddSegment(segment);
        }
        variant.AddStroke(std::move(stroke));
    }
}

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

void DecodeComposed(Detail::ByteReader& reader, ElementVariant& variant, const ElementLoader& loader,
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
        std::unique_ptr<Element> placed;
        {
            const NestingLevel level(budget);
            placed = loader(slot.elementId, budget);
        }
        if (!placed) {
            reader.Fail();
        }
        // A variant that is not there is damaged data like any other: reported as the element that cannot
        // be loaded, which every caller handles, and not as an index error, which none does.
        if (slot.variant == 0 || slot.variant > placed->GetVariantCount()) {
            reader.Fail();
        }
        const ElementVariant& source = placed->GetVariant(slot.variant - 1u);
        Spend(budget, WorkOf(source), reader);
        AppendPlaced(source, slot, variant);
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
    Detail::ByteReader reader(payload, kUnableToLoadElement);
    Element element;
    element.SetId(id);
    const std::uint8_t variantCount = reader.U8();
    element.ReserveVariants(variantCount);
    for (unsigned v = 0; v < variantCount; ++v) {
        const std::uint8_t strokeCount = reader.U8();
        const std::uint8_t kind = reader.U8();
        const std::uint16_t width = reader.U16();
        const std::uint16_t height = reader.U16();
        ElementVariant variant;
        variant.SetSize(width, height);
        if (kind == kDrawnKind) {
            DecodeDrawnStrokes(reader, strokeCount, variant, budget);
        } else if (kind == kComposedKind) {
            DecodeComposed(reader, variant, loader, budget);
        }
        // Any other kind keeps its box and no strokes; decoding goes on right after its header.
        element.AddVariant(std::move(variant));
    }
    return element;
}

} // namespace HarunamiCommon
