// SPDX-License-Identifier: MIT
#include "app/views/CategoryView.h"

#include "app/dialogs/KanjiInfoDialog.h"
#include "app/shell/DataErrors.h"
#include "app/shell/Services.h"
#include "app/shell/ViewNotify.h"
#include "app/widgets/CharacterGrid.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace Harunami {

namespace {

constexpr std::array<ControlEntry, 9> CategoryControls{{
    {CategoryView::CategoryNameId, ControlKind::StaticText, "Category Name", {7, 9, 129, 8}, EndEllipsis},
    {CategoryView::BackId, ControlKind::PushButton, "&Back", {140, 7, 50, 14}},
    {CategoryView::LearnedListId,
     ControlKind::Placeholder,
     "The list of learned characters",
     {7, 28, 183, 135},
     NoStyle,
     CategoryView::LearnedListHelpId},
    {CategoryView::RetestId, ControlKind::PushButton, "&Retest", {7, 167, 50, 14}},
    {CategoryView::ForgetId, ControlKind::PushButton, "Forg&et", {140, 167, 50, 14}},
    {NoControlId, ControlKind::StaticText, "Untested:", {7, 188, 33, 8}},
    {CategoryView::UntestedStripId,
     ControlKind::Placeholder,
     nullptr,
     {7, 200, 183, 39},
     NoStyle,
     CategoryView::UntestedStripHelpId},
    {CategoryView::TestId, ControlKind::PushButton, "&Test", {7, 243, 50, 14}},
    {CategoryView::LessonId, ControlKind::PushButton, "&Lesson", {140, 243, 50, 14}},
}};

constexpr int CellDialogUnits = 31;

// A pop-up menu of commands; its first item, Info, is what a double click sends.
std::unique_ptr<QMenu> MakeMenu(const QString& title,
                                std::initializer_list<std::pair<const char*, int>> items)
{
    auto menu = std::make_unique<QMenu>(title);
    for (const auto& [text, command] : items) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setData(command);
    }
    menu->setDefaultAction(menu->actions().constFirst());
    return menu;
}

// Keeps the wait cursor up while the view fills its grids, also when the filling fails.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

CategoryView::CategoryView(QWidget* parent)
    : DialogPanel(parent, 197, 264, CategoryControls), m_seedSource(&TimeInSeconds)
{
    // The grids do not need the database; they are set up even when it failed, so the view stays whole.
    CatchDataErrors(*this, [this] { m_database = &GetDatabase(); });

    const int cell = DialogXToPixels(CellDialogUnits, BaseUnitsOf(fontMetrics()));
    auto learned = std::make_unique<CharacterGrid>();
    auto untested = std::make_unique<CharacterGrid>();
    m_learned = learned.get();
    m_untested = untested.get();
    m_learned->SetCellSize(cell, cell);
    m_untested->SetCellSize(cell, cell);
    Controls().TakeOverPlaceholder(LearnedListId, std::move(learned));
    Controls().TakeOverPlaceholder(UntestedStripId, std::move(untested));
    for (CharacterGrid* grid : {m_learned, m_untested}) {
        const int id = grid == m_learned ? LearnedListId : UntestedStripId;
        connect(grid, &CharacterGrid::Notification, this,
                [this, id](CharacterGrid*, int code) { Controls().SendNotification(id, code); });
        connect(grid, &CharacterGrid::Command, this,
                [this](int command) { Controls().SendCommand(command); });
    }

    m_learnedMenu =
        MakeMenu(QStringLiteral("Learned"),
                 {{"Info", InfoLearnedCommand}, {"Review", ReviewCommand}, {"Forget", ForgetCommand}});
    m_unlearnedMenu =
        MakeMenu(QStringLiteral("Unlearned"), {{"Info", InfoLearnedCommand}, {"Learn", LearnCommand}});
    m_untestedMenu = MakeMenu(QStringLiteral("Untested"), {{"Info", InfoUntestedCommand}});
    m_learnAction = m_unlearnedMenu->actions().at(1);
    m_learned->AddGroup(QStringLiteral("Learned Kanji"), m_learnedMenu.get());
    m_learned->AddGroup(QStringLiteral("Kanji to be Learned"), m_unlearnedMenu.get());
    m_untested->SetMenu(m_untestedMenu.get());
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
    m_seedSource = source ? std::move(source) : SeedSource(&TimeInSeconds);
}

HarunamiCommon::IDatabase& CategoryView::Database()
{
    if (m_database == nullptr) {
        m_database = &GetDatabase();
    }
    return *m_database;
}

void CategoryView::SetCategory(HarunamiCommon::CategoryProgress& progress)
{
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
    UpdateControls();
    if (failure) {
        // The close request becomes the cancel command, which takes the learner back.
        ReportDatabaseError(*this, *failure);
    }
}

void CategoryView::Fill(HarunamiCommon::CategoryProgress& progress)
{
    m_progress = &progress;
    // Emptied before the category is read, so a failed read leaves nothing of the previous category.
    m_learned->RemoveAll();
    m_untested->RemoveAll();
    m_category.reset();
    m_category = Database().LoadCategory(progress.GetCategoryId());
    Controls().SetControlText(CategoryNameId,
                              QString::fromLocal8Bit(m_category->GetName().value_or(std::string())));

    for (std::uint16_t i = 0; i < progress.GetLearnedCount(); ++i) {
        AddCharacter(*m_learned, progress.GetLearned(i), LearnedGroup, false);
    }
    for (std::uint16_t i = 0; i < progress.GetUntestedCount(); ++i) {
        AddCharacter(*m_untested, progress.GetUntested(i), CharacterGrid::NoGroup, false);
    }
    for (std::uint16_t j = 0; j < m_category->GetCharacterCount(); ++j) {
        const std::uint16_t id = m_category->GetCharacterId(j);
        if (!progress.IsLearned(id) && !progress.IsUntested(id)) {
            AddCharacter(*m_learned, id, UnlearnedGroup, false);
        }
    }
}

void CategoryView::AddCharacter(CharacterGrid& grid, std::uint16_t id, std::uint32_t group, bool first)
{
    HarunamiCommon::IDatabase& database = Database();
    const std::unique_ptr<HarunamiCommon::Character> character = database.LoadCharacter(id);
    const std::unique_ptr<HarunamiCommon::Element> element = database.LoadElement(character->GetElementId());
    // An element without drawings still gets its cell, empty, rather than losing the character.
    static const HarunamiCommon::ElementVariant NoDrawing;
    const HarunamiCommon::ElementVariant& glyph =
        element->GetVariantCount() > 0 ? element->GetVariant(0) : NoDrawing;
    std::string meaning = character->GetMeaning().value_or(std::string());
    if (first) {
        grid.InsertItemFirst(id, glyph, std::move(meaning), group);
    } else {
        grid.AddItem(id, glyph, std::move(meaning), group);
    }
}

std::vector<std::uint16_t> CategoryView::PickLessonCharacters(std::uint16_t maximum) const
{
    std::vector<std::uint16_t> picked;
    if (m_category == nullptr || m_progress == nullptr) {
        return picked;
    }
    const auto untested = static_cast<std::size_t>(m_untested->ItemCount());
    for (std::uint16_t i = 0; i < m_category->GetCharacterCount(); ++i) {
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
    const std::uint16_t learned = m_progress != nullptr ? m_progress->GetLearnedCount() : 0;
    const std::uint16_t untested = m_progress != nullptr ? m_progress->GetUntestedCount() : 0;
    const std::uint16_t total = m_category != nullptr ? m_category->GetCharacterCount() : 0;
    // Taken modulo 65536: lists that hold more than the category (duplicates) wrap rather than go negative.
    const auto remaining = static_cast<std::uint16_t>(total - untested - learned);
    return untested < MaxUntested && remaining != 0;
}

void CategoryView::UpdateControls()
{
    // The lent progress may be gone while the view is hidden (the main frame opened another user), and the
    // main frame calls SetCategory before it shows the view again: a hidden view reads nothing.
    if (!isVisible()) {
        return;
    }
    const std::uint16_t learned = m_progress != nullptr ? m_progress->GetLearnedCount() : 0;
    const std::uint16_t untested = m_progress != nullptr ? m_progress->GetUntestedCount() : 0;
    const std::optional<int> selected = m_learned->FirstSelected();
    const bool lesson = LessonPossible();

    Controls().EnableControl(ForgetId, selected && m_learned->Item(*selected).group == LearnedGroup);
    Controls().EnableControl(TestId, untested > 0);
    Controls().EnableControl(RetestId, learned >= RetestCount && untested < RetestCount);
    Controls().EnableControl(LessonId, lesson);
    m_learnAction->setEnabled(lesson);
    m_untested->SetEmptyText(lesson ? LessonHint() : CategoryComplete());
    Controls().SetDefaultButton(untested > 0 ? TestId : LessonId);
}

void CategoryView::OnCommand(int id)
{
    switch (id) {
    case LessonId:
        SendViewNotify(*this, VN_START_LESSON);
        break;
    case TestId:
        SendViewNotify(*this, VN_START_TEST);
        break;
    case RetestId:
        Retest();
        break;
    case ForgetId:
    case ForgetCommand:
        Forget();
        break;
    case LearnCommand:
        Learn();
        break;
    case InfoLearnedCommand:
        ShowInfo(*m_learned);
        break;
    case InfoUntestedCommand:
        ShowInfo(*m_untested);
        break;
    case BackId:
    case CommandCancel:
        SendViewNotify(*this, VN_BACK);
        break;
    default:
        // Review has no action of its own.
        break;
    }
}

void CategoryView::OnNotification(int, int)
{
    // The learned list's selection changes only ask for the control update, which every notification gets.
}

void CategoryView::Retest()
{
    if (m_progress == nullptr) {
        return;
    }
    m_random.Seed(m_seedSource());
    for (int i = 0; i < RetestCount; ++i) {
        const std::uint16_t count = m_progress->GetLearnedCount();
        if (count == 0) {
            break;
        }
        // floor(r × n / 32768) of a fresh draw r.
        const auto position = static_cast<std::uint16_t>(m_random.NextBelow(count));
        m_progress->Retest(m_progress->GetLearned(position));
    }
    SendViewNotify(*this, VN_START_TEST);
}

void CategoryView::Forget()
{
    const std::optional<int> selected = m_learned->FirstSelected();
    if (!selected || m_progress == nullptr) {
        UpdateControls();
        return;
    }
    const auto id = static_cast<std::uint16_t>(m_learned->Item(*selected).value);
    m_progress->RemoveLearned(id);
    m_learned->BeginUpdate();
    m_learned->RemoveItem(*selected);
    std::optional<HarunamiCommon::DatabaseLoadException> failure;
    try {
        AddCharacter(*m_learned, id, UnlearnedGroup, true);
    } catch (const HarunamiCommon::DatabaseLoadException& error) {
        failure = error;
    }
    m_learned->EndUpdate();
    if (failure) {
        ReportDatabaseError(*this, *failure);
        return;
    }
    m_learned->setFocus();
    UpdateControls();
}

void CategoryView::Learn()
{
    if (const std::optional<int> selected = m_learned->FirstSelected()) {
        SendViewNotify(*this, VN_LEARN_ONE, static_cast<std::uint16_t>(m_learned->Item(*selected).value));
    }
}

void CategoryView::ShowInfo(CharacterGrid& grid)
{
    if (const std::optional<int> selected = grid.FirstSelected()) {
        const auto id = static_cast<std::uint16_t>(grid.Item(*selected).value);
        CatchDataErrors(*this, [this, id] {
            KanjiInfoDialog dialog(this);
            dialog.SetCharacter(id);
            dialog.Run();
        });
    }
    grid.setFocus();
    UpdateControls();
}

void CategoryView::showEvent(QShowEvent* event)
{
    DialogPanel::showEvent(event);
    // At once, not only when idle: the state of a hidden view was left as it was.
    UpdateControls();
    m_learned->setFocus();
}

void CategoryView::hideEvent(QHideEvent* event)
{
    DialogPanel::hideEvent(event);
    m_learned->setFocus();
}

} // namespace Harunami
