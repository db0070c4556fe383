// SPDX-License-Identifier: MIT
#include "common/ElementPayload.h"

#include "common/DatabaseWriter.h"
#include "common/Exceptions.h"
#include "support/GeometryBuilders.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace HarunamiCommon;

using HarunamiTest::Bezier;
using HarunamiTest::Line;
using HarunamiTest::MakeStroke;
using HarunamiTest::Move;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Tests decoding of element payloads, which hold variants that are either drawn stroke by stroke
// or composed by placing other elements' variants into boxes. Payloads are encoded with the
// writer's functions or spelled out as bytes, kept in a small in-memory store, and decoded through
// a loader that calls back into the store for placed elements. One budget object is handed down
// through such nested loads and bounds their depth and total work. A parallel checking path runs
// over the same payloads and must agree with decoding on errors and on the work found.
const ElementPlacement kUnused{0, 1, 0, 0, 0, 0};

// Takes the strokes by value and moves them in, keeping their order, which is the order the tests
// index them by.
ElementVariant MakeVariant(std::uint16_t width, std::uint16_t height, std::vector<Stroke> strokes)
{
    ElementVariant variant;
    variant.SetSize(width, height);
    for (Stroke& stroke : strokes) {
        variant.AddStroke(std::move(stroke));
    }
    return variant;
}

// An element with two drawn variants: a line and a Bezier, then a line, a move and a line.
Element SampleElement()
{
    Element element;
    // The two variants differ in size, 100 x 200 and 8 x 8, so a placement that picked the wrong
    // one would also be scaled wrongly.
    element.AddVariant(
        MakeVariant(100, 200,
                    {MakeStroke({40.0f, 20.0f}, {Line(40.0f, 180.0f)}),
                     MakeStroke({0.0f, 0.0f},
                                {{SegmentKind::Bezier, {10.0f, 0.0f}, {90.0f, 100.0f}, {100.0f, 200.0f}}})}));
    element.AddVariant(MakeVariant(
        8, 8,
        {MakeStroke({1.0f, 1.0f},
                    {Line(2.0f, 2.0f), {SegmentKind::Move, {5.0f, 5.0f}, {}, {}}, Line(7.0f, 7.0f)})}));
    return element;
}

// Wraps one composed record as a complete payload with a variant count of 1. Slots filled with
// kUnused are skipped in decoding: the tests' stores hold no element 0, so a lookup for such a
// slot would throw.
Bytes Composed(std::uint16_t width, std::uint16_t height, std::array<ElementPlacement, 4> slots)
{
    return AssembleElementPayload({EncodeComposedVariant(width, height, slots)});
}

// Decodes elements from payloads held by id, the way the database reader does, counting the loads.
struct PayloadStore
{
    std::map<std::uint16_t, Bytes> payloads;
    int loads = 0;

    // The returned function captures this, so the store must outlive it and stay in place. It asks
    // for a new loader on each nested decode, which lets compositions refer to compositions to any
    // depth the decoder permits.
    ElementLoader Loader()
    {
        return [this](std::uint16_t id, ElementDecodeBudget& budget) {
            // Counted before the lookup, so a request for an element that does not exist counts as
            // well.
            ++loads;
            const auto found = payloads.find(id);
            if (found == payloads.end()) {
                // Worded differently from the decoder's "Unable to load element", so a test can
                // tell which side raised the error.
                throw DatabaseLoadException("Element does not exist");
            }
            // The caller's budget must be passed on. With a new one per level, a cycle or a
            // multiplying composition would start afresh each time and not be stopped.
            return std::make_unique<Element>(DecodeElementPayload(found->second, id, Loader(), budget));
        };
    }

    // The outermost decode does not go through the loader, so it is not included in loads. An id
    // that was not stored gives std::out_of_range from at(), which the tests' handlers for
    // DatabaseLoadException do not mistake for a decoding error.
    Element Decode(std::uint16_t id) { return DecodeElementPayload(payloads.at(id), id, Loader()); }

    // The same loads, checking instead of decoding.
    ElementShapeLoader ShapeLoader()
    {
        return [this](std::uint16_t id, ElementDecodeBudget& budget) -> std::optional<ElementShape> {
            const auto found = payloads.find(id);
            if (found == payloads.end()) {
                throw DatabaseLoadException("Element does not exist");
            }
            return CheckElementPayload(found->second, ShapeLoader(), budget);
        };
    }
};

// Checking a payload fails exactly when decoding it does, with the same message, and otherwise learns the
// work of each variant that decoding builds.
void ExpectCheckingAgreesWithDecoding(PayloadStore& store, const Bytes& payload)
{
    // An empty string stands for success, so one comparison covers both the messages and whether
    // each path failed.
    std::string decodeError;
    std::string checkError;
    std::optional<Element> element;
    std::optional<ElementShape> shape;
    try {
        // The id 1 merely labels the result; the payload need not be stored under that id.
        element = DecodeElementPayload(payload, 1, store.Loader());
    } catch (const DatabaseLoadException& e) {
        decodeError = e.what();
    }
    try {
        // A new budget for each call, so work charged for one payload does not reduce what the
        // next may use.
        ElementDecodeBudget budget;
        shape = CheckElementPayload(payload, store.ShapeLoader(), budget);
    } catch (const DatabaseLoadException& e) {
        checkError = e.what();
    }
    EXPECT_EQ(checkError, decodeError);
    // Once both are known to have succeeded or failed together, testing element alone is enough
    // before shape is dereferenced below.
    ASSERT_EQ(element.has_value(), shape.has_value());
    if (!element) {
        return;
    }
    std::vector<std::size_t> work;
    for (const ElementVariant& variant : element->Variants()) {
        // A variant's work is its strokes plus their segments. The first sample variant has 2
        // strokes with 1 segment each, giving 4; the second has 1 stroke with 3 segments, also 4.
        std::size_t units = variant.GetStrokeCount();
        for (const Stroke& stroke : variant.Strokes()) {
            units += stroke.GetSegmentCount();
        }
        work.push_back(units);
    }
    EXPECT_EQ(shape->variantWork, work);
}

// Expects the decoder's own message, so an error raised by the loader for an absent element would
// not pass.
void ExpectUnableToLoadElement(const Bytes& payload, PayloadStore& store)
{
    try {
        DecodeElementPayload(payload, 1, store.Loader());
        FAIL() << "decoded a payload of " << payload.size() << " bytes";
    } catch (const DatabaseLoadException& e) {
        EXPECT_STREQ(e.what(), "Unable to load element");
    }
}

} // namespace

TEST(ElementPayloadTest, DrawnVariantsDecodeToWhatWasEncoded)
{
    const Element original = SampleElement();
    PayloadStore store;
    // The id comes from the argument, not from the payload, which has no field for it.
    const Element decoded = DecodeElementPayload(EncodeElementPayload(original), 77, store.Loader());
    EXPECT_EQ(decoded.GetId(), 77);
    ASSERT_EQ(decoded.GetVariantCount(), 2u);
    EXPECT_EQ(decoded.Variants(), original.Variants());
    // Line and Move carry only a: their other points are zero.
    EXPECT_EQ(decoded.GetVariant(1).GetStroke(0).GetSegment(1).b, (PointF{}));
    // Drawn variants contain all their points, so decoding them asks the loader for nothing.
    EXPECT_EQ(store.loads, 0);
}

TEST(ElementPayloadTest, EmptyPayloadWithNoVariantsIsAnElementWithoutVariants)
{
    PayloadStore store;
    // The single byte is the variant count. A payload without even that byte is a truncation and
    // fails, as a later test shows.
    EXPECT_EQ(DecodeElementPayload(Bytes{0}, 3, store.Loader()).GetVariantCount(), 0u);
}

TEST(ElementPayloadTest, ComposedVariantTakesUsedSlotsInOrderMappedIntoTheirBoxes)
{
    PayloadStore store;
    store.payloads[5] = EncodeElementPayload(SampleElement());
    // A second source of another size, 10 x 10, so that each slot needs its own scale.
    Element small;
    small.AddVariant(MakeVariant(10, 10, {MakeStroke({0.0f, 0.0f}, {Line(10.0f, 10.0f)})}));
    store.payloads[6] = EncodeElementPayload(small);
    // Slots 2 and 4 unused; slot 1 places variant 1 of element 5 at x 10 in half its width.
    store.payloads[9] = Composed(
        100, 100,
        {ElementPlacement{5, 1, 10, 0, 50, 100}, kUnused, ElementPlacement{6, 1, -5, 60, 20, 30}, kUnused});

    const Element composed = store.Decode(9);
    // One load for each of the two used slots, none for the unused ones.
    EXPECT_EQ(store.loads, 2);
    ASSERT_EQ(composed.GetVariantCount(), 1u);
    const ElementVariant& variant = composed.GetVariant(0);
    EXPECT_EQ(variant.GetWidth(), 100);
    EXPECT_EQ(variant.GetHeight(), 100);
    // Two strokes from element 5, then one from element 6. Asserted before the strokes are indexed
    // below.
    ASSERT_EQ(variant.GetStrokeCount(), 3);

    // 100 wide into 50 at x = 10: x = 40 maps to 30; 200 high into 100: y = 180 maps to 90.
    EXPECT_EQ(variant.GetStroke(0).GetStart(), (PointF{30.0f, 10.0f}));
    EXPECT_EQ(variant.GetStroke(0).GetSegment(0).kind, SegmentKind::Line);
    EXPECT_EQ(variant.GetStroke(0).GetSegment(0).a, (PointF{30.0f, 90.0f}));
    // Every point is mapped, the unused b and c of a line included.
    EXPECT_EQ(variant.GetStroke(0).GetSegment(0).b, (PointF{10.0f, 0.0f}));
    const StrokeSegment& curve = variant.GetStroke(1).GetSegment(0);
    EXPECT_EQ(curve.kind, SegmentKind::Bezier);
    // The same mapping, x / 2 + 10 and y / 2, applied to the curve: (10, 0) gives (15, 0), (90,
    // 100) gives (55, 50) and (100, 200) gives (60, 100).
    EXPECT_EQ(curve.a, (PointF{15.0f, 0.0f}));
    EXPECT_EQ(curve.b, (PointF{55.0f, 50.0f}));
    EXPECT_EQ(curve.c, (PointF{60.0f, 100.0f}));
    // Slot 3: 10 into 20 at (-5, 60), 10 into 30.
    EXPECT_EQ(variant.GetStroke(2).GetStart(), (PointF{-5.0f, 60.0f}));
    // The scales are 2 and 3, so (10, 10) becomes 10 * 2 - 5 = 15 and 10 * 3 + 60 = 90. A negative
    // position is allowed and is not clamped to the box.
    EXPECT_EQ(variant.GetStroke(2).GetSegment(0).a, (PointF{15.0f, 90.0f}));
}

TEST(ElementPayloadTest, PlacementVariantNumberCountsFromOne)
{
    PayloadStore store;
    store.payloads[5] = EncodeElementPayload(SampleElement());
    // The box equals the 8 x 8 size of variant 2 and sits at the origin, so the mapping changes
    // nothing and the strokes can be compared directly.
    store.payloads[9] = Composed(8, 8, {ElementPlacement{5, 2, 0, 0, 8, 8}, kUnused, kUnused, kUnused});
    const Element composed = store.Decode(9);
    EXPECT_EQ(composed.GetVariant(0).Strokes(), SampleElement().GetVariant(1).Strokes());
}

// Nobody handles an index error from loading an element; a damaged element is reported like any other.
TEST(ElementPayloadTest, PlacementOfAVariantThatDoesNotExistIsADamagedElement)
{
    // Element 5 has variants 1 and 2, so these are one below the range, one above it and the
    // largest value the byte can hold.
    for (const std::uint8_t variantNumber : std::initializer_list<std::uint8_t>{0, 3, 255}) {
        PayloadStore store;
        store.payloads[5] = EncodeElementPayload(SampleElement());
        store.payloads[9] =
            Composed(8, 8, {ElementPlacement{5, variantNumber, 0, 0, 8, 8}, kUnused, kUnused, kUnused});
        try {
            store.Decode(9);
            // Unlike FAIL, this does not leave the test, so the remaining numbers are still tried.
            // The conversion to int prints a number where a uint8_t would print as a character.
            ADD_FAILURE() << "variant number " << int{variantNumber} << " was accepted";
        } catch (const DatabaseLoadException& e) {
            EXPECT_STREQ(e.what(), "Unable to load element") << "variant number " << int{variantNumber};
        }
    }
}

TEST(ElementPayloadTest, LoaderErrorsPassThroughUnchanged)
{
    PayloadStore store;
    // Element 42 is not in the store, and it sits in the second slot, so the unused first slot has
    // to be passed over before the error arises.
    store.payloads[9] = Composed(8, 8, {kUnused, ElementPlacement{42, 1, 0, 0, 8, 8}, kUnused, kUnused});
    try {
        store.Decode(9);
        FAIL() << "missing placed element was not reported";
    } catch (const DatabaseLoadException& e) {
        EXPECT_STREQ(e.what(), "Element does not exist");
    }
}

TEST(ElementPayloadTest, NestedCompositionIsMappedTwice)
{
    PayloadStore store;
    Element unit;
    // The points lie on two different corners of the 10 x 10 box, so mixing up the axes or leaving
    // out one of the two mappings would change the result.
    unit.AddVariant(MakeVariant(10, 10, {MakeStroke({10.0f, 0.0f}, {Line(0.0f, 10.0f)})}));
    store.payloads[1] = EncodeElementPayload(unit);
    // Scales by 5 and moves right by 50. The outer placement then scales from this composition's
    // 100 x 100 box, not from the unit's 10 x 10.
    store.payloads[2] =
        Composed(100, 100, {ElementPlacement{1, 1, 50, 0, 50, 50}, kUnused, kUnused, kUnused}); // inner
    store.payloads[3] =
        Composed(10, 10, {kUnused, kUnused, kUnused, ElementPlacement{2, 1, 1, 2, 10, 10}}); // outer

    const Element outer = store.Decode(3);
    ASSERT_EQ(outer.GetVariant(0).GetStrokeCount(), 1);
    const Stroke& stroke = outer.GetVariant(0).GetStroke(0);
    // inner: (10, 0) -> (100, 0); outer at (1, 2) scale 0.1 -> (11, 2)
    EXPECT_EQ(stroke.GetStart(), (PointF{11.0f, 2.0f}));
    // inner: (0, 10) -> (50, 50); outer -> (6, 7)
    EXPECT_EQ(stroke.GetSegment(0).a, (PointF{6.0f, 7.0f}));
}

TEST(ElementPayloadTest, CompositionThatPlacesItselfFailsInsteadOfRecursingForever)
{
    // One store has the cycle 4 to 4, the other 4 to 7 to 4, so comparing an element with its
    // direct parent would not be enough to detect both.
    PayloadStore direct;
    direct.payloads[4] = Composed(8, 8, {ElementPlacement{4, 1, 0, 0, 8, 8}, kUnused, kUnused, kUnused});
    PayloadStore throughAnother;
    throughAnother.payloads[4] =
        Composed(8, 8, {ElementPlacement{7, 1, 0, 0, 8, 8}, kUnused, kUnused, kUnused});
    throughAnother.payloads[7] =
        Composed(8, 8, {kUnused, kUnused, ElementPlacement{4, 1, 0, 0, 8, 8}, kUnused});

    for (PayloadStore* store : {&direct, &throughAnother}) {
        try {
            store->Decode(4);
            FAIL() << "a cycle decoded";
        } catch (const DatabaseLoadException& e) {
            EXPECT_STREQ(e.what(), "Unable to load element");
        }
        // Every load in a cycle goes one level deeper, so the count equals the nesting bound
        // exactly, whatever the length of the cycle.
        EXPECT_EQ(store->loads, static_cast<int>(kMaxElementNesting));
    }
}

TEST(ElementPayloadTest, ChainsAsDeepAsTheBoundStillDecode)
{
    // Element 1 is drawn; element k places element k - 1. Element kMaxElementNesting + 1 nests that deep.
    PayloadStore store;
    Element unit;
    unit.AddVariant(MakeVariant(10, 10, {MakeStroke({1.0f, 2.0f}, {Line(3.0f, 4.0f)})}));
    store.payloads[1] = EncodeElementPayload(unit);
    // Decoding top loads the elements below it down to 1, which is kMaxElementNesting loads and
    // just permitted. The element above it needs one more and must fail.
    const auto top = static_cast<std::uint16_t>(kMaxElementNesting + 1);
    for (std::uint16_t id = 2; id <= top + 1; ++id) {
        // The placements put a 10 x 10 box into a 10 x 10 box at the origin, so the strokes arrive
        // unchanged through any number of levels.
        store.payloads[id] = Composed(10, 10,
                                      {ElementPlacement{static_cast<std::uint16_t>(id - 1), 1, 0, 0, 10, 10},
                                       kUnused, kUnused, kUnused});
    }
    EXPECT_EQ(store.Decode(top).GetVariant(0).Strokes(), unit.GetVariant(0).Strokes());
    EXPECT_THROW(store.Decode(static_cast<std::uint16_t>(top + 1)), DatabaseLoadException);
}

// Element k places element k + 1 in all four slots: 704 bytes of records that would expand to 4^12 copies
// of the last element, whether it draws a stroke (memory) or nothing (time).
TEST(ElementPayloadTest, CompositionsThatMultiplyFailWithinTheBudget)
{
    Element stroke;
    stroke.AddVariant(MakeVariant(10, 10, {MakeStroke({1.0f, 2.0f}, {Line(3.0f, 4.0f)})}));
    // The second leaf is a composition with four unused slots. It adds no strokes, so a limit on
    // strokes alone would let all 4^12 = 16,777,216 visits run.
    for (const Bytes& leaf :
         {EncodeElementPayload(stroke), Composed(10, 10, {kUnused, kUnused, kUnused, kUnused})}) {
        PayloadStore store;
        constexpr std::uint16_t kLevels = 12;
        for (std::uint16_t id = 1; id <= kLevels; ++id) {
            const ElementPlacement next{static_cast<std::uint16_t>(id + 1), 1, 0, 0, 10, 10};
            // Level 1 leads to 4 copies of element 2, 16 of element 3, and so on down to the leaf
            // stored under id 13.
            store.payloads[id] = Composed(10, 10, {next, next, next, next});
        }
        store.payloads[kLevels + 1] = leaf;
        try {
            store.Decode(1);
            ADD_FAILURE() << "a composition of 4^12 elements decoded";
        } catch (const DatabaseLoadException& e) {
            EXPECT_STREQ(e.what(), "Unable to load element");
        }
        // Bounds the running time as well as the outcome: decoding has to stop early instead of
        // failing after the whole expansion.
        EXPECT_LE(store.loads, static_cast<int>(kMaxElementDecodeWork));
    }
}

TEST(ElementPayloadTest, CompositionOfFourOfTheLargestDrawnRecordsDecodes)
{
    // 255 strokes of 27 lines: 64,267 bytes, about the most a record can hold.
    ElementVariant large;
    large.SetSize(100, 100);
    // 255 is the largest stroke count its one-byte field can hold. A stroke takes 9 + 27 * 9 = 252
    // bytes, so 255 of them plus the count and the 6-byte header give 64,267.
    for (int s = 0; s < 255; ++s) {
        Stroke stroke;
        stroke.SetStart({0.0f, static_cast<float>(s)});
        for (int k = 0; k < 27; ++k) {
            stroke.AddSegment(Line(static_cast<float>(k), static_cast<float>(s)));
        }
        large.AddStroke(std::move(stroke));
    }
    Element element;
    element.AddVariant(large);
    PayloadStore store;
    store.payloads[1] = EncodeElementPayload(element);
    // Keeps the example realistic: a dictionary entry cannot describe a record longer than this.
    ASSERT_LE(store.payloads[1].size(), 65535u);
    const ElementPlacement quarter{1, 1, 0, 0, 50, 50};
    store.payloads[2] = Composed(100, 100, {quarter, quarter, quarter, quarter});

    // A valid composition may exceed 255 strokes, as the one-byte limit applies to a stored drawn
    // variant and not to a decoded one. The work budget must therefore leave room for these 1,020
    // strokes and 27,540 segments.
    EXPECT_EQ(store.Decode(2).GetVariant(0).GetStrokeCount(), 4 * 255);
}

TEST(ElementPayloadTest, EveryTruncationFailsAndTrailingBytesAreIgnored)
{
    PayloadStore store;
    store.payloads[5] = EncodeElementPayload(SampleElement());
    const Bytes drawn = EncodeDrawnVariant(SampleElement().GetVariant(0));
    // Placed between two drawn variants below, so the cuts fall inside both kinds of record and on
    // the borders between them.
    const Bytes composed =
        EncodeComposedVariant(8, 8, {ElementPlacement{5, 2, 0, 0, 8, 8}, kUnused, kUnused, kUnused});
    // The decoder reads every byte of this payload, so any shorter prefix leaves a count reaching past it.
    const Bytes payload = AssembleElementPayload({drawn, composed, drawn});

    // The payload is 1 + 58 + 51 + 58 = 168 bytes, so the lengths run from 0, where even the
    // variant count is absent, to 167, one byte short.
    for (std::size_t length = 0; length < payload.size(); ++length) {
        SCOPED_TRACE(length);
        ExpectUnableToLoadElement(
            Bytes(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(length)), store);
    }
    Bytes padded = payload;
    // Decoding stops after the three variants that the count announces, so these bytes are not
    // taken for a fourth.
    padded.insert(padded.end(), {0xFF, 0xFF, 0xFF});
    EXPECT_EQ(DecodeElementPayload(padded, 1, store.Loader()).GetVariantCount(), 3u);
}

TEST(ElementPayloadTest, UnknownKindsKeepTheirPlaceAndReadNoPointData)
{
    // Variant 1 has kind 7: its box and no strokes; decoding goes on right after its 6-byte header.
    // Variant 2 is drawn with one stroke: segment kind 9 (no points), then a line.
    const Bytes payload = {
        2,                                   // variants
        3, 7, 20, 0,    30,   0,             // stroke count 3 (ignored), kind 7, 20 x 30
        1, 1, 10, 0,    10,   0,             // 1 stroke, drawn, 10 x 10
        2, 0, 0,  0,    0,    0, 0, 0, 0,    // 2 segments from (0, 0)
        9,                                   // unknown segment kind
        0, 0, 0,  0x80, 0x3F, 0, 0, 0, 0x40, // line to (1, 2)
    };
    PayloadStore store;
    // Spelled out as bytes above because the encoder throws on an unknown segment kind.
    const Element element = DecodeElementPayload(payload, 1, store.Loader());
    ASSERT_EQ(element.GetVariantCount(), 2u);
    EXPECT_EQ(element.GetVariant(0).GetWidth(), 20);
    EXPECT_EQ(element.GetVariant(0).GetHeight(), 30);
    // If the stored count of 3 were honoured, the bytes of variant 2 would be consumed as strokes
    // and the rest would be misread.
    EXPECT_EQ(element.GetVariant(0).GetStrokeCount(), 0);
    const Stroke& stroke = element.GetVariant(1).GetStroke(0);
    ASSERT_EQ(stroke.GetSegmentCount(), 2);
    // The raw kind value is kept with zero points. Dropping the segment would move the line to
    // index 0.
    EXPECT_EQ(stroke.GetSegment(0), (StrokeSegment{static_cast<SegmentKind>(9), {}, {}, {}}));
    EXPECT_EQ(stroke.GetSegment(1), Line(1.0f, 2.0f));
}

TEST(ElementPayloadTest, CheckingFailsWhereDecodingFailsAndLearnsWhatItBuilds)
{
    Element unit;
    unit.AddVariant(MakeVariant(10, 10, {MakeStroke({1.0f, 2.0f}, {Line(3.0f, 4.0f)})}));
    // Element 5 has two variants and this picks the second, so checking must look up the work of
    // the placed variant and not of the first one.
    const ElementPlacement sampleSecond{5, 2, 0, 0, 8, 8};
    const Bytes drawn = EncodeDrawnVariant(SampleElement().GetVariant(0));
    const Bytes composed = EncodeComposedVariant(8, 8, {sampleSecond, kUnused, kUnused, kUnused});
    // Its prefixes are added to the list further down, which brings truncation into the
    // comparison.
    const Bytes threeVariants = AssembleElementPayload({drawn, composed, drawn});

    PayloadStore store;
    store.payloads[5] = EncodeElementPayload(SampleElement());
    store.payloads[6] = EncodeElementPayload(unit);
    // 7 places itself; 8 to 20 multiply fourfold down to 21.
    store.payloads[7] = Composed(8, 8, {ElementPlacement{7, 1, 0, 0, 8, 8}, kUnused, kUnused, kUnused});
    // Thirteen levels of four placements would reach 4^13 copies of element 21, so both paths have
    // to give up on the budget, with the same message.
    for (std::uint16_t id = 8; id <= 20; ++id) {
        const ElementPlacement next{static_cast<std::uint16_t>(id + 1), 1, 0, 0, 10, 10};
        store.payloads[id] = Composed(10, 10, {next, next, next, next});
    }
    store.payloads[21] = EncodeElementPayload(unit);
    // 22 nests the two-level composition 23 of the unit.
    store.payloads[23] =
        Composed(100, 100, {ElementPlacement{6, 1, 50, 0, 50, 50}, kUnused, kUnused, kUnused});
    // Slot 2 brings the unit's 1 stroke and 1 segment up through two levels, and slot 3 brings 1
    // stroke with 3 segments, so the variant's work is 2 + 4 = 6.
    store.payloads[22] =
        Composed(10, 10, {kUnused, ElementPlacement{23, 1, 1, 2, 10, 10}, sampleSecond, kUnused});

    // The first three payloads decode. The next five fail on variant number 0, variant number 3,
    // the absent element 42, the cycle and the multiplying chain. The last two, one with unknown
    // kinds and one without variants, decode again.
    std::vector<Bytes> payloads = {
        EncodeElementPayload(SampleElement()),
        threeVariants,
        store.payloads[22],
        Composed(8, 8, {ElementPlacement{5, 0, 0, 0, 8, 8}, kUnused, kUnused, kUnused}),
        Composed(8, 8, {ElementPlacement{5, 3, 0, 0, 8, 8}, kUnused, kUnused, kUnused}),
        Composed(8, 8, {kUnused, ElementPlacement{42, 1, 0, 0, 8, 8}, kUnused, kUnused}),
        store.payloads[7],
        store.payloads[8],
        Bytes{2, 3, 7, 20, 0, 30, 0, 1, 1, 10, 0,    10,   0, 2, 0, 0,
              0, 0, 0, 0,  0, 0,  9, 0, 0, 0,  0x80, 0x3F, 0, 0, 0, 0x40},
        Bytes{0},
    };
    // Steps of 7 through the 168 bytes give 24 prefixes, of lengths 0 to 161. The strict
    // comparison keeps the complete payload out, which is already in the list.
    for (std::size_t length = 0; length < threeVariants.size(); length += 7) {
        payloads.emplace_back(threeVariants.begin(),
                              threeVariants.begin() + static_cast<std::ptrdiff_t>(length));
    }
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        // The index identifies the failing payload: 0 to 9 are the listed ones, and from 10 on the
        // prefix length is (i - 10) * 7.
        SCOPED_TRACE(i);
        ExpectCheckingAgreesWithDecoding(store, payloads[i]);
    }
}
