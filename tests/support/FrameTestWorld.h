// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDialog;
class QPushButton;
class QWidget;

namespace FrameTest {

// A data folder of the test's own: a small database and a config.xml, with the process's services built
// from them. Everything is released and the default factories come back at the end.
class TestWorld
{
public:
    // Characters of the small database, in one category of that many characters.
    static constexpr std::uint16_t CharacterCount = 12;
    // Category ids: "Numbers" (every character) and "Empty" (none).
    static constexpr std::uint16_t NumbersCategory = 0;
    static constexpr std::uint16_t EmptyCategory = 1;

    // config.xml with these users; current is the currentUser attribute, or none when empty.
    explicit TestWorld(const std::vector<std::string>& users = {}, const std::string& current = {});
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    // What the world's services did, and how they behave.
    struct State
    {
        int databasesOpened = 0;
        int storesCreated = 0;
        int progressSaves = 0;
        // Every write of config.xml throws ConfigSaveException "Unable to save config", as a full disk
        // makes it.
        bool failSaves = false;
        // Every category read throws DatabaseLoadException "Unable to load category".
        bool failCategoryLoads = false;
    };
    State& Services() { return *m_state; }

    // Removes a file of the data folder ("database", "config.xml").
    void Remove(const char* name) const;
    // Replaces config.xml with these bytes; the store reads them when it is next built.
    void WriteConfig(const std::string& xml) const;
    // The bytes of config.xml now.
    std::string ReadConfig() const;
    // The folder's path.
    QString Folder() const { return m_folder.path(); }
    // config.xml's path.
    std::string ConfigPath() const;
    // Where the program's settings (the window placement) go while the world exists.
    QString SettingsFolder() const;

private:
    QTemporaryDir m_folder;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// config.xml text with users (each with the given inner XML, for progress) and a current user.
std::string ConfigXml(const std::vector<std::pair<std::string, std::string>>& users,
                      const std::string& current);

// Plays steps against the modal dialogs the code under test opens: each step runs on the next dialog shown,
// once its event loop is running.
class ModalScript : public QObject
{
public:
    using Step = std::function<void(QDialog&)>;

    ModalScript();
    ~ModalScript() override;

    // Adds a step for the next dialog still to come.
    ModalScript& Then(Step step);
    // Steps not played yet.
    std::size_t Remaining() const { return m_steps.size(); }
    // Dialogs shown when no step was left; they are cancelled so the test does not hang.
    int Unexpected() const { return m_unexpected; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::deque<Step> m_steps;
    int m_unexpected = 0;
};

// The push button under root whose text, without its mnemonic, is text; null when there is none.
QPushButton* ButtonNamed(QWidget& root, const QString& text);

// Clicks the enabled, shown push button of a dialog with this text (without its mnemonic, e.g. "Open"); when
// it cannot, the dialog is cancelled so the test goes on, and false is returned.
bool ClickDialogButton(QDialog& dialog, const QString& text);

} // namespace FrameTest
