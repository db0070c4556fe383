// SPDX-License-Identifier: MIT
#pragma once

#include "app/canvas/CanvasWindow.h"
#include "app/shell/MessageBox.h"
#include "app/shell/Services.h"
#include "app/shell/ViewNotify.h"
#include "app/views/ReadingTestPage.h"
#include "common/Database.h"
#include "common/DatabaseWriter.h"
#include "common/PolylineToolkit.h"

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

    ~ServicedDatabase()
    {
        Harunami::ReleaseServices();
        Harunami::SetServiceFactories({}, {});
    }
    ServicedDatabase(const ServicedDatabase&) = delete;
    ServicedDatabase& operator=(const ServicedDatabase&) = delete;

    const std::string& FileName() const { return m_fileName; }

private:
    void Install()
    {
        Harunami::ReleaseServices();
        const std::string fileName = m_fileName;
        Harunami::SetServiceFactories([fileName] { return std::make_unique<Database>(fileName); }, {});
    }

    QTemporaryDir m_dir;
    std::string m_fileName;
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
    return qEnvironmentVariable("HARUNAMI_DATABASE").toStdString();
}

// One view notification as a receiver saw it.
struct Notice
{
    const QWidget* sender;
    std::uint16_t code;
};

// A parent that records the notifications of the views and pages inside it.
class NotifyRecorder : public QWidget, public Harunami::IViewNotifyReceiver
{
public:
    void OnViewNotify(const QWidget& sender, std::uint32_t parameter) override
    {
        notices.push_back({&sender, Harunami::ViewNotifyCode(parameter)});
        if (onNotice) {
            onNotice(notices.back());
        }
    }

    // The codes received so far, in order.
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const Notice& n : notices) {
            codes.push_back(n.code);
        }
        return codes;
    }

    std::vector<Notice> notices;
    std::function<void(const Notice&)> onNotice;
};

// Records message boxes instead of showing them.
class RecordingPresenter : public Harunami::IMessageBoxPresenter
{
public:
    Harunami::MessageResult Present(const Harunami::MessageBoxRequest& request) override
    {
        requests.push_back(request);
        return Harunami::MessageResult::Ok;
    }
    std::vector<Harunami::MessageBoxRequest> requests;
};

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

// The shown radio buttons of a reading page group (ids) whose text is, or is not, how answer is shown.
inline std::vector<int> ReadingButtons(Harunami::ReadingTestPage& page,
                                       const std::array<int, Harunami::CandidatesPerGroup>& ids,
                                       const std::string& answer, bool right)
{
    const QString shown = answer.empty() ? QStringLiteral("N/A") : QString::fromStdString(answer);
    std::vector<int> found;
    for (const int id : ids) {
        const auto* radio = page.Controls().ControlAs<QRadioButton>(id);
        if (!radio->isHidden() && (radio->text() == shown) == right) {
            found.push_back(id);
        }
    }
    return found;
}

// Clicks a radio button of a page on its mark, where a learner would.
inline void ClickRadio(Harunami::ReadingTestPage& page, int id)
{
    auto* radio = page.Controls().ControlAs<QRadioButton>(id);
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
}

} // namespace HarunamiTest
