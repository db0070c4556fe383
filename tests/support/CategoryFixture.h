// SPDX-License-Identifier: MIT
#pragma once

#include "app/shell/MessageBox.h"
#include "app/shell/Services.h"
#include "app/views/CategoriesView.h"
#include "app/views/CategoryView.h"
#include "app/widgets/CharacterGrid.h"
#include "common/ConfigStore.h"
#include "common/Database.h"
#include "common/DatabaseWriter.h"
#include "common/ElementPayload.h"
#include "common/Exceptions.h"
#include "support/FakeDatabase.h"
#include "support/MessageBoxRecorder.h"
#include "support/ScopedServices.h"
#include "support/SignalRecorder.h"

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
inline std::unique_ptr<IDatabase> WatchedDatabase(const std::string& file, DatabaseWatch& watch)
{
    auto database = std::make_unique<HarunamiTest::FakeDatabase>(std::make_unique<Database>(file));
    database->beforeLoad = [&watch](HarunamiTest::FakeDatabase::Record kind, std::uint16_t id) {
        if (kind != HarunamiTest::FakeDatabase::Record::Character) {
            return;
        }
        const QCursor* cursor = QApplication::overrideCursor();
        watch.cursorsAtLoads.push_back(cursor != nullptr ? cursor->shape() : Qt::ArrowCursor);
        if (watch.failingCharacters.contains(id)) {
            throw DatabaseLoadException("Unable to load character");
        }
    };
    return database;
}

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
        m_services = std::make_unique<HarunamiTest::ScopedServices>(
            [this, database]() -> std::unique_ptr<IDatabase> {
                if (m_watch.failOpening) {
                    throw DatabaseLoadException("Unable to open database");
                }
                return WatchedDatabase(database, m_watch);
            },
            [configFile]() -> std::unique_ptr<IConfigStore> {
                return std::make_unique<ConfigStore>(configFile,
                                                     []() -> IDatabase& { return Harunami::GetDatabase(); });
            });
    }
    TestServices(const TestServices&) = delete;
    TestServices& operator=(const TestServices&) = delete;

    DatabaseWatch& Watch() { return m_watch; }

private:
    QTemporaryDir m_folder;
    DatabaseWatch m_watch;
    std::unique_ptr<HarunamiTest::ScopedServices> m_services;
};

// The real database at $HARUNAMI_DATABASE, preloaded as at start-up, installed as the process's database for
// the lifetime of this object; Available() is false when it has not been built.
class RealDatabase
{
public:
    RealDatabase()
    {
        HarunamiCommon::Database* shared = HarunamiTest::SharedRealDatabase();
        if (shared == nullptr) {
            return;
        }
        m_services = std::make_unique<HarunamiTest::ScopedServices>(
            [shared] { return std::make_unique<HarunamiTest::FakeDatabase>(*shared); });
        m_available = true;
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
    std::unique_ptr<HarunamiTest::ScopedServices> m_services;
};

// Stands where the main frame does: hosts views and records what they say, in order, by signal name (with a
// character id for learnOneRequested, a category id for categoryOpened); may react to it.
class Host : public QWidget
{
public:
    void Watch(Harunami::CategoryView* view)
    {
        m_signals.Watch(view, &Harunami::CategoryView::lessonRequested, QStringLiteral("lessonRequested"));
        m_signals.Watch(view, &Harunami::CategoryView::learnOneRequested,
                        QStringLiteral("learnOneRequested"));
        m_signals.Watch(view, &Harunami::CategoryView::testRequested, QStringLiteral("testRequested"));
        m_signals.Watch(view, &Harunami::CategoryView::backRequested, QStringLiteral("backRequested"));
        m_signals.Watch(view, &Harunami::CategoryView::reviewRequested, QStringLiteral("reviewRequested"));
        ReactToAll();
    }
    void Watch(Harunami::CategoriesView* view)
    {
        m_signals.Watch(view, &Harunami::CategoriesView::categoryOpened, QStringLiteral("categoryOpened"));
        ReactToAll();
    }

    // The signals so far, by name.
    QStringList Names() const { return m_signals.Names(); }
    // The signals so far.
    const std::vector<HarunamiTest::SignalRecorder::Signal>& Signals() const { return m_signals.Signals(); }

    // Runs after any signal.
    std::function<void()> react;

private:
    void ReactToAll()
    {
        for (const char* name :
             {"lessonRequested", "learnOneRequested", "testRequested", "backRequested", "categoryOpened"}) {
            m_signals.OnSignal(QLatin1String(name), [this] {
                if (react) {
                    react();
                }
            });
        }
    }

    HarunamiTest::SignalRecorder m_signals;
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
