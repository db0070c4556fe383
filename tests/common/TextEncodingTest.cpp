// SPDX-License-Identifier: MIT
#include "common/TextEncoding.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string_view>

using namespace HarunamiCommon;
using namespace std::string_view_literals;

namespace {

// Pins down the UTF-8 helpers at the edges where decoders usually go wrong. A table of DecodeCase
// rows drives one parameterised test, which wants a value only for a text that is exactly one
// well-formed character. The other tests call the helpers directly; decoding there advances the
// caller's position, so successive calls walk through a string.
struct DecodeCase
{
    // Becomes the suffix of the test's name, so it must be unique in the table and hold no spaces
    // or punctuation.
    const char* name;
    std::string_view text;
    std::optional<char32_t> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecodeCase.
void PrintTo(const DecodeCase& c, std::ostream* out)
{
    *out << c.name;
}

class SingleCodePointTest : public testing::TestWithParam<DecodeCase>
{};

TEST_P(SingleCodePointTest, DecodesOnlyOneWellFormedCharacter)
{
    EXPECT_EQ(DecodeSingleCodePoint(GetParam().text), GetParam().expected);
}

// The malformed rows would yield a number if only the payload bits were joined: C0 AF and E0 80 AF
// both give 0x2F, ED A0 80 gives 0xD800, and F4 90 80 80 gives 0x110000, one past the last code
// point.
INSTANTIATE_TEST_SUITE_P(Texts, SingleCodePointTest,
                         testing::Values(DecodeCase{"Ascii", "a"sv, U'a'}, DecodeCase{"Kanji", "日"sv, U'日'},
                                         DecodeCase{"FourBytes", "\xF0\xA0\x80\x8B"sv, char32_t{0x2000B}},
                                         DecodeCase{"Empty", ""sv, std::nullopt},
                                         DecodeCase{"TwoCharacters", "日本"sv, std::nullopt},
                                         DecodeCase{"CutShort", "\xE6\x97"sv, std::nullopt},
                                         DecodeCase{"Overlong", "\xC0\xAF"sv, std::nullopt},
                                         DecodeCase{"OverlongThreeBytes", "\xE0\x80\xAF"sv, std::nullopt},
                                         DecodeCase{"Surrogate", "\xED\xA0\x80"sv, std::nullopt},
                                         DecodeCase{"PastUnicode", "\xF4\x90\x80\x80"sv, std::nullopt},
                                         DecodeCase{"StrayContinuation", "\x80"sv, std::nullopt},
                                         DecodeCase{"LeadWithoutContinuation", "\xE6\x41\x42"sv,
                                                    std::nullopt}),
                         [](const testing::TestParamInfo<DecodeCase>& row) { return row.param.name; });

TEST(TextEncodingTest, EncodingAndDecodingRoundTripAtEveryLengthBoundary)
{
    // Pairs such as 0x7F and 0x80 lie on either side of a change in length; 0xD7FF and 0xE000
    // enclose the surrogates, which have no valid encoding.
    for (const char32_t point : {U'\0', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xD7FF', U'\xE000', U'\xFFFF',
                                 char32_t{0x10000}, char32_t{0x10FFFF}}) {
        const std::string bytes = EncodeUtf8(point);
        std::size_t position = 0;
        EXPECT_EQ(DecodeUtf8At(bytes, position), point) << std::hex << static_cast<unsigned>(point);
        EXPECT_EQ(position, bytes.size());
    }
}

TEST(TextEncodingTest, MalformedBytesDecodeOneByOneAsThemselvesBeyondUnicode)
{
    // A Latin-1 "é" between letters: three code points, the middle one never a character.
    const std::string_view text = "a\xE9z"sv;
    std::size_t position = 0;
    EXPECT_EQ(DecodeUtf8At(text, position), U'a');
    // E9 announces a three-byte sequence, but z does not continue it, so only one byte is consumed
    // and z is still decoded next.
    EXPECT_EQ(DecodeUtf8At(text, position), StrayByte + 0xE9);
    EXPECT_EQ(position, 2u);
    EXPECT_EQ(DecodeUtf8At(text, position), U'z');
}

TEST(TextEncodingTest, CaseIsIgnoredForLettersAndStrayBytesMatchOnlyThemselves)
{
    EXPECT_TRUE(Utf8EqualIgnoringCase("Anna", "aNNA"));
    EXPECT_TRUE(Utf8EqualIgnoringCase("花子", "花子"));
    EXPECT_TRUE(Utf8EqualIgnoringCase("\xFF", "\xFF"));
    EXPECT_FALSE(Utf8EqualIgnoringCase("Anna", "Ann"));
    EXPECT_FALSE(Utf8EqualIgnoringCase("Ann", "Anna"));
    EXPECT_FALSE(Utf8EqualIgnoringCase("\xE9", "é"));
    // C3 83 encodes U+00C3, the same number as the stray byte, yet the two must differ.
    EXPECT_FALSE(Utf8EqualIgnoringCase("\xC3", "\xC3\x83"));
}

TEST(TextEncodingTest, Latin1HoldsCodePointsUpToFf)
{
    EXPECT_TRUE(FitsLatin1(""));
    EXPECT_TRUE(FitsLatin1("Caf\xC3\xA9 \xC3\xBF"));
    // C4 80 is U+0100, the first code point past the limit; C3 BF above is U+00FF, the last within
    // it.
    EXPECT_FALSE(FitsLatin1("\xC4\x80"));
    EXPECT_FALSE(FitsLatin1("日"));
    EXPECT_FALSE(FitsLatin1("caf\xE9"));
    EXPECT_FALSE(FitsLatin1("\xC3"));
}

TEST(TextEncodingTest, PrefixesNeverSplitACharacter)
{
    EXPECT_EQ(Utf8Prefix("日本語", 9), "日本語");
    // Each character takes three bytes, so a limit of 8 falls inside the third and the cut moves
    // back to 6.
    EXPECT_EQ(Utf8Prefix("日本語", 8), "日本");
    EXPECT_EQ(Utf8Prefix("日本語", 6), "日本");
    EXPECT_EQ(Utf8Prefix("日本語", 2), "");
    EXPECT_EQ(Utf8Prefix("ab日", 3), "ab");
}

TEST(TextEncodingTest, ByteOrderMarksOfEveryUnicodeEncodingAreFound)
{
    EXPECT_TRUE(HasByteOrderMark("\xEF\xBB\xBF<a/>"sv));
    // The sv suffix keeps the embedded zero bytes; a plain C string would end at the first one.
    EXPECT_TRUE(HasByteOrderMark("\xFE\xFF\0<"sv));
    EXPECT_TRUE(HasByteOrderMark("\xFF\xFE<\0"sv));
    EXPECT_TRUE(HasByteOrderMark("\xFF\xFE\0\0"sv));
    EXPECT_TRUE(HasByteOrderMark("\0\0\xFE\xFF"sv));
    EXPECT_FALSE(HasByteOrderMark("<?xml"sv));
    EXPECT_FALSE(HasByteOrderMark("\xEF\xBB"sv));
    EXPECT_FALSE(HasByteOrderMark(""sv));
}

} // namespace
