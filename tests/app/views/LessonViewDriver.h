// SPDX-License-Identifier: MIT
#pragma once

// What the lesson view's tests share: a database whose answers each test scripts (in front of the real
// database when it has been built), and the learner's mouse.

#include "app/canvas/CanvasWindow.h"
#include "common/Database.h"
#include "common/Exceptions.h"
#include "common/IDatabase.h"
#include "common/PolylineToolkit.h"
#include "support/FakeDatabase.h"
#include "support/ScopedServices.h"

#include <QTest>
#include <QWidget>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace HarunamiTest {

// What the scripted database answers: records of its own first, failures next, then the database behind it.
struct DatabaseScript
{
    HarunamiCommon::IDatabase* behind = SharedRealDatabase();
    std::map<std::uint16_t, HarunamiCommon::Character> characters;
    std::map<std::uint16_t, HarunamiCommon::Element> elements;
    // Runs instead of loading that element; it throws whatever the test wants the reader to throw.
    std::map<std::uint16_t, std::function<void()>> elementFailures;
    std::map<std::uint16_t, std::string> characterFailures;
};

// A database answering from script, made anew each time the process opens its database.
inline std::unique_ptr<FakeDatabase> ScriptedDatabase(const DatabaseScript& script)
{
    auto database = script.behind != nullptr ? std::make_unique<FakeDatabase>(*script.behind)
                                             : std::make_unique<FakeDatabase>();
    database->characters = script.characters;
    database->elements = script.elements;
    for (const auto& [id, message] : script.characterFailures) {
        database->Fail(FakeDatabase::Record::Character, id, message);
    }
    database->beforeLoad = [failures = script.elementFailures](FakeDatabase::Record kind, std::uint16_t id) {
        if (const auto it = failures.find(id);
            kind == FakeDatabase::Record::Element && it != failures.end()) {
            it->second();
        }
    };
    return database;
}

// The id of the first real character whose meaning is exactly meaning; 0xFFFF when there is none or the real
// database has not been built.
inline std::uint16_t FindCharacter(const std::string& meaning)
{
    HarunamiCommon::Database* database = SharedRealDatabase();
    for (std::uint16_t id = 0; database != nullptr && id < database->CharacterCount(); ++id) {
        if (database->CharacterExists(id) && database->LoadCharacter(id)->GetMeaning() == meaning) {
            return id;
        }
    }
    return 0xFFFF;
}

// The mouse positions, in client pixels, of a learner tracing stroke index of variant over a canvas of
// client size clientRect: one position per pixel of the path, rounded, repeats left out.
inline std::vector<QPoint> ReferencePath(const HarunamiCommon::ElementVariant& variant, std::uint16_t index,
                                         const QRect& clientRect)
{
    HarunamiCommon::Polyline path = HarunamiCommon::FlattenStroke(variant.GetStroke(index), 32);
    HarunamiCommon::MapPolyline(path, static_cast<float>(clientRect.left()),
                                static_cast<float>(clientRect.top()),
                                static_cast<float>(clientRect.width()) / variant.GetWidth(),
                                static_cast<float>(clientRect.height()) / variant.GetHeight());
    const float length = HarunamiCommon::PolylineLength(path);
    if (length > 2.0f) {
        path = HarunamiCommon::ResamplePolyline(path, static_cast<std::uint32_t>(std::floor(length)) + 1u);
    }
    std::vector<QPoint> positions;
    for (const HarunamiCommon::PointF& point : path) {
        const QPoint position(static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y)));
        if (positions.empty() || positions.back() != position) {
            positions.push_back(position);
        }
    }
    return positions;
}

// Presses the left button at the first client position, moves through the others and releases at the last.
inline void Drag(Harunami::CanvasWindow& canvas, const std::vector<QPoint>& clientPositions)
{
    const QPoint origin = canvas.contentsRect().topLeft();
    QTest::mousePress(&canvas, Qt::LeftButton, {}, origin + clientPositions.front());
    for (std::size_t i = 1; i < clientPositions.size(); ++i) {
        QTest::mouseMove(&canvas, origin + clientPositions[i]);
    }
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, origin + clientPositions.back());
}

// Clicks a button or check box in its middle, as the learner does.
inline void Click(QWidget& control)
{
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(8, control.height() / 2));
}

} // namespace HarunamiTest
