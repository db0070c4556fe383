// SPDX-License-Identifier: MIT
#include "support/FrameTestWorld.h"

#include "app/shell/Services.h"
#include "common/ConfigStore.h"
#include "common/Database.h"
#include "common/DatabaseWriter.h"
#include "common/Exceptions.h"
#include "support/FakeDatabase.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace FrameTest {

namespace {
using namespace HarunamiCommon;

// One character: a few straight strokes in a 109 x 109 box, different per character.
Element CharacterElement(int index)
{
    ElementVariant variant;
    variant.SetSize(109, 109);
    // Draws index % 3 + 1 strokes at heights 20, 50 and 80, each falling by index % 5 towards its
    // right end. Index 7 gives two strokes, from 20 to 22 and from 50 to 52. The two remainders
    // together repeat only after 15 indexes, so up to 15 characters have distinct drawings.
    for (int s = 0; s <= index % 3; ++s) {
        Stroke stroke;
        const auto y = static_cast<float>(20 + 30 * s);
        stroke.SetStart({15.0f, y});
        stroke.AddSegment({SegmentKind::Line, {94.0f, y + static_cast<float>(index % 5)}, {}, {}});
        variant.AddStroke(stroke);
    }
    Element element;
    element.AddVariant(variant);
    return element;
}

// The real database, whose category reads can be made to fail as a damaged file makes them.
std::unique_ptr<IDatabase> SwitchableDatabase(std::unique_ptr<Database> database,
                                              std::shared_ptr<TestWorld::State> state)
{
    auto fake = std::make_unique<HarunamiTest::FakeDatabase>(std::move(database));
    // The hook shares ownership of the state, so a test can switch the failure on or off after the
    // database was opened. It throws before the real reader is asked; loads of elements and
    // characters pass through.
    fake->beforeLoad = [state](HarunamiTest::FakeDatabase::Record kind, std::uint16_t) {
        if (kind == HarunamiTest::FakeDatabase::Record::Category && state->failCategoryLoads) {
            throw DatabaseLoadException("Unable to load category");
        }
    };
    return fake;
}

// The real store, whose saves can be made to fail as a full disk makes them.
class SwitchableStore final : public IConfigStore
{
public:
    SwitchableStore(std::unique_ptr<ConfigStore> store, std::shared_ptr<TestWorld::State> state)
        : m_store(std::move(store)), m_state(std::move(state))
    {}
    std::unique_ptr<UserProgress> OpenUser(std::string_view name) override { return m_store->OpenUser(name); }
    bool AddUser(std::string_view name) override
    {
        // Checked before the real store is called, so a refused change leaves its users and its
        // file as they were.
        Check();
        return m_store->AddUser(name);
    }
    bool DeleteUser(std::string_view name) override
    {
        Check();
        return m_store->DeleteUser(name);
    }
    bool SaveProgress(UserProgress& progress) override
    {
        Check();
        // Raised after the check and before the real save: a save refused by failSaves is not
        // counted, while one that the real store itself fails is.
        ++m_state->progressSaves;
        return m_store->SaveProgress(progress);
    }
    std::uint16_t GetUserCount() const override { return m_store->GetUserCount(); }
    std::string GetUserName(std::uint16_t index) const override { return m_store->GetUserName(index); }
    std::string GetCurrentUser() const override { return m_store->GetCurrentUser(); }
    bool IsCurrentUser(std::string_view name) const override { return m_store->IsCurrentUser(name); }
    bool ChangedOnDisk() const override { return m_store->ChangedOnDisk(); }
    std::filesystem::path KeepOtherVersion() override { return m_store->KeepOtherVersion(); }
    void SetChangedOnDiskQuestion(ChangedOnDiskQuestion question) override
    {
        m_store->SetChangedOnDiskQuestion(std::move(question));
    }
    void SaveCopyTo(UserProgress& progress, const std::filesystem::path& file) override
    {
        // No check here, so a copy can still be written elsewhere while failSaves makes ordinary
        // saves throw.
        m_store->SaveCopyTo(progress, file);
    }
    // Asks the real store about the real file; failSaves does not change the answer.
    std::error_code CheckCanSave() const override { return m_store->CheckCanSave(); }
    const std::filesystem::path& GetLocation() const override { return m_store->GetLocation(); }

private:
    void Check() const
    {
        if (m_state->failSaves) {
            throw ConfigSaveException("Unable to save config", m_store->GetLocation(),
                                      std::make_error_code(std::errc::no_space_on_device));
        }
    }
    std::unique_ptr<ConfigStore> m_store;
    std::shared_ptr<TestWorld::State> m_state;
};

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}
} // namespace

// The second string of each user is put in as it stands, so it must already be XML, such as the
// result of NumbersProgress, or empty. Names are not escaped either and must hold no characters
// special to XML. An empty current leaves the currentUser attribute out altogether.
std::string ConfigXml(const std::vector<std::pair<std::string, std::string>>& users,
                      const std::string& current)
{
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Harunami>\n  <Users";
    if (!current.empty()) {
        xml << " currentUser=\"" << current << "\"";
    }
    xml << ">\n";
    for (const auto& [name, inner] : users) {
        xml << "    <User name=\"" << name << "\">" << inner << "</User>\n";
    }
    xml << "  </Users>\n</Harunami>\n";
    return xml.str();
}

TestWorld::TestWorld(const std::vector<std::string>& users, const std::string& current)
{
    if (!m_folder.isValid()) {
        throw std::runtime_error("no temporary folder");
    }
    DatabaseWriter writer;
    std::vector<std::uint16_t> ids;
    // Every character gets an element of its own and texts that carry its index: index 3 reads
    // "ON3", "kun3" and "meaning 3", so a test can tell from a text which character is shown.
    for (int i = 0; i < CharacterCount; ++i) {
        const std::uint16_t element = writer.AddElement(EncodeElementPayload(CharacterElement(i)));
        const std::string n = std::to_string(i);
        ids.push_back(writer.AddCharacter(element, "ON" + n, "kun" + n, "meaning " + n));
    }
    // Numbers has to be added first, since NumbersProgress refers to it as category 0.
    writer.AddCategory("Numbers", ids);
    writer.AddCategory("Empty", {});
    const std::string folder = m_folder.path().toStdString();
    writer.WriteFile(folder + "/database");
    std::vector<std::pair<std::string, std::string>> withoutProgress;
    for (const std::string& name : users) {
        withoutProgress.emplace_back(name, "");
    }
    // Both files are in place before the factories are set below, so a service may be opened as
    // soon as the constructor returns.
    WriteConfig(ConfigXml(withoutProgress, current));

    // The window's placement goes to settings of the test's own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, SettingsFolder());
    // Services made by earlier factories go before the new ones are set, so none that reads
    // another folder is carried into this world.
    Harunami::ReleaseServices();
    Harunami::SetServiceFactories(
        [folder, state = m_state] {
            // Counted only after the database opened, so an attempt that throws, for example on a
            // missing file, leaves databasesOpened as it was.
            auto database = std::make_unique<Database>(folder + "/database");
            ++state->databasesOpened;
            return SwitchableDatabase(std::move(database), state);
        },
        [folder, state = m_state] {
            // The store gets a way to ask for the database instead of the database itself, so
            // creating the store does not require opening the database first.
            auto store = std::make_unique<ConfigStore>(
                folder + "/config.xml", []() -> IDatabase& { return Harunami::GetDatabase(); });
            ++state->storesCreated;
            return std::make_unique<SwitchableStore>(std::move(store), state);
        });
}

TestWorld::~TestWorld()
{
    // The services go while their files are still there: m_folder is a member and is removed only
    // after this body. The factories are cleared next, as they would open files in a folder that
    // is gone.
    Harunami::ReleaseServices();
    Harunami::SetServiceFactories({}, {});
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

void TestWorld::WriteConfig(const std::string& xml) const
{
    WriteBytes(ConfigPath(), xml);
}

std::string TestWorld::ReadConfig() const
{
    std::ifstream file(ConfigPath(), std::ios::binary);
    std::ostringstream bytes;
    // A missing file gives an empty string and no error, so a test can also use this to see that
    // nothing was written.
    bytes << file.rdbuf();
    return bytes.str();
}

void TestWorld::Remove(const char* name) const
{
    QFile::remove(m_folder.filePath(QString::fromLatin1(name)));
}

QString TestWorld::SettingsFolder() const
{
    return m_folder.filePath(QStringLiteral("settings"));
}

std::string TestWorld::ConfigPath() const
{
    return m_folder.filePath(QStringLiteral("config.xml")).toStdString();
}

ModalScript::ModalScript()
{
    // A filter on the application object sees the events of all widgets in its thread, so dialogs
    // need not be known in advance.
    qApp->installEventFilter(this);
}

ModalScript::~ModalScript()
{
    qApp->removeEventFilter(this);
}

ModalScript& ModalScript::Then(Step step)
{
    m_steps.push_back(std::move(step));
    return *this;
}

bool ModalScript::eventFilter(QObject* watched, QEvent* event)
{
    auto* dialog = qobject_cast<QDialog*>(watched);
    // Takes only dialogs shown as windows of their own; one embedded in another widget uses up no
    // step. The result is false on every path, so the dialog still handles its show event as
    // usual.
    if (event->type() != QEvent::Show || dialog == nullptr || !dialog->isWindow()) {
        return false;
    }
    QPointer<QDialog> target(dialog);
    if (m_steps.empty()) {
        ++m_unexpected;
        // A dialog that nobody scripted is counted and rejected, because its modal loop would
        // otherwise wait forever. The timer is tied to the dialog and is dropped if the dialog is
        // destroyed first.
        QTimer::singleShot(0, target, [target] { target->reject(); });
        return false;
    }
    // The step leaves the queue before it runs, so a second dialog opened from within it finds the
    // following step at the front.
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    // The step runs once the dialog's own loop has started, as a learner's input would.
    QTimer::singleShot(0, target, [target, step = std::move(step)] { step(*target); });
    return false;
}

QPushButton* ButtonNamed(QWidget& root, const QString& text)
{
    // Searches nested children too and returns the first match, or null. Mnemonic marks are taken
    // out of a copy of the label, so "&Next" is found as "Next", while the case and any other
    // characters must agree exactly.
    for (QPushButton* button : root.findChildren<QPushButton*>()) {
        if (button->text().remove(QLatin1Char('&')) == text) {
            return button;
        }
    }
    return nullptr;
}

bool ClickDialogButton(QDialog& dialog, const QString& text)
{
    QPushButton* button = ButtonNamed(dialog, text);
    if (button == nullptr || !button->isEnabled() || !button->isVisible()) {
        qWarning("button %s cannot be clicked", qPrintable(text));
        // Rejecting ends the dialog's loop, so a button that is absent, disabled or hidden shows
        // up as a false result and a warning, not as a test that hangs.
        dialog.reject();
        return false;
    }
    button->click();
    return true;
}

} // namespace FrameTest
