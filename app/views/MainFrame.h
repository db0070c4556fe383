// SPDX-License-Identifier: MIT
#pragma once

#include "app/shell/Application.h"
#include "app/shell/ViewNotify.h"
#include "common/IConfigStore.h"
#include "common/UserProgress.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QMenuBar;

namespace Harunami {

class CategoriesView;
class CategoryView;
class ContextHelpFilter;
class LastChanceSave;
class LessonView;
class TestView;

// The program's only top-level window: the menu bar, the four views of which it shows one, and the open
// learner's progress. The views report here what happened and the frame records it and shows the next view;
// progress reaches config.xml when another learner is opened and when the window closes.
class MainFrame : public QWidget, public IViewNotifyReceiver
{
public:
    // Menu command ids.
    enum CommandId
    {
        UsersCommand = 32776,
        ExitCommand = 57665,
        ContentsCommand = 32796,
        WebSiteCommand = 32806,
        AboutCommand = 32784,
    };

    // The window's title, by which a second start finds the running copy.
    static constexpr auto Title = "Harunami!";
    // Characters in one lesson or test at most.
    static constexpr std::uint16_t LessonSize = 5;
    static constexpr std::uint16_t TestSize = 5;

    // How the frame starts; tests replace the splash picture.
    struct Options
    {
        // The splash picture; an empty name shows no splash window.
        QString splashPicture;
    };
    // The options the program uses.
    static Options DefaultOptions();

    // Creates the main window at firstRect: opens the database under the splash window, opens the store and
    // the learner (asking through the user manager when none can be opened), places the window and builds the
    // views. Returns null when the creation failed; the failure has been reported then.
    static std::unique_ptr<MainFrame> Create(const QRect& firstRect,
                                             const Options& options = DefaultOptions());
    // The same for the program's start: no window when the learner left the user manager without opening
    // anyone (a normal end) or the creation failed.
    static MainWindowStart Start(const QRect& firstRect, const Options& options = DefaultOptions());
    ~MainFrame() override;
    MainFrame(const MainFrame&) = delete;
    MainFrame& operator=(const MainFrame&) = delete;

    // Shows view in the view area and fits the window around it; nothing happens if it is shown already.
    void ShowView(QWidget& view);
    // Saves the open learner unless deleted meanwhile, then takes progress: shows the categories view for it,
    // or hides the window when there is none.
    void SetUserProgress(std::unique_ptr<HarunamiCommon::UserProgress> progress);
    // Runs a menu command.
    void RunCommand(int id);

    // What the views report, by sender first and then by code.
    void OnViewNotify(const QWidget& sender, std::uint32_t parameter) override;
    // The user manager deleted the open learner: the progress goes without being saved.
    void OnUserDeleted(const QWidget& sender) override;

    // The view shown now, or null.
    QWidget* CurrentView() const { return m_currentView; }
    // The four views.
    CategoriesView& Categories() const { return *m_categoriesView; }
    LessonView& Lesson() const { return *m_lessonView; }
    TestView& Test() const { return *m_testView; }
    CategoryView& Category() const { return *m_categoryView; }
    // The open learner's progress, or null.
    HarunamiCommon::UserProgress* OpenProgress() const { return m_userProgress.get(); }
    // The progress of the category being worked on, or null.
    HarunamiCommon::CategoryProgress* CurrentCategory() const { return m_currentCategory; }
    // The menu bar across the top.
    QMenuBar& MenuBar() const { return *m_menuBar; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    MainFrame();
    // None when the window is ready, else the exit code the program ends with.
    std::optional<int> Initialise(const QRect& firstRect, const Options& options);
    // The learner to open at start-up: the current one, the only one, or the one chosen in the user manager.
    // Null when the learner closed the user manager without opening anyone.
    std::unique_ptr<HarunamiCommon::UserProgress> ChooseLearner(QWidget* owner);
    void CreateMenuBar();
    void CreateViews();
    void MapNotifications();

    // Saves the open learner if it is still the store's current user, that is, was not deleted.
    void SaveOpenUserIfCurrent();
    // Takes progress without saving anything first.
    void TakeUserProgress(std::unique_ptr<HarunamiCommon::UserProgress> progress);
    void RunUserManager();
    // Moves passed characters to the learned list and failed ones out of the untested list; resets the test.
    void ApplyTest();
    // The same without touching the test view.
    void RecordTest();
    // Shows the category view again for the current category.
    void ReturnToCategory();
    int BarHeight() const;
    void FocusCurrentView();

    QMenuBar* m_menuBar = nullptr; // child of this window
    QPointer<QWidget> m_currentView;
    std::unique_ptr<CategoriesView> m_categoriesView;
    std::unique_ptr<LessonView> m_lessonView;
    std::unique_ptr<TestView> m_testView;
    std::unique_ptr<CategoryView> m_categoryView;
    HarunamiCommon::IConfigStore* m_store = nullptr;
    std::unique_ptr<HarunamiCommon::UserProgress> m_userProgress;
    HarunamiCommon::CategoryProgress* m_currentCategory = nullptr;
    ViewNotifyMap m_notifications;
    std::unique_ptr<ContextHelpFilter> m_contextHelp;
    bool m_closed = false;
    std::unique_ptr<LastChanceSave> m_lastChanceSave;
};

} // namespace Harunami
