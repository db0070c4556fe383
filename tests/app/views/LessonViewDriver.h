// SPDX-License-Identifier: MIT
#pragma once

// What the lesson view's tests share: a database whose answers each test scripts (falling back to the real
// database), a parent that receives the view's notifications, and the learner's mouse.

#include "app/canvas/CanvasWindow.h"
#include "app/shell/ViewNotify.h"
#include "common/Database.h"
#include "common/Exceptions.h"
#include "common/IDatabase.h"
#include "common/PolylineToolkit.h"

#include <QAbstractButton>
#include <QCoreApplication>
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

// What the scripted database answers: records of its own first, failures next, then the real database.
struct DatabaseScript
{
    HarunamiCommon::IDatabase* real = nullptr;
    std::map<std::uint16_t, HarunamiCommon::Character> characters;
    std::map<std::uint16_t, HarunamiCommon::Element> elements;
    // Runs instead of loading that element; it throws whatever the test wants the reader to throw.
    std::map<std::uint16_t, std::function<void()>> elementFailures;
    std::map<std::uint16_t, std::string> characterFailures;
    int characterLoads = 0;
};

// The database the view gets from GetDatabase, answering from a script the test keeps.
class ScriptedDatabase final : public HarunamiCommon::IDatabase
{
public:
    explicit ScriptedDatabase(DatabaseScript& script) : m_script(script) {}

    bool ElementExists(std::uint16_t id) override
    {
        return m_script.elements.contains(id) ||
               (m_script.real != nullptr && m_script.real->ElementExists(id));
    }
    std::unique_ptr<HarunamiCommon::Element> LoadElement(std::uint16_t id) override
    {
        if (const auto failure = m_script.elementFailures.find(id);
            failure != m_script.elementFailures.end()) {
            failure->second();
        }
        if (const auto it = m_script.elements.find(id); it != m_script.elements.end()) {
            return std::make_unique<HarunamiCommon::Element>(it->second);
        }
        return Real().LoadElement(id);
    }
    bool CharacterExists(std::uint16_t id) override
    {
        return m_script.characters.contains(id) ||
               (m_script.real != nullptr && m_script.real->CharacterExists(id));
    }
    std::unique_ptr<HarunamiCommon::Character> LoadCharacter(std::uint16_t id) override
    {
        ++m_script.characterLoads;
        if (const auto failure = m_script.characterFailures.find(id);
            failure != m_script.characterFailures.end()) {
            throw HarunamiCommon::DatabaseLoadException(failure->second);
        }
        if (const auto it = m_script.characters.find(id); it != m_script.characters.end()) {
            return std::make_unique<HarunamiCommon::Character>(it->second);
        }
        return Real().LoadCharacter(id);
    }
    std::unique_ptr<HarunamiCommon::Category> LoadCategory(std::uint16_t id) override
    {
        return Real().LoadCategory(id);
    }
    std::uint16_t CharacterCount() const override
    {
        return m_script.real ? m_script.real->CharacterCount() : 0;
    }
    std::uint16_t ElementCount() const override { return m_script.real ? m_script.real->ElementCount() : 0; }
    std::uint16_t CategoryCount() const override
    {
        return m_script.real ? m_script.real->CategoryCount() : 0;
    }
    void Preload(HarunamiCommon::IProgress*) override {}

private:
    HarunamiCommon::IDatabase& Real()
    {
        if (m_script.real == nullptr) {
            throw HarunamiCommon::DatabaseLoadException("Character does not exist");
        }
        return *m_script.real;
    }

    DatabaseScript& m_script;
};

// The real database built with the program, opened and preloaded once as the main frame does.
inline HarunamiCommon::Database& RealDatabase()
{
    static const std::unique_ptr<HarunamiCommon::Database> database = [] {
        const QByteArray path = qgetenv("HARUNAMI_DATABASE");
        auto opened =
            std::make_unique<HarunamiCommon::Database>(path.isEmpty() ? "database" : path.toStdString());
        opened->Preload(nullptr);
        return opened;
    }();
    return *database;
}

// The id of the first real character whose meaning is exactly meaning; 0xFFFF when there is none.
inline std::uint16_t FindCharacter(const std::string& meaning)
{
    HarunamiCommon::Database& database = RealDatabase();
    for (std::uint16_t id = 0; id < database.CharacterCount(); ++id) {
        if (database.CharacterExists(id) && database.LoadCharacter(id)->GetMeaning() == meaning) {
            return id;
        }
    }
    return 0xFFFF;
}

// One notification as the receiver saw it.
struct Notice
{
    const QWidget* sender = nullptr;
    std::uint16_t code = 0;
    std::uint16_t characterId = 0;
    friend bool operator==(const Notice&, const Notice&) = default;
};

// Stands in for the main frame: the window above the view that takes its notifications.
class NoticeReceiver : public QWidget, public Harunami::IViewNotifyReceiver
{
public:
    void OnViewNotify(const QWidget& sender, std::uint32_t parameter) override
    {
        notices.push_back(
            {&sender, Harunami::ViewNotifyCode(parameter), Harunami::ViewNotifyCharacterId(parameter)});
    }
    std::vector<Notice> notices;
};

// Lets the queued work run: the idle-time control update and posted close requests.
inline void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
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
