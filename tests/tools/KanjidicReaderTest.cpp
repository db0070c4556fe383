// SPDX-License-Identifier: MIT
#include "tools/KanjidicReader.h"

#include "BuilderTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <zlib.h>

using namespace HarunamiBuilder;

namespace {

// Entries shaped like KANJIDIC2's: one full, one with no readings or meanings, one damaged, one repeated.
const std::string Fragment = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE kanjidic2 [
<!ELEMENT kanjidic2 (header,character*)>
]>
<kanjidic2>
<header><file_version>4</file_version></header>
<character>
<literal>日</literal>
<codepoint><cp_value cp_type="ucs">65e5</cp_value></codepoint>
<misc><grade>1</grade><stroke_count>4</stroke_count><stroke_count>5</stroke_count><freq>1</freq><jlpt>4</jlpt></misc>
<reading_meaning>
<rmgroup>
<reading r_type="pinyin">ri4</reading>
<reading r_type="ja_on">ニチ</reading>
<reading r_type="ja_on">ジツ</reading>
<reading r_type="ja_kun">ひ</reading>
<reading r_type="ja_kun">-び</reading>
<meaning>day</meaning>
<meaning>sun</meaning>
<meaning m_lang="fr">jour</meaning>
</rmgroup>
<nanori>あき</nanori>
</reading_meaning>
</character>
<character>
<literal>𠮟</literal>
<misc><stroke_count> 5 </stroke_count></misc>
</character>
<character>
<literal>木</literal>
<misc><grade>one</grade><stroke_count>4</stroke_count></misc>
</character>
<character>
<literal>日</literal>
<misc><stroke_count>9</stroke_count></misc>
</character>
<character>
<literal>ab</literal>
<misc><stroke_count>1</stroke_count></misc>
</character>
<character>
<literal>人</literal>
<misc><grade>1</grade></misc>
</character>
</kanjidic2>
)";

// Of the six character elements in Fragment only 日 and 𠮟 survive, one with every field filled and
// one with nearly all of them absent.
TEST(KanjidicReaderTest, TakesGradesCountsJapaneseReadingsAndEnglishMeanings)
{
    const KanjidicData data = ParseKanjidic(Fragment);
    // An assertion that stops the test, since the lookups with at() below would throw for an
    // absent character.
    ASSERT_EQ(data.entries.size(), 2u);
    const KanjidicEntry& day = data.entries.at(U'日');
    EXPECT_EQ(day.codePoint, U'日');
    EXPECT_EQ(day.grade, 1);
    EXPECT_EQ(day.frequency, 1);
    EXPECT_EQ(day.jlpt, 4);
    EXPECT_EQ(day.strokeCount, 4) << "the first count is the accepted one";
    // The pinyin reading stands in the same group and must not turn up here; order follows the
    // document.
    EXPECT_EQ(day.onReadings, (std::vector<std::string>{"ニチ", "ジツ"}));
    // The hyphen in -び belongs to the reading and is kept. The nanori あき is not counted as a kun
    // reading.
    EXPECT_EQ(day.kunReadings, (std::vector<std::string>{"ひ", "-び"}));
    // A meaning without m_lang is English; the French one is marked and left out.
    EXPECT_EQ(day.meanings, (std::vector<std::string>{"day", "sun"}));

    const KanjidicEntry& scold = data.entries.at(U'𠮟');
    EXPECT_FALSE(scold.grade.has_value());
    EXPECT_FALSE(scold.frequency.has_value());
    EXPECT_FALSE(scold.jlpt.has_value());
    // The count is written with a space on either side in the source, so surrounding blanks must
    // not make it a bad number.
    EXPECT_EQ(scold.strokeCount, 5);
    EXPECT_TRUE(scold.onReadings.empty() && scold.kunReadings.empty() && scold.meanings.empty());
}

TEST(KanjidicReaderTest, SkipsDamagedAndRepeatedEntriesNamingEach)
{
    const KanjidicData data = ParseKanjidic(Fragment);
    // The position counts every character element from 1, accepted ones included, so the first
    // complaint is about character 3. One bad field drops the whole entry: 木 has a good
    // stroke_count but is lost to its grade. The notes come in document order, and a literal that
    // is not one character is quoted, as no code point can be given for it.
    EXPECT_EQ(data.skipped,
              (std::vector<std::string>{
                  "character 3, U+6728 木: bad grade 'one'",
                  "character 4, U+65E5 日: a second entry for the character, the first one is kept",
                  "character 5, bad literal 'ab'",
                  "character 6, U+4EBA 人: no stroke_count",
              }));
    // The later entry says 9 strokes; it must not overwrite the first.
    EXPECT_EQ(data.entries.at(U'日').strokeCount, 4);
}

// Variants named by the codes of other entries, by a Unicode value, by an unknown code and by a reference
// number two entries share.
const std::string Variants = R"(<kanjidic2>
<character><literal>亜</literal>
<codepoint><cp_value cp_type="ucs">4e9c</cp_value><cp_value cp_type="jis208">1-16-01</cp_value></codepoint>
<radical><rad_value rad_type="classical">7</rad_value><rad_value rad_type="nelson_c">1</rad_value></radical>
<misc><stroke_count>7</stroke_count><variant var_type="jis208">1-48-19</variant>
<variant var_type="jis212">1-99-99</variant><variant var_type="deroo">3675</variant></misc>
<dic_number><dic_ref dr_type="nelson_c">43</dic_ref></dic_number></character>
<character><literal>亞</literal>
<codepoint><cp_value cp_type="ucs">4e9e</cp_value><cp_value cp_type="jis208">1-48-19</cp_value></codepoint>
<misc><stroke_count>8</stroke_count><variant var_type="jis208">1-16-01</variant>
<variant var_type="ucs">4e9c</variant><variant var_type="nelson_c">43</variant></misc>
<dic_number><dic_ref dr_type="nelson_c">43</dic_ref></dic_number></character>
<character><literal>悪</literal><radical><rad_value rad_type="classical">61</rad_value></radical>
<misc><stroke_count>11</stroke_count><variant var_type="ucs">60e1</variant><variant var_type="nelson_c">43</variant>
<variant var_type="ucs">60aa</variant></misc></character>
<character><literal>水</literal><radical><rad_value rad_type="classical">300</rad_value></radical>
<misc><stroke_count>4</stroke_count></misc></character>
</kanjidic2>
)";

TEST(KanjidicReaderTest, TakesTheClassicalRadicalAndResolvesVariantsToCharacters)
{
    const KanjidicData data = ParseKanjidic(Variants);
    // 水 is rejected for its radical, which leaves three of the four.
    ASSERT_EQ(data.entries.size(), 3u);
    // The nelson_c radical of the same entry is 1, so a result of 7 shows that rad_type is looked
    // at.
    EXPECT_EQ(data.entries.at(U'亜').radical, 7);
    // 亜 names its variant by the jis208 code 1-48-19, which belongs to 亞, an entry further down.
    // Codes can therefore be resolved only once the later entries have been read.
    EXPECT_EQ(data.entries.at(U'亜').variants, std::vector<char32_t>{U'亞'}) << "unknown codes are dropped";
    // Two of its codes, jis208 1-16-01 and ucs 4e9c, both lead to 亜, which is listed once. The
    // nelson_c number 43 belongs to 亜 and 亞 alike, so it identifies neither.
    EXPECT_EQ(data.entries.at(U'亞').variants, std::vector<char32_t>{U'亜'})
        << "each variant once, and no shared reference number";
    EXPECT_FALSE(data.entries.at(U'亞').radical.has_value());
    // A Unicode variant counts even without an entry of its own; the character itself is no variant.
    EXPECT_EQ(data.entries.at(U'悪').variants, std::vector<char32_t>{U'惡'});
    // 300 reads as a number but lies beyond the 214 classical radicals, so the check is on the
    // range and not just on the digits.
    EXPECT_EQ(data.skipped, std::vector<std::string>{"character 4, U+6C34 水: bad rad_value '300'"});
}

TEST(KanjidicReaderTest, RejectsADocumentThatIsNotKanjidic)
{
    // Three different faults end in the same exception type: elements left open, a well-formed
    // document with another root, and no document at all.
    EXPECT_THROW(ParseKanjidic("<kanjidic2><character>"), KanjidicError);
    EXPECT_THROW(ParseKanjidic("<kanjidic><character/></kanjidic>"), KanjidicError);
    EXPECT_THROW(ParseKanjidic(""), KanjidicError);
}

// Compresses the text into a complete gzip file image with a single deflate call, so the tests
// need no binary files beside them. A failing zlib call is reported as a test failure, not
// returned to the caller.
std::string Gzip(const std::string& text)
{
    // compressBound allows for the short zlib wrapper. A gzip header and trailer take more, and
    // the 32 extra bytes cover the difference, so one call can finish the stream.
    uLongf size = compressBound(static_cast<uLong>(text.size())) + 32;
    std::string out(size, '\0');
    // Zeroing the struct sets the allocator fields that deflateInit2 reads, which selects zlib's
    // default allocation.
    z_stream stream{};
    // windowBits 15 + 16 asks deflate for a gzip wrapper.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // next_in may be declared without const, hence the cast; deflate only reads from it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // Z_STREAM_END means that all input was taken and the trailer written; Z_OK would mean the
    // output buffer was too small.
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // Cuts off the unused tail of the buffer, which would otherwise follow the gzip data as zero
    // bytes.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST(KanjidicReaderTest, ReadsCompressedAndPlainFiles)
{
    const TempFolder folder;
    // The same reading function takes both forms, and each must give the two entries that Fragment
    // gives when parsed from memory.
    EXPECT_EQ(ReadKanjidicFile(folder.Write("kanjidic2.xml.gz", Gzip(Fragment))).entries.size(), 2u);
    EXPECT_EQ(ReadKanjidicFile(folder.Write("kanjidic2.xml", Fragment)).entries.size(), 2u);
}

struct BadFileCase
{
    const char* name;
    std::string bytes; // empty: no file at all
    const char* message;
};

// Test listings show the row by its name.
void PrintTo(const BadFileCase& row, std::ostream* out)
{
    *out << row.name;
}

class KanjidicFileErrorTest : public testing::TestWithParam<BadFileCase>
{};

TEST_P(KanjidicFileErrorTest, NamesTheFileAndTheFault)
{
    const TempFolder folder;
    const std::filesystem::path file = folder.Path() / "kanjidic2.xml.gz";
    // The path is set in any case, but with empty bytes nothing is written there, so the reader
    // meets a folder without the file.
    if (!GetParam().bytes.empty()) {
        folder.Write(file.filename().string(), GetParam().bytes);
    }
    try {
        ReadKanjidicFile(file);
        FAIL() << "no error";
    } catch (const KanjidicError& error) {
        // Compared in full: the path, a colon and the reason, whether the fault arose in opening,
        // decompressing or parsing.
        EXPECT_EQ(std::string(error.what()), file.string() + ": " + GetParam().message);
    }
}

// Cutting the stream at 200 bytes keeps the gzip header but loses the end, so the fault shows up
// during decompression. The last row decompresses without trouble and fails in the parser, and its
// message must still begin with the path.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, KanjidicFileErrorTest,
    testing::Values(BadFileCase{"Missing", "", "cannot be opened"},
                    BadFileCase{"CompressedDataCutShort", Gzip(Fragment).substr(0, 200),
                                "cannot be read (the compressed data is cut short or damaged)"},
                    BadFileCase{"NotKanjidic", Gzip("<svg/>"),
                                "the document is not KANJIDIC2 (its root element is not kanjidic2)"}),
    CaseName());

} // namespace
