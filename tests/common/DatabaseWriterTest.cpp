// SPDX-License-Identifier: MIT
#include "common/DatabaseWriter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace HarunamiCommon;

using Bytes = std::vector<std::uint8_t>;

// Exercises the database image writer by comparing its output with byte sequences spelled out by
// hand. Records go in through the writer's Add calls or through the free encoding functions, and
// Build turns the added records into one image: a 12-byte header of three offsets, three
// dictionaries, then the records. All numbers are little-endian, and a dictionary is a 2-byte
// count followed by 6-byte entries of offset and size. The last test covers inputs that are
// refused with exceptions.
TEST(DatabaseWriterTest, LaysOutHeaderDictionariesThenRecords)
{
    DatabaseWriter writer;
    // The Add calls return an index within their own dictionary, so the missing character gets 1
    // after the real one while the category starts again at 0.
    EXPECT_EQ(writer.AddElement({0x00}), 0);
    EXPECT_EQ(writer.AddCharacter(0x0201, "a", "", "bc"), 0);
    EXPECT_EQ(writer.AddMissingCharacter(), 1);
    EXPECT_EQ(writer.AddCategory("N", {7, 0x0102}), 0);

    // element dictionary at 12 (1 entry), characters at 20 (2), categories at 34 (1); records from 42.
    const Bytes expected = {
        12,   0,    0,  0,   20, 0, 0,    0,    34,   0,    0,    0,          // header
        1,    0,    42, 0,   0,  0, 1,    0,                                  // element dictionary
        2,    0,    43, 0,   0,  0, 8,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0, 0, // character dictionary
        1,    0,    51, 0,   0,  0, 8,    0,                                  // category dictionary
        0x00,                                                                 // element 0: no variants
        0x01, 0x02, 1,  'a', 0,  2, 'b',  'c',                                // character 0
        1,    'N',  2,  0,   7,  0, 0x02, 0x01,                               // category 0
    };
    // Offsets follow from the sizes: 42 + 1 byte of element gives 43, + 8 bytes of character gives
    // 51. The missing character takes no record space; its entry is offset 0xFFFFFFFF with size 0.
    EXPECT_EQ(writer.Build(), expected);
}

TEST(DatabaseWriterTest, EncodesDrawnVariantsLittleEndianWithTheirSegmentPoints)
{
    Stroke stroke;
    stroke.SetStart({1.0f, -2.0f});
    stroke.AddSegment({SegmentKind::Line, {0.5f, 0.0f}, {}, {}});
    stroke.AddSegment({SegmentKind::Bezier, {1.0f, 1.0f}, {2.0f, 2.0f}, {3.0f, 3.0f}});
    // The 9s in b and c would show up in the bytes, and lengthen the payload, if a move were
    // written like a Bezier.
    stroke.AddSegment({SegmentKind::Move, {4.0f, 0.0f}, {9.0f, 9.0f}, {9.0f, 9.0f}});
    ElementVariant variant;
    variant.SetSize(0x0102, 300);
    variant.AddStroke(stroke);
    Element element;
    element.AddVariant(variant);

    const Bytes payload = EncodeElementPayload(element);
    // count, variant header, stroke head, then a line (9 bytes), a Bezier (25) and a move (9).
    ASSERT_EQ(payload.size(), 59u);
    const Bytes upToLine = {
        1,                                        // variants
        1, 1, 0x02, 0x01, 0x2C, 0x01,             // 1 stroke, drawn, 0x0102 x 300
        3, 0, 0,    0x80, 0x3F, 0,    0, 0, 0xC0, // 3 segments from (1, -2)
        0, 0, 0,    0,    0x3F, 0,    0, 0, 0,    // line to (0.5, 0)
    };
    EXPECT_EQ(Bytes(payload.begin(), payload.begin() + 25), upToLine);
    EXPECT_EQ(payload[25], 1);
    // The Bezier starts at 25 with its kind byte, so a is at 26, b at 34 and c at 42, each point
    // being two 4-byte floats.
    EXPECT_EQ(Bytes(payload.begin() + 42, payload.begin() + 50),
              (Bytes{0, 0, 0x40, 0x40, 0, 0, 0x40, 0x40})); // c = (3, 3)
    // a move stores only a; its b and c are not written
    EXPECT_EQ(Bytes(payload.begin() + 50, payload.end()), (Bytes{2, 0, 0, 0x80, 0x40, 0, 0, 0, 0}));
}

TEST(DatabaseWriterTest, EncodesComposedVariantAsFiftyOneBytesWithFourSlots)
{
    const Bytes record = EncodeComposedVariant(100, 200,
                                               {ElementPlacement{0x0304, 2, -1, 5, 50, 60},
                                                ElementPlacement{}, ElementPlacement{}, ElementPlacement{}});
    // Seven bytes come before the slots and each slot takes 11: 7 + 4 * 11 = 51. Slot 1 is
    // therefore bytes 7 to 17 and slot 2 begins at 18.
    ASSERT_EQ(record.size(), 51u);
    EXPECT_EQ(Bytes(record.begin(), record.begin() + 18),
              (Bytes{0, 0, 100, 0, 200, 0, 0, 0x04, 0x03, 2, 0xFF, 0xFF, 5, 0, 50, 0, 60, 0}));
    EXPECT_EQ(Bytes(record.begin() + 18, record.begin() + 20), (Bytes{0, 0})); // slot 2 unused
    EXPECT_EQ(record[20], 1);                                                  // default variant number
}

TEST(DatabaseWriterTest, RawEntriesKeepTheirOffsetAndSizeAndTakeNoSpace)
{
    DatabaseWriter writer;
    // This offset lies far outside the image built here, yet it must come out unaltered.
    writer.AddRawEntry(RecordKind::Element, 0x00ABCDEF, 77);
    writer.AddRecord(RecordKind::Category, {});
    const Bytes image = writer.Build();
    // Header, one-entry element dictionary, empty character dictionary (just its count), one-entry
    // category dictionary.
    ASSERT_EQ(image.size(), 12u + 8u + 2u + 8u);
    EXPECT_EQ(Bytes(image.begin() + 14, image.begin() + 20), (Bytes{0xEF, 0xCD, 0xAB, 0x00, 77, 0}));
    EXPECT_EQ(Bytes(image.begin() + 24, image.begin() + 30),
              (Bytes{30, 0, 0, 0, 0, 0})); // empty record at the end
}

TEST(DatabaseWriterTest, RejectsWhatTheFormatCannotHold)
{
    DatabaseWriter writer;
    // 256 is one more than a one-byte length can express; 255, tried further down, is the largest
    // that fits.
    const std::string longText(256, 'x');
    EXPECT_THROW(writer.AddCharacter(0, longText, "", ""), std::length_error);
    EXPECT_THROW(writer.AddCharacter(0, "", "", longText), std::length_error);
    EXPECT_THROW(writer.AddCategory(longText, {}), std::length_error);
    // A dictionary entry stores the size in 16 bits, so 65535 is the largest record it can
    // describe.
    EXPECT_THROW(writer.AddElement(Bytes(65536, 0)), std::length_error);
    EXPECT_NO_THROW(writer.AddCharacter(0, std::string(255, 'x'), "", ""));

    ElementVariant tooManyStrokes;
    for (int i = 0; i < 256; ++i) {
        tooManyStrokes.AddStroke(Stroke{});
    }
    EXPECT_THROW(EncodeDrawnVariant(tooManyStrokes), std::length_error);

    Stroke unknownKind;
    // The kind decides how many points are written, so an unknown one has no encoding and raises a
    // different exception type than the size limits.
    unknownKind.AddSegment({static_cast<SegmentKind>(7), {}, {}, {}});
    ElementVariant variant;
    variant.AddStroke(unknownKind);
    EXPECT_THROW(EncodeDrawnVariant(variant), std::invalid_argument);
}
