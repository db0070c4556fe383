// SPDX-License-Identifier: MIT
#pragma once

#include "common/DatabaseWriter.h"
#include "common/Exceptions.h"
#include "common/IProgress.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace HarunamiCommon {
// Readable failure messages for elements: every variant, stroke and point.
inline void PrintTo(const Element& element, std::ostream* out)
{
    *out << "element " << element.GetId();
    for (const ElementVariant& variant : element.Variants()) {
        *out << " | " << variant.GetWidth() << "x" << variant.GetHeight();
        for (const Stroke& stroke : variant.Strokes()) {
            *out << " [(" << stroke.GetStart().x << "," << stroke.GetStart().y << ")";
            for (const StrokeSegment& s : stroke.Segments()) {
                *out << " " << static_cast<unsigned>(s.kind) << ":(" << s.a.x << "," << s.a.y << ")(" << s.b.x
                     << "," << s.b.y << ")(" << s.c.x << "," << s.c.y << ")";
            }
            *out << "]";
        }
    }
}
} // namespace HarunamiCommon

namespace DatabaseFixture {

using Bytes = std::vector<std::uint8_t>;
using namespace HarunamiCommon;

// A database image in a file of its own, removed again at the end of the test.
class TempFile
{
public:
    explicit TempFile(const Bytes& bytes)
    {
        std::string pattern = testing::TempDir() + "harunami-db-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0) {
            throw std::runtime_error("cannot create " + pattern);
        }
        close(fd);
        m_path = pattern;
        Write(bytes);
    }
    ~TempFile() { std::remove(m_path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& Path() const { return m_path; }

    // Rewrites the file in place, so a reader that holds it open sees the new bytes.
    void Write(const Bytes& bytes) const { Put(bytes, std::ios::trunc); }
    void Append(const Bytes& bytes) const { Put(bytes, std::ios::app); }

private:
    void Put(const Bytes& bytes, std::ios::openmode mode) const
    {
        std::ofstream file(m_path, std::ios::binary | mode);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            throw std::runtime_error("cannot write " + m_path);
        }
    }

    std::string m_path;
};

// Collects what Preload reports.
struct RecordingProgress : IProgress
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    std::vector<std::uint32_t> positions;
    void SetPosition(std::uint32_t position) override { positions.push_back(position); }
    void SetRange(std::uint32_t low, std::uint32_t high) override { ranges.emplace_back(low, high); }
};

inline Stroke MakeStroke(PointF start, std::initializer_list<StrokeSegment> segments)
{
    Stroke stroke;
    stroke.SetStart(start);
    for (const StrokeSegment& segment : segments) {
        stroke.AddSegment(segment);
    }
    return stroke;
}

// Two drawn variants: 100 x 200 with a line and a Bezier stroke, and 10 x 10 with one line.
inline Element DrawnElement()
{
    Element element;
    ElementVariant first;
    first.SetSize(100, 200);
    first.AddStroke(MakeStroke({40.0f, 20.0f}, {{SegmentKind::Line, {40.0f, 180.0f}, {}, {}}}));
    first.AddStroke(
        MakeStroke({0.0f, 0.0f}, {{SegmentKind::Bezier, {10.0f, 0.0f}, {90.0f, 100.0f}, {100.0f, 200.0f}}}));
    element.AddVariant(first);
    ElementVariant second;
    second.SetSize(10, 10);
    second.AddStroke(MakeStroke({0.0f, 5.0f}, {{SegmentKind::Line, {10.0f, 5.0f}, {}, {}}}));
    element.AddVariant(second);
    return element;
}

inline const ElementPlacement kUnused{0, 1, 0, 0, 0, 0};

// Ids of the sample database.
namespace Sample {
constexpr std::uint16_t kElementEmpty = 0; // size 0; id 0 could not be placed anyway, it marks an unused slot
constexpr std::uint16_t kDrawn = 1;        // element: DrawnElement()
constexpr std::uint16_t kComposed = 2;     // element: slot 2 places variant 2 of kDrawn at (10, 20), 50 x 50
constexpr std::uint16_t kElementPastEnd = 3;
constexpr std::uint16_t kWater = 0;   // character of kComposed: "SUI", "mizu", "water"
constexpr std::uint16_t kMissing = 1; // offset 0xFFFFFFFF
constexpr std::uint16_t kBlank = 2;   // character of kDrawn with three empty texts
constexpr std::uint16_t kCharacterPastEnd = 3;
constexpr std::uint16_t kNumbers = 0; // category "Numbers": kBlank, kWater, kBlank
constexpr std::uint16_t kNoName = 1;  // category with no name and no characters
constexpr std::uint16_t kCategoryPastEnd = 2;
} // namespace Sample

// A small database that has each kind of entry the reader must tell apart.
inline DatabaseWriter SampleWriter()
{
    constexpr std::uint32_t kFarAway = 0x00100000;
    DatabaseWriter writer;
    const auto at = [](std::uint16_t added, std::uint16_t expected) {
        if (added != expected) {
            throw std::logic_error("sample database ids out of step");
        }
    };
    at(writer.AddElement({}), Sample::kElementEmpty);
    at(writer.AddElement(EncodeElementPayload(DrawnElement())), Sample::kDrawn);
    at(writer.AddElement(AssembleElementPayload({EncodeComposedVariant(
           100, 100, {kUnused, ElementPlacement{Sample::kDrawn, 2, 10, 20, 50, 50}, kUnused, kUnused})})),
       Sample::kComposed);
    at(writer.AddRawEntry(RecordKind::Element, kFarAway, 10), Sample::kElementPastEnd);
    at(writer.AddCharacter(Sample::kComposed, "SUI", "mizu", "water"), Sample::kWater);
    at(writer.AddMissingCharacter(), Sample::kMissing);
    at(writer.AddCharacter(Sample::kDrawn, "", "", ""), Sample::kBlank);
    at(writer.AddRawEntry(RecordKind::Character, kFarAway, 5), Sample::kCharacterPastEnd);
    at(writer.AddCategory("Numbers", {Sample::kBlank, Sample::kWater, Sample::kBlank}), Sample::kNumbers);
    at(writer.AddCategory("", {}), Sample::kNoName);
    at(writer.AddRawEntry(RecordKind::Category, kFarAway, 3), Sample::kCategoryPastEnd);
    return writer;
}

// Runs call and returns the DatabaseLoadException message it threw, or "" when it threw none.
template <typename Call> std::string LoadError(Call&& call)
{
    try {
        call();
    } catch (const DatabaseLoadException& e) {
        return e.what();
    }
    return {};
}

} // namespace DatabaseFixture
