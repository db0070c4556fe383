// SPDX-License-Identifier: MIT
#pragma once

#include "app/shell/MessageBox.h"
#include "app/shell/Services.h"
#include "app/shell/ViewNotify.h"
#include "app/widgets/CharacterGrid.h"
#include "common/ConfigStore.h"
#include "common/Database.h"
#include "common/DatabaseWriter.h"
#include "common/ElementPayload.h"
#include "common/Exceptions.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QList>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace CategoryTest {

using namespace HarunamiCommon;

// A drawing of `stripes` horizontal strokes in a 100 × 100 box, so that characters look different.
inline Element StripesElement(int stripes)
{
    ElementVariant variant;
    variant.SetSize(100, 100);
    for (int s = 0; s < stripes; ++s) {
        Stroke stroke;
        const float y = 15.0f + 70.0f * static_cast<float>(s) / static_cast<float>(std::max(1, stripes - 1));
        stroke.SetStart({15.0f, y});
        stroke.AddSegment({SegmentKind::Line, {85.0f, y}, {}, {}});
        variant.AddStroke(stroke);
    }
    Element element;
    element.AddVariant(variant);
    return element;
}

// Adds `count` characters "ON n" / "kun n" / "meaning n", each with its own element of 1 to 4 stripes;
// character n has id n when the writer started empty.
inline std::vector<std::uint16_t> AddStripedCharacters(DatabaseWriter& writer, int count)
{
    std::vector<std::uint16_t> ids;
    for (int n = 0; n < count; ++n) {
        const std::uint16_t element = writer.AddElement(EncodeElementPayload(StripesElement(n % 4 + 1)));
        const std::string number = std::to_string(n);
        ids.push_back(writer.AddCharacter(element, "ON " + number, "kun " + number, "meaning " + number));
    }
    return ids;
}

// What the test's database was asked and what it is to fail.
struct DatabaseWatch
{
    // LoadCharacter of these ids throws as a damaged record does.
    std::set<std::uint16_t> failingCharacters;
    // The application's override cursor at each character load; ArrowCursor when there is none.
    std::vector<Qt::CursorShape> cursorsAtLoads;
    // Opening the database throws.
    bool failOpening = false;
};

// The real reader over the test's file, with the failures and observations of a watch.
class WatchedDatabase final : public IDatabase
{
public:
    WatchedDatabase(const std::string& file, DatabaseWatch& watch) : m_inner(file), m_watch(watch) {}
    bool ElementExists(std::uint16_t id) override { return m_inner.ElementExists(id); }
    std::unique_ptr<Element> LoadElement(std::uint16_t id) override { return m_inner.LoadElement(id); }
    bool CharacterExists(std::uint16_t id) override { return m_inner.CharacterExists(id); }
    std::unique_ptr<Character> LoadCharacter(std::uint16_t id) override
    {
        const QCursor* cursor = QApplication::overrideCursor();
        m_watch.cursorsAtLoads.push_back(cursor != nullptr ? cursor->shape() : Qt::ArrowCursor);
        if (m_watch.failingCharacters.contains(id)) {
            throw DatabaseLoadException("Unable to load character");
        }
        return m_inner.LoadCharacter(id);
    }
    std::unique_ptr<Category> LoadCategory(std::uint16_t id) override { return m_inner.LoadCategory(id); }
    std::uint16_t CharacterCount() const override { return m_inner.CharacterCount(); }
    std::uint16_t ElementCount() const override { return m_inner.ElementCount(); }
    std::uint16_t CategoryCount() const override { return m_inner.CategoryCount(); }
    void Preload(IProgress* progress) override { m_inner.Preload(progress); }

private:
    Database m_inner;
    DatabaseWatch& m_watch;
};

// A database built by writer and a config.xml in a temporary folder, installed as the process's services
// for the lifetime of this object.
class TestServices
{
public:
    explicit TestServices(const DatabaseWriter& writer,
                          const std::string& config = "<Harunami><Users/></Harunami>")
    {
        if (!m_folder.isValid()) {
            throw std::runtime_error("no temporary folder");
        }
        const std::string database = m_folder.filePath(QStringLiteral("database")).toStdString();
        const std::string configFile = m_folder.filePath(QStringLiteral("config.xml")).toStdString();
        writer.WriteFile(database);
        std::ofstream(configFile) << config;
        Harunami::ReleaseServices();
        Harunami::SetServiceFactories(
            [this, database]() -> std::unique_ptr<IDatabase> {
                if (m_watch.failOpening) {
                    throw DatabaseLoadException("Unable to open database");
                }
                return std::make_unique<WatchedDatabase>(database, m_watch);
            },
            [configFile]() -> std::unique_ptr<IConfigStore> {
                return std::make_unique<ConfigStore>(configFile,
                                                     []() -> IDatabase& { return Harunami::GetDatabase(); });
            });
    }
    ~TestServices()
    {
        Harunami::ReleaseServices();
        Harunami::SetServiceFactories({}, {});
    }
    TestServices(const TestServices&) = delete;
    TestServices& operator=(const TestServices&) = delete;

    DatabaseWatch& Watch() { return m_watch; }

private:
    QTemporaryDir m_folder;
    DatabaseWatch m_watch;
};

// The real database at $HARUNAMI_DATABASE, preloaded as at start-up, installed as the process's database for
// the lifetime of this object; Available() is false when it has not been built.
class RealDatabase
{
public:
    RealDatabase()
    {
        const QString file = qEnvironmentVariable("HARUNAMI_DATABASE");
        if (file.isEmpty() || !QFileInfo::exists(file)) {
            return;
        }
        Harunami::ReleaseServices();
        Harunami::SetServiceFactories([file] { return std::make_unique<Database>(file.toStdString()); }, {});
        Harunami::GetDatabase().Preload(nullptr);
        m_available = true;
    }
    ~RealDatabase()
    {
        Harunami::ReleaseServices();
        Harunami::SetServiceFactories({}, {});
    }
    RealDatabase(const RealDatabase&) = delete;
    RealDatabase& operator=(const RealDatabase&) = delete;

    bool Available() const { return m_available; }
    IDatabase& Get() const { return Harunami::GetDatabase(); }

    // The id of the category with this name.
    std::optional<std::uint16_t> CategoryNamed(const std::string& name) const
    {
        for (std::uint16_t id = 0; id < Get().CategoryCount(); ++id) {
            if (Get().LoadCategory(id)->GetName() == name) {
                return id;
            }
        }
        return std::nullopt;
    }

private:
    bool m_available = false;
};

// What a view reported.
struct Note
{
    const QWidget* sender = nullptr;
    std::uint16_t code = 0;
    std::uint16_t characterId = 0;
};

// Stands where the main frame does: hosts views, records what they report and may react to it.
class Host : public QWidget, public Harunami::IViewNotifyReceiver
{
public:
    void OnViewNotify(const QWidget& sender, std::uint32_t parameter) override
    {
        const Note note{&sender, Harunami::ViewNotifyCode(parameter),
                        Harunami::ViewNotifyCharacterId(parameter)};
        notes.push_back(note);
        if (react) {
            react(note);
        }
    }

    // The codes reported, in order.
    QList<int> Codes() const
    {
        QList<int> codes;
        for (const Note& note : notes) {
            codes.append(note.code);
        }
        return codes;
    }

    std::vector<Note> notes;
    std::function<void(const Note&)> react;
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

// The values of a grid's items in one group, or of all items for NoGroup, in sequence order.
inline QList<int> Values(const Harunami::CharacterGrid& grid,
                         std::uint32_t group = Harunami::CharacterGrid::NoGroup)
{
    QList<int> values;
    for (int i = 0; i < grid.ItemCount(); ++i) {
        if (group == Harunami::CharacterGrid::NoGroup || grid.Item(i).group == group) {
            values.append(static_cast<int>(grid.Item(i).value));
        }
    }
    return values;
}

// The position of the item with this value, or -1.
inline int PositionOf(const Harunami::CharacterGrid& grid, int value)
{
    for (int i = 0; i < grid.ItemCount(); ++i) {
        if (static_cast<int>(grid.Item(i).value) == value) {
            return i;
        }
    }
    return -1;
}

// Clicks the item with this value with a button, as the learner would.
inline void ClickValue(Harunami::CharacterGrid& grid, int value, Qt::MouseButton button = Qt::LeftButton)
{
    const auto rect = grid.ItemRect(PositionOf(grid, value));
    QVERIFY(rect.has_value());
    QTest::mouseClick(grid.viewport(), button, {}, rect->center());
}

// Opens the context menu of the selected item from the keyboard and chooses the item named text in it;
// returns the texts of the menu that was shown (empty when none was).
inline QStringList ChooseFromContextMenu(Harunami::CharacterGrid& grid, const QString& text)
{
    QStringList shown;
    QTimer::singleShot(0, [&shown, text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        for (QAction* action : menu->actions()) {
            shown.append(action->text());
            if (action->text() == text) {
                menu->setActiveAction(action);
            }
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0), grid.mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(&grid, &event);
    return shown;
}

// Converts ids for comparisons with QList<int> rows.
inline QList<int> Ints(const std::vector<std::uint16_t>& ids)
{
    return QList<int>(ids.begin(), ids.end());
}

} // namespace CategoryTest
