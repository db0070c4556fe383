// SPDX-License-Identifier: MIT
#include "app/views/CategoryView.h"

#include "app/dialogs/KanjiInfoDialog.h"
#include "app/dialogs/SearchDialog.h"
#include "app/shell/DataErrors.h"
#include "app/shell/HelpId.h"
#include "app/shell/Services.h"
#include "app/views/CharacterRecords.h"
#include "app/views/ViewLayout.h"
#include "app/widgets/CharacterGrid.h"
#include "app/widgets/FittedText.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QHideEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <optional>
#include <string>
#include <utility>

namespace Harunami {

namespace {

// Rows of cells the learned list shows at its designed size and keeps at least; the strip shows one.
constexpr int LearnedRows = 4;
constexpr int SmallestLearnedRows = 2;

// A pop-up menu of a grid's commands; its first item, Info, is what a double click runs.
std::unique_ptr<QMenu> MakeMenu(const QString& title, std::initializer_list<QAction*> actions)
{
    // The menu does not own the actions, which lets the Info action of the learned list stand in
    // two menus.
    auto menu = std::make_unique<QMenu>(title);
    for (QAction* action : actions) {
        menu->addAction(action);
    }
    // Needs at least one action in the list, as constFirst must not be called on an empty one.
    menu->setDefaultAction(menu->actions().constFirst());
    return menu;
}

// Keeps the wait cursor up while the view fills its grids, also when the filling fails.
class WaitCursor
{
public:
    // Override cursors form a stack, so each one set needs exactly one restore. A copy of the
    // object would restore twice and take away a cursor set elsewhere, which is why copying is
    // deleted.
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

CategoryView::CategoryView(QWidget* parent) : ViewWidget(parent), m_seedSource(&TimeInSeconds)
{
    // The grids do not need the database; they are set up even when it failed, so the view stays whole.
    CatchDataErrors(*this, [this] { m_database = &GetDatabase(); });

    m_name = new FittedLabel(QStringLiteral("Category Name"), 1, this);
    m_back = MakeButton(QStringLiteral("&Back"), this, &CategoryView::Back);
    m_learned = new CharacterGrid(this);
    m_learned->SetCellDialogUnits(CellDialogUnits);
    m_learned->SetRowsShown(LearnedRows, SmallestLearnedRows);
    SetHelpId(*m_learned, LearnedListHelpId);
    m_retest = MakeButton(QStringLiteral("&Retest"), this, &CategoryView::Retest);
    m_forget = MakeButton(QStringLiteral("Forg&et"), this, &CategoryView::Forget);
    m_reviewButton = MakeButton(QStringLiteral("Revie&w"), this, &CategoryView::RequestReview);
    m_untestedLabel = new QLabel(QStringLiteral("Untested:"), this);
    m_untested = new CharacterGrid(this);
    m_untested->SetCellDialogUnits(CellDialogUnits);
    m_untested->SetRowsShown(1, 1);
    // The strip keeps its one row; height gained by the view goes to the learned list, whose
    // layout row has the stretch.
    m_untested->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    SetHelpId(*m_untested, UntestedStripHelpId);
    m_test = MakeButton(QStringLiteral("&Test"), this, &CategoryView::RequestTest);
    m_lesson = MakeButton(QStringLiteral("&Lesson"), this, &CategoryView::RequestLesson);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(ViewMargins());
    layout->setVerticalSpacing(RowSpacing());
    layout->addWidget(m_name, 0, 0, Qt::AlignVCenter);
    layout->addWidget(m_back, 0, 1);
    layout->addWidget(m_learned, 1, 0, 1, 2);
    QBoxLayout* learnedButtons = SplitButtonRow(m_retest, m_forget);
    // The stretch goes in at place 1 and Review then at place 2, directly behind it; in the other
    // order Review would be pushed along.
    learnedButtons->insertStretch(1, 1);
    learnedButtons->insertWidget(2, m_reviewButton);
    layout->addLayout(learnedButtons, 2, 0, 1, 2);
    layout->addWidget(m_untestedLabel, 3, 0, 1, 2);
    layout->addWidget(m_untested, 4, 0, 1, 2);
    layout->addLayout(SplitButtonRow(m_test, m_lesson), 5, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(1, 1);
    // Review comes before Forget here because it stands before it in the button row.
    SetTabOrder({m_back, m_learned, m_retest, m_reviewButton, m_forget, m_untested, m_test, m_lesson});

    // Each grid has its own Info action, since the slot behind it has to know whose selection to
    // use.
    m_infoAction = new QAction(QStringLiteral("Info"), this);
    m_reviewAction = new QAction(QStringLiteral("Review"), this);
    m_forgetAction = new QAction(QStringLiteral("Forget"), this);
    m_learnAction = new QAction(QStringLiteral("Learn"), this);
    m_untestedInfoAction = new QAction(QStringLiteral("Info"), this);
    connect(m_infoAction, &QAction::triggered, this, &CategoryView::ShowLearnedInfo);
    // The grid's Review asks for the category's due characters, as the button does; with none due the
    // session's summary says so.
    connect(m_reviewAction, &QAction::triggered, this, &CategoryView::reviewRequested);
    connect(m_forgetAction, &QAction::triggered, this, &CategoryView::Forget);
    connect(m_learnAction, &QAction::triggered, this, &CategoryView::Learn);
    connect(m_untestedInfoAction, &QAction::triggered, this, &CategoryView::ShowUntestedInfo);
    m_searchAction = new QAction(QStringLiteral("&Search..."), this);
    m_searchAction->setShortcut(QKeySequence::Find);
    // Only while this view is the one shown.
    m_searchAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_searchAction);
    connect(m_searchAction, &QAction::triggered, this, &CategoryView::Search);
    // Connected after the commands' own slots, which Qt calls in the order of connection, so the
    // update is asked for when a command has already run.
    for (QAction* action :
         {m_infoAction, m_reviewAction, m_forgetAction, m_learnAction, m_untestedInfoAction}) {
        connect(action, &QAction::triggered, this, &ViewWidget::RequestUpdate);
    }
    // The view owns the menus and the grids get bare pointers, so a menu must not be replaced
    // while its grid still uses it.
    m_learnedMenu = MakeMenu(QStringLiteral("Learned"), {m_infoAction, m_reviewAction, m_forgetAction});
    m_unlearnedMenu = MakeMenu(QStringLiteral("Unlearned"), {m_infoAction, m_learnAction});
    m_untestedMenu = MakeMenu(QStringLiteral("Untested"), {m_untestedInfoAction});
    m_learned->AddGroup(QStringLiteral("Learned Kanji"), m_learnedMenu.get());
    m_learned->AddGroup(QStringLiteral("Kanji to be Learned"), m_unlearnedMenu.get());
    m_untested->SetMenu(m_untestedMenu.get());
    connect(m_learned, &CharacterGrid::selectionChanged, this, &ViewWidget::RequestUpdate);
}

CategoryView::~CategoryView() = default;

QString CategoryView::LessonHint()
{
    return QStringLiteral("To learn characters press 'Lesson' button and then test learned characters by "
                          "pressing 'Test' button.");
}

QString CategoryView::CategoryComplete()
{
    return QStringLiteral("Category complete");
}

void CategoryView::SetSeedSource(SeedSource source)
{
    // An empty source falls back to the time, because calling an empty std::function in Retest
    // would throw.
    m_seedSource = source ? std::move(source) : SeedSource(&TimeInSeconds);
}

void CategoryView::SetClock(HarunamiCommon::Clock clock)
{
    // The marks in the grid stay as they are until RefreshDue compares them with the new clock.
    m_scheduler = HarunamiCommon::ReviewScheduler(clock ? std::move(clock) : HarunamiCommon::SystemClock());
}

std::size_t CategoryView::DueCount() const
{
    // Both are tested because a failed read leaves m_progress set and m_category null; nothing is
    // due then.
    return m_progress != nullptr && m_category != nullptr ? m_scheduler.DueCount(*m_progress) : 0;
}

void CategoryView::RefreshDue()
{
    if (m_progress != nullptr) {
        for (int position = 0; position < m_learned->ItemCount(); ++position) {
            const CharacterGridItem& item = m_learned->Item(position);
            // A character outside the learned group is not due here whatever the scheduler would
            // say, so a mark on it is taken off.
            const bool due = item.group == LearnedGroup &&
                             m_scheduler.IsDue(*m_progress, static_cast<std::uint16_t>(item.value));
            // Only cells whose state differs are touched, which spares the others a needless
            // change.
            if (item.marked != due) {
                m_learned->SetMarked(position, due);
            }
        }
    }
    // Brings the Review button's count in line with the marks.
    UpdateControls();
}

HarunamiCommon::IDatabase& CategoryView::Database()
{
    // The constructor may have failed to get the database; asking again passes the failure on to
    // the caller, who can report it.
    if (m_database == nullptr) {
        m_database = &GetDatabase();
    }
    return *m_database;
}

void CategoryView::SetCategory(HarunamiCommon::CategoryProgress& progress)
{
    // Another category, or this one changed by a lesson or a test: what was forgotten before stays so.
    DropForgetUndo();
    // The progress is kept by address, so it must outlive its use here, until another category is
    // set or ClearCategory is called.
    Refill(progress);
}

void CategoryView::Refill(HarunamiCommon::CategoryProgress& progress)
{
    // The error is kept beyond the inner block, so that the wait cursor is gone and both grids
    // have ended their update before the message appears.
    std::optional<HarunamiCommon::DatabaseLoadException> failure;
    {
        const WaitCursor wait;
        m_learned->BeginUpdate();
        m_untested->BeginUpdate();
        try {
            Fill(progress);
        } catch (const HarunamiCommon::DatabaseLoadException& error) {
            failure = error;
        }
        // Also after a failure: what was filled is laid out and shown.
        m_learned->EndUpdate();
        m_untested->EndUpdate();
    }
    // Comes before the report, so the buttons behind the message already match what could be
    // filled.
    UpdateControls();
    if (failure) {
        // The close request becomes Cancel, which takes the learner back.
        ReportDatabaseError(*this, *failure);
    }
}

// The buttons are not touched here; UpdateControls sets them when the view is shown again.
void CategoryView::ClearCategory()
{
    DropForgetUndo();
    m_progress = nullptr;
    m_category.reset();
    m_learned->RemoveAll();
    m_untested->RemoveAll();
    m_name->SetText(QString());
}

void CategoryView::Fill(HarunamiCommon::CategoryProgress& progress)
{
    // Set before anything can fail, so after a failed read the progress is known while the
    // category is null. Methods that need both have to test both.
    m_progress = &progress;
    // Emptied before the category is read, so a failed read leaves nothing of the previous category.
    m_learned->RemoveAll();
    m_untested->RemoveAll();
    // Emptied first, so that a failed load leaves null and not the old category, from which a
    // lesson could still be picked.
    m_category.reset();
    m_category = Database().LoadCategory(progress.GetCategoryId());
    m_name->SetText(QString::fromLocal8Bit(m_category->GetName().value_or(std::string())));

    // In a category of 1, 2, 3 and 4 with 3 learned and 1 untested, this loop puts 3 in the
    // learned group, the next puts 1 in the strip, and the last puts 2 and 4 among those to be
    // learned.
    for (std::uint16_t i = 0; i < progress.GetLearnedCount(); ++i) {
        AddCharacter(*m_learned, progress.GetLearned(i), LearnedGroup, false);
    }
    for (std::uint16_t i = 0; i < progress.GetUntestedCount(); ++i) {
        AddCharacter(*m_untested, progress.GetUntested(i), CharacterGrid::NoGroup, false);
    }
    for (std::uint16_t j = 0; j < m_category->GetCharacterCount(); ++j) {
        const std::uint16_t id = m_category->GetCharacterId(j);
        // Tests both lists, so a character already in the learned group or the strip does not
        // appear a second time as one to be learned.
        if (!progress.IsLearned(id) && !progress.IsUntested(id)) {
            AddCharacter(*m_learned, id, UnlearnedGroup, false);
        }
    }
    // Needs all the cells in place, as they were added without due marks.
    RefreshDue();
}

// Both records are read before the grid is touched, so a failed read adds no half-made cell.
void CategoryView::AddCharacter(CharacterGrid& grid, std::uint16_t id, std::uint32_t group, bool first)
{
    HarunamiCommon::IDatabase& database = Database();
    const std::unique_ptr<HarunamiCommon::Character> character = LoadCharacterRecord(database, id);
    const std::unique_ptr<HarunamiCommon::Element> element =
        LoadElementRecord(database, character->GetElementId());
    // An element without drawings still gets its cell, empty, rather than losing the character.
    static const HarunamiCommon::ElementVariant NoDrawing;
    const HarunamiCommon::ElementVariant* drawn = DrawnVariant(element.get());
    const HarunamiCommon::ElementVariant& glyph = drawn != nullptr ? *drawn : NoDrawing;
    std::string meaning = character->GetMeaning().value_or(std::string());
    // Forget passes true, so the forgotten character appears at the head and not at the far end of
    // the list.
    if (first) {
        grid.InsertItemFirst(id, glyph, std::move(meaning), group);
    } else {
        grid.AddItem(id, glyph, std::move(meaning), group);
    }
}

// Takes characters in the category's own order, skipping those learned or untested. Fewer than
// maximum come back, possibly none, when the category or the room in the strip runs out.
std::vector<std::uint16_t> CategoryView::PickLessonCharacters(std::uint16_t maximum) const
{
    std::vector<std::uint16_t> picked;
    if (m_category == nullptr || m_progress == nullptr) {
        return picked;
    }
    const auto untested = static_cast<std::size_t>(m_untested->ItemCount());
    for (std::uint16_t i = 0; i < m_category->GetCharacterCount(); ++i) {
        // The characters picked so far count towards the limit too: with room for two more in the
        // strip and a maximum of five, two are picked.
        if (picked.size() == maximum || untested + picked.size() >= MaxUntested) {
            break;
        }
        const std::uint16_t id = m_category->GetCharacterId(i);
        if (!m_progress->IsLearned(id) && !m_progress->IsUntested(id)) {
            picked.push_back(id);
        }
    }
    return picked;
}

bool CategoryView::LessonPossible() const
{
    // Counting would be misled by saved lists that hold ids of other categories or one id twice: a lesson is
    // possible exactly when there is a character to pick.
    const std::uint16_t untested = m_progress != nullptr ? m_progress->GetUntestedCount() : 0;
    // Asking for one character is enough, as the search stops at the first one found.
    return untested < MaxUntested && !PickLessonCharacters(1).empty();
}

void CategoryView::UpdateControls()
{
    const std::uint16_t learned = m_progress != nullptr ? m_progress->GetLearnedCount() : 0;
    const std::uint16_t untested = m_progress != nullptr ? m_progress->GetUntestedCount() : 0;
    const std::optional<int> selected = m_learned->FirstSelected();
    const bool lesson = LessonPossible();

    // Characters to be learned can be selected in the same grid, and there is nothing to forget
    // about those.
    m_forget->setEnabled(selected && m_learned->Item(*selected).group == LearnedGroup);
    m_test->setEnabled(untested > 0);
    // Needs at least RetestCount learned characters to draw from, and is closed while RetestCount
    // or more already wait for a test.
    m_retest->setEnabled(learned >= RetestCount && untested < RetestCount);
    m_lesson->setEnabled(lesson);
    // The menu's Learn follows the same rule as the Lesson button, since it too needs room for one
    // more untested character.
    m_learnAction->setEnabled(lesson);
    const std::size_t due = DueCount();
    m_reviewButton->setEnabled(due > 0);
    m_reviewButton->setText(due > 0 ? QStringLiteral("Revie&w (%1 due)").arg(due)
                                    : QStringLiteral("Revie&w"));
    m_untested->SetEmptyText(lesson ? LessonHint() : CategoryComplete());
    // Characters waiting for a test come first; only without them does Enter start a lesson.
    SetDefaultButton(untested > 0 ? m_test : m_lesson);
}

void CategoryView::RequestLesson()
{
    emit lessonRequested();
}

void CategoryView::RequestTest()
{
    emit testRequested();
}

void CategoryView::RequestReview()
{
    // Counted anew, because the button's state dates from the last UpdateControls.
    if (DueCount() > 0) {
        emit reviewRequested();
    }
}

void CategoryView::Back()
{
    emit backRequested();
}

void CategoryView::Cancel()
{
    // Cancelling the view does what the Back button does, which is also how the learner leaves a
    // category that could not be read.
    Back();
}

void CategoryView::Retest()
{
    if (m_progress == nullptr) {
        return;
    }
    // The copies kept for undo were made before the retest, and restoring one would wipe out its
    // changes.
    DropForgetUndo();
    // Seeded at each press from the replaceable source, so that a fixed source gives the same
    // draws again.
    m_random.Seed(m_seedSource());
    for (int i = 0; i < RetestCount; ++i) {
        // Read again in each round because Retest changes the progress, and a position drawn for
        // an old count could lie beyond the end of the list.
        const std::uint16_t count = m_progress->GetLearnedCount();
        if (count == 0) {
            break;
        }
        // floor(r × n / 32768) of a fresh draw r.
        const auto position = static_cast<std::uint16_t>(m_random.NextBelow(count));
        // With ten learned characters a draw of 20000 gives 20000 × 10 / 32768 = 6.1, so the
        // character at position 6 is taken.
        m_progress->Retest(m_progress->GetLearned(position));
    }
    // Sent after the whole loop, so receivers see the progress with all the draws applied.
    emit progressChanged();
    emit testRequested();
}

void CategoryView::Forget()
{
    const std::optional<int> selected = m_learned->FirstSelected();
    if (!selected || m_progress == nullptr) {
        // Nothing can be forgotten, so only the buttons are brought up to date.
        UpdateControls();
        return;
    }
    // Read before the cell is removed, after which the position no longer stands for this
    // character.
    const auto id = static_cast<std::uint16_t>(m_learned->Item(*selected).value);
    // The whole progress is copied, and before RemoveLearned, so that undo brings back exactly
    // what was there, including the order of the list.
    m_forgotten.push_back({id, *m_progress});
    m_progress->RemoveLearned(id);
    // The progress has changed already when the signals go out, but the grid still shows the
    // character as learned; receivers should go by the progress.
    emit undoForgetChanged(true);
    emit progressChanged();
    // Removal and insertion share one update, as they are one move between the groups.
    m_learned->BeginUpdate();
    m_learned->RemoveItem(*selected);
    std::optional<HarunamiCommon::DatabaseLoadException> failure;
    try {
        AddCharacter(*m_learned, id, UnlearnedGroup, true);
    } catch (const HarunamiCommon::DatabaseLoadException& error) {
        failure = error;
    }
    m_learned->EndUpdate();
    // Without its new cell there is no character to select. It stays forgotten in the progress,
    // and the copy for undo is kept.
    if (failure) {
        ReportDatabaseError(*this, *failure);
        return;
    }
    // The selection stays with the character, now one to be learned, so a second click forgets nothing more.
    SelectCharacter(id, UnlearnedGroup);
    m_learned->setFocus();
    UpdateControls();
}

void CategoryView::UndoForget()
{
    if (m_forgotten.empty() || m_progress == nullptr) {
        return;
    }
    // Only Forgets come between the copy and now, and the later ones were undone first: the copy is exact.
    ForgottenCharacter last = std::move(m_forgotten.back());
    // Taken off before the signals, so that the state they report no longer counts this entry. The
    // progress is then restored by assignment into the same object, which keeps pointers to it
    // valid.
    m_forgotten.pop_back();
    *m_progress = std::move(last.before);
    emit undoForgetChanged(CanUndoForget());
    emit progressChanged();
    // Refill and not SetCategory, which would drop the copies of earlier Forgets that can still be
    // undone.
    Refill(*m_progress);
    // Looked for in the learned group, where the restored progress has put it back.
    SelectCharacter(last.id, LearnedGroup);
    m_learned->setFocus();
    UpdateControls();
}

void CategoryView::SelectCharacter(std::uint16_t id, std::uint32_t group)
{
    for (int k = 0; k < m_learned->ItemCount(); ++k) {
        // The group is compared as well, so that a character is found only in the state the caller
        // expects. Without a match the selection stays as it is.
        if (m_learned->Item(k).value == id && m_learned->Item(k).group == group) {
            m_learned->Select(k);
            return;
        }
    }
}

void CategoryView::DropForgetUndo()
{
    // The signal goes out only when there was something to drop, so repeated calls send no
    // needless changes.
    if (!m_forgotten.empty()) {
        m_forgotten.clear();
        emit undoForgetChanged(false);
    }
}

void CategoryView::Learn()
{
    if (const std::optional<int> selected = m_learned->FirstSelected()) {
        // Only asks for the lesson; the progress and the grid are left alone here.
        emit learnOneRequested(static_cast<int>(m_learned->Item(*selected).value));
    }
}

void CategoryView::ShowLearnedInfo()
{
    ShowInfo(*m_learned);
}

void CategoryView::ShowUntestedInfo()
{
    ShowInfo(*m_untested);
}

void CategoryView::ShowInfo(CharacterGrid& grid)
{
    // Without a selection no dialog opens, but the focus still goes to the grid.
    if (const std::optional<int> selected = grid.FirstSelected()) {
        const auto id = static_cast<std::uint16_t>(grid.Item(*selected).value);
        // Covers the dialog as well as the loading, so a failed read is reported and the lines
        // below still run.
        CatchDataErrors(*this, [this, id] {
            KanjiInfoDialog dialog(this);
            dialog.SetCharacter(id);
            dialog.exec();
        });
    }
    grid.setFocus();
    UpdateControls();
}

void CategoryView::showEvent(QShowEvent* event)
{
    ViewWidget::showEvent(event);
    // At once, not only when idle: the state of a hidden view was left as it was.
    UpdateControls();
    m_learned->setFocus();
}

void CategoryView::hideEvent(QHideEvent* event)
{
    ViewWidget::hideEvent(event);
    // Undo is for what was just done here; a minimised window keeps it.
    if (!event->spontaneous()) {
        DropForgetUndo();
    }
}

void CategoryView::Search()
{
    // Stays empty when the search fails or ends without a request, and then no signal is sent. The
    // signal lies outside CatchDataErrors, so errors in its receivers are not handled as the
    // search's own.
    std::optional<int> requested;
    CatchDataErrors(*this, [this, &requested] { requested = RunSearch(*this); });
    if (requested) {
        emit categoryRequested(*requested);
    }
}

} // namespace Harunami
