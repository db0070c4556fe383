// SPDX-License-Identifier: MIT
#pragma once

#include "app/views/RandomGenerator.h"
#include "app/views/ViewWidget.h"
#include "common/CategoryProgress.h"
#include "common/IDatabase.h"
#include "common/ReviewScheduler.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace Harunami {

class CharacterGrid;
class FittedLabel;

// One category for the open user, with the learned characters and those still to be learned in one grid
// and the characters waiting for a test in a strip below. Its buttons ask the main frame for lessons and
// tests; Retest and Forget change the lent progress themselves. The Forgets made since the category was shown
// can be undone, the last first.
class CategoryView : public ViewWidget
{
    Q_OBJECT

public:
    // Context-help ids of the two grids.
    static constexpr int LearnedListHelpId = 1004;
    static constexpr int UntestedStripHelpId = 1005;
    // Groups of the learned list.
    static constexpr std::uint32_t LearnedGroup = 0;
    static constexpr std::uint32_t UnlearnedGroup = 1;
    // No lesson brings the characters waiting for a test above this many.
    static constexpr int MaxUntested = 10;
    // Characters Retest sends back to a test.
    static constexpr int RetestCount = 5;
    // A grid cell's side, in horizontal dialog units of the grids' font.
    static constexpr int CellDialogUnits = 31;

    // The view as a child of parent: the two grids with their groups and menus; takes the database (a
    // failure is reported and closes the view, which goes back).
    explicit CategoryView(QWidget* parent = nullptr);
    ~CategoryView() override;

    // Shows the category of progress, which stays lent to the view until the next call or ClearCategory: its
    // learned, still to be learned and untested characters. Runs with the wait cursor.
    void SetCategory(HarunamiCommon::CategoryProgress& progress);
    // Lets go of the lent progress and the category, and empties the grids: for when the progress goes away.
    void ClearCategory();
    // The progress lent to the view, or null.
    HarunamiCommon::CategoryProgress* LentProgress() const { return m_progress; }
    // Up to maximum ids of the category, in category order, neither learned nor untested, never taking the
    // characters waiting for a test above MaxUntested. None without a category.
    std::vector<std::uint16_t> PickLessonCharacters(std::uint16_t maximum) const;

    // Whether there is a Forget to undo.
    bool CanUndoForget() const { return !m_forgotten.empty(); }
    // Undoes the last Forget: the category's progress is again what it was before it, the character learned
    // at its place with its review, and selected. Nothing when there is none.
    void UndoForget();

    // Where Retest takes its seed from; the current time in seconds unless replaced (by tests).
    void SetSeedSource(SeedSource source);
    // Where the due reviews take their time from; the system's clock unless replaced.
    void SetClock(HarunamiCommon::Clock clock);
    // Learned characters of the shown category whose review is due; 0 without a category.
    std::size_t DueCount() const;
    // Marks the learned cells whose review is due, and updates the Review button.
    void RefreshDue();

    // The text the empty strip shows while a lesson is possible.
    static QString LessonHint();
    // The text the empty strip shows once no lesson is possible.
    static QString CategoryComplete();

    void UpdateControls() override;

    // Search (Ctrl+F): finds characters of every category; one of them can be asked for.
    QAction& SearchAction() const { return *m_searchAction; }

    // The controls, in reading order.
    FittedLabel& CategoryName() const { return *m_name; }
    QPushButton& BackButton() const { return *m_back; }
    CharacterGrid& LearnedList() const { return *m_learned; }
    QPushButton& RetestButton() const { return *m_retest; }
    QPushButton& ForgetButton() const { return *m_forget; }
    QPushButton& ReviewButton() const { return *m_reviewButton; }
    CharacterGrid& UntestedStrip() const { return *m_untested; }
    QPushButton& TestButton() const { return *m_test; }
    QPushButton& LessonButton() const { return *m_lesson; }
    // The commands of the grids' menus.
    QAction& InfoAction() const { return *m_infoAction; }
    QAction& ReviewAction() const { return *m_reviewAction; }
    QAction& ForgetAction() const { return *m_forgetAction; }
    QAction& LearnAction() const { return *m_learnAction; }
    QAction& UntestedInfoAction() const { return *m_untestedInfoAction; }

signals:
    // The learner asked, from a search, for the category with this id.
    void categoryRequested(int categoryId);
    // The learner asked for a lesson on new characters.
    void lessonRequested();
    // The learner asked for a lesson on one character to be learned.
    void learnOneRequested(int characterId);
    // The learner asked for a test: Test, and Retest after it moved characters back.
    void testRequested();
    // The learner went back to the list of categories: Back, Escape, a failed read.
    void backRequested();
    // Whether a Forget can be undone has changed.
    void undoForgetChanged(bool available);
    // The learner changed the lent progress here: Forget, its undo, or Retest before its test.
    void progressChanged();
    // The learner asked to review the category's due characters.
    void reviewRequested();

protected:
    void Cancel() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    HarunamiCommon::IDatabase& Database();
    // SetCategory without letting go of what can be undone.
    void Refill(HarunamiCommon::CategoryProgress& progress);
    void Search();
    void Fill(HarunamiCommon::CategoryProgress& progress);
    // Loads a character and its drawing and adds it to a grid, first in its group or last.
    void AddCharacter(CharacterGrid& grid, std::uint16_t id, std::uint32_t group, bool first);
    bool LessonPossible() const;
    void RequestLesson();
    void RequestTest();
    void Back();
    void Retest();
    void Forget();
    // Selects the character id where it now stands in the learned list.
    void SelectCharacter(std::uint16_t id, std::uint32_t group);
    void DropForgetUndo();
    void Learn();
    void RequestReview();
    void ShowLearnedInfo();
    void ShowUntestedInfo();
    void ShowInfo(CharacterGrid& grid);

    HarunamiCommon::IDatabase* m_database = nullptr;
    QAction* m_searchAction = nullptr;
    std::unique_ptr<HarunamiCommon::Category> m_category;
    HarunamiCommon::CategoryProgress* m_progress = nullptr;
    FittedLabel* m_name = nullptr;
    QPushButton* m_back = nullptr;
    CharacterGrid* m_learned = nullptr;
    QPushButton* m_retest = nullptr;
    QPushButton* m_forget = nullptr;
    QPushButton* m_reviewButton = nullptr;
    HarunamiCommon::ReviewScheduler m_scheduler;
    QLabel* m_untestedLabel = nullptr;
    CharacterGrid* m_untested = nullptr;
    QPushButton* m_test = nullptr;
    QPushButton* m_lesson = nullptr;
    std::unique_ptr<QMenu> m_learnedMenu;
    std::unique_ptr<QMenu> m_unlearnedMenu;
    std::unique_ptr<QMenu> m_untestedMenu;
    QAction* m_infoAction = nullptr;
    QAction* m_reviewAction = nullptr;
    QAction* m_forgetAction = nullptr;
    QAction* m_learnAction = nullptr;
    QAction* m_untestedInfoAction = nullptr;
    // A Forget that can be undone: the character and the category's progress before.
    struct ForgottenCharacter
    {
        std::uint16_t id = 0;
        HarunamiCommon::CategoryProgress before;
    };
    // The last one last.
    std::vector<ForgottenCharacter> m_forgotten;
    RandomGenerator m_random;
    SeedSource m_seedSource;
};

} // namespace Harunami
