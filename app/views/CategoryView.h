// SPDX-License-Identifier: MIT
#pragma once

#include "app/shell/DialogPanel.h"
#include "app/views/RandomGenerator.h"
#include "common/CategoryProgress.h"
#include "common/IDatabase.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace Harunami {

class CharacterGrid;

// Dialog 203: one category for the open user, with the learned characters and those still to be learned
// in one grid and the characters waiting for a test in a strip below. Its buttons start lessons and tests
// through the main frame; Retest and Forget change the lent progress themselves.
class CategoryView : public DialogPanel
{
public:
    // Control ids of the view.
    static constexpr int CategoryNameId = 1034;
    static constexpr int BackId = 1041;
    static constexpr int LearnedListId = 1011;
    static constexpr int RetestId = 1016;
    static constexpr int ForgetId = 1015;
    static constexpr int UntestedStripId = 1014;
    static constexpr int TestId = 1013;
    static constexpr int LessonId = 1007;
    // Context-help ids of the two grids.
    static constexpr int LearnedListHelpId = 1004;
    static constexpr int UntestedStripHelpId = 1005;
    // Commands of the grids' menus.
    static constexpr int InfoLearnedCommand = 32799;
    static constexpr int InfoUntestedCommand = 32800;
    static constexpr int ForgetCommand = 32789;
    static constexpr int ReviewCommand = 32808;
    static constexpr int LearnCommand = 32809;
    // Groups of the learned list.
    static constexpr std::uint32_t LearnedGroup = 0;
    static constexpr std::uint32_t UnlearnedGroup = 1;
    // No lesson brings the characters waiting for a test above this many.
    static constexpr int MaxUntested = 10;
    // Characters Retest sends back to a test.
    static constexpr int RetestCount = 5;

    // The view as a child of parent: the two grids with their groups and menus; takes the database (a
    // failure is reported and closes the view, which goes back).
    explicit CategoryView(QWidget* parent);
    ~CategoryView() override;

    // Shows the category of progress, which stays lent to the view until the next call: its learned,
    // still to be learned and untested characters. Runs with the wait cursor.
    void SetCategory(HarunamiCommon::CategoryProgress& progress);
    // Up to maximum ids of the category, in category order, neither learned nor untested, never taking the
    // characters waiting for a test above MaxUntested.
    std::vector<std::uint16_t> PickLessonCharacters(std::uint16_t maximum) const;

    // Where Retest takes its seed from; the current time in seconds unless replaced (by tests).
    void SetSeedSource(SeedSource source);

    // The grid of learned characters and characters to be learned.
    CharacterGrid& LearnedList() const { return *m_learned; }
    // The strip of characters waiting for a test.
    CharacterGrid& UntestedStrip() const { return *m_untested; }

    // The text the empty strip shows while a lesson is possible (string 223).
    static QString LessonHint();
    // The text the empty strip shows once no lesson is possible (string 225).
    static QString CategoryComplete();

    void OnCommand(int id) override;
    void OnNotification(int id, int code) override;
    void UpdateControls() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    HarunamiCommon::IDatabase& Database();
    void Fill(HarunamiCommon::CategoryProgress& progress);
    // Loads a character and its drawing and adds it to a grid, first in its group or last.
    void AddCharacter(CharacterGrid& grid, std::uint16_t id, std::uint32_t group, bool first);
    bool LessonPossible() const;
    void Retest();
    void Forget();
    void Learn();
    void ShowInfo(CharacterGrid& grid);

    HarunamiCommon::IDatabase* m_database = nullptr;
    std::unique_ptr<HarunamiCommon::Category> m_category;
    HarunamiCommon::CategoryProgress* m_progress = nullptr;
    CharacterGrid* m_learned = nullptr;
    CharacterGrid* m_untested = nullptr;
    std::unique_ptr<QMenu> m_learnedMenu;
    std::unique_ptr<QMenu> m_unlearnedMenu;
    std::unique_ptr<QMenu> m_untestedMenu;
    QAction* m_learnAction = nullptr;
    RandomGenerator m_random;
    SeedSource m_seedSource;
};

} // namespace Harunami
