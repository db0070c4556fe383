// SPDX-License-Identifier: MIT
#pragma once

#include "app/canvas/CanvasWindow.h"
#include "app/views/ReadingTestPage.h"
#include "app/widgets/FittedButtons.h"
#include "common/Database.h"
#include "common/DatabaseWriter.h"
#include "common/PolylineToolkit.h"
#include "common/ReadingFormat.h"
#include "support/ScopedServices.h"

#include <QPoint>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace HarunamiTest {

using namespace HarunamiCommon;

// A character of a fixture database.
struct FixtureCharacter
{
    std::string on;
    std::string kun;
    std::string meaning;
};

// The glyph of every fixture character: 100 x 100 with a bar across and a bar down.
inline ElementVariant CrossGlyph()
{
    ElementVariant variant;
    variant.SetSize(100, 100);
    Stroke across;
    across.SetStart({20.0f, 40.0f});
    across.AddSegment({SegmentKind::Line, {80.0f, 40.0f}, {}, {}});
    variant.AddStroke(across);
    Stroke down;
    down.SetStart({50.0f, 15.0f});
    down.AddSegment({SegmentKind::Line, {50.0f, 85.0f}, {}, {}});
    variant.AddStroke(down);
    return variant;
}

// A database file made for one test and the services that open it; both go with this object.
class ServicedDatabase
{
public:
    // Installs a factory that opens fileName.
    explicit ServicedDatabase(std::string fileName) : m_fileName(std::move(fileName)) { Install(); }

    // Writes writer's image to a file of its own and installs it.
    explicit ServicedDatabase(const DatabaseWriter& writer)
    {
        if (!m_dir.isValid()) {
            throw std::runtime_error("no temporary folder");
        }
        m_fileName = m_dir.filePath(QStringLiteral("database")).toStdString();
        writer.WriteFile(m_fileName);
        Install();
    }

    const std::string& FileName() const { return m_fileName; }

private:
    void Install()
    {
        const std::string fileName = m_fileName;
        m_services =
            std::make_unique<ScopedServices>([fileName] { return std::make_unique<Database>(fileName); });
    }

    QTemporaryDir m_dir;
    std::string m_fileName;
    std::unique_ptr<ScopedServices> m_services;
};

// A writer with the characters in order (ids 0, 1, ...), all drawn with CrossGlyph().
inline DatabaseWriter FixtureWriter(const std::vector<FixtureCharacter>& characters)
{
    DatabaseWriter writer;
    Element element;
    element.AddVariant(CrossGlyph());
    const std::uint16_t elementId = writer.AddElement(EncodeElementPayload(element));
    for (const FixtureCharacter& c : characters) {
        writer.AddCharacter(elementId, c.on, c.kun, c.meaning);
    }
    return writer;
}

// The real database built with the program, or an empty name when the build has none.
inline std::string RealDatabaseFileName()
{
    return RealDatabaseFile().toStdString();
}

// The widget position of a client point of a canvas.
inline QPoint CanvasPoint(const Harunami::CanvasWindow& canvas, PointF client)
{
    return canvas.contentsRect().topLeft() +
           QPoint(static_cast<int>(std::lround(client.x)), static_cast<int>(std::lround(client.y)));
}

// Clicks the middle of a canvas.
inline void ClickCanvas(Harunami::CanvasWindow& canvas)
{
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, canvas.contentsRect().center());
}

// Drags the mouse along polyline (client coordinates), a few pixels per move, as a learner writes.
inline void DragAlong(Harunami::CanvasWindow& canvas, const Polyline& polyline)
{
    QTest::mousePress(&canvas, Qt::LeftButton, {}, CanvasPoint(canvas, polyline[0]));
    for (std::size_t i = 1; i < polyline.Size(); ++i) {
        const PointF a = polyline[i - 1];
        const PointF b = polyline[i];
        const int steps = std::max(1, static_cast<int>(Detail::Distance(a, b) / 4.0f));
        for (int s = 1; s <= steps; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(steps);
            QTest::mouseMove(&canvas, CanvasPoint(canvas, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}));
        }
    }
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, CanvasPoint(canvas, polyline[polyline.Size() - 1]));
}

// Stroke index of variant as the learner would write it on canvas: along the reference, mapped onto the
// canvas's client area.
inline Polyline StrokeOnCanvas(const Harunami::CanvasWindow& canvas, const ElementVariant& variant,
                               std::uint16_t index)
{
    Polyline path = FlattenStroke(variant.GetStroke(index), 32);
    const QRect client = canvas.ClientRect();
    for (PointF& p : path) {
        p = MapToRect(p, client.left(), client.top(), client.width(), client.height(), variant);
    }
    return path;
}

// Writes strokes first .. last - 1 of variant on canvas.
inline void WriteStrokes(Harunami::CanvasWindow& canvas, const ElementVariant& variant, std::uint16_t first,
                         std::uint16_t last)
{
    for (std::uint16_t i = first; i < last; ++i) {
        DragAlong(canvas, StrokeOnCanvas(canvas, variant, i));
    }
}

// The groups of the reading page.
enum class Group
{
    On,
    Kun,
};

// The button of a reading page group at index.
inline Harunami::CandidateButton& CandidateOf(Harunami::ReadingTestPage& page, Group group, std::size_t index)
{
    return group == Group::On ? page.OnButton(index) : page.KunButton(index);
}

// The indices of the shown buttons of a reading page group whose text is, or is not, how the stored answer is
// shown.
inline std::vector<std::size_t> ReadingButtons(Harunami::ReadingTestPage& page, Group group,
                                               const std::string& answer, bool right)
{
    // Readings show as learners read them, okurigana in brackets.
    const QString shown =
        answer.empty() ? QStringLiteral("N/A") : QString::fromStdString(ReadingAsPlainText(answer));
    std::vector<std::size_t> found;
    for (std::size_t k = 0; k < Harunami::CandidatesPerGroup; ++k) {
        const Harunami::CandidateButton& radio = CandidateOf(page, group, k);
        if (!radio.isHidden() && (radio.Text() == shown) == right) {
            found.push_back(k);
        }
    }
    return found;
}

// Clicks a radio button of a page on its mark, where a learner would.
inline void ClickRadio(Harunami::ReadingTestPage& page, Group group, std::size_t index)
{
    Harunami::CandidateButton& radio = CandidateOf(page, group, index);
    QTest::mouseClick(&radio, Qt::LeftButton, {}, QPoint(6, radio.height() / 2));
}

} // namespace HarunamiTest
