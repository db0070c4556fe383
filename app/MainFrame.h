// SPDX-License-Identifier: MIT
#pragma once

#include "app/shell/Application.h"
#include "common/IConfigStore.h"
#include "common/ReviewScheduler.h"
#include "common/UserProgress.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

class QAction;

namespace Harunami {

class CategoriesView;
class CategoryView;
class ContextHelpFilter;
class LastChanceSave;
class LessonView;
class ReviewView;
class SplashWindow;
class TestView;

// The program's only top-level window: the menu bar, the four views of which it shows one, and the open
// learner's progress. The views say what happened with their signals; the frame records it and shows the next
// view. Progress reaches config.xml as soon as it changes (a lesson completed, a test ended, a change made in
// the category view), once the view has been repainted; when another learner is opened; and when the window
// closes, where a failed save offers to retry, to save a copy elsewhere or to close without saving.
//
// What each view's signal means, with the notification code it stands for (numbered per sender), and what the
// frame does with it:
//   categories view  categoryOpened     VN_OPEN_CATEGORY   0  opens the category in the category view
//   category view    lessonRequested    VN_START_LESSON    0  a lesson on the next characters to learn
//                    learnOneRequested  VN_LEARN_ONE       1  a lesson on that one character
//                    testRequested      VN_START_TEST      2  a test on the first five untested characters
//                    backRequested      VN_BACK            3  the categories view again, its row up to date
//                    progressChanged                          Forget or Retest changed it: saved
//                    reviewRequested                          a review of the category's due characters
//   categories view  reviewRequested                          a review of all the learner's due characters
//   review view      reviewFinished                           progress saved; the view the review came
//                    reviewAborted                            from, its counts up to date
//   lesson view      lessonCompleted    VN_LESSON_COMPLETE 0  the taught characters join the untested list;
//                                                             the view shows its summary
//                    summaryClosed                            category view
//                    lessonAborted      VN_LESSON_ABORTED  1  nothing recorded; category view
//   test view        testFinished       VN_TEST_FINISHED   0  passed characters learned, failed ones to learn
//                    testAborted        VN_TEST_ABORTED    1  again; category view
//   test pages       answeredRight      VN_ANSWER_RIGHT    0  to the test view, which scores the page
//                    answeredWrong      VN_ANSWER_WRONG    1
//   user manager     currentUserDeleted WM_USERDELETED        the frame drops the open progress unsaved
class MainFrame : public QMainWindow
{
    Q_OBJECT

public:
    // The window's title, by which a second start finds the running copy.
    static constexpr auto Title = "Harunami!";
    // Characters in one lesson or test at most.
    static constexpr std::uint16_t LessonSize = 5;
    static constexpr std::uint16_t TestSize = 5;
    // The zoom steps of the views' texts and glyphs, in percent of the designed size.
    static constexpr std::array<int, 10> ZoomSteps{80, 90, 100, 110, 125, 150, 175, 200, 250, 300};

    // How the frame starts; tests replace the splash picture.
    struct Options
    {
        // The splash picture; an empty name shows no splash window.
        QString splashPicture;
    };
    // The options the program uses.
    static Options DefaultOptions();

    // Creates the main window at firstRect, its default size: opens the database under the splash window,
    // opens the store and the learner (asking through the user manager when none can be opened), places the
    // window and builds the views. Returns null when the creation failed; the failure has been reported then.
    static std::unique_ptr<MainFrame> Create(const QRect& firstRect,
                                             const Options& options = DefaultOptions());
    // The same for the program's start: no window when the learner left the user manager without opening
    // anyone (a normal end) or the creation failed.
    static MainWindowStart Start(const QRect& firstRect, const Options& options = DefaultOptions());
    ~MainFrame() override;
    MainFrame(const MainFrame&) = delete;
    MainFrame& operator=(const MainFrame&) = delete;

    // Shows view in the view area; nothing happens if it is shown already.
    void ShowView(QWidget& view);
    // Saves the open learner unless deleted meanwhile, then takes progress: shows the categories view for it,
    // or hides the window when there is none.
    void SetUserProgress(std::unique_ptr<HarunamiCommon::UserProgress> progress);

    // Where reviews and due counts take their time from (the system's clock unless replaced); none stands
    // for the system's clock. Shows the counts again.
    void SetClock(HarunamiCommon::Clock clock);

    // The view shown now, or null.
    QWidget* CurrentView() const { return m_currentView; }
    // The four views.
    CategoriesView& Categories() const { return *m_categoriesView; }
    LessonView& Lesson() const { return *m_lessonView; }
    TestView& Test() const { return *m_testView; }
    CategoryView& Category() const { return *m_categoryView; }
    ReviewView& Review() const { return *m_reviewView; }
    // The open learner's progress, or null.
    HarunamiCommon::UserProgress* OpenProgress() const { return m_userProgress.get(); }
    // The progress of the category being worked on, or null.
    HarunamiCommon::CategoryProgress* CurrentCategory() const { return m_currentCategory; }
    // Records that the open progress changed and saves it once the events queued now, the repaint among
    // them, are handled; changes made meanwhile go with the same save. A failure is reported once for each
    // reason and the save is tried again at the next change.
    void ProgressChanged();

    // The menu commands.
    QAction& UsersAction() const { return *m_usersAction; }
    QAction& ExitAction() const { return *m_exitAction; }
    QAction& UndoForgetAction() const { return *m_undoForgetAction; }
    QAction& ZoomInAction() const { return *m_zoomInAction; }
    QAction& ZoomOutAction() const { return *m_zoomOutAction; }
    QAction& ResetZoomAction() const { return *m_resetZoomAction; }
    QAction& GuideLinesAction() const { return *m_guideLinesAction; }
    QAction& ExplainMistakesAction() const { return *m_explainMistakesAction; }
    QAction& ReviewAction() const { return *m_reviewAction; }
    QAction& StatisticsAction() const { return *m_statisticsAction; }
    QAction& ContentsAction() const { return *m_contentsAction; }
    QAction& WebSiteAction() const { return *m_webSiteAction; }
    QAction& AboutAction() const { return *m_aboutAction; }

    // The zoom of the views' texts and glyphs, in percent.
    int ZoomPercent() const { return m_zoomPercent; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    MainFrame();
    // None when the window is ready, else the exit code the program ends with.
    std::optional<int> Initialise(const QRect& firstRect, const Options& options);
    // The learner to open at start-up: the current one, the only one, or the one chosen in the user manager.
    // Null when the learner closed the user manager without opening anyone.
    std::unique_ptr<HarunamiCommon::UserProgress> ChooseLearner(SplashWindow& splash);
    // Asks the learner before a save overwrites a config.xml that another program changed.
    void AskBeforeOverwritingChanges();
    void CreateMenuBar();
    void CreateViews();
    void ConnectViews();
    void ApplyViewSettings();

    // What the views' signals lead to.
    void OpenCategory();
    void StartLesson();
    void LearnOne(int characterId);
    void StartTest();
    void BackToCategories();
    void LessonCompleted();
    void ReturnToCategory();
    void TestEnded();
    // A review of the due characters of the category view's category, or of all categories.
    void StartReview(bool wholeCategoryList);
    // The Learned menu's Review: the category shown, or all categories.
    void ReviewFromMenu();
    void ReviewEnded();
    void ShowStatistics();

    // Saves the open learner if it is still the store's current user, that is, was not deleted.
    void SaveOpenUserIfCurrent();
    // The save that ProgressChanged scheduled.
    void SaveAfterChange();
    // The save at close; false when the learner gave up on config.xml (a copy elsewhere, or nothing).
    bool SaveAtClose();
    // Asks where a copy goes and writes it there; false when the learner cancelled or it failed.
    bool SaveCopyElsewhere();
    // Notes that config.xml holds the open progress now.
    void MarkSaved();
    // What closing without saving loses, for the learner.
    QString UnsavedWorkText() const;
    // Takes progress without saving anything first.
    void TakeUserProgress(std::unique_ptr<HarunamiCommon::UserProgress> progress);
    void RunUserManager();
    void DropDeletedUser();
    // Moves passed characters to the learned list and failed ones out of the untested list; resets the test.
    void ApplyTest();
    // The same without touching the test view.
    void RecordTest();
    void FocusCurrentView();

    void ZoomIn();
    void ZoomOut();
    void ResetZoom();
    void SetZoom(int percent);
    void SetGuideLines(bool shown);
    void SetExplainMistakes(bool explain);

    QPointer<QWidget> m_currentView;
    CategoriesView* m_categoriesView = nullptr;
    LessonView* m_lessonView = nullptr;
    TestView* m_testView = nullptr;
    CategoryView* m_categoryView = nullptr;
    ReviewView* m_reviewView = nullptr;
    HarunamiCommon::Clock m_clock = HarunamiCommon::SystemClock();
    HarunamiCommon::ReviewScheduler m_scheduler;
    // Whether the review under way came from the categories view rather than the category view.
    bool m_reviewOfAllCategories = false;
    HarunamiCommon::IConfigStore* m_store = nullptr;
    std::unique_ptr<HarunamiCommon::UserProgress> m_userProgress;
    HarunamiCommon::CategoryProgress* m_currentCategory = nullptr;
    std::unique_ptr<ContextHelpFilter> m_contextHelp;
    bool m_closed = false;
    std::unique_ptr<LastChanceSave> m_lastChanceSave;

    // What happened since config.xml last took the open progress, and when that was.
    struct UnsavedWork
    {
        int lessons = 0;
        int tests = 0;
        int otherChanges = 0;
        int reviews = 0;
    };
    UnsavedWork m_unsaved;
    QDateTime m_lastSaved;
    bool m_saveScheduled = false;
    // The reason of the last failed save the learner was told about; the same one is not told again.
    std::optional<std::error_code> m_reportedSaveFailure;
    int m_zoomPercent = 100;

    QAction* m_usersAction = nullptr;
    QAction* m_exitAction = nullptr;
    QAction* m_undoForgetAction = nullptr;
    QAction* m_zoomInAction = nullptr;
    QAction* m_zoomOutAction = nullptr;
    QAction* m_resetZoomAction = nullptr;
    QAction* m_guideLinesAction = nullptr;
    QAction* m_explainMistakesAction = nullptr;
    QAction* m_reviewAction = nullptr;
    QAction* m_statisticsAction = nullptr;
    QAction* m_contentsAction = nullptr;
    QAction* m_webSiteAction = nullptr;
    QAction* m_aboutAction = nullptr;
};

} // namespace Harunami
