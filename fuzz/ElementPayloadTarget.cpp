// SPDX-License-Identifier: MIT
#include "fuzz/ElementPayloadTarget.h"

#include "common/ElementPayload.h"
#include "common/Exceptions.h"
#include "common/PolylineToolkit.h"
#include "common/StrokeMatching.h"
#include "fuzz/TargetSupport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace HarunamiFuzz {

using namespace HarunamiCommon;

namespace {

// The canvas of the lesson view, and the resolution matching works at.
constexpr Rect16 kCanvas{2, 2, 252, 252};
constexpr std::uint32_t kTemplateSamples = 128;
constexpr int kDisplaySamples = 128;

// Roughly what the display canvas, the hints and the lesson's judging do with a variant.
void ShowVariant(const ElementVariant& variant)
{
    for (const Stroke& stroke : variant.Strokes()) {
        Polyline shown = FlattenStroke(stroke, kDisplaySamples);
        // The factors stretch the variant's own box to 200 units each way: a width of 100 gives 2,
        // a width of 8 gives 25.
        MapPolyline(shown, 4.0f, 4.0f, 200.0f / static_cast<float>(variant.GetWidth()),
                    200.0f / static_cast<float>(variant.GetHeight()));
        // The animation's one point per pixel, with its cap.
        const float length = std::floor(PolylineLength(shown));
        // Converting an infinite, NaN or too large float to an integer is undefined, so those
        // lengths are kept out or capped first. A length of 37.8 asks for 37 points, 5000 for
        // 4096, and one that floors to 1 or less leaves the points as they are.
        if (std::isfinite(length) && length > 1.0f) {
            ResamplePolyline(shown, length < 4096.0f ? static_cast<std::uint32_t>(length) : 4096u);
        }
        // The results of these calls are dropped; they are run for the failures they might raise.
        PolylineBoundingBox(shown);
        CentrePolyline(shown);
        MapToRect(stroke.GetStart(), 0, 0, 256, 256, variant);
    }
    // One set holds the templates of all strokes of the variant. Each stroke is then flattened
    // into the same canvas rectangle and matched against the template with its own index.
    const StrokeTemplateSet templates(variant, kCanvas, kTemplateSamples);
    for (std::uint16_t i = 0; i < variant.GetStrokeCount(); ++i) {
        templates.MatchStroke(FlattenTemplateStroke(variant.GetStroke(i), variant, kCanvas).points, i);
    }
}

} // namespace

std::vector<std::span<const std::uint8_t>> SplitPayloads(std::span<const std::uint8_t> input)
{
    std::vector<std::span<const std::uint8_t>> payloads;
    // A single byte left at the end cannot hold a length and is ignored.
    while (input.size() >= 2) {
        // The low byte comes first: 0x2C, 0x01 is 44 + 256 = 300.
        const std::size_t length = input[0] | (static_cast<std::size_t>(input[1]) << 8);
        input = input.subspan(2);
        // A length beyond the end is cut to what is left, so 300 with 5 bytes remaining takes 5. A
        // length of 0 still adds an empty payload, which uses up an element id.
        const std::size_t taken = std::min(length, input.size());
        // The payloads are views into the input, not copies, so the input must outlive them.
        payloads.push_back(input.first(taken));
        input = input.subspan(taken);
    }
    return payloads;
}

std::vector<std::uint8_t> JoinPayloads(const std::vector<std::vector<std::uint8_t>>& payloads)
{
    std::vector<std::uint8_t> input;
    for (const auto& payload : payloads) {
        // Two bytes hold the length, so a payload may have at most 65535 bytes if SplitPayloads is
        // to give it back.
        input.push_back(static_cast<std::uint8_t>(payload.size() & 0xFFu));
        input.push_back(static_cast<std::uint8_t>((payload.size() >> 8) & 0xFFu));
        input.insert(input.end(), payload.begin(), payload.end());
    }
    return input;
}

void RunElementPayloads(std::span<const std::uint8_t> input)
{
    const std::vector<std::span<const std::uint8_t>> payloads = SplitPayloads(input);
    // What the database reader does for an element id: its range check, an empty record as unreadable,
    // then the decoder.
    ElementLoader loader = [&](std::uint16_t id, ElementDecodeBudget& budget) -> std::unique_ptr<Element> {
        // This check must precede the indexing below, since ids also come from placements inside
        // the payloads.
        if (id >= payloads.size()) {
            throw DatabaseLoadException("Element id out of range");
        }
        if (payloads[id].empty()) {
            throw DatabaseLoadException("Unable to load element");
        }
        // The loader hands itself to the decoder, which can thus fetch placed elements through the
        // same checks and with the same budget.
        return std::make_unique<Element>(DecodeElementPayload(payloads[id], id, loader, budget));
    };
    // The same without building anything, as the preload checks each element.
    ElementShapeLoader check = [&](std::uint16_t id,
                                   ElementDecodeBudget& budget) -> std::optional<ElementShape> {
        if (id >= payloads.size()) {
            throw DatabaseLoadException("Element id out of range");
        }
        if (payloads[id].empty()) {
            throw DatabaseLoadException("Unable to load element");
        }
        return CheckElementPayload(payloads[id], check, budget);
    };
    for (std::size_t id = 0; id < payloads.size(); ++id) {
        std::string decodeError;
        std::string checkError;
        std::unique_ptr<Element> element;
        std::optional<ElementShape> shape;
        try {
            // Decoding and checking each start with a fresh budget, for every element anew, so
            // what one pass uses up cannot change the result of another.
            ElementDecodeBudget budget;
            element = loader(static_cast<std::uint16_t>(id), budget);
        } catch (const DatabaseLoadException& e) {
            decodeError = e.what();
        }
        try {
            ElementDecodeBudget budget;
            shape = check(static_cast<std::uint16_t>(id), budget);
        } catch (const DatabaseLoadException& e) {
            checkError = e.what();
        }
        // Both texts stay empty when nothing was thrown, so this catches a failure on one side
        // alone as well as two different messages.
        Expect(checkError == decodeError, "checking and decoding an element fail differently");
        if (!element) {
            continue;
        }
        // The shape is tested before it is dereferenced, and equal counts make the index v valid
        // for both in the loop below.
        Expect(shape && shape->variantWork.size() == element->GetVariantCount(),
               "checking an element found other variants than decoding it");
        for (std::size_t v = 0; v < element->GetVariantCount(); ++v) {
            const ElementVariant& variant = element->GetVariant(v);
            // The expected work is the number of strokes plus that of their segments: two strokes
            // of one segment each give 2 + 2 = 4, one stroke of three gives 1 + 3 = 4.
            std::size_t work = variant.Strokes().size();
            for (const Stroke& stroke : variant.Strokes()) {
                work += stroke.Segments().size();
            }
            Expect(shape->variantWork[v] == work, "checking an element found another shape than decoding it");
            ShowVariant(variant);
        }
    }
}

} // namespace HarunamiFuzz
